#pragma once
// The records of incoming socket messages (the match-start record and its
// sides are in game_initiate_data.h). Every message carries the kind member
// "request", which the records keep but nothing reads.
#include <cstdint>
#include <string>
#include <vector>

#include "online/messages/game_initiate_data.h"
#include "platform/util/json_util.h"

namespace online {

// A running match resumed after a lost connection.
class ReconnectData {
 public:
  std::string request;
  PlayerData player;
  PlayerData opponent;
  std::string matchType;
  std::string turn;
  std::string lobby;
  std::string gameType;  // kDiceGameTypeText for a dice match
  std::vector<int> randomDice;
  std::string gameData;  // the last move's board record as JSON text; empty before the first
  std::string gameId;
  float remainingTimeMS = 0;  // milliseconds left of the running turn, both clocks together
  float timeTaken = 0;

  void FromJson(const util::Json& j);
};

// A relayed move, roll or bonus move.
class TurnReceiveData {
 public:
  std::string request;
  std::string turn;  // user id of the side that moves next
  std::string gameType;
  std::string gameData;  // the board record as JSON text

  void FromJson(const util::Json& j);
};

class GameCompleteReceiveData {
 public:
  std::string request;
  std::string winnerId;

  void FromJson(const util::Json& j);
};

// An emote of the opponent.
class MessageReceiveData {
 public:
  std::string request;
  std::string message;

  void FromJson(const util::Json& j);
};

class FriendRequestSocketReceiveData {
 public:
  std::string request;
  std::string name;  // the opponent who sent the request

  void FromJson(const util::Json& j);
};

class FriendItemData {
 public:
  std::string friendId;
  std::string name;
  std::string username;
  int profile = 0;
  int coins = 0;
  std::string status;  // kOfflineStatusText while away
  std::string lastActiveAt;
  int level = 0;
  int experience = 0;
  bool canInvite = false;

  void FromJson(const util::Json& j);
};

class FriendDataList {
 public:
  std::string request;
  std::vector<FriendItemData> data;

  void FromJson(const util::Json& j);
};

class FriendUnavailableReceiveData {
 public:
  std::string request;
  std::string MESSAGE;

  void FromJson(const util::Json& j);
};

class FriendlyBattleAboartedReceiveData {
 public:
  std::string request;
  std::string name;
  std::string profile;
  std::string reason;

  void FromJson(const util::Json& j);
};

// An incoming friendly-battle invite.
class FriendBattleReqReceiveData {
 public:
  std::string request;
  std::string gameId;
  std::string name;
  int profile = 0;
  int level = 0;
  int experience = 0;
  std::string lobbyId;
  std::string gameType;

  void FromJson(const util::Json& j);
};

class WaitAfterSendPlayFriendRequestReceiveData {
 public:
  std::string request;
  std::string gameId;

  void FromJson(const util::Json& j);
};

class ErrorMessageReceiveData {
 public:
  std::string request;
  std::string error;

  void FromJson(const util::Json& j);
};

class PrivateRoomCreatedReceivedData {
 public:
  std::string request;
  std::string roomCode;
  std::int64_t expiryTime = 0;

  void FromJson(const util::Json& j);
};

class PrivateRoomErrorData {
 public:
  std::string request;
  std::string MESSAGE;

  void FromJson(const util::Json& j);
};

}  // namespace online
