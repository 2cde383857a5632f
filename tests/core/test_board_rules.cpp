// The sequence rules on plain cell data: which runs become sequences, and the
// four-in-a-line tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/board/sequence_rules.h"
#include "core/board_fixture.h"

namespace {

using boardtest::MakeBoardCells;

// One character per cell: 'F' a free cell, '.' an empty card cell, '1' and
// '2' chips of the two sides, 'A' and 'B' their chips already in a sequence.
void Paint(core::BoardCells& board, std::string_view pattern, int firstCell = 0) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char k = pattern[i];
    board.SetCell(firstCell + static_cast<int>(i), {k == 'F' ? 0 : 1 + static_cast<int>(i),
                                                    (k == '1' || k == 'A') ? 1 : (k == '2' || k == 'B') ? 2 : 0,
                                                    k == 'A' || k == 'B'});
  }
}

core::BoardCells Row(std::string_view pattern) {
  core::BoardCells board = MakeBoardCells(1, static_cast<int>(pattern.size()),
                                          std::vector<int>(pattern.size(), 1));
  Paint(board, pattern);
  return board;
}

struct RowCase {
  const char* name;
  const char* row;
  std::vector<std::vector<int>> sequences;
  std::vector<int> owners;
};

class RowScan : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowScan, RecordsExactlyTheseSequences) {
  const RowCase& c = GetParam();
  core::BoardCells board = Row(c.row);
  const auto found = board.ScanSequences();
  ASSERT_EQ(found.size(), c.sequences.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].cells, c.sequences[i]) << "sequence " << i;
    EXPECT_EQ(found[i].owner, c.owners[i]) << "sequence " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RowScan,
    ::testing::Values(
        // A free cell and eight chips: two sequences sharing the fifth cell.
        RowCase{"FreeAndEightChips", "F11111111.", {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8}}, {1, 1}},
        RowCase{"NineChips", "111111111.", {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8}}, {1, 1}},
        RowCase{"TenChips", "2222222222", {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8}}, {2, 2}},
        // The first sequence came from an earlier move: only the second is new.
        RowCase{"RescanAfterFirstSequence", "FAAAA1111.", {{4, 5, 6, 7, 8}}, {1}},
        RowCase{"FourThenEmpty", "1111......", {}, {}},
        RowCase{"FourBetweenEmptyCells", "..2222.111", {}, {}},
        // The free cell after owner 1 is not carried into owner 2's run.
        RowCase{"FreeCellNotCarriedToOtherSide", "1F2222....", {}, {}},
        RowCase{"FreeCellEndsOneSideOnly", "2222F1111.", {{0, 1, 2, 3, 4}}, {2}},
        RowCase{"FreeCellJoinsTheSideThatFollows", "F2222.....", {{0, 1, 2, 3, 4}}, {2}},
        RowCase{"OtherSideBreaksTheRun", "11211111..", {{3, 4, 5, 6, 7}}, {1}},
        // One earlier cell may start a new sequence; two may not.
        RowCase{"OneEarlierCellJoins", "A1111.....", {{0, 1, 2, 3, 4}}, {1}},
        RowCase{"TwoEarlierCellsDoNot", "AA111.....", {}, {}},
        RowCase{"EarlierCellInsideTheRun", "11A11.....", {{0, 1, 2, 3, 4}}, {1}},
        // A run holding one earlier cell reaches a second one: the new
        // sequence starts after the first and keeps the second.
        RowCase{"SecondEarlierCellMovesTheRunPastTheFirst", "1A11A111..", {{2, 3, 4, 5, 6}}, {1}},
        // Five with one earlier cell inside are recorded before the next earlier cell is met.
        RowCase{"SequenceRecordedBeforeTheNextEarlierCell", "11A11A....", {{0, 1, 2, 3, 4}}, {1}},
        // A run reaching an earlier sequence takes its first cell and no more.
        RowCase{"RunReachesAnEarlierSequence", "1111AAAAA.", {{0, 1, 2, 3, 4}}, {1}},
        // An earlier cell in the middle of the run, then a second one: the
        // run restarts after the first and keeps the second.
        RowCase{"EarlierCellInTheMiddleThenAnother", "11A1A1111.", {{3, 4, 5, 6, 7}}, {1}},
        // Two free cells side by side: the third cell of the run is free, so
        // the record takes no owner from it.
        RowCase{"ThirdCellFree", "11FF1.....", {{0, 1, 2, 3, 4}}, {0}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(BoardScan, MarksCardCellsButNeverTheFreeCell) {
  core::BoardCells board = Row("F1111.....");
  ASSERT_EQ(board.ScanSequences().size(), 1u);
  EXPECT_FALSE(board.Cell(0).inSequence);
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(board.Cell(n).inSequence) << n;
  EXPECT_FALSE(board.Cell(5).inSequence);
  // Scanning again finds nothing new.
  EXPECT_TRUE(board.ScanSequences().empty());
}

TEST(BoardScan, FreeCornerCompletesBothSidesInDifferentLines) {
  core::BoardCells board = MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  Paint(board, "F1111", 0);  // row 0 from the free corner
  for (int n : {10, 20, 30, 40}) board.SetOwner(n, 2);  // column 0
  const auto found = board.ScanSequences();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].cells, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(found[0].owner, 1);
  EXPECT_EQ(found[1].cells, (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(found[1].owner, 2);
}

TEST(BoardScan, ASequenceMayCrossAnEarlierOneInOneCell) {
  core::BoardCells board = MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  for (int n : {11, 12, 13, 14, 15}) board.SetCell(n, {n, 1, true});
  // Column 3 from row 1 down: the earlier sequence's cell 13 and four new chips.
  for (int n : {23, 33, 43, 53}) board.SetOwner(n, 1);
  const auto found = board.ScanSequences();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].cells, (std::vector<int>{13, 23, 33, 43, 53}));
}

