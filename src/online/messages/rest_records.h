#pragma once
// The records of the REST replies, member names as the server sends them.
#include <string>
#include <vector>

#include "core/records/user_detail.h"
#include "platform/util/json_util.h"

namespace online {

// The error record of every REST reply and of the socket's account notice.
class ApiErrorReceiveDataData {
 public:
  bool success = false;
  std::string error;
  std::string details;

  static constexpr auto Members() {
    using R = ApiErrorReceiveDataData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("error", &R::error),
        util::Member("details", &R::details));
  }
};

// The reply of the account request: the first entry of data is the account.
class FetchUserResponseData {
 public:
  bool success = false;
  std::vector<core::UserDetail> data;
  std::string error;

  static constexpr auto Members() {
    using R = FetchUserResponseData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("data", &R::data),
        util::Member("error", &R::error));
  }
};

// The reply of a coin change and of the level and experience request.
class ManageCoinResponseData {
 public:
  bool success = false;
  int coins = 0;  // the balance after the change
  std::string error;

  static constexpr auto Members() {
    using R = ManageCoinResponseData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("coins", &R::coins),
        util::Member("error", &R::error));
  }
};

// The reply of the guest, provider sign-in, provider link and e-mail login requests.
class GenerateGuestReceiveData {
 public:
  bool success = false;
  std::string userId;
  bool isNewUser = false;
  std::string accessToken;  // the new sign-in credential
  std::string refreshToken;
  std::string sessionId;
  std::string expiresAt;
  std::string authType;

  static constexpr auto Members() {
    using R = GenerateGuestReceiveData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("userId", &R::userId),
        util::Member("isNewUser", &R::isNewUser),
        util::Member("accessToken", &R::accessToken),
        util::Member("refreshToken", &R::refreshToken),
        util::Member("sessionId", &R::sessionId),
        util::Member("expiresAt", &R::expiresAt),
        util::Member("authType", &R::authType));
  }
};

class GameStats {
 public:
  int gamesPlayed = 0;
  int winCount = 0;
  int loseCount = 0;
  int sequenceCount = 0;
  int singleEyeJokerUses = 0;
  int doubleEyeJokerUses = 0;
  double averageGameDuration = 0;  // seconds
  int blockedOpponentSequences = 0;
  double fastestWin = 0;  // seconds
  double slowestWin = 0;  // seconds
  int longestWinStreak = 0;
  int longestLoseStreak = 0;

  static constexpr auto Members() {
    using R = GameStats;
    return util::Members(
        util::Member("gamesPlayed", &R::gamesPlayed),
        util::Member("winCount", &R::winCount),
        util::Member("loseCount", &R::loseCount),
        util::Member("sequenceCount", &R::sequenceCount),
        util::Member("singleEyeJokerUses", &R::singleEyeJokerUses),
        util::Member("doubleEyeJokerUses", &R::doubleEyeJokerUses),
        util::Member("averageGameDuration", &R::averageGameDuration),
        util::Member("blockedOpponentSequences", &R::blockedOpponentSequences),
        util::Member("fastestWin", &R::fastestWin),
        util::Member("slowestWin", &R::slowestWin),
        util::Member("longestWinStreak", &R::longestWinStreak),
        util::Member("longestLoseStreak", &R::longestLoseStreak));
  }
};

class StatisticsData {
 public:
  bool success = false;
  GameStats cardStats;
  GameStats diceStats;

  static constexpr auto Members() {
    using R = StatisticsData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("cardStats", &R::cardStats),
        util::Member("diceStats", &R::diceStats));
  }
};

// The socket timings, whole seconds.
class Intervals {
 public:
  int disconnectAfterPing = 0;
  int sendPongAfterReceivePing = 0;
  int reconnectAfterProfileUpdate = 0;

  static constexpr auto Members() {
    using R = Intervals;
    return util::Members(
        util::Member("disconnectAfterPing", &R::disconnectAfterPing),
        util::Member("sendPongAfterReceivePing", &R::sendPongAfterReceivePing),
        util::Member("reconnectAfterProfileUpdate", &R::reconnectAfterProfileUpdate));
  }
};

class VersionReceiveData {
 public:
  bool success = false;
  bool maintenanceActive = false;
  std::string subject;
  std::string info;
  std::string error;
  Intervals intervals;

