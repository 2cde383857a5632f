#include "accounts.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include "identity_token.h"
#include "protocol.h"

namespace testserver {

namespace p = protocol;
using nlohmann::json;

namespace {

const std::array<const char*, 12> kStatsFields = {"gamesPlayed",  "winCount",          "loseCount",
                                                "sequenceCount", "singleEyeJokerUses", "doubleEyeJokerUses",
                                                "blockedOpponentSequences", "longestWinStreak", "longestLoseStreak",
                                                "averageGameDuration", "fastestWin", "slowestWin"};
// The counter names the match code reports under, and the statistic each adds to.
const std::array<std::pair<const char*, const char*>, 3> kCounterAliases = {{
    {"blockedSequenceCount", "blockedOpponentSequences"},
    {"doubleEyeJokerCount", "doubleEyeJokerUses"},
    {"singleEyeJokerCount", "singleEyeJokerUses"},
}};

constexpr std::size_t kMaxNameUnits = 15;
// The characters the game refuses in a name, refused here too for clients that skip the check.
constexpr std::string_view kForbiddenNameCharacters = "<>\"'`\\/&;|{}[]$%^*=+~#";
constexpr std::size_t kMaxEmailLength = 254;
constexpr const char* kGuestCounter = "guests";
constexpr std::size_t kMaxMessageLength = 4000;
constexpr std::size_t kMaxPageSize = 50;
// Far past any inbox; keeps the page's first index from overflowing.
constexpr long long kMaxPage = 1000000;

json EmptyStats() {
  json stats = json::object();
  for (const char* name : kStatsFields) stats[name] = 0;
  return stats;
}

std::string TimeText(AccountStore::Clock::time_point when) {
  const std::time_t now = AccountStore::Clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string Text(const json& body, std::string_view name) {
  const auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<long long> Integer(const json& body, std::string_view name) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_number()) return std::nullopt;
  return it->is_number_float() ? std::llround(it->get<double>()) : it->get<long long>();
}

Reply Fail(unsigned status, std::string error) {
  return {status, {{"success", false}, {"error", std::move(error)}, {"details", ""}}};
}

Reply Ok(json extra = json::object()) {
  extra["success"] = true;
  if (!extra.contains("error")) extra["error"] = "";
  return {200, std::move(extra)};
}

// UTF-16 code units of a UTF-8 text (the JSON reader has already checked it
// is valid UTF-8): four-byte sequences are surrogate pairs.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// An address the server may print and key on: one @ with text on both
// sides, nothing below a space, no spaces.
bool PlausibleEmail(std::string_view address) {
  if (address.empty() || address.size() > kMaxEmailLength) return false;
  const auto at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  return std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

json StoredReward(const InboxReward& reward) {
  return {{"rewardId", reward.rewardId}, {"rewardType", reward.rewardType}, {"coins", reward.coins},
          {"reportId", reward.reportId}, {"suggestionId", reward.suggestionId}, {"createdAt", reward.createdAt},
          {"isClaimed", reward.claimed}};
}

json Stored(const Account& account) {
  json rewards = json::array();
  for (const InboxReward& reward : account.rewards) rewards.push_back(StoredReward(reward));
  return {{"rewards", std::move(rewards)},
          {"reports", account.reports},
          {"supportMessages", account.supportMessages},
          {"id", account.id},
          {"name", account.name},
          {"username", account.username}, {"email", account.email},
          {"profile", account.profile},  {"coins", account.coins},
          {"adsPurchased", account.adsPurchased}, {"authType", account.authType},
          {"newUsername", account.newUsername}, {"level", account.level},
          {"experience", account.experience}, {"accountStatus", account.accountStatus},
          {"cardStats", account.cardStats}, {"diceStats", account.diceStats},
          {"purchases", account.purchases}};
}

Account FromStored(const json& stored) {
  Account account;
  account.id = stored.value("id", "");
  account.name = stored.value("name", "");
  account.username = stored.value("username", "");
  account.email = stored.value("email", "");
  account.profile = stored.value("profile", 0);
  account.coins = stored.value("coins", 0LL);
  account.adsPurchased = stored.value("adsPurchased", false);
  account.authType = stored.value("authType", "");
  account.newUsername = stored.value("newUsername", "");
  account.level = stored.value("level", 0);
  account.experience = stored.value("experience", 0.0);
  account.accountStatus = stored.value("accountStatus", std::string(p::value::kActiveAccount));
  account.cardStats = stored.value("cardStats", EmptyStats());
  account.diceStats = stored.value("diceStats", EmptyStats());
  for (const json& reward : stored.value("rewards", json::array())) {
    account.rewards.push_back({reward.value("rewardId", ""), reward.value("rewardType", ""), reward.value("coins", 0LL),
                               reward.value("reportId", ""), reward.value("suggestionId", ""),
                               reward.value("createdAt", ""), reward.value("isClaimed", false)});
  }
  account.reports = stored.value("reports", json::array());
  account.supportMessages = stored.value("supportMessages", json::array());
  for (const json& order : stored.value("purchases", json::array())) {
    if (order.is_string()) account.purchases.push_back(order.get<std::string>());
  }
  return account;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("no randomness for tokens");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string TokenDigest(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

AccountStore::AccountStore(std::string signinKey, std::unique_ptr<Database> database)
    : signinKey_(std::move(signinKey)), database_(std::move(database)) {
  if (!database_) return;
  for (const auto& [id, stored] : database_->LoadAccounts()) accounts_.emplace(id, FromStored(stored));
  for (const auto& [id, account] : accounts_) {
    for (const std::string& order : account.purchases) purchases_.Remember(order, id);
  }
  for (const auto& [digest, userId] : database_->LoadTokens()) {
    if (accounts_.contains(userId)) tokens_.emplace(digest, userId);
  }
  guestCounter_ = database_->LoadCounter(kGuestCounter);
}

bool AccountStore::IsActive(const Account& account) { return account.accountStatus == p::value::kActiveAccount; }

void AccountStore::Save(const Account& account) {
  if (database_) database_->SaveAccount(account.id, Stored(account));
}

Account& AccountStore::Create(std::string authType, std::string username, std::string name) {
  Account account;
  account.id = RandomHex(12);
  account.authType = std::move(authType);
  account.username = std::move(username);
  account.name = std::move(name);
  account.newUsername = "player" + std::to_string(++guestCounter_);
  account.coins = kGuestStartCoins;
  account.accountStatus = std::string(p::value::kActiveAccount);
  account.cardStats = EmptyStats();
  account.diceStats = EmptyStats();
  if (database_) database_->SaveCounter(kGuestCounter, guestCounter_);
  auto [it, inserted] = accounts_.emplace(account.id, std::move(account));
  Save(it->second);
  return it->second;
}

std::string AccountStore::IssueToken(const std::string& userId) {
  std::string token = RandomHex(24);
  const std::string digest = TokenDigest(token);
  tokens_[digest] = userId;
  if (database_) database_->SaveToken(digest, userId);
  return token;
}

void AccountStore::RevokeTokensOf(const std::string& userId) {
  for (auto it = tokens_.begin(); it != tokens_.end();) {
    if (it->second != userId) {
      ++it;
      continue;
    }
    if (database_) database_->DeleteToken(it->first);
    it = tokens_.erase(it);
  }
}

json AccountStore::SignInReply(const Account& account, const std::string& token, bool isNew) const {
  return {{"success", true},          {"userId", account.id},      {"isNewUser", isNew},
          {"accessToken", token},     {"refreshToken", RandomHex(16)}, {"sessionId", RandomHex(8)},
          {"expiresAt", ""},          {"authType", account.authType}};
}

json AccountStore::Record(const Account& account) const {
  return {{"id", account.id},
          {"name", account.name},
          {"username", account.username},
          {"email", account.email},
          {"profile", account.profile},
          {"coins", account.coins},
          {"adspurchased", account.adsPurchased},
          {"auth_type", account.authType},
          {"new_username", account.newUsername},
          {"level", account.level},
          {"experience", account.experience},
          {"accountstatus", account.accountStatus},
          {"blocktime", ""},
          {"globalTimestamp", TimeText(Now())}};
}

std::optional<std::string> AccountStore::UserForToken(std::string_view token) const {
  if (token.empty()) return std::nullopt;
  const auto it = tokens_.find(TokenDigest(token));
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

Account* AccountStore::Find(const std::string& userId) {
  const auto it = accounts_.find(userId);
  return it == accounts_.end() ? nullptr : &it->second;
}

const Account* AccountStore::Find(const std::string& userId) const {
  const auto it = accounts_.find(userId);
  return it == accounts_.end() ? nullptr : &it->second;
}

Account* AccountStore::FindByIdentity(std::string_view authType, std::string_view username) {
  for (auto& [id, account] : accounts_) {
    if (account.authType == authType && account.username == username) return &account;
  }
  return nullptr;
}

Account* AccountStore::FindByEmail(std::string_view email) {
  for (auto& [id, account] : accounts_) {
    if (!account.email.empty() && Lower(account.email) == email) return &account;
  }
  return nullptr;
}

std::optional<std::string> AccountStore::NewestCode(const std::string& address) const {
  return codes_.Newest(Lower(address), Now());
}

void AccountStore::Reset() {
  accounts_.clear();
  tokens_.clear();
  guestCounter_ = 0;
  codes_.Reset();
  purchases_.Clear();
  clockOffset_ = std::chrono::seconds(0);
  if (database_) database_->Clear();
}

Reply AccountStore::Patch(const json& body) {
  Account* account = Find(Text(body, "userId"));
  if (!account) return Fail(404, "no such user");
  if (body.contains("name")) account->name = Text(body, "name");
  if (body.contains("new_username")) account->newUsername = Text(body, "new_username");
  if (body.contains("accountstatus")) account->accountStatus = Text(body, "accountstatus");
  if (body.contains("email")) account->email = Text(body, "email");
  if (auto v = Integer(body, "coins")) account->coins = *v;
  if (auto v = Integer(body, "level")) account->level = static_cast<int>(*v);
  if (auto v = Integer(body, "profile")) account->profile = static_cast<int>(*v);
  if (body.contains("adspurchased") && body["adspurchased"].is_boolean()) {
    account->adsPurchased = body["adspurchased"].get<bool>();
  }
  Save(*account);
  return Ok({{"account", Record(*account)}});
}

std::optional<std::string> AccountStore::ApplyProfile(Account& account, const json& body) {
  const auto avatar = body.find(p::member::kAvatar);
  std::optional<int> newAvatar;
  if (avatar != body.end()) {
    if (!avatar->is_number_integer() || avatar->get<long long>() < 0 || avatar->get<long long>() > 1000) {
      return "the avatar must be a whole number from 0";
    }
    newAvatar = avatar->get<int>();
  }
  std::optional<std::string> newName;
  if (body.contains(p::member::kName)) {
    if (!body[p::member::kName].is_string()) return "the name must be a text";
    const std::string name = body[p::member::kName].get<std::string>();
    const std::size_t units = Utf16Units(name);
    if (units == 0 || units > kMaxNameUnits) return "the name must have 1 to 15 characters";
    if (name.find_first_not_of(' ') == std::string::npos) return "the name must not be only spaces";
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) {
          return c < ' ' || c == 0x7f || kForbiddenNameCharacters.find(static_cast<char>(c)) != std::string_view::npos;
        })) {
      return "the name holds a character that is not allowed";
    }
    newName = name;
  }
  std::optional<std::string> newUsername;
  const std::string username = Text(body, p::member::kNewUsername);
  if (!username.empty() && username != account.newUsername) {
    for (const auto& [id, other] : accounts_) {
      if (id != account.id && other.newUsername == username) return "this username is taken";
    }
    newUsername = username;
  }
  if (newAvatar) account.profile = *newAvatar;
  if (newName) account.name = *newName;
  if (newUsername) account.newUsername = *newUsername;
  Save(account);
  return std::nullopt;
}

Reply AccountStore::ProviderSignIn(std::string_view provider, const json& body) {
  const std::string username = Text(body, p::member::kUsername);
  const std::string idToken = Text(body, p::member::kLoginToken);
  if (provider.empty() || username.empty() || idToken.empty()) {
    return Fail(400, "provider, user and identity token are required");
  }
  if (Text(body, p::member::kLoginProvider) != provider) return Fail(400, "the provider of the body and path differ");
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
  const TokenCheck check = VerifyIdentityToken(signinKey_, idToken, provider, username, now);
  if (!check.claims) return Fail(401, check.error);
  if (Account* account = FindByIdentity(provider, username)) {
    return {200, SignInReply(*account, IssueToken(account->id), false)};
  }
  Account& account = Create(std::string(provider), username, check.claims->name.empty() ? "Player" : check.claims->name);
  account.email = check.claims->email;
  Save(account);
  return {200, SignInReply(account, IssueToken(account.id), true)};
}

Reply AccountStore::LinkProvider(Account& account, const json& body) {
  const std::string provider = Text(body, p::member::kLinkProvider);
  const std::string username = Text(body, p::member::kUsername);
  const std::string idToken = Text(body, p::member::kLinkToken);
  if (provider.empty() || username.empty() || idToken.empty()) {
    return Fail(400, "provider, user and identity token are required");
  }
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
  const TokenCheck check = VerifyIdentityToken(signinKey_, idToken, provider, username, now);
  if (!check.claims) return Fail(401, check.error);
  if (Account* other = FindByIdentity(provider, username); other && other->id != account.id) {
    return Fail(409, "account already linked");
  }
  account.authType = provider;
  account.username = username;
  if (body.contains(p::member::kName) && !Text(body, p::member::kName).empty()) {
    account.name = Text(body, p::member::kName);
  }
  if (account.email.empty()) account.email = check.claims->email;
  Save(account);
  return {200, SignInReply(account, IssueToken(account.id), false)};
}

Reply AccountStore::SendCode(const json& body) {
  const std::string address = Lower(Text(body, p::member::kEmail));
  if (!PlausibleEmail(address)) return Fail(400, "a valid e-mail address is required");
  std::string code;
  switch (codes_.Send(address, Now(), code)) {
    case OneTimeCodes::SendResult::AddressLimit:
    case OneTimeCodes::SendResult::DailyLimit:
      return Fail(429, std::string(p::value::kCodeLimitError));
    case OneTimeCodes::SendResult::Sent:
      break;
  }
  // The server's stand-in for the mail: the player reads it where the server runs.
  std::cout << "one-time code for " << address << ": " << code << std::endl;
  return Ok();
}

namespace {

// The refusal of a code check, or nothing when the code was valid.
std::optional<Reply> CodeRefusal(OneTimeCodes::CheckResult result) {
  switch (result) {
    case OneTimeCodes::CheckResult::Valid:
      return std::nullopt;
    case OneTimeCodes::CheckResult::Wrong:
      return Fail(400, "the code is wrong");
    case OneTimeCodes::CheckResult::NoCode:
      break;
  }
  return Fail(400, "no valid code for this address, ask for a new one");
}

}  // namespace

Reply AccountStore::LoginWithCode(const json& body) {
  const std::string address = Lower(Text(body, p::member::kEmail));
  const std::string code = Text(body, p::member::kOtpCode);
  if (!PlausibleEmail(address) || code.empty()) return Fail(400, "e-mail address and code are required");
  if (auto refusal = CodeRefusal(codes_.Check(address, code, Now()))) return *refusal;
  if (Account* account = FindByEmail(address)) return {200, SignInReply(*account, IssueToken(account->id), false)};
  Account& account = Create(std::string(p::value::kEmailAuth), address, "Player");
  account.email = address;
  Save(account);
  return {200, SignInReply(account, IssueToken(account.id), true)};
}

Reply AccountStore::VerifyEmail(Account& account, const json& body) {
  const std::string address = Lower(Text(body, p::member::kEmail));
  const std::string code = Text(body, p::member::kOtpCode);
  if (!PlausibleEmail(address) || code.empty()) return Fail(400, "e-mail address and code are required");
  if (Account* other = FindByEmail(address); other && other->id != account.id) {
    return Fail(409, "this e-mail address belongs to another account");
  }
  if (auto refusal = CodeRefusal(codes_.Check(address, code, Now()))) return *refusal;
  account.email = address;
  Save(account);
  return Ok();
}

Reply AccountStore::SyncStatistics(Account& account, const json& body) {
  if (Text(body, p::member::kUserId) != account.id) return Fail(403, "statistics of another player");
  const std::string gameType = Text(body, p::member::kGameType);
  if (gameType != p::value::kCardGame && gameType != p::value::kDiceGame) return Fail(400, "unknown game type");
  json& stats = gameType == p::value::kDiceGame ? account.diceStats : account.cardStats;
  const auto migrate = body.find(p::member::kMigrate);
  if (migrate != body.end() && migrate->is_boolean() && migrate->get<bool>()) {
    for (auto name : {p::member::kGamesPlayed, p::member::kWinCount, p::member::kLoseCount}) {
      if (auto v = Integer(body, name)) stats[std::string(name)] = *v;
    }
    Save(account);
    return Ok();
  }
  bool counted = false;
  const auto add = [&](const char* statistic, long long value) {
    stats[statistic] = stats[statistic].get<long long>() + value;
    counted = true;
  };
  for (const char* name : kStatsFields) {
    if (auto v = Integer(body, name)) add(name, *v);
  }
  for (const auto& [counter, statistic] : kCounterAliases) {
    if (auto v = Integer(body, counter)) add(statistic, *v);
  }
  if (!counted) return Fail(400, "no known statistic in the request");
  Save(account);
  return Ok();
}

Reply AccountStore::KeepReport(Account& account, const json& body) {
  if (Text(body, p::member::kReporterId) != account.id) return Fail(403, "a report is sent in one's own name");
  const std::string reported = Text(body, p::member::kReportedUserId);
  const std::string text = Text(body, p::member::kText);
  if (reported.empty() || reported == account.id) return Fail(400, "the reported player is required");
  if (text.empty() || text.size() > kMaxMessageLength) return Fail(400, "the report text is empty or too long");
  const std::string id = RandomHex(8);
  account.reports.push_back({{"reportId", id},
                             {"reportedUserId", reported},
                             {"gameId", Text(body, p::member::kGameId)},
                             {"text", text},
                             {"createdAt", TimeText(Now())}});
  Save(account);
  return Ok({{std::string(p::member::kReportId), id}});
}

Reply AccountStore::KeepSupportMessage(Account& account, const json& body) {
  if (Text(body, p::member::kUserId) != account.id) return Fail(403, "a message is sent in one's own name");
  const std::string message = Text(body, p::member::kText);
  if (message.empty() || message.size() > kMaxMessageLength) return Fail(400, "the message is empty or too long");
  const std::string id = RandomHex(8);
  account.supportMessages.push_back({{"suggestionId", id},
                                     {"text", message},
                                     {"category", Text(body, p::member::kCategory)},
                                     {"platform", Text(body, p::member::kPlatform)},
                                     {"appVersion", Text(body, p::member::kAppVersion)},
                                     {"createdAt", TimeText(Now())}});
  Save(account);
  return Ok({{std::string(p::member::kSuggestionId), id}});
}

Reply AccountStore::ListRewards(const Account& account, const json& body) const {
  const long long page = std::clamp(Integer(body, p::member::kPage).value_or(1), 1LL, kMaxPage);
  const long long limit = std::clamp<long long>(Integer(body, p::member::kLimit).value_or(20), 1, kMaxPageSize);
  json rewards = json::array();
  // Newest first, as an inbox reads.
  const auto total = static_cast<long long>(account.rewards.size());
  for (long long i = (page - 1) * limit; i < std::min(total, page * limit); ++i) {
    rewards.push_back(StoredReward(account.rewards[static_cast<std::size_t>(total - 1 - i)]));
  }
  return Ok({{"page", page}, {"limit", limit}, {"total", total}, {"rewards", std::move(rewards)}});
}

Reply AccountStore::ClaimReward(Account& account, const json& body) {
  const std::string reportId = Text(body, p::member::kReportId);
  const std::string suggestionId = Text(body, p::member::kSuggestionId);
  if (reportId.empty() && suggestionId.empty()) return Fail(400, "the reward's report or message id is required");
  const auto reward = std::find_if(account.rewards.begin(), account.rewards.end(), [&](const InboxReward& r) {
    return (!reportId.empty() && r.reportId == reportId) || (!suggestionId.empty() && r.suggestionId == suggestionId);
  });
  if (reward == account.rewards.end()) return Fail(404, "no such reward");
  if (reward->claimed) return Fail(409, std::string(p::value::kAlreadyClaimedError));
  reward->claimed = true;
  account.coins += reward->coins;
  Save(account);
  return Ok({{"rewardType", reward->rewardType},
             {"rewardId", reward->rewardId},
             {"coins", reward->coins},
             {"requestId", RandomHex(8)},
             {"reportId", reward->reportId},
             {"balance", account.coins}});
}

Reply AccountStore::GrantReward(const json& body) {
  Account* account = Find(Text(body, "userId"));
  if (!account) return Fail(404, "no such user");
  const auto coins = Integer(body, "coins");
  if (!coins || *coins <= 0 || *coins > kMaxCoinChange) return Fail(400, "coins from 1 to the coin change limit");
  const std::string reportId = Text(body, p::member::kReportId);
  const std::string suggestionId = Text(body, p::member::kSuggestionId);
  const auto sent = [](const json& kept, const char* member, const std::string& id) {
    return !id.empty() &&
           std::any_of(kept.begin(), kept.end(), [&](const json& entry) { return entry.value(member, "") == id; });
  };
  if (!sent(account->reports, "reportId", reportId) && !sent(account->supportMessages, "suggestionId", suggestionId)) {
    return Fail(400, "a reward is for one of the player's own reports or messages");
  }
  const bool taken = std::any_of(account->rewards.begin(), account->rewards.end(), [&](const InboxReward& r) {
    return (!reportId.empty() && r.reportId == reportId) || (!suggestionId.empty() && r.suggestionId == suggestionId);
  });
  if (taken) return Fail(409, "that report or message has its reward");
  InboxReward reward{RandomHex(8), Text(body, "rewardType"), *coins, reportId, suggestionId, TimeText(Now()), false};
  if (reward.rewardType.empty()) reward.rewardType = reportId.empty() ? "support" : "report";
  account->rewards.push_back(reward);
  Save(*account);
  return Ok({{"reward", StoredReward(reward)}});
}

Reply AccountStore::Kept(const std::string& userId) const {
  const Account* account = Find(userId);
  if (!account) return Fail(404, "no such user");
  return Ok({{"reports", account->reports}, {"supportMessages", account->supportMessages}});
}

// A refused purchase names the balance, so the game's display can follow
// the server rather than the coins it showed in advance.
Reply AccountStore::CreditPack(Account& account, long long coins, const std::string& receipt) {
  bool already = false;
  if (auto refused = purchases_.CreditPack(account.id, coins, receipt, &already)) {
    Reply reply = Fail(409, *refused);
    reply.body["coins"] = account.coins;
    return reply;
  }
  if (already) return Ok({{"coins", account.coins}});
  account.coins += coins;
  account.purchases.push_back(purchases_.Verify(receipt)->orderId);
  Save(account);
  return Ok({{"coins", account.coins}});
}

Reply AccountStore::CreditNoAds(Account& account, const std::string& receipt) {
  std::string orderId;
  if (auto refused = purchases_.CreditNoAds(account.id, receipt, &orderId)) return Fail(409, *refused);
  account.adsPurchased = true;
  if (std::find(account.purchases.begin(), account.purchases.end(), orderId) == account.purchases.end()) {
    account.purchases.push_back(orderId);
  }
  Save(account);
  return Ok();
}

Reply AccountStore::Handle(std::string_view operation, std::string_view suffix, std::string_view token,
                           const json& body) {
  if (operation == "generateGuest") {
    Account& account = Create(std::string(p::value::kGuestAuth), "", "Guest");
    account.username = "guest_" + account.id;
    Save(account);
    return {200, SignInReply(account, IssueToken(account.id), true)};
  }
  if (operation == "freshAuth") return ProviderSignIn(suffix, body);
  // The sign-in side of the e-mail code needs no account yet.
  if (operation == "emailLoginOtpSendUrl") return SendCode(body);
  if (operation == "emailLoginOtpVerifyUrl") return LoginWithCode(body);

  const auto user = UserForToken(token);
  Account* account = user ? Find(*user) : nullptr;
  if (!account) return Fail(401, std::string(p::value::kUnauthorized));

  // What a blocked account may still do: see its record, contact support,
  // sign out and delete itself.
  const bool allowedWhileBlocked = operation == "getPlayerDataUrl" || operation == "logOutUrl" ||
                                   operation == "logOutAllDeviceUrl" || operation == "deleteAccpintUrl" ||
                                   operation == "suggestionSubmitUrl";
  if (!IsActive(*account) && !allowedWhileBlocked) return Fail(403, std::string(p::value::kAccountBlockedError));

  if (operation == "getPlayerDataUrl") {
    return Ok({{"data", json::array({Record(*account)})}});
  }
  if (operation == "manageCoinUrl") {
    const auto change = Integer(body, p::member::kCoinChange);
    if (!change) return Fail(400, "coin change missing");
    if (body.contains(p::member::kReceipt)) return CreditPack(*account, *change, Text(body, p::member::kReceipt));
    if (std::llabs(*change) > kMaxCoinChange) return Fail(400, "coin change too large");
    if (account->coins + *change < 0) return Fail(400, "not enough coins");
    account->coins += *change;
    Save(*account);
    return Ok({{"coins", account->coins}});
  }
  if (operation == "manageXpUrl") {
    const auto level = Integer(body, p::member::kLevel);
    const auto xp = body.find(p::member::kExperience);
    if (!level || *level < 0 || xp == body.end() || !xp->is_number()) return Fail(400, "level and experience required");
    account->level = static_cast<int>(*level);
    account->experience = xp->get<double>();
    Save(*account);
    return Ok({{"coins", account->coins}});
  }
  if (operation == "syncUserStatisticsUrl") return SyncStatistics(*account, body);
  if (operation == "getPlayerStatisticsUrl") {
    Account* other = Find(Text(body, p::member::kUserId));
    if (!other) return Fail(404, "no such user");
    return Ok({{"cardStats", other->cardStats}, {"diceStats", other->diceStats}});
  }
  if (operation == "changeProfileUrl") {
    if (auto error = ApplyProfile(*account, body)) return Fail(400, *error);
    return Ok();
  }
  if (operation == "noAdsPurchaseUrl") return CreditNoAds(*account, Text(body, p::member::kTransactionId));
  if (operation == "upgradeAuth") return LinkProvider(*account, body);
  if (operation == "emailVerifyOtpSendUrl") return SendCode(body);
  if (operation == "emailVerifyOtpVerifyUrl") return VerifyEmail(*account, body);
  if (operation == "deleteAccpintUrl") {
    // The request names the account it means; a stale or mixed-up one deletes nothing.
    if (body.contains(p::member::kUsername) && Text(body, p::member::kUsername) != account->username) {
      return Fail(403, "the account to delete is not the signed-in one");
    }
    const std::string id = account->id;
    RevokeTokensOf(id);
    accounts_.erase(id);
    if (database_) database_->DeleteAccount(id);
    Reply reply = Ok();
    reply.endSocketsOf = id;
    return reply;
  }
  if (operation == "logOutUrl") {
    const std::string digest = TokenDigest(token);
    tokens_.erase(digest);
    if (database_) database_->DeleteToken(digest);
    // A socket opened with the ended token must not outlive it.
    Reply reply = Ok();
    reply.endSocketsOf = account->id;
    reply.onlyTokenDigest = digest;
    return reply;
  }
  if (operation == "logOutAllDeviceUrl") {
    const std::string id = account->id;
    RevokeTokensOf(id);
    Reply reply = Ok();
    reply.endSocketsOf = id;
    reply.keepTokenDigest = TokenDigest(token);
    reply.tellElsewhere = true;
    return reply;
  }
  if (operation == "getRewardInboxUrl") return ListRewards(*account, body);
  if (operation == "claimInboxRewardUrl") return ClaimReward(*account, body);
  if (operation == "reportUserUrl") return KeepReport(*account, body);
  if (operation == "suggestionSubmitUrl") return KeepSupportMessage(*account, body);
  return Fail(404, "no such operation");
}

}  // namespace testserver
