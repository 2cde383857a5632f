// Which cells a roll may take, on the board's plain data: the function the
// dice controller highlights from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board/sequence_rules.h"
#include "dicemode/dice_rules.h"

namespace {

using dicemode::OfferKind;

// One row of cells: each the number it shows (0 a free corner) and whose chip is on it.
struct Cell {
  int number;
  int owner;
};

struct OfferCase {
  const char* name;
  std::vector<Cell> row;
  int sum;
  std::vector<int> cells;
  OfferKind kind;
  bool bonus;
};

class DiceOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(DiceOffer, ForTheRollOfTheSideWhoseOpponentIsTwo) {
  const OfferCase& c = GetParam();
  std::vector<core::CellData> cells;
  for (const Cell& cell : c.row) cells.push_back({cell.number, cell.owner, false});
  const core::BoardCells board(std::move(cells));
  const dicemode::DiceOffer offer = dicemode::OfferForRoll(board, c.sum, 2);
  EXPECT_EQ(offer.cells, c.cells);
  EXPECT_EQ(offer.kind, c.kind);
  EXPECT_EQ(offer.bonusRoll, c.bonus);
}

const std::vector<Cell> kRow{{0, 0}, {7, 0}, {7, 2}, {7, 1}, {2, 2}, {12, 0}, {5, 2}, {0, 2}};

INSTANTIATE_TEST_SUITE_P(
    Rolls, DiceOffer,
    ::testing::Values(
        OfferCase{"NumberTakesItsFreeCells", kRow, 7, {1}, OfferKind::Take, false},
        OfferCase{"NoFreeCellOfTheNumberReplacesTheOpponents", kRow, 5, {6}, OfferKind::Replace, false},
        OfferCase{"NumberWithoutACellOffersNothing", kRow, 9, {}, OfferKind::Replace, false},
        OfferCase{"ElevenTakesAnyEmptyCellCornersIncluded", kRow, 11, {0, 1, 5}, OfferKind::Take, false},
        // A 10 takes the opponent's chips off, except on the 2 and the 12.
        OfferCase{"TenRemovesOpponentChipsButNotOnTwoOrTwelve", kRow, 10, {2, 6, 7}, OfferKind::Remove, false},
        OfferCase{"TwelveFoundRollsAgain", kRow, 12, {5}, OfferKind::Take, true},
        OfferCase{"TwoReplacingRollsAgain", kRow, 2, {4}, OfferKind::Replace, true},
        OfferCase{"TwoWithoutACellDoesNot", {{2, 1}, {7, 0}}, 2, {}, OfferKind::Replace, false},
        // A cell whose object is gone takes nothing, not even on an 11.
        OfferCase{"GoneCellIsNeverOffered", {{dicemode::kNoCell, 0}, {3, 0}}, 11, {1}, OfferKind::Take, false}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

}  // namespace
