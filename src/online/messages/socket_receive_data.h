#pragma once
// The records of incoming socket messages (the match-start record and its
// sides are in game_initiate_data.h). Every message carries the kind member
// "request", which the records keep but nothing reads.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/game_initiate_data.h"
#include "platform/util/json_util.h"

namespace online {

// A running match resumed after a lost connection.
class ReconnectData {
 public:
  std::string request;
  core::PlayerData player;
  core::PlayerData opponent;
  std::string matchType;
  std::string turn;
  std::string lobby;
  std::string gameType;  // kDiceGameTypeText for a dice match
  std::vector<int> randomDice;
  std::string gameData;  // the last move's board record as JSON text; empty before the first
  std::string gameId;
  float remainingTimeMS = 0;  // milliseconds left of the running turn, both clocks together
  float timeTaken = 0;

  static constexpr auto Members() {
    using R = ReconnectData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("player", &R::player),
        util::Member("opponent", &R::opponent),
        util::Member("matchType", &R::matchType),
        util::Member("turn", &R::turn),
        util::Member("lobby", &R::lobby),
        util::Member("gameType", &R::gameType),
        util::Member("randomDice", &R::randomDice),
        util::Member("gameData", &R::gameData),
        util::Member("gameId", &R::gameId),
        util::Member("remainingTimeMS", &R::remainingTimeMS),
        util::Member("timeTaken", &R::timeTaken));
  }
};

// A relayed move, roll or bonus move.
class TurnReceiveData {
 public:
  std::string request;
  std::string turn;  // user id of the side that moves next
  std::string gameType;
  std::string gameData;  // the board record as JSON text

  static constexpr auto Members() {
    using R = TurnReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("turn", &R::turn),
        util::Member("gameType", &R::gameType),
        util::Member("gameData", &R::gameData));
  }
};

class GameCompleteReceiveData {
 public:
  std::string request;
  std::string winnerId;

  static constexpr auto Members() {
    using R = GameCompleteReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("winnerId", &R::winnerId));
  }
};

// An emote of the opponent.
class MessageReceiveData {
 public:
  std::string request;
  std::string message;

  static constexpr auto Members() {
    using R = MessageReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("message", &R::message));
  }
};

class FriendRequestSocketReceiveData {
 public:
  std::string request;
  std::string name;  // the opponent who sent the request

  static constexpr auto Members() {
    using R = FriendRequestSocketReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("name", &R::name));
  }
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

  static constexpr auto Members() {
    using R = FriendItemData;
    return util::Members(
        util::Member("friendId", &R::friendId),
        util::Member("name", &R::name),
        util::Member("username", &R::username),
        util::Member("profile", &R::profile),
        util::Member("coins", &R::coins),
        util::Member("status", &R::status),
        util::Member("lastActiveAt", &R::lastActiveAt),
        util::Member("level", &R::level),
        util::Member("experience", &R::experience),
        util::Member("canInvite", &R::canInvite));
  }
};

class FriendDataList {
 public:
  std::string request;
  std::vector<FriendItemData> data;

  static constexpr auto Members() {
    using R = FriendDataList;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("data", &R::data));
  }
};

class FriendUnavailableReceiveData {
 public:
  std::string request;
  std::string MESSAGE;

  static constexpr auto Members() {
    using R = FriendUnavailableReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("MESSAGE", &R::MESSAGE));
  }
};

class FriendlyBattleAboartedReceiveData {
 public:
  std::string request;
  std::string name;
  std::string profile;
  std::string reason;

  static constexpr auto Members() {
    using R = FriendlyBattleAboartedReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("name", &R::name),
        util::Member("profile", &R::profile),
        util::Member("reason", &R::reason));
  }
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

  static constexpr auto Members() {
    using R = FriendBattleReqReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("gameId", &R::gameId),
        util::Member("name", &R::name),
        util::Member("profile", &R::profile),
        util::Member("level", &R::level),
        util::Member("experience", &R::experience),
        util::Member("lobbyId", &R::lobbyId),
        util::Member("gameType", &R::gameType));
  }
};

class WaitAfterSendPlayFriendRequestReceiveData {
 public:
  std::string request;
  std::string gameId;

  static constexpr auto Members() {
    using R = WaitAfterSendPlayFriendRequestReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("gameId", &R::gameId));
  }
};

class ErrorMessageReceiveData {
 public:
  std::string request;
  std::string error;

  static constexpr auto Members() {
    using R = ErrorMessageReceiveData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("error", &R::error));
  }
};

class PrivateRoomCreatedReceivedData {
 public:
  std::string request;
  std::string roomCode;
  std::int64_t expiryTime = 0;

  static constexpr auto Members() {
    using R = PrivateRoomCreatedReceivedData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("roomCode", &R::roomCode),
        util::Member("expiryTime", &R::expiryTime));
  }
};

class PrivateRoomErrorData {
 public:
  std::string request;
  std::string MESSAGE;

  static constexpr auto Members() {
    using R = PrivateRoomErrorData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("MESSAGE", &R::MESSAGE));
  }
};

}  // namespace online
