#include "accounts.h"

#include <openssl/rand.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <stdexcept>

#include "protocol.h"

namespace testserver {

namespace p = protocol;
using nlohmann::json;

namespace {

const std::array<const char*, 12> kStatsFields = {"gamesPlayed",  "winCount",          "loseCount",
                                                "sequenceCount", "singleEyeJokerUses", "doubleEyeJokerUses",
                                                "blockedOpponentSequences", "longestWinStreak", "longestLoseStreak",
                                                "averageGameDuration", "fastestWin", "slowestWin"};

json EmptyStats() {
  json stats = json::object();
  for (const char* name : kStatsFields) stats[name] = 0;
  return stats;
}

std::string NowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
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
  auto [it, inserted] = accounts_.emplace(account.id, std::move(account));
  return it->second;
}

std::string AccountStore::IssueToken(const std::string& userId) {
  std::string token = RandomHex(24);
  tokens_[token] = userId;
  return token;
}

json AccountStore::SignInReply(const Account& account, const std::string& token, bool isNew) const {
  return {{"success", true},          {"userId", account.id},      {"isNewUser", isNew},
          {"accessToken", token},     {"refreshToken", RandomHex(16)}, {"sessionId", RandomHex(8)},
          {"expiresAt", ""},          {"authType", account.authType}};
}

json AccountStore::Record(const Account& account) {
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
          {"globalTimestamp", NowText()}};
}

