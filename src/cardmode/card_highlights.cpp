/*
 * Picks a card's cells in one pass over the board, with a rule chosen by the face: the two-eyed
 * list is tested first, then the one-eyed list, and a face in neither gets the plain card rule.
 */
#include "cardmode/card_highlights.h"

#include <algorithm>

namespace cardmode {

namespace {

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CardTargets TargetsForCard(const core::BoardCells& board, int face, const std::vector<int>& doubleEye,
                           const std::vector<int>& singleEye, int opponentCode, bool myTurn) {
  CardTargets targets;
  const auto collect = [&board, &targets](auto&& takes) {
    for (std::size_t i = 0; i < board.size(); ++i)
      if (takes(board.cells()[i])) targets.cells.push_back(static_cast<int>(i));
  };
  if (Contains(doubleEye, face)) {
    targets.kind = CardTargetKind::DoubleEye;
    collect([](const core::CellData& c) {
      // The two cardIndex tests keep out the free corners (0) and missing cells, where owner 0
      // does not mean a chip may be placed.
      return c.owner == 0 && c.cardIndex != 0 && c.cardIndex != core::kMissingCell && !c.inSequence;
    });
    return targets;
  }
  if (Contains(singleEye, face)) {
    targets.kind = CardTargetKind::SingleEye;
    collect([opponentCode](const core::CellData& c) { return c.owner == opponentCode && !c.inSequence; });
    return targets;
  }
  if (myTurn) {
    collect([face](const core::CellData& c) { return c.owner == 0 && !c.inSequence && CellShowsFace(c.cardIndex, face); });
  }
  // Both jack branches have returned by now, so a jack without targets keeps dead false.
  targets.dead = targets.cells.empty();
  return targets;
}

}  // namespace cardmode
