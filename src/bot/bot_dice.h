#pragma once
// The computer's dice turn: it waits, rolls, applies the dice rules from its
// side and picks a cell by a fixed order of preferences (win, block,
// proximity, chance), moving through the dice controller as a tap does.
// Offline the human's chips carry owner code 1 and the computer's 2.
#include <functional>
#include <vector>

#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "platform/engine/physics.h"

namespace bot {

class BotPlayer;

// The sum of the computer's roll, and the cells numbered with it.
class DiceSumMatcher {
 public:
  int rolledSum = 0;
  bool MatchesSum(const core::BordCard& cell) const { return cell.CardIndex == rolledSum; }
};

struct BotPredicates {
  static bool IsGamePlaying();
  // A human chip on a cell numbered neither 2 nor 12.
  static bool IsRemovableHumanChip(const core::BordCard& cell) {
    return cell.usedByMain == 1 && cell.CardIndex != 2 && cell.CardIndex != 12;
  }
  static bool IsFreeCell(const core::BordCard& cell) { return cell.usedByMain == 0; }
};

// Radius of the chips that count as near a candidate cell.
inline constexpr float kDiceProximityRadius = 4.0f;

// The cell the computer takes, and whether the chip on it goes first (then
// the move finds no chip to replace).
struct DiceTarget {
  core::BordCard* cell = nullptr;
  bool destroyChipFirst = false;
};

// The choice among candidates (not empty) for a roll that places a chip or,
// with `removal`, removes one. Each preference takes the first candidate with
// the highest score above 0: a four of the computer's to finish (not for a
// removal), then one of the human's to block (not for a removal), then the
// most chips nearby of a side, the computer's unless the human's are
// strictly more; with no chip near any candidate, drawIndex(n) picks one of
// the n candidates.
DiceTarget PickDiceTarget(const core::GameBoard& board, const std::vector<core::BordCard*>& candidates,
                          bool removal, const engine::Physics& physics, int playerLayer, int enemyLayer,
                          const std::function<int(int)>& drawIndex);

// Picks one of the candidates (not empty) and moves there.
void ChooseDiceTarget(BotPlayer& bot, const std::vector<core::BordCard*>& candidates);
// A removal while the roll is a 10, else a placement; neither passes the turn.
void ApplyDiceMove(core::BordCard* cell);

}  // namespace bot
