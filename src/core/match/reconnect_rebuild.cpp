/*
 * Turns the server's time left into the two turn clocks and enters the sequences of a restored
 * board into the match state. RecordHeldSequences scans a copy of the board, uses LocalOwnerCode
 * to tell own runs from the other side's, then writes to the real cells and the match's lists
 * without emitting events.
 */
#include "core/match/reconnect_rebuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/board/sequence_rules.h"

namespace core {

TurnClocks SplitRemainingTurnTime(double remainingMs) {
  const double r = std::isfinite(remainingMs) ? std::max(0.0, remainingMs / 1000.0) : 0.0;
  TurnClocks clocks;
  // 70000 ms gives 10 s main and 60 s extra, and 80000 ms is capped at 15 and 60. 45000 ms leaves
  // the main clock at 0 and the extra at 45; exactly 60 s also takes the else branch.
  if (r > GameManager::kExtraTurnSeconds) {
    clocks.dummyTime = static_cast<float>(std::min<double>(r - GameManager::kExtraTurnSeconds, GameManager::kMainTurnSeconds));
    clocks.bufferTime = GameManager::kExtraTurnSeconds;
    clocks.mainPhase = true;
  } else {
    clocks.bufferTime = static_cast<float>(r);
  }
  return clocks;
}

int LocalOwnerCode(const GameManager& match) {
  return match.currentOpponentType == OpponentType::vsPlayer && !match.isThisPlayer ? 2 : 1;
}

std::size_t RecordHeldSequences(GameBoard& board, GameManager& match) {
  // A copy of the board's cells as the components hold them, every line to
  // be walked: the rebuilt chips may lie on lines the board's own scans
  // have already seen.
  BoardCells plain = board.Cells();
  plain.MarkAllLinesChanged();

  const int local = LocalOwnerCode(match);
  const std::vector<FoundSequence> found = plain.ScanSequences();
  for (const FoundSequence& sequence : found) {
    const bool own = sequence.owner == local;
    for (const int n : sequence.cells) {
      BordCard* cell = n >= 0 && static_cast<std::size_t>(n) < board.allCards.size()
                           ? board.allCards[static_cast<std::size_t>(n)].get()
                           : nullptr;
      // A number outside the board or a cell with CardIndex 0 is neither marked nor coloured, but
      // it stays in the record's indexes below.
      if (!cell || cell->CardIndex == 0) continue;
      cell->isUsedInSequance = true;
      if (auto* sprite = cell->GetSpriteRenderer())
        sprite->color = own ? engine::Color::Green() : engine::Color::Red();
    }
    SequenceIndexes record;
    record.indexes = sequence.cells;
    record.turnIndex = match.GetHistoryTurnCount();
    record.id = match.GetHistoryPlayerIndex(own);
    (own ? match.mySequences : match.opponentSequences).push_back(std::move(record));
  }
  return found.size();
}

}  // namespace core
