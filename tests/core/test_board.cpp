// The board component: recording sequences with their colours, lists,
// reports and end checks, the reset and highlight clearing, and the four
// tests on cell objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/board_fixture.h"
#include "platform/engine/animator.h"

namespace {

using boardtest::MatchWorld;
using core::GameType;
using core::OpponentType;
using lobby::ChallangeType;

// Begin has to run first in a test: board is null until then, and Cell, Put and ColorOf all go
// through it. Put only places chips, and nothing is recorded until ScanSequences runs, so whatever
// was put down since the last scan counts as one move.
class GameBoardTest : public ::testing::Test {
 protected:
  void Begin(OpponentType opponent, GameType type) {
    world.StartPlaying(opponent, type);
    // Cells are numbered row by row, so cell 23 is row 2, column 3. The corners 0, 9, 90 and 99
    // hold card 0 and are free for either side.
    board = world.Board(10, 10, boardtest::CardBoardLayout());
  }
  core::BordCard* Cell(int n) { return board->allCards[static_cast<std::size_t>(n)].get(); }
  void Put(const std::vector<int>& cells, int owner) {
    for (int n : cells) {
      Cell(n)->SetOwner(owner);
      Cell(n)->isUsed = true;
    }
  }
  engine::Color ColorOf(int n) { return Cell(n)->GetSpriteRenderer()->color; }
  int SequenceSounds() const {
    // Only one-shot plays of the clip name set by MatchWorld count, so looping timer sounds cannot
    // raise the number.
    return static_cast<int>(std::count_if(world.audio.calls.begin(), world.audio.calls.end(),
                                          [](const auto& call) { return call.oneShot && call.clip == "sequenceDone"; }));
  }
  void GiveCardHistory(int turns) {
    core::GameHistoryDataCard history;
    history.players.resize(2);
    history.players[0].id = "computer";
    // The local player stands at index 1, not 0, so a sequence id taken from the history differs
    // from a default of 0.
    history.players[1].id = MatchWorld::kMyUserId;
    history.turns.resize(static_cast<std::size_t>(turns));
    world.cards->currentGameHistoryData = history;
  }

