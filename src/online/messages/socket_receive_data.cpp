#include "online/messages/socket_receive_data.h"

namespace online {

void ReconnectData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "player", player);
  util::Read(j, "opponent", opponent);
  util::Read(j, "matchType", matchType);
  util::Read(j, "turn", turn);
  util::Read(j, "lobby", lobby);
  util::Read(j, "gameType", gameType);
  util::Read(j, "randomDice", randomDice);
  util::Read(j, "gameData", gameData);
  util::Read(j, "gameId", gameId);
  util::Read(j, "remainingTimeMS", remainingTimeMS);
  util::Read(j, "timeTaken", timeTaken);
}

void TurnReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "turn", turn);
  util::Read(j, "gameType", gameType);
  util::Read(j, "gameData", gameData);
}

void GameCompleteReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "winnerId", winnerId);
}

void MessageReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "message", message);
}

void FriendRequestSocketReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "name", name);
}

void FriendItemData::FromJson(const util::Json& j) {
  util::Read(j, "friendId", friendId);
  util::Read(j, "name", name);
  util::Read(j, "username", username);
  util::Read(j, "profile", profile);
  util::Read(j, "coins", coins);
  util::Read(j, "status", status);
  util::Read(j, "lastActiveAt", lastActiveAt);
  util::Read(j, "level", level);
  util::Read(j, "experience", experience);
  util::Read(j, "canInvite", canInvite);
}

void FriendDataList::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "data", data);
}

void FriendUnavailableReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "MESSAGE", MESSAGE);
}

void FriendlyBattleAboartedReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "name", name);
  util::Read(j, "profile", profile);
  util::Read(j, "reason", reason);
}

void FriendBattleReqReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "gameId", gameId);
  util::Read(j, "name", name);
  util::Read(j, "profile", profile);
  util::Read(j, "level", level);
  util::Read(j, "experience", experience);
  util::Read(j, "lobbyId", lobbyId);
  util::Read(j, "gameType", gameType);
}

void WaitAfterSendPlayFriendRequestReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "gameId", gameId);
}

void ErrorMessageReceiveData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "error", error);
}

void PrivateRoomCreatedReceivedData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "roomCode", roomCode);
  util::Read(j, "expiryTime", expiryTime);
}

void PrivateRoomErrorData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "MESSAGE", MESSAGE);
}

}  // namespace online
