#pragma once
// Which cells a roll may take, over the board's plain data: the controller
// highlights them and the tests call the same function.
#include <vector>

#include "core/board/sequence_rules.h"

namespace dicemode {

enum class OfferKind {
  Take,     // free cells take a chip
  Replace,  // no free cell of the number: an opponent chip on it is replaced
  Remove,   // a 10 takes an opponent chip off
};

// A board entry whose cell object is gone; never offered.
inline constexpr int kNoCell = core::kMissingCell;

struct DiceOffer {
  std::vector<int> cells;  // in board order
  OfferKind kind = OfferKind::Take;
  bool bonusRoll = false;  // a 2 or 12 that found a cell rolls again
};

// The cells of the dice board (cell numbers 2 to 12, 0 for the free corners)
// that a roll summing to `sum` may take for the side whose opponent has
// owner code opponentCode: 11 any empty cell, 10 an opponent chip off a cell
// other than 2 and 12, any other sum the empty cells of that number, or when
// none is empty the opponent chips on it.
DiceOffer OfferForRoll(const core::BoardCells& board, int sum, int opponentCode);

}  // namespace dicemode
