#include "core/match/reconnect_rebuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/board/sequence_rules.h"

namespace core {

TurnClocks SplitRemainingTurnTime(double remainingMs) {
  const double r = std::isfinite(remainingMs) ? std::max(0.0, remainingMs / 1000.0) : 0.0;
  TurnClocks clocks;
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
  BoardCells plain;
  plain.cells.reserve(board.allCards.size());
  for (const auto& ref : board.allCards) {
    const BordCard* cell = ref.get();
    // A missing cell reads as an empty card cell, which breaks every run.
    plain.cells.push_back(cell ? CellData{cell->CardIndex, cell->usedByMain, cell->isUsedInSequance}
                               : CellData{-1, 0, false});
  }
  const auto numbered = [&board](const std::vector<EachLine>& lines) {
    std::vector<std::vector<int>> out;
    for (const EachLine& each : lines) {
      std::vector<int> line;
      for (const auto& ref : each.line) line.push_back(board.CellNumberOf(ref.get()));
      out.push_back(std::move(line));
    }
    return out;
  };
  plain.horizontalLine = numbered(board.horizontalLine);
  plain.verticleLine = numbered(board.verticleLine);
  plain.diagonalLine = numbered(board.diagonalLine);

  const int local = LocalOwnerCode(match);
  const std::vector<FoundSequence> found = plain.ScanSequences();
  for (const FoundSequence& sequence : found) {
    const bool own = sequence.owner == local;
    for (const int n : sequence.cells) {
      BordCard* cell = n >= 0 && static_cast<std::size_t>(n) < board.allCards.size()
                           ? board.allCards[static_cast<std::size_t>(n)].get()
                           : nullptr;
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