  static constexpr auto Members() {
    using R = VersionReceiveData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("maintenanceActive", &R::maintenanceActive),
        util::Member("subject", &R::subject),
        util::Member("info", &R::info),
        util::Member("error", &R::error),
        util::Member("intervals", &R::intervals));
  }
};

class FriendStatusReceiveData {
 public:
  bool success = false;
  std::string error;
  bool friendRequestSent = false;
  bool alreadyFriends = false;

  static constexpr auto Members() {
    using R = FriendStatusReceiveData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("error", &R::error),
        util::Member("friendRequestSent", &R::friendRequestSent),
        util::Member("alreadyFriends", &R::alreadyFriends));
  }
};

// One incoming friend request.
class InboxItemReceiveData {
 public:
  std::string requestid;
  std::string userid;
  std::string name;
  std::string new_username;
  int profile = 0;
  int coins = 0;
  int level = 0;
  int experience = 0;

  static constexpr auto Members() {
    using R = InboxItemReceiveData;
    return util::Members(
        util::Member("requestid", &R::requestid),
        util::Member("userid", &R::userid),
        util::Member("name", &R::name),
        util::Member("new_username", &R::new_username),
        util::Member("profile", &R::profile),
        util::Member("coins", &R::coins),
        util::Member("level", &R::level),
        util::Member("experience", &R::experience));
  }
};

class InboxReceiveData {
 public:
  bool success = false;
  std::vector<InboxItemReceiveData> data;

  static constexpr auto Members() {
    using R = InboxReceiveData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("data", &R::data));
  }
};

// One user search result.
class FindFriendItemReceiveData {
 public:
  std::string id;
  std::string name;
  int profile = 0;
  int coins = 0;
  std::string new_username;
  int level = 0;
  int experience = 0;
  bool friendRequestSent = false;
  bool alreadyFriends = false;

  static constexpr auto Members() {
    using R = FindFriendItemReceiveData;
    return util::Members(
        util::Member("id", &R::id),
        util::Member("name", &R::name),
        util::Member("profile", &R::profile),
        util::Member("coins", &R::coins),
        util::Member("new_username", &R::new_username),
        util::Member("level", &R::level),
        util::Member("experience", &R::experience),
        util::Member("friendRequestSent", &R::friendRequestSent),
        util::Member("alreadyFriends", &R::alreadyFriends));
  }
};

class FindFriendReceiveData {
 public:
  bool success = false;
  std::vector<FindFriendItemReceiveData> data;

  static constexpr auto Members() {
    using R = FindFriendReceiveData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("data", &R::data));
  }
};

class InboxReward {
 public:
  std::string rewardId;
  std::string rewardType;
  int coins = 0;
  std::string reportId;
  std::string suggestionId;
  std::string createdAt;
  bool isClaimed = false;

  static constexpr auto Members() {
    using R = InboxReward;
    return util::Members(
        util::Member("rewardId", &R::rewardId),
        util::Member("rewardType", &R::rewardType),
        util::Member("coins", &R::coins),
        util::Member("reportId", &R::reportId),
        util::Member("suggestionId", &R::suggestionId),
        util::Member("createdAt", &R::createdAt),
        util::Member("isClaimed", &R::isClaimed));
  }
};

// One page of inbox rewards.
class InboxRewardsData {
 public:
  bool success = false;
  int page = 0;
  int limit = 0;
  int total = 0;
  std::vector<InboxReward> rewards;

  static constexpr auto Members() {
    using R = InboxRewardsData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("page", &R::page),
        util::Member("limit", &R::limit),
        util::Member("total", &R::total),
        util::Member("rewards", &R::rewards));
  }
};

class InboxRewardCollectData {
 public:
  bool success = false;
  std::string rewardType;
  std::string rewardId;
  int coins = 0;
  std::string requestId;
  std::string reportId;
  int balance = 0;  // the balance after the claim

  static constexpr auto Members() {
    using R = InboxRewardCollectData;
    return util::Members(
        util::Member("success", &R::success),
        util::Member("rewardType", &R::rewardType),
        util::Member("rewardId", &R::rewardId),
        util::Member("coins", &R::coins),
        util::Member("requestId", &R::requestId),
        util::Member("reportId", &R::reportId),
        util::Member("balance", &R::balance));
  }
};

}  // namespace online
