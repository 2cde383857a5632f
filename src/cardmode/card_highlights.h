#pragma once
// Which cells selecting a hand card marks, over the board's plain data: the
// card controller colours them and the tests call the same function.
#include <vector>

#include "core/board/sequence_rules.h"
#include "core/cards/card_value_table.h"

namespace cardmode {

enum class CardTargetKind { Normal, DoubleEye, SingleEye };

struct CardTargets {
  CardTargetKind kind = CardTargetKind::Normal;
  std::vector<int> cells;  // in board order
  bool dead = false;       // a normal card with no cell to take; jacks never are
};

// Whether a cell shows card face `face` (1 to 52): card f or its copy f + 52.
// Inline: the computer asks it for every cell and hand card on every turn.
inline bool CellShowsFace(int cardIndex, int face) {
  return face >= 1 && (cardIndex == face || cardIndex == face + core::kFaceCount);
}

// For face `face` of the local side's hand: a two-eyed jack (one of
// doubleEye) every empty card cell outside sequences; a one-eyed jack (one
// of singleEye) every chip of opponentCode outside sequences; any other card
// the empty cells outside sequences that show it, only on the local side's
// turn (off turn it has none and reads dead).
CardTargets TargetsForCard(const core::BoardCells& board, int face, const std::vector<int>& doubleEye,
                           const std::vector<int>& singleEye, int opponentCode, bool myTurn);

}  // namespace cardmode
