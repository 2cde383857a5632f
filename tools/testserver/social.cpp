#include "social.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "protocol.h"

namespace testserver {

namespace p = protocol;
using nlohmann::json;

namespace {

std::string Text(const json& body, std::string_view name) {
  const auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Reply Fail(unsigned status, std::string error) {
  return {status, {{"success", false}, {"error", std::move(error)}, {"details", ""}}};
}

// A refusal the player should read: the request itself went through.
Reply Refused(std::string error) { return {200, {{"success", false}, {"error", std::move(error)}, {"details", ""}}}; }

Reply Ok(json extra = json::object()) {
  extra["success"] = true;
  if (!extra.contains("error")) extra["error"] = "";
  return {200, std::move(extra)};
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string TimeText(Social::Clock::time_point when) {
  const std::time_t t = Social::Clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

constexpr std::string_view kInboxOp = "inboxRequestUrl";
constexpr std::string_view kRespondOp = "inboxResponseUrl";
constexpr std::string_view kRemoveOp = "removeFriendUrl";
constexpr std::string_view kSearchOp = "findUsernameUrl";
constexpr std::string_view kRequestOp = "foundUserSendFriendRequestUrl";
constexpr std::string_view kStatusOp = "friendStatusUrl";
// The member of the friend-status request that names the opponent.
constexpr std::string_view kOpponentMember = "opponentId";

}  // namespace

Social::Social(AccountStore& accounts) : accounts_(accounts) {}

bool Social::Handles(std::string_view operation) {
  return operation == kInboxOp || operation == kRespondOp || operation == kRemoveOp || operation == kSearchOp ||
         operation == kRequestOp || operation == kStatusOp;
}

Reply Social::Handle(std::string_view operation, std::string_view token, const json& body) {
  const auto user = accounts_.UserForToken(token);
  const Account* me = user ? accounts_.Find(*user) : nullptr;
  if (!me) return Fail(401, std::string(p::value::kUnauthorized));
  if (!AccountStore::IsActive(*me)) return Fail(403, std::string(p::value::kAccountBlockedError));
  if (operation == kInboxOp) return Inbox(*me);
  if (operation == kSearchOp) return Search(*me, body);
  if (operation == kRequestOp) return SendRequest(*me, body);
  if (operation == kRespondOp) return Respond(*me, body);
  if (operation == kRemoveOp) return Remove(*me, body);
  return Status(*me, body);
}

const Social::Request* Social::PendingBetween(const std::string& from, const std::string& to) const {
  const auto it = std::find_if(requests_.begin(), requests_.end(),
                               [&](const Request& r) { return r.from == from && r.to == to; });
  return it == requests_.end() ? nullptr : &*it;
}

bool Social::AreFriends(const std::string& a, const std::string& b) const {
  const auto it = friends_.find(a);
  return it != friends_.end() && std::find(it->second.begin(), it->second.end(), b) != it->second.end();
}

void Social::Befriend(const std::string& a, const std::string& b) {
  std::erase_if(requests_, [&](const Request& r) { return (r.from == a && r.to == b) || (r.from == b && r.to == a); });
  if (AreFriends(a, b)) return;
  friends_[a].push_back(b);
  friends_[b].push_back(a);
}

bool Social::AddRequest(const std::string& from, const std::string& to) {
  if (from == to || !accounts_.Find(to) || AreFriends(from, to) || PendingBetween(from, to)) return false;
  // Both asked: that is a friendship.
  if (PendingBetween(to, from)) {
    Befriend(from, to);
    return true;
  }
  requests_.push_back({RandomHex(8), from, to});
  return true;
}

Reply Social::Inbox(const Account& me) const {
  json rows = json::array();
  for (const Request& request : requests_) {
    if (request.to != me.id) continue;
    const Account* from = accounts_.Find(request.from);
    if (!from) continue;
    rows.push_back({{"requestid", request.id},
                    {"userid", from->id},
                    {"name", from->name},
                    {"new_username", from->newUsername},
                    {"profile", from->profile},
                    {"coins", from->coins},
                    {"level", from->level},
                    {"experience", from->experience}});
  }
  return Ok({{"data", rows}});
}

Reply Social::Search(const Account& me, const json& body) const {
  const std::string text = Text(body, p::member::kUsername);
  if (text.empty()) return Fail(400, "a search text is required");
  if (text.size() > kMaxSearchChars) return Fail(400, "the search text is too long");
  const std::string wanted = Lower(text);
  json rows = json::array();
  accounts_.ForEach([&](const Account& other) {
    if (rows.size() >= kMaxSearchResults || other.id == me.id || !AccountStore::IsActive(other)) return;
    if (Lower(other.newUsername).find(wanted) == std::string::npos &&
        Lower(other.name).find(wanted) == std::string::npos) {
      return;
    }
    rows.push_back({{"id", other.id},
                    {"name", other.name},
                    {"profile", other.profile},
                    {"coins", other.coins},
                    {"new_username", other.newUsername},
                    {"level", other.level},
                    {"experience", other.experience},
                    {"friendRequestSent", PendingBetween(me.id, other.id) != nullptr},
                    {"alreadyFriends", AreFriends(me.id, other.id)}});
  });
  return Ok({{"data", rows}});
}

Reply Social::SendRequest(const Account& me, const json& body) {
  const std::string to = Text(body, p::member::kFriendId);
  if (to == me.id) return Refused("You cannot befriend yourself");
  if (!accounts_.Find(to)) return Fail(404, "No such player");
  if (AreFriends(me.id, to)) return Refused("You are friends already");
  if (PendingBetween(me.id, to)) return Refused("Your request is already on its way");
  AddRequest(me.id, to);
  return Ok();
}

Reply Social::Respond(const Account& me, const json& body) {
  const std::string id = Text(body, p::member::kRequestId);
  const std::string answer = Text(body, p::member::kAnswer);
  if (answer != p::value::kAccept && answer != p::value::kReject) return Fail(400, "The answer must be accept or reject");
  const auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.id == id; });
  if (it == requests_.end()) return Fail(404, "No such friend request");
  // Only the player a request was sent to may answer it.
  if (it->to != me.id) return Fail(403, "This request was not sent to you");
  const std::string from = it->from;
  requests_.erase(it);
  if (answer == p::value::kAccept) Befriend(from, me.id);
  return Ok();
}

Reply Social::Remove(const Account& me, const json& body) {
  const std::string other = Text(body, p::member::kFriendId);
  if (!AreFriends(me.id, other)) return Fail(404, "This player is not your friend");
  std::erase(friends_[me.id], other);
  std::erase(friends_[other], me.id);
  return Ok();
}

Reply Social::Status(const Account& me, const json& body) const {
  const std::string other = Text(body, kOpponentMember);
  if (!accounts_.Find(other)) return Fail(404, "No such player");
  return Ok({{"friendRequestSent", PendingBetween(me.id, other) != nullptr}, {"alreadyFriends", AreFriends(me.id, other)}});
}

json Social::FriendList(const std::string& userId, const StatusFn& statusOf) const {
  json rows = json::array();
  if (const auto it = friends_.find(userId); it != friends_.end()) {
    for (const std::string& id : it->second) {
      const Account* other = accounts_.Find(id);
      if (!other) continue;
      const std::string status = statusOf(id);
      const auto seen = lastSeen_.find(id);
      rows.push_back({{"friendId", other->id},
                      {"name", other->name},
                      {"username", other->newUsername},
                      {"profile", other->profile},
                      {"coins", other->coins},
                      {"status", status},
                      {"lastActiveAt", seen == lastSeen_.end() ? std::string() : TimeText(seen->second)},
                      {"level", other->level},
                      {"experience", other->experience},
                      // Only an away friend can be asked to come and play.
                      {"canInvite", status == p::value::kOffline}});
    }
  }
  json list = {{std::string(p::kKindMember), std::string(p::in::kFriendList)}};
  list["data"] = std::move(rows);
  return list;
}

void Social::MarkSeen(const std::string& userId) { lastSeen_[userId] = accounts_.Now(); }

void Social::Reset() {
  friends_.clear();
  requests_.clear();
  lastSeen_.clear();
}

}  // namespace testserver
