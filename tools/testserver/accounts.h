#pragma once
// Accounts, access tokens and the REST operations of the test server. Pure
// state and rules: the HTTP layer hands in the operation, token and body and
// sends back the reply, then carries out what the reply asks of the sockets.
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"
#include "one_time_codes.h"
#include "store.h"

namespace testserver {

struct Reply {
  Reply(unsigned status = 200, nlohmann::json body = nlohmann::json::object())
      : status(status), body(std::move(body)) {}

  unsigned status = 200;
  nlohmann::json body;
  // Sockets of this user to close after the reply: all of them, or all but
  // the one opened with `keepTokenDigest`; `tellElsewhere` sends the
  // signed-in-elsewhere notice first.
  std::string endSocketsOf;
  std::string keepTokenDigest;
  // Only the socket opened with this token (a plain log-out ends one device).
  std::string onlyTokenDigest;
  bool tellElsewhere = false;
};

// A coin reward in a player's inbox, granted for one of their reports or
// support messages.
struct InboxReward {
  std::string rewardId;
  std::string rewardType;
  long long coins = 0;
  std::string reportId;
  std::string suggestionId;
  std::string createdAt;
  bool claimed = false;
};

struct Account {
  std::string id;
  std::string name;
  std::string username;
  std::string email;
  int profile = 0;
  long long coins = 0;
  bool adsPurchased = false;
  std::string authType;
  std::string newUsername;
  int level = 0;
  double experience = 0;
  std::string accountStatus;
  nlohmann::json cardStats;
  nlohmann::json diceStats;
  std::vector<InboxReward> rewards;
  // What the player sent: kept for the people who read them, never sent on.
  nlohmann::json reports = nlohmann::json::array();
  nlohmann::json supportMessages = nlohmann::json::array();
  // Store orders credited to the account (coin packs and the ad removal).
  std::vector<std::string> purchases;
};

// Random opaque text of 2 * bytes hex digits.
std::string RandomHex(std::size_t bytes);
// The SHA-256 of a token as hex: only digests are kept, never the tokens.
std::string TokenDigest(std::string_view token);

class AccountStore {
 public:
  using Clock = std::chrono::system_clock;

  // The largest coin change one request may carry, either sign.
  static constexpr long long kMaxCoinChange = 100000;
  static constexpr long long kGuestStartCoins = 1000;

  // `signinKey` empty: provider sign-ins are refused. `database` null: memory only.
  AccountStore(std::string signinKey = {}, std::unique_ptr<Database> database = nullptr);

  // `operation` is the client's field name of the path (see protocol.h),
  // `suffix` what follows the path (the provider of a provider sign-in).
  Reply Handle(std::string_view operation, std::string_view suffix, std::string_view token,
               const nlohmann::json& body);

  // The user an access token belongs to.
  std::optional<std::string> UserForToken(std::string_view token) const;
  Account* Find(const std::string& userId);
  const Account* Find(const std::string& userId) const;
  static bool IsActive(const Account& account);
  // Checks and applies a name and avatar change (REST or socket); the error
  // text when refused, nothing changed then.
  std::optional<std::string> ApplyProfile(Account& account, const nlohmann::json& body);
  // Writes the account through to the database, when there is one.
  void Save(const Account& account);

  // Control: overwrite account record members ({"userId": ..., "coins": 5, ...}).
  Reply Patch(const nlohmann::json& body);
  // Control: the account record of a user (the same shape the client reads).
  nlohmann::json Record(const Account& account) const;
  // Control: grants an inbox reward ({"userId", "coins", "rewardType",
  // "reportId" or "suggestionId" naming one of that player's own}).
  Reply GrantReward(const nlohmann::json& body);
  // Control: the reports and support messages a player sent.
  Reply Kept(const std::string& userId) const;
  // Control: the newest live one-time code of an address.
  std::optional<std::string> NewestCode(const std::string& address) const;
  // Control: moves the server's clock (expiries, code days) forward.
  void AdvanceClock(std::chrono::seconds by) { clockOffset_ += by; }
  Clock::time_point Now() const { return Clock::now() + clockOffset_; }
  std::size_t Count() const { return accounts_.size(); }
  template <typename F>
  void ForEach(F&& visit) const {
    for (const auto& [id, account] : accounts_) visit(account);
  }
  void Reset();
  // The store key that receipts must be signed with; without one every
  // purchase is refused.
  void SetStoreKey(std::string key) { purchases_.SetKey(std::move(key)); }

 private:
  Account& Create(std::string authType, std::string username, std::string name);
  std::string IssueToken(const std::string& userId);
  void RevokeTokensOf(const std::string& userId);
  nlohmann::json SignInReply(const Account& account, const std::string& token, bool isNew) const;
  Account* FindByIdentity(std::string_view authType, std::string_view username);
  Account* FindByEmail(std::string_view email);

  Reply ProviderSignIn(std::string_view provider, const nlohmann::json& body);
  Reply LinkProvider(Account& account, const nlohmann::json& body);
  Reply SendCode(const nlohmann::json& body);
  Reply LoginWithCode(const nlohmann::json& body);
  Reply VerifyEmail(Account& account, const nlohmann::json& body);
  Reply SyncStatistics(Account& account, const nlohmann::json& body);
  Reply KeepReport(Account& account, const nlohmann::json& body);
  Reply KeepSupportMessage(Account& account, const nlohmann::json& body);
  Reply ListRewards(const Account& account, const nlohmann::json& body) const;
  Reply ClaimReward(Account& account, const nlohmann::json& body);
  Reply CreditPack(Account& account, long long coins, const std::string& receipt);
  Reply CreditNoAds(Account& account, const std::string& receipt);

  std::string signinKey_;
  std::unique_ptr<Database> database_;
  std::map<std::string, Account> accounts_;
  std::map<std::string, std::string, std::less<>> tokens_;  // token digest -> user id
  long long guestCounter_ = 0;
  OneTimeCodes codes_;
  PurchaseLedger purchases_;
  std::chrono::seconds clockOffset_{0};
};

}  // namespace testserver