std::optional<std::string> AccountStore::UserForToken(std::string_view token) const {
  const auto it = tokens_.find(token);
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

void AccountStore::Reset() {
  accounts_.clear();
  tokens_.clear();
  guestCounter_ = 0;
}

Reply AccountStore::Patch(const json& body) {
  Account* account = Find(Text(body, "userId"));
  if (!account) return Fail(404, "no such user");
  if (body.contains("name")) account->name = Text(body, "name");
  if (body.contains("new_username")) account->newUsername = Text(body, "new_username");
  if (body.contains("accountstatus")) account->accountStatus = Text(body, "accountstatus");
  if (auto v = Integer(body, "coins")) account->coins = *v;
  if (auto v = Integer(body, "level")) account->level = static_cast<int>(*v);
  if (auto v = Integer(body, "profile")) account->profile = static_cast<int>(*v);
  if (body.contains("adspurchased") && body["adspurchased"].is_boolean()) {
    account->adsPurchased = body["adspurchased"].get<bool>();
  }
  return Ok({{"account", Record(*account)}});
}

Reply AccountStore::Handle(std::string_view operation, std::string_view suffix, std::string_view token,
                           const json& body) {
  if (operation == "versionUrl") {
    return Ok({{"maintenanceActive", false},
               {"subject", ""},
               {"info", ""},
               {"intervals",
                {{"disconnectAfterPing", 6}, {"sendPongAfterReceivePing", 0}, {"reconnectAfterProfileUpdate", 4}}}});
  }
  if (operation == "generateGuest") {
    Account& account = Create(std::string(p::value::kGuestAuth), "", "Guest");
    account.username = "guest_" + account.id;
    return {200, SignInReply(account, IssueToken(account.id), true)};
  }
  if (operation == "freshAuth") {
    const std::string provider(suffix);
    const std::string username = Text(body, p::member::kUsername);
    if (provider.empty() || username.empty() || Text(body, p::member::kLoginToken).empty()) {
      return Fail(400, "provider, user and identity token are required");
    }
    for (auto& [id, account] : accounts_) {
      if (account.authType == provider && account.username == username) {
        return {200, SignInReply(account, IssueToken(id), false)};
      }
    }
    Account& account = Create(provider, username, "Player");
    return {200, SignInReply(account, IssueToken(account.id), true)};
  }

  const auto user = UserForToken(token);
  Account* account = user ? Find(*user) : nullptr;
  if (!account) return Fail(401, std::string(p::value::kUnauthorized));

  if (operation == "getPlayerDataUrl") {
    return Ok({{"data", json::array({Record(*account)})}});
  }
  if (operation == "manageCoinUrl") {
    const auto change = Integer(body, p::member::kCoinChange);
    if (!change) return Fail(400, "coin change missing");
    if (std::llabs(*change) > kMaxCoinChange) return Fail(400, "coin change too large");
    if (account->coins + *change < 0) return Fail(400, "not enough coins");
    account->coins += *change;
    return Ok({{"coins", account->coins}});
  }
  if (operation == "manageXpUrl") {
    const auto level = Integer(body, p::member::kLevel);
    const auto xp = body.find(p::member::kExperience);
    if (!level || *level < 0 || xp == body.end() || !xp->is_number()) return Fail(400, "level and experience required");
    account->level = static_cast<int>(*level);
    account->experience = xp->get<double>();
    return Ok({{"coins", account->coins}});
  }
  if (operation == "syncUserStatisticsUrl") {
    json& stats = Text(body, p::member::kGameType) == p::value::kDiceGame ? account->diceStats : account->cardStats;
    const auto migrate = body.find(p::member::kMigrate);
    if (migrate != body.end() && migrate->is_boolean() && migrate->get<bool>()) {
      for (auto name : {p::member::kGamesPlayed, p::member::kWinCount, p::member::kLoseCount}) {
        if (auto v = Integer(body, name)) stats[std::string(name)] = *v;
      }
      return Ok();
    }
    for (const char* name : kStatsFields) {
      if (auto v = Integer(body, name)) stats[name] = stats[name].get<long long>() + *v;
    }
    return Ok();
  }
  if (operation == "getPlayerStatisticsUrl") {
    Account* other = Find(Text(body, p::member::kUserId));
    if (!other) return Fail(404, "no such user");
    return Ok({{"cardStats", other->cardStats}, {"diceStats", other->diceStats}});
  }
  if (operation == "changeProfileUrl") {
    if (auto v = Integer(body, p::member::kAvatar)) account->profile = static_cast<int>(*v);
    if (body.contains(p::member::kName)) account->name = Text(body, p::member::kName);
    if (body.contains(p::member::kNewUsername)) account->newUsername = Text(body, p::member::kNewUsername);
    return Ok();
  }
  if (operation == "noAdsPurchaseUrl") {
    account->adsPurchased = true;
    return Ok();
  }
  if (operation == "upgradeAuth") {
    const std::string provider = Text(body, p::member::kLinkProvider);
    const std::string username = Text(body, p::member::kUsername);
    if (provider.empty() || username.empty()) return Fail(400, "provider and user required");
    for (const auto& [id, other] : accounts_) {
      if (id != account->id && other.authType == provider && other.username == username) {
        return Fail(409, "account already linked");
      }
    }
    account->authType = provider;
    account->username = username;
    if (body.contains(p::member::kName)) account->name = Text(body, p::member::kName);
    return {200, SignInReply(*account, IssueToken(account->id), false)};
  }
  if (operation == "deleteAccpintUrl") {
    const std::string id = account->id;
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second == id; });
    accounts_.erase(id);
    return Ok();
  }
  if (operation == "logOutUrl") {
    tokens_.erase(tokens_.find(token));
    return Ok();
  }
  if (operation == "logOutAllDeviceUrl") {
    const std::string id = account->id;
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second == id; });
    return Ok();
  }
  if (operation == "getRewardInboxUrl") {
    return Ok({{"page", 1}, {"limit", 10}, {"total", 0}, {"rewards", json::array()}});
  }
  if (operation == "claimInboxRewardUrl") {
    return Ok({{"coins", 0}, {"balance", account->coins}});
  }
  if (operation == "inboxRequestUrl" || operation == "findUsernameUrl") {
    return Ok({{"data", json::array()}});
  }
  if (operation == "friendStatusUrl") {
    return Ok({{"friendRequestSent", false}, {"alreadyFriends", false}});
  }
  // Reports, support messages, e-mail codes and friend answers: accepted.
  return Ok();
}

}  // namespace testserver
