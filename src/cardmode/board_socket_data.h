#pragma once
// The turn snapshot of an online card match: the mover's whole view of the
// match after a move, sent as JSON text with the turn message.
#include <cstddef>
#include <string>
#include <vector>

#include "core/board/sequence_indexes.h"
#include "core/cards/card_value_table.h"
#include "core/records/game_initiate_data.h"
#include "platform/util/json_util.h"

namespace cardmode {

class CardGameManager;

inline constexpr std::size_t kSequenceLength = 5;
// More than a side can make before the match ends: a move makes at most a
// few at once, and the second ends the match.
inline constexpr std::size_t kMaxSequencesPerSide = 8;

class BoardSocketData {
 public:
  int lastPutCard = 0;  // the cell's number; its negative for a removal
  bool isJokerUsed = false;
  std::vector<int> remainingDeckCards;  // the pile after the move's redraw
  std::vector<int> boardPucks;          // owner code of every cell, in board order
  // The hands and sequences of the match-start record's player side (owner
  // code 1) and opponent side (owner code 2), whichever the mover is.
  std::vector<int> playerHandCards;
  std::vector<int> opponentHandCards;
  std::vector<core::SequenceIndexes> playerSequences;
  std::vector<core::SequenceIndexes> opponentSequences;
  std::string turnTime;  // the server clock at the move; no client reads it

  // A pile or a hand longer than the game deals refuses the snapshot.
  static constexpr auto Members() {
    using R = BoardSocketData;
    constexpr std::size_t kPile = core::kCardNumberCount;
    return util::Members(
        util::Member("lastPutCard", &R::lastPutCard),
        util::Member("isJokerUsed", &R::isJokerUsed),
        util::Member("remainingDeckCards", &R::remainingDeckCards, kPile),
        util::Member("boardPucks", &R::boardPucks),
        util::Member("playerHandCards", &R::playerHandCards, core::kHandCardCount),
        util::Member("opponentHandCards", &R::opponentHandCards, core::kHandCardCount),
        util::Member("playerSequences", &R::playerSequences),
        util::Member("opponentSequences", &R::opponentSequences),
        util::Member("turnTime", &R::turnTime));
  }
};

// The local player's snapshot of the running match after its move.
BoardSocketData BuildTurnSnapshot(const CardGameManager& cards, int lastPutCard, bool isJokerUsed);

// Why a relayed snapshot does not fit a board of cellCount cells (a cell,
// an owner code, a card or a sequence out of range); empty when it fits.
// A snapshot that does not fit is dropped whole: applying part of it would
// leave the two devices with different matches.
std::string CheckTurnSnapshot(const BoardSocketData& data, std::size_t cellCount);

}  // namespace cardmode
