#pragma once
// The match-start record of an online match, as the server sends it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/json_util.h"

namespace core {

// Values the server writes into the match-start record.
inline constexpr std::string_view kCardGameTypeText = "card";
inline constexpr std::string_view kDiceGameTypeText = "dice";
inline constexpr std::string_view kFriendMatchTypeText = "friend";

// The card mode deals five cards to a side. A longer hand is no record of
// ours, and dealing it would cost what the sender chooses.
inline constexpr std::size_t kHandCardCount = 5;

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

  static constexpr auto Members() {
    using R = PlayerData;
    return util::Members(
        util::Member("userId", &R::userId),
        util::Member("name", &R::name),
        util::Member("profile", &R::profile),
        util::Member("status", &R::status),
        util::Member("reconnectAttempt", &R::reconnectAttempt),
        util::Member("cards", &R::cards, kHandCardCount),
        util::Member("diceValues", &R::diceValues),
        util::Member("level", &R::level),
        util::Member("experience", &R::experience));
  }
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

  static constexpr auto Members() {
    using R = GameInitiateData;
    return util::Members(
        util::Member("request", &R::request),
        util::Member("matchType", &R::matchType),
        util::Member("player", &R::player),
        util::Member("opponent", &R::opponent),
        util::Member("turn", &R::turn),
        util::Member("lobby", &R::lobby),
        util::Member("gameType", &R::gameType),
        util::Member("randomDice", &R::randomDice),
        util::Member("gameData", &R::gameData),
        util::Member("gameId", &R::gameId),
        util::Member("remainingTimeMs", &R::remainingTimeMs));
  }
};

}  // namespace core
