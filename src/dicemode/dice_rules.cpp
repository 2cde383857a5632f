/*
 * Scans the board once for the cells matching the roll's sum, and a second time for opponent chips
 * when a plain number has no free cell.
 */
#include "dicemode/dice_rules.h"

namespace dicemode {

DiceOffer OfferForRoll(const core::BoardCells& board, int sum, int opponentCode) {
  DiceOffer offer;
  const auto collect = [&board, &offer](auto&& takes) {
    for (std::size_t i = 0; i < board.size(); ++i)
      if (takes(board.cells()[i])) offer.cells.push_back(static_cast<int>(i));
  };
  if (sum == 11) {
    collect([](const core::CellData& c) { return c.owner == 0 && c.cardIndex != kNoCell; });
    return offer;
  }
  if (sum == 10) {
    offer.kind = OfferKind::Remove;
    collect([opponentCode](const core::CellData& c) {
      return c.owner == opponentCode && c.cardIndex != 2 && c.cardIndex != 12;
    });
    return offer;
  }
  collect([sum](const core::CellData& c) { return c.cardIndex == sum && c.owner == 0; });
  if (offer.cells.empty()) {
    offer.kind = OfferKind::Replace;
    collect([sum, opponentCode](const core::CellData& c) { return c.cardIndex == sum && c.owner == opponentCode; });
  }
  // Set after both scans, so a replacement counts too: a 12 with no free cell but an opponent chip
  // on a 12 gives Replace with a bonus roll.
  offer.bonusRoll = (sum == 2 || sum == 12) && !offer.cells.empty();
  return offer;
}

}  // namespace dicemode
