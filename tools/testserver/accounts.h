#pragma once
// Accounts, access tokens and the REST operations of the test server. Pure
// state and rules: the HTTP layer hands in the operation, token and body and
// sends back the reply.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace testserver {

struct Reply {
  unsigned status = 200;
  nlohmann::json body;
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
};

// Random opaque text of 2 * bytes hex digits.
std::string RandomHex(std::size_t bytes);

class AccountStore {
 public:
  // The largest coin change one request may carry, either sign.
  static constexpr long long kMaxCoinChange = 100000;
  static constexpr long long kGuestStartCoins = 1000;

  // `operation` is the client's field name of the path (see protocol.h),
  // `suffix` what follows the path (the provider of a provider sign-in).
  Reply Handle(std::string_view operation, std::string_view suffix, std::string_view token,
               const nlohmann::json& body);

  // The user an access token belongs to.
  std::optional<std::string> UserForToken(std::string_view token) const;
  Account* Find(const std::string& userId);
  const Account* Find(const std::string& userId) const;

  // Control: overwrite account record members ({"userId": ..., "coins": 5, ...}).
  Reply Patch(const nlohmann::json& body);
  // Control: the account record of a user (the same shape the client reads).
  static nlohmann::json Record(const Account& account);
  std::size_t Count() const { return accounts_.size(); }
  void Reset();

 private:
  Account& Create(std::string authType, std::string username, std::string name);
  std::string IssueToken(const std::string& userId);
  nlohmann::json SignInReply(const Account& account, const std::string& token, bool isNew) const;

  std::map<std::string, Account> accounts_;
  std::map<std::string, std::string, std::less<>> tokens_;  // token -> user id
  int guestCounter_ = 0;
};

}  // namespace testserver
