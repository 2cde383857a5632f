#pragma once
// The match-start record of an online match, as the server sends it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/json_util.h"

namespace online {

// Values the server writes into the match-start record.
inline constexpr std::string_view kCardGameTypeText = "card";
inline constexpr std::string_view kDiceGameTypeText = "dice";
inline constexpr std::string_view kFriendMatchTypeText = "friend";

// One side of a match.
class PlayerData {
 public:
  std::string userId;
  std::string name;
  int profile = 0;  // avatar index
  std::string status;  // online status; the friend list's offline text marks a side that is away
  int reconnectAttempt = 0;
  std::vector<int> cards;       // the side's hand by card number
  std::vector<int> diceValues;  // the side's dice of the first-turn roll-off
  int level = 0;                // counted from 0
  float experience = 0;

  void FromJson(const util::Json& j);
  void ToJson(util::Json& j) const;
};

class GameInitiateData {
 public:
  std::string request;
  std::string matchType;  // kFriendMatchTypeText marks a friend match
  PlayerData player;      // owner code 1 on both devices
  PlayerData opponent;
  std::string turn;       // user id of the side that moves first
  std::string lobby;      // the stake table's name
  std::string gameType;   // kDiceGameTypeText for a dice match, anything else a card match
  std::vector<int> randomDice;
  std::string gameData;
  std::string gameId;
  int remainingTimeMs = 0;

  void FromJson(const util::Json& j);
  void ToJson(util::Json& j) const;
};

}  // namespace online
