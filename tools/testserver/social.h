#pragma once
// Friends of the test server: friendships, friend requests, the user search
// and the friend list with each friend's presence. Pure state and rules; the
// REST layer hands in the operation, token and body, the socket layer asks
// for friend lists and whether two players are friends.
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "accounts.h"

namespace testserver {

class Social {
 public:
  using Clock = std::chrono::system_clock;
  // A friend's presence as the friend list shows it.
  using StatusFn = std::function<std::string(const std::string& userId)>;

  // Longest search text taken; longer ones are refused, not cut.
  static constexpr std::size_t kMaxSearchChars = 32;
  static constexpr std::size_t kMaxSearchResults = 20;
  // The status of a friend in a running match.
  static constexpr std::string_view kBusyStatus = "playing";

  explicit Social(AccountStore& accounts);

  // The REST operations this class answers (by the client's field name).
  static bool Handles(std::string_view operation);
  Reply Handle(std::string_view operation, std::string_view token, const nlohmann::json& body);

  // A request from one player to another, as the in-match add-friend button
  // sends it; false when it is refused (self, friends already, or pending).
  bool AddRequest(const std::string& from, const std::string& to);
  bool AreFriends(const std::string& a, const std::string& b) const;
  // Makes two players friends (an accepted request does; so may a test control).
  void Befriend(const std::string& a, const std::string& b);
  // The friend-list message for a user, friends in the order befriended.
  nlohmann::json FriendList(const std::string& userId, const StatusFn& statusOf) const;
  // Presence: the last time a user was seen leaving.
  void MarkSeen(const std::string& userId);
  void Reset();

 private:
  struct Request {
    std::string id;
    std::string from;
    std::string to;
  };

  Reply Inbox(const Account& me) const;
  Reply Search(const Account& me, const nlohmann::json& body) const;
  Reply SendRequest(const Account& me, const nlohmann::json& body);
  Reply Respond(const Account& me, const nlohmann::json& body);
  Reply Remove(const Account& me, const nlohmann::json& body);
  Reply Status(const Account& me, const nlohmann::json& body) const;
  const Request* PendingBetween(const std::string& from, const std::string& to) const;

  AccountStore& accounts_;
  std::map<std::string, std::vector<std::string>> friends_;  // user id -> friends, oldest first
  std::vector<Request> requests_;                           // pending, oldest first
  std::map<std::string, Clock::time_point> lastSeen_;
};

}  // namespace testserver