  MatchWorld world;
  core::GameBoard* board = nullptr;
};

TEST_F(GameBoardTest, OwnSequenceIsColouredListedAndCounted) {
  Begin(OpponentType::vsComputer, GameType::Cards);
  GiveCardHistory(3);
  Put({1, 2, 3, 4}, 1);  // row 0 after its free corner
  board->ScanSequences();

  ASSERT_EQ(world.match->mySequences.size(), 1u);
  const core::SequenceIndexes& s = world.match->mySequences[0];
  // Four chips are enough because the free corner is the fifth cell, and it is listed with the
  // others.
  EXPECT_EQ(s.indexes, (std::vector<int>{0, 1, 2, 3, 4}));
  // The turn index is the number of turns in the history at the time of the scan, here 3.
  EXPECT_EQ(s.turnIndex, 3);
  EXPECT_EQ(s.id, 1);  // the signed-in player's index in the history
  EXPECT_TRUE(world.match->opponentSequences.empty());
  for (int n : {1, 2, 3, 4}) {
    EXPECT_TRUE(Cell(n)->isUsedInSequance) << n;
    EXPECT_EQ(ColorOf(n), engine::Color::Green()) << n;
  }
  // The corner is neither marked nor coloured, which leaves it free to serve another line as well.
  EXPECT_FALSE(Cell(0)->isUsedInSequance);
  EXPECT_EQ(ColorOf(0), engine::Color::White());
  EXPECT_EQ(world.data->GetSequencesMade(), 1);
  // The bot is the other side, so a sequence of the local player angers it; in the next test the
  // other side scores and the mood is happy.
  EXPECT_EQ(world.bot->moods, (std::vector<std::string>{std::string(bot::kAngryMood)}));
  EXPECT_EQ(SequenceSounds(), 1);
}

TEST_F(GameBoardTest, OtherSidesSequenceIsRedAndReportsNothing) {
  Begin(OpponentType::vsPlayer, GameType::Cards);
  GiveCardHistory(5);
  Put({10, 20, 30, 40}, 2);  // column 0 below its free corner
  board->ScanSequences();

  ASSERT_EQ(world.match->opponentSequences.size(), 1u);
  EXPECT_EQ(world.match->opponentSequences[0].indexes, (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(world.match->opponentSequences[0].turnIndex, 5);
  // Index 0 is the history entry that is not the signed-in player.
  EXPECT_EQ(world.match->opponentSequences[0].id, 0);
  EXPECT_TRUE(world.match->mySequences.empty());
  EXPECT_EQ(ColorOf(20), engine::Color::Red());
  EXPECT_EQ(world.data->GetSequencesMade(), 0);
  EXPECT_TRUE(world.challenges->reports.empty());
  EXPECT_TRUE(world.api->statistics.empty());
  EXPECT_EQ(world.bot->moods, (std::vector<std::string>{std::string(bot::kHappyMood)}));
}

// One row of the table below: who plays, which side this device holds, whose chips lie on the
// board, and whether the sequence should count as the local player's.
struct OwnerCase {
  OpponentType opponent;
  bool isThisPlayer;
  int owner;
  bool own;
};

class SequenceOwner : public GameBoardTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(SequenceOwner, DependsOnTheSideThisDeviceHolds) {
  const OwnerCase& c = GetParam();
  Begin(c.opponent, GameType::Dice);
  // This has to follow Begin, which sets isThisPlayer to true.
  world.match->isThisPlayer = c.isThisPlayer;
  // Five cells inside row 1, clear of the corners, so the result rests on the owner alone.
  Put({11, 12, 13, 14, 15}, c.owner);
  board->ScanSequences();
  EXPECT_EQ(world.match->mySequences.size(), c.own ? 1u : 0u);
  EXPECT_EQ(world.match->opponentSequences.size(), c.own ? 0u : 1u);
  EXPECT_EQ(ColorOf(13), c.own ? engine::Color::Green() : engine::Color::Red());
}

// Between two players the device's side decides: owner 1 is its own when isThisPlayer is true,
// owner 2 when it is false. Against the computer owner 1 is the local player; the last case shows
// that isThisPlayer has no say there.
INSTANTIATE_TEST_SUITE_P(Sides, SequenceOwner,
                         ::testing::Values(OwnerCase{OpponentType::vsComputer, true, 1, true},
                                           OwnerCase{OpponentType::vsComputer, true, 2, false},
                                           OwnerCase{OpponentType::vsPlayer, true, 1, true},
                                           OwnerCase{OpponentType::vsPlayer, true, 2, false},
                                           OwnerCase{OpponentType::vsPlayer, false, 1, false},
                                           OwnerCase{OpponentType::vsPlayer, false, 2, true},
                                           OwnerCase{OpponentType::vsAI, false, 1, true}));

// The challenges are compared as a list, so their order counts too: joker, special, then quick.
struct ReportCase {
  const char* name;
  OpponentType opponent;
  GameType type;
  bool jokerInRun;
  int matchTaps;
  bool statistic;
  std::vector<ChallangeType> challenges;
};

class SequenceReports : public GameBoardTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SequenceReports, FollowTheOpponentType) {
  const ReportCase& c = GetParam();
  Begin(c.opponent, c.type);
  // The move count has to be in place before the scan, which decides whether the sequence was
  // quick. Ten moves still count as quick and eleven do not, as the first two cases show.
  world.match->SetMatchMoveCount(c.matchTaps);
  Put({21, 22, 23, 24, 25}, 1);
  // The flag is set on the middle cell of the run 21 to 25. It makes a joker sequence in a card
  // match but not in a dice match.
  Cell(23)->isJokerPlaced = c.jokerInRun;
  board->ScanSequences();

  ASSERT_EQ(world.match->mySequences.size(), 1u);
  EXPECT_EQ(world.challenges->reports, c.challenges);
  if (c.statistic) {
    ASSERT_EQ(world.api->statistics.size(), 1u);
    EXPECT_EQ(world.api->statistics[0].counter, core::kSequenceStatisticName);
    EXPECT_EQ(world.api->statistics[0].value, 1);
    EXPECT_EQ(world.api->statistics[0].gameType, c.type);
  } else {
    EXPECT_TRUE(world.api->statistics.empty());
  }
}

// The statistic is sent only against a real player. The disguised computer still counts for
// challenges, and open practice reports neither. The names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ByOpponent, SequenceReports,
    ::testing::Values(
        ReportCase{"OnlineQuickJokerSequence", OpponentType::vsPlayer, GameType::Cards, true, 10, true,
                   {ChallangeType::JockerSequence, ChallangeType::SequenceSpecial, ChallangeType::QuickSequence}},
        ReportCase{"OnlineSlowSequence", OpponentType::vsPlayer, GameType::Cards, false, 11, true,
                   {ChallangeType::SequenceSpecial}},
        ReportCase{"DiceJokerCellIsNoJokerSequence", OpponentType::vsPlayer, GameType::Dice, true, 11, true,
                   {ChallangeType::SequenceSpecial}},
        ReportCase{"DisguisedComputerCountsChallengesOnly", OpponentType::vsAI, GameType::Cards, true, 4, false,
                   {ChallangeType::JockerSequence, ChallangeType::SequenceSpecial, ChallangeType::QuickSequence}},
        ReportCase{"PracticeReportsNothing", OpponentType::vsComputer, GameType::Cards, true, 2, false, {}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The reports field is the expected number of DoubleSequenceShot reports; other challenge types
// from the same scan are not looked at.
struct DoubleCase {
  const char* name;
  OpponentType opponent;
  int owner;
  std::vector<int> cells;
  int reports;
};

class DoubleSequence : public GameBoardTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleSequence, IsReportedOnceForTwoOwnSequencesInOneScan) {
  const DoubleCase& c = GetParam();
  Begin(c.opponent, GameType::Cards);
  Put(c.cells, c.owner);
  board->ScanSequences();
  EXPECT_EQ(world.challenges->Count(ChallangeType::DoubleSequenceShot), c.reports);
}

// Cells 1 to 8 with the free corners 0 and 9 fill row 0, which makes two sequences, 0 to 4 and 5
// to 9. Unlike the other challenges, the double one is reported in practice too, but not for the
// other side's chips.
INSTANTIATE_TEST_SUITE_P(
    Scans, DoubleSequence,
    ::testing::Values(DoubleCase{"Practice", OpponentType::vsComputer, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
                      DoubleCase{"Online", OpponentType::vsPlayer, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
                      // A row sequence and a column sequence through the corner.
                      DoubleCase{"TwoLines", OpponentType::vsAI, 1, {1, 2, 3, 4, 10, 20, 30, 40}, 1},
                      DoubleCase{"OneSequence", OpponentType::vsComputer, 1, {1, 2, 3, 4}, 0},
                      DoubleCase{"OtherSide", OpponentType::vsComputer, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 0}),
    [](const ::testing::TestParamInfo<DoubleCase>& info) { return std::string(info.param.name); });

TEST_F(GameBoardTest, EndCheckRunsPerSequenceButTheCardMatchEndsOnce) {
  Begin(OpponentType::vsComputer, GameType::Cards);
  Put({10, 20, 30, 40}, 1);
  board->ScanSequences();
  EXPECT_EQ(world.match->Status, core::GameStatus::PLAYING);

  // One move completes two more sequences in row 5.
  Put({50, 51, 52, 53, 54, 55, 56, 57, 58}, 1);
  board->ScanSequences();
  using Seen = std::vector<std::pair<std::size_t, std::size_t>>;
  // The check runs after each sequence is listed, not once per scan. The second sequence wins the
  // match; the third is still listed, checked and sounded, but brings no second win screen.
  EXPECT_EQ(world.cards->endChecks.seen, (Seen{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(world.match->Status, core::GameStatus::WIN);
  EXPECT_EQ(world.screens->wins, 1);
  EXPECT_EQ(world.screens->losses, 0);
  EXPECT_EQ(SequenceSounds(), 3);
}

TEST_F(GameBoardTest, DiceMatchEndsOnceWhenOneMoveMakesTwoSequences) {
  Begin(OpponentType::vsAI, GameType::Dice);
  // Again nine cells for two sequences, now of side 2. A dice match ends at one, so the first
  // check ends it and the second, which sees two, must not show the lose screen again.
  Put({60, 61, 62, 63, 64, 65, 66, 67, 68}, 2);
  board->ScanSequences();
  using Seen = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(world.dice->endChecks.seen, (Seen{{0, 1}, {0, 2}}));
  EXPECT_TRUE(world.cards->endChecks.seen.empty());
  EXPECT_EQ(world.match->Status, core::GameStatus::OVER);
  EXPECT_EQ(world.screens->losses, 1);
  EXPECT_EQ(world.screens->wins, 0);
}

TEST_F(GameBoardTest, ResetEmptiesCellsAndDestroysOnlyChipObjects) {
  Begin(OpponentType::vsComputer, GameType::Cards);
  core::BordCard* cell = Cell(33);
  // Reset tells chips from other children by the mark in the object's name. The label and the hint
  // lack it and must survive.
  engine::GameObject* chip = world.scene->CreateObject(std::string("Player") + std::string(core::kChipNameMark),
                                                       cell->gameObject());
  engine::GameObject* label = world.scene->CreateObject("Label", cell->gameObject());
  engine::GameObject* hint = world.scene->CreateObject("Hint", cell->gameObject());
  cell->particleHint = hint;
  cell->anim = cell->gameObject()->AddComponent<engine::Animator>();
  cell->coin = chip;
  Put({33}, 2);
  cell->isJokerPlaced = cell->isColorBlue = cell->isUsedInSequance = true;
  cell->GetSpriteRenderer()->color = engine::Color::Red();

  board->ResetBoard();
  // Destroyed objects leave the scene with the next frame, so the children are counted after one
  // tick.
  world.RunFrames(1);

  EXPECT_EQ(cell->GetOwner(), 0);
  EXPECT_FALSE(cell->isUsed || cell->isJokerPlaced || cell->isColorBlue || cell->isUsedInSequance);
  EXPECT_FALSE(cell->anim->enabled());
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(ColorOf(33), engine::Color::White());
  EXPECT_FALSE(cell->coin);
  // The chip was the first child; with it gone the label moves up to index 0 and the hint follows.
  ASSERT_EQ(cell->gameObject()->children().size(), 2u);
  EXPECT_EQ(cell->gameObject()->Child(0), label);
}

TEST_F(GameBoardTest, ClearingHighlightsKeepsSequenceColours) {
  Begin(OpponentType::vsComputer, GameType::Cards);
  Put({1, 2, 3, 4}, 1);
  // The scan comes first so that the board holds both kinds of colour, sequence green and
  // highlight blue, when the highlights are cleared.
  board->ScanSequences();
  core::BordCard* target = Cell(77);
  target->isColorBlue = true;
  target->anim = target->gameObject()->AddComponent<engine::Animator>();
  target->particleHint = world.scene->CreateObject("Hint", target->gameObject());
  target->GetSpriteRenderer()->color = engine::Color{0, 0, 1, 1};

  board->ClearHighlights();

  EXPECT_FALSE(target->isColorBlue);
  EXPECT_FALSE(target->anim->enabled());
  EXPECT_FALSE(target->particleHint->activeSelf());
  // Cell 77 is in no sequence and goes back to white, while cell 2 belongs to one and keeps its
  // green.
  EXPECT_EQ(ColorOf(77), engine::Color::White());
  EXPECT_EQ(ColorOf(2), engine::Color::Green());
}

TEST_F(GameBoardTest, FourTestsWalkTheCellObjects) {
  Begin(OpponentType::vsComputer, GameType::Dice);
  // Column 5: side 2 on rows 3, 4, 6 and 7; side 1 just played row 5.
  Put({35, 45, 65, 75}, 2);
  Put({55}, 1);
  // Without the chip on 55, side 2 would have four of the five cells 35 to 75, so this chip blocks
  // a four. Cell 56 has no such line through it.
  EXPECT_TRUE(board->BlocksOpponentFour(Cell(55)));
  EXPECT_FALSE(board->BlocksOpponentFour(Cell(56)));
  // With the owner cleared, the same gap is asked about from both sides: filling it would complete
  // one line for side 2 and none for side 1.
  Cell(55)->SetOwner(0);
  EXPECT_EQ(board->CountFourLines(Cell(55), 2), 1);
  EXPECT_EQ(board->CountFourLines(Cell(55), 1), 0);

  // A cell that is not in the board's list has no number, so it counts no lines and its number is
  // -1 rather than an error.
  auto* stray = world.scene->CreateObject("Stray")->AddComponent<core::BordCard>();
  EXPECT_EQ(board->CountFourLines(stray, 2), 0);
  EXPECT_EQ(board->CellNumberOf(stray), -1);
  EXPECT_EQ(board->CellNumberOf(Cell(55)), 55);
}

}  // namespace
