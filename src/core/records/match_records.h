#pragma once
// The record of a match as it is played: what the replay viewers play back.
// Every record reads and writes JSON with its field names as member names;
// reading ignores nulls and unknown members and never throws.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/board/sequence_indexes.h"
#include "platform/util/json_util.h"
#include "platform/util/log.h"

namespace core {

// Appended to a card move's cell text when the move used a jack.
inline constexpr std::string_view kJokerMarker = "J";
// Appended to a dice move's cell text when a roll of 10 removed the chip.
inline constexpr std::string_view kDiceRemovalMarker = "R";
// Found in the JSON of a dice move and never in that of a throw.
inline constexpr std::string_view kDiceMoveDetectText = "\"bci\"";
// The player id of the computer opponent in matches against the computer.
inline constexpr std::string_view kComputerPlayerId = "computer";

class HistoryPlayer {
 public:
  std::string id;  // user id, or kComputerPlayerId
  std::string name;
  int level = 0;    // counted from 0
  int profile = 0;  // avatar index
  int index = 0;    // written as 0 whatever it holds, so read and written by hand

  void FromJson(const util::Json& j);
  void ToJson(util::Json& j) const;
};

class TurnHistoryDataCard {
 public:
  int id = 0;        // the mover's player index
  std::string bci;   // see CardMoveText
  int hci = 0;       // face number of the hand card tapped last
  double t = 0;      // seconds into the turn

  static constexpr auto Members() {
    return util::Members(util::Member("id", &TurnHistoryDataCard::id),
                         util::Member("bci", &TurnHistoryDataCard::bci),
                         util::Member("hci", &TurnHistoryDataCard::hci),
                         util::Member("t", &TurnHistoryDataCard::t));
  }
};

class HistoryEmoteItem {
 public:
  int id = 0;      // the sender's player index
  std::string es;  // the emote as sent: an emoji index in decimal or a message
  double t = 0;

  static constexpr auto Members() {
    return util::Members(util::Member("id", &HistoryEmoteItem::id),
                         util::Member("es", &HistoryEmoteItem::es),
                         util::Member("t", &HistoryEmoteItem::t));
  }
};

// The emotes of one turn.
class HistoryEmoteData {
 public:
  int turnIndex = 0;
  std::vector<HistoryEmoteItem> items;

  static constexpr auto Members() {
    return util::Members(util::Member("turnIndex", &HistoryEmoteData::turnIndex),
                         util::Member("items", &HistoryEmoteData::items));
  }
};

class GameHistoryDataCard {
 public:
  std::string lobby;   // online matches only
  std::string gameId;  // online matches only
  std::vector<HistoryPlayer> players;
  std::vector<TurnHistoryDataCard> turns;
  std::vector<SequenceIndexes> sequences;
  std::vector<HistoryEmoteData> emotes;

  static constexpr auto Members() {
    return util::Members(util::Member("lobby", &GameHistoryDataCard::lobby),
                         util::Member("gameId", &GameHistoryDataCard::gameId),
                         util::Member("players", &GameHistoryDataCard::players),
                         util::Member("turns", &GameHistoryDataCard::turns),
                         util::Member("sequences", &GameHistoryDataCard::sequences),
                         util::Member("emotes", &GameHistoryDataCard::emotes));
  }
};

class HistoryDataDiceThrow {
 public:
  std::vector<int> r;  // the two dice
  double t = 0;

  static constexpr auto Members() {
    return util::Members(util::Member("r", &HistoryDataDiceThrow::r),
                         util::Member("t", &HistoryDataDiceThrow::t));
  }
};

class HistoryDataDiceMove {
 public:
  std::string bci;  // see DiceMoveText
  double t = 0;

  static constexpr auto Members() {
    return util::Members(util::Member("bci", &HistoryDataDiceMove::bci),
                         util::Member("t", &HistoryDataDiceMove::t));
  }
};

// One roll or one move; `data` nests the JSON text of the throw or the move.
class TurnHistoryDataDice {
 public:
  int id = 0;  // the acting player's index
  std::string data;

  static TurnHistoryDataDice OfThrow(int id, const HistoryDataDiceThrow& diceThrow);
  static TurnHistoryDataDice OfMove(int id, const HistoryDataDiceMove& move);
  bool IsMove() const;
  // False, with a log line, when `data` does not hold that kind of event.
  bool ReadThrow(HistoryDataDiceThrow& out) const;
  bool ReadMove(HistoryDataDiceMove& out) const;

  static constexpr auto Members() {
    return util::Members(util::Member("id", &TurnHistoryDataDice::id),
                         util::Member("data", &TurnHistoryDataDice::data));
  }
};

class GameHistoryDataDice {
 public:
  std::string lobby;
  std::string gameId;
  std::vector<HistoryPlayer> players;  // the side that moves first comes first
  std::vector<HistoryDataDiceThrow> turnDecide;  // the first-turn roll-off
  std::vector<TurnHistoryDataDice> turns;
  std::vector<SequenceIndexes> sequences;
  std::vector<HistoryEmoteData> emotes;

  static constexpr auto Members() {
    return util::Members(util::Member("lobby", &GameHistoryDataDice::lobby),
                         util::Member("gameId", &GameHistoryDataDice::gameId),
                         util::Member("players", &GameHistoryDataDice::players),
                         util::Member("turnDecide", &GameHistoryDataDice::turnDecide),
                         util::Member("turns", &GameHistoryDataDice::turns),
                         util::Member("sequences", &GameHistoryDataDice::sequences),
                         util::Member("emotes", &GameHistoryDataDice::emotes));
  }
};

// The cell text of a card move: the cell number, negative for a removal, then the joker
// marker when a jack made it ("7", "7J", "-7J").
struct CardMove {
  int cell = 0;
  bool removal = false;
  bool joker = false;
};
std::string CardMoveText(const CardMove& move);
// A leading minus marks a removal, so a removal on cell 0 still reads as one.
bool ParseCardMove(std::string_view bci, CardMove& out);

// The cell text of a dice move: the cell number, then the removal marker for a roll of 10;
// the marker, not a sign, tells a removal ("0R").
struct DiceMove {
  int cell = 0;
  bool removal = false;
};
std::string DiceMoveText(const DiceMove& move);
bool ParseDiceMove(std::string_view bci, DiceMove& out);

// A record as compact JSON text.
template <util::WritableRecord T>
std::string RecordToText(const T& record) {
  return util::WriteObject(record).dump(-1, ' ', false, util::Json::error_handler_t::replace);
}

// Reads a record from JSON text. Text that is not a JSON object is logged and
// dropped: false, and `out` is left as it was.
template <util::ReadableRecord T>
bool RecordFromText(std::string_view text, T& out, std::string_view what) {
  util::Json j;
  std::string error;
  if (!util::ParseJson(text, j, &error)) {
    util::LogWarning("dropped a malformed ", what, " (", text.size(), " bytes): ", error);
    return false;
  }
  if (!j.is_object()) {
    util::LogWarning("dropped a ", what, " that is not a JSON object");
    return false;
  }
  T record;
  if (!util::ReadObject(j, record)) {
    util::LogWarning("dropped a ", what, " its bounds refuse");
    return false;
  }
  out = std::move(record);
  return true;
}

}  // namespace core