TEST(BoardScan, ANewSequenceNeverTakesCellsOfTwoEarlierOnes) {
  core::BoardCells board = MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  // Earlier sequences of side 1 in rows 1 and 2 ...
  for (int n : {11, 12, 13, 14, 15, 21, 22, 23, 24, 25}) board.SetCell(n, {n, 1, true});
  // ... and five side-1 chips down column 3 that hold a cell of each.
  for (int n : {33, 43, 53}) board.SetOwner(n, 1);
  EXPECT_TRUE(board.ScanSequences().empty());
}

struct BlockCase {
  const char* name;
  const char* row;
  int placed;  // position of the placing side's new chip (already in the row)
  bool blocks;
};

class BlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockTest, AnswersWhetherTheChipCutsAFour) {
  const BlockCase& c = GetParam();
  core::BoardCells board = Row(c.row);
  EXPECT_EQ(board.BlocksOpponentFour(c.placed), c.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BlockTest,
    ::testing::Values(
        // Side 2 on the fourth, fifth, seventh and eighth cells, side 1 on the sixth.
        BlockCase{"SplitFour", "...22122..", 5, true},
        BlockCase{"SplitThree", "...2212...", 5, false},
        BlockCase{"FourAgainstTheEdge", "22221.....", 4, true},
        BlockCase{"FourAgainstOwnChip", "122221....", 5, true},
        BlockCase{"FourAheadAgainstTheEdge", ".....12222", 5, true},
        // The other end is an empty card cell: the four can still be made there.
        BlockCase{"FourWithOpenEnd", ".22221....", 5, false},
        BlockCase{"ChipAtLineStartBeforeOpenFour", "12222.....", 0, false},
        BlockCase{"FreeCellCountsForTheFour", "F2221.....", 4, true},
        BlockCase{"OwnChipsDoNotCount", "11111.....", 4, false}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(BlockRule, TheBlockerIsTheCellsOwner) {
  // The same row seen from side 2's chip: side 1's split four.
  core::BoardCells board = Row("...11211..");
  EXPECT_TRUE(board.BlocksOpponentFour(5));
  board.SetOwner(5, 1);
  EXPECT_FALSE(board.BlocksOpponentFour(5));
}

TEST(FourLines, CountsEachLineOnceInAllThreeLists) {
  core::BoardCells board = MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  // Side 2 around the empty cell 44: row 4 from the edge, column 4 from the
  // edge, and the diagonal through the free corner.
  for (int n : {40, 41, 42, 43, 4, 14, 24, 34, 11, 22, 33}) board.SetOwner(n, 2);
  EXPECT_EQ(board.CountFourLines(44, 2), 3);
  EXPECT_EQ(board.CountFourLines(44, 1), 0);
  // A chip beyond 44 in the row keeps it one line, not two.
  board.SetOwner(45, 2);
  EXPECT_EQ(board.CountFourLines(44, 2), 3);
}

TEST(FourLines, CellOnNoLineCountsNone) {
  // Cell 10 stands on the board but no line lists it.
  std::vector<core::CellData> cells(11, core::CellData{7, 0, false});
  for (int n = 0; n < 4; ++n) cells[static_cast<std::size_t>(n)].owner = 2;
  const core::BoardCells board(cells, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}});
  EXPECT_EQ(board.CountFourLines(10, 2), 0);
  EXPECT_EQ(board.CountFourLines(4, 2), 1);
}

}  // namespace
