#pragma once
// The records of the REST replies, member names as the server sends them.
#include <string>
#include <vector>

#include "online/messages/user_detail.h"
#include "platform/util/json_util.h"

namespace online {

// The error record of every REST reply and of the socket's account notice.
class ApiErrorReceiveDataData {
 public:
  bool success = false;
  std::string error;
  std::string details;

  void FromJson(const util::Json& j);
};

// The reply of the account request: the first entry of data is the account.
class FetchUserResponseData {
 public:
  bool success = false;
  std::vector<UserDetail> data;
  std::string error;

  void FromJson(const util::Json& j);
};

// The reply of a coin change and of the level and experience request.
class ManageCoinResponseData {
 public:
  bool success = false;
  int coins = 0;  // the balance after the change
  std::string error;

  void FromJson(const util::Json& j);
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

  void FromJson(const util::Json& j);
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

  void FromJson(const util::Json& j);
};

class StatisticsData {
 public:
  bool success = false;
  GameStats cardStats;
  GameStats diceStats;

  void FromJson(const util::Json& j);
};

// The socket timings, whole seconds.
class Intervals {
 public:
  int disconnectAfterPing = 0;
  int sendPongAfterReceivePing = 0;
  int reconnectAfterProfileUpdate = 0;

  void FromJson(const util::Json& j);
};

class VersionReceiveData {
 public:
  bool success = false;
  bool maintenanceActive = false;
  std::string subject;
  std::string info;
  std::string error;
  Intervals intervals;

  void FromJson(const util::Json& j);
};

class FriendStatusReceiveData {
 public:
  bool success = false;
  std::string error;
  bool friendRequestSent = false;
  bool alreadyFriends = false;

  void FromJson(const util::Json& j);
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

  void FromJson(const util::Json& j);
};

class InboxReceiveData {
 public:
  bool success = false;
  std::vector<InboxItemReceiveData> data;

  void FromJson(const util::Json& j);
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

  void FromJson(const util::Json& j);
};

class FindFriendReceiveData {
 public:
  bool success = false;
  std::vector<FindFriendItemReceiveData> data;

  void FromJson(const util::Json& j);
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

  void FromJson(const util::Json& j);
};

// One page of inbox rewards.
class InboxRewardsData {
 public:
  bool success = false;
  int page = 0;
  int limit = 0;
  int total = 0;
  std::vector<InboxReward> rewards;

  void FromJson(const util::Json& j);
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

  void FromJson(const util::Json& j);
};

}  // namespace online
