// Which cells selecting a hand card marks, on the board's plain data: the
// function the card controller colours cells from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardmode/card_highlights.h"
#include "core/board/sequence_rules.h"

namespace {

using cardmode::CardTargetKind;

// Jacks of the cases: two-eyed 11 and 37, one-eyed 24 and 50.
const std::vector<int> kDoubleEye{11, 37};
const std::vector<int> kSingleEye{24, 50};

// One cell of each kind the rules tell apart; cell 8 lost its object.
const std::vector<core::CellData> kRow{
    {0, 0, false},   // 0 free corner
    {5, 0, false},   // 1 face 5, empty
    {57, 0, false},  // 2 face 5's copy, empty
    {5, 2, false},   // 3 face 5 under a chip of side 2
    {9, 2, true},    // 4 side 2's chip in a sequence
    {14, 1, false},  // 5 side 1's chip
    {22, 0, false},  // 6 empty
    {61, 1, true},   // 7 side 1's chip in a sequence (face 9's copy)
    {core::kMissingCell, 0, false},
};

struct TargetCase {
  const char* name;
  int face;
  int opponentCode;
  bool myTurn;
  CardTargetKind kind;
  std::vector<int> cells;
  bool dead;
};

class CardTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CardTargets, MarkExactlyTheseCells) {
  const TargetCase& c = GetParam();
  const core::BoardCells board(kRow);
  const cardmode::CardTargets t = cardmode::TargetsForCard(board, c.face, kDoubleEye, kSingleEye, c.opponentCode,
                                                          c.myTurn);
  EXPECT_EQ(t.kind, c.kind);
  EXPECT_EQ(t.cells, c.cells);
  EXPECT_EQ(t.dead, c.dead);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardTargets,
    ::testing::Values(
        // Both copies of the face that are empty; the copy under a chip is not.
        TargetCase{"NormalCardTakesItsEmptyCells", 5, 2, true, CardTargetKind::Normal, {1, 2}, false},
        TargetCase{"NormalCardAllTakenIsDead", 9, 2, true, CardTargetKind::Normal, {}, true},
        TargetCase{"NormalCardOffTurnMarksNothing", 5, 2, false, CardTargetKind::Normal, {}, true},
        // Never a free cell, a chip or a lost cell.
        TargetCase{"TwoEyedJackTakesEveryEmptyCardCell", 11, 2, true, CardTargetKind::DoubleEye, {1, 2, 6}, false},
        TargetCase{"SecondTwoEyedJack", 37, 1, false, CardTargetKind::DoubleEye, {1, 2, 6}, false},
        // Only the opponent's chips outside sequences.
        TargetCase{"OneEyedJackAgainstSideTwo", 24, 2, true, CardTargetKind::SingleEye, {3}, false},
        TargetCase{"OneEyedJackAgainstSideOne", 50, 1, true, CardTargetKind::SingleEye, {5}, false},
        // Nothing to take: marks nothing and is still not dead.
        TargetCase{"OneEyedJackWithNothingToTake", 24, 3, true, CardTargetKind::SingleEye, {}, false}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

}  // namespace
