#include "online/messages/rest_records.h"

namespace online {

void ApiErrorReceiveDataData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "error", error);
  util::Read(j, "details", details);
}

void FetchUserResponseData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "data", data);
  util::Read(j, "error", error);
}

void ManageCoinResponseData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "coins", coins);
  util::Read(j, "error", error);
}

void GenerateGuestReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "userId", userId);
  util::Read(j, "isNewUser", isNewUser);
  util::Read(j, "accessToken", accessToken);
  util::Read(j, "refreshToken", refreshToken);
  util::Read(j, "sessionId", sessionId);
  util::Read(j, "expiresAt", expiresAt);
  util::Read(j, "authType", authType);
}

void GameStats::FromJson(const util::Json& j) {
  util::Read(j, "gamesPlayed", gamesPlayed);
  util::Read(j, "winCount", winCount);
  util::Read(j, "loseCount", loseCount);
  util::Read(j, "sequenceCount", sequenceCount);
  util::Read(j, "singleEyeJokerUses", singleEyeJokerUses);
  util::Read(j, "doubleEyeJokerUses", doubleEyeJokerUses);
  util::Read(j, "averageGameDuration", averageGameDuration);
  util::Read(j, "blockedOpponentSequences", blockedOpponentSequences);
  util::Read(j, "fastestWin", fastestWin);
  util::Read(j, "slowestWin", slowestWin);
  util::Read(j, "longestWinStreak", longestWinStreak);
  util::Read(j, "longestLoseStreak", longestLoseStreak);
}

void StatisticsData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "cardStats", cardStats);
  util::Read(j, "diceStats", diceStats);
}

void Intervals::FromJson(const util::Json& j) {
  util::Read(j, "disconnectAfterPing", disconnectAfterPing);
  util::Read(j, "sendPongAfterReceivePing", sendPongAfterReceivePing);
  util::Read(j, "reconnectAfterProfileUpdate", reconnectAfterProfileUpdate);
}

void VersionReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "maintenanceActive", maintenanceActive);
  util::Read(j, "subject", subject);
  util::Read(j, "info", info);
  util::Read(j, "error", error);
  util::Read(j, "intervals", intervals);
}

void FriendStatusReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "error", error);
  util::Read(j, "friendRequestSent", friendRequestSent);
  util::Read(j, "alreadyFriends", alreadyFriends);
}

void InboxItemReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "requestid", requestid);
  util::Read(j, "userid", userid);
  util::Read(j, "name", name);
  util::Read(j, "new_username", new_username);
  util::Read(j, "profile", profile);
  util::Read(j, "coins", coins);
  util::Read(j, "level", level);
  util::Read(j, "experience", experience);
}

void InboxReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "data", data);
}

void FindFriendItemReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "id", id);
  util::Read(j, "name", name);
  util::Read(j, "profile", profile);
  util::Read(j, "coins", coins);
  util::Read(j, "new_username", new_username);
  util::Read(j, "level", level);
  util::Read(j, "experience", experience);
  util::Read(j, "friendRequestSent", friendRequestSent);
  util::Read(j, "alreadyFriends", alreadyFriends);
}

void FindFriendReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "data", data);
}

void InboxReward::FromJson(const util::Json& j) {
  util::Read(j, "rewardId", rewardId);
  util::Read(j, "rewardType", rewardType);
  util::Read(j, "coins", coins);
  util::Read(j, "reportId", reportId);
  util::Read(j, "suggestionId", suggestionId);
  util::Read(j, "createdAt", createdAt);
  util::Read(j, "isClaimed", isClaimed);
}

void InboxRewardsData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "page", page);
  util::Read(j, "limit", limit);
  util::Read(j, "total", total);
  util::Read(j, "rewards", rewards);
}

void InboxRewardCollectData::FromJson(const util::Json& j) {
  util::Read(j, "success", success);
  util::Read(j, "rewardType", rewardType);
  util::Read(j, "rewardId", rewardId);
  util::Read(j, "coins", coins);
  util::Read(j, "requestId", requestId);
  util::Read(j, "reportId", reportId);
  util::Read(j, "balance", balance);
}

}  // namespace online
