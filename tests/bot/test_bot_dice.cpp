// The computer's dice turn: its order of preferences with their ties, its
// waits, its bonus rolls and its passes.
#include <gtest/gtest.h>

#include <vector>

#include "bot/bot_dice.h"
#include "dicemode/dice_world.h"

namespace dicetest {
namespace {

using core::GameStatus;
using core::OpponentType;

constexpr int kHuman = 1;
constexpr int kComputer = 2;

// Cells 3 units apart: a cell's eight neighbours are within the bot's
// radius, anything two cells away is not.
WorldOptions SpreadBoard() {
  WorldOptions o;
  o.pitch = 3;
  o.realBot = true;
  return o;
}

struct Pick {
  int cell = -1;
  bool destroyFirst = false;
};

Pick Choose(DiceWorld& w, const std::vector<int>& candidates, bool removal, int drawn = 0) {
  std::vector<core::BordCard*> cells;
  for (int i : candidates) cells.push_back(w.Cell(i));
  int asked = -1;
  const bot::DiceTarget t = bot::PickDiceTarget(*w.board, cells, removal, w.scene->physics(), w.computer->playerLayer,
                                                w.computer->enemyLayer, [&asked, drawn](int n) {
                                                  asked = n;
                                                  return drawn;
                                                });
  if (asked >= 0) {
    EXPECT_EQ(asked, static_cast<int>(candidates.size()));
  }
  return {w.board->CellNumberOf(t.cell), t.destroyChipFirst};
}

struct PreferenceCase {
  const char* name;
  std::vector<std::pair<int, int>> chips;
  std::vector<int> candidates;
  bool removal;
  int drawn;  // what the scripted draw answers, if asked
  int chosen;
  bool destroyFirst;
};

class DicePreference : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(DicePreference, PicksByWinBlockProximityThenChance) {
  const PreferenceCase& c = GetParam();
  DiceWorld w(SpreadBoard());
  for (auto [cell, owner] : c.chips) w.Put(cell, owner);
  const Pick p = Choose(w, c.candidates, c.removal, c.drawn);
  EXPECT_EQ(p.cell, c.chosen);
  EXPECT_EQ(p.destroyFirst, c.destroyFirst);
}

// Row 2 holds the computer's four around cell 13 (10, 11, 12, 14); row 4 the
// human's around corner 20 (21, 22, 23 and the free corner 24).
const std::vector<std::pair<int, int>> kComputerFour = {{10, kComputer}, {11, kComputer}, {12, kComputer}, {14, kComputer}};
const std::vector<std::pair<int, int>> kHumanFour = {{21, kHuman}, {22, kHuman}, {23, kHuman}};

std::vector<std::pair<int, int>> Both() {
  auto chips = kComputerFour;
  chips.insert(chips.end(), kHumanFour.begin(), kHumanFour.end());
  return chips;
}

INSTANTIATE_TEST_SUITE_P(
    Order, DicePreference,
    ::testing::Values(
        PreferenceCase{"WinBeatsBlock", Both(), {20, 13, 1}, false, 0, 13, false},
        PreferenceCase{"BlockBeatsProximity", kHumanFour, {1, 20, 7}, false, 0, 20, false},
        // Cells 1 and 3 both have two computer chips next to them (2 and 6,
        // 2 and 8): the first in list order wins.
        PreferenceCase{"ProximityTieGoesToTheEarlierCandidate", {{2, kComputer}, {6, kComputer}, {8, kComputer}},
                       {3, 1}, false, 0, 3, false},
        // Equal counts of both sides keep to the computer's own chips.
        PreferenceCase{"EqualCountsKeepToTheComputersChips", {{6, kComputer}, {18, kHuman}}, {0, 24}, false, 0, 0, false},
        PreferenceCase{"MoreHumanChipsDrawTheChip",
                       {{6, kComputer}, {17, kHuman}, {19, kHuman}}, {0, 24, 18}, false, 0, 18, false},
        PreferenceCase{"OnlyHumanChipsNearby", {{17, kHuman}}, {0, 16, 24}, false, 0, 16, false},
        PreferenceCase{"NothingNearbyIsLeftToChance", {{24, kHuman}}, {0, 1, 2, 3}, false, 2, 2, false},
        // A replacement by proximity takes the human chip off first.
        PreferenceCase{"AHumanChipChosenByProximityGoesFirst", {{7, kHuman}, {6, kComputer}}, {9, 7}, false, 0, 7, true},
        // A human chip under a candidate counts for it.
        PreferenceCase{"AHumanChipUnderTheCandidateCountsForIt", {{0, kHuman}, {24, kHuman}}, {0, 24}, false, 1, 0, true},
        // A 10 neither finishes nor blocks a four: the removal goes by proximity.
        PreferenceCase{"RemovalSkipsWinAndBlock",
                       {{10, kComputer}, {11, kComputer}, {12, kComputer}, {14, kComputer}, {13, kHuman},
                        {1, kHuman}, {2, kHuman}, {7, kHuman}},
                       {13, 2}, true, 0, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The computer counts on the board's plain cells, which follow the cell
// components as chips come and go between its questions.
TEST(DiceFourLines, FollowTheCellsAsChipsComeAndGo) {
  WorldOptions o;
  o.layout = std::vector<int>(100, 5);
  for (int corner : {0, 9, 90, 99}) o.layout[static_cast<size_t>(corner)] = 0;
  o.columns = 10;
  DiceWorld w(o);
  util::Random random(3);
  int mayHold = 0, mayNot = 0;
  const auto numbered = [&w](const std::vector<core::EachLine>& lines) {
    core::LineList out;
    for (const core::EachLine& each : lines) {
      out.emplace_back();
      for (const auto& ref : each.line) out.back().push_back(w.board->CellNumberOf(ref.get()));
    }
    return out;
  };
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 6; ++i) {
      const int cell = random.Range(0, 100);
      if (w.Cell(cell)->usedByMain == 0) {
        w.Put(cell, random.Range(1, 3));
      } else {
        w.Cell(cell)->usedByMain = 0;
        w.Cell(cell)->isUsed = false;
      }
    }
    // The same position read afresh.
    std::vector<core::CellData> data;
    for (const auto& ref : w.board->allCards) data.push_back({ref->CardIndex, ref->usedByMain, ref->isUsedInSequance});
    const core::BoardCells fresh(data, numbered(w.board->horizontalLine), numbered(w.board->verticleLine),
                                 numbered(w.board->diagonalLine));
    for (int side : {kHuman, kComputer}) {
      bool anyFour = false;
      for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(w.board->CountFourLines(w.Cell(n), side), fresh.CountFourLines(n, side))
            << "round " << round << " cell " << n << " side " << side;
        anyFour = anyFour || fresh.CountFourLines(n, side) > 0;
      }
      // The shortcut the computer takes must never hide a four.
      const bool may = w.board->Cells().MayHoldFour(side);
      EXPECT_TRUE(may || !anyFour) << "round " << round << " side " << side;
      ++(may ? mayHold : mayNot);
    }
  }
  // The random boards met both answers.
  EXPECT_GT(mayHold, 0);
  EXPECT_GT(mayNot, 0);
}

// ------------------------------------------------------------ the turn

// A practice match in play on the computer's turn, the tutorial done.
void ComputersTurn(DiceWorld& w, std::vector<int> dice) {
  w.StartPractice();
  if (w.tutorial) w.tutorial->PressRollOffOk();
  w.PlayRollOff();
  w.computer->StopCoroutine(w.computer->turnRoutine);
  w.match->isMyTurn = false;
  w.computer->isTestDice = true;
  w.computer->currentDices = std::move(dice);
}

int Count(const DiceWorld& w, bool moves) {
  const auto& record = w.dice->currentGameHistoryData;
  int computer = record.players.size() == 2 && record.players[1].id == core::kComputerPlayerId ? 1 : 0;
  int n = 0;
  for (const auto& turn : record.turns) n += turn.id == computer && turn.IsMove() == moves;
  return n;
}

// Runs the computer's turn until the turn is the human's again (or a minute passes).
void UntilHumansTurn(DiceWorld& w) {
  for (int i = 0; i < 600 && !w.match->isMyTurn && w.match->Status == GameStatus::PLAYING; ++i) w.Advance(0.1);
}

TEST(BotDiceTurn, PassesWhenTheRollHasNoLegalCell) {
  struct Case {
    const char* name;
    std::vector<int> dice;
    std::vector<std::pair<int, int>> chips;
  };
  std::vector<std::pair<int, int>> full;
  for (int i = 0; i < 25; ++i) full.push_back({i, i % 2 ? kHuman : kComputer});
  for (const Case& c : {Case{"TenWithHumanChipsOnlyOnTwoAndTwelve", {4, 6}, {{1, kHuman}, {12, kHuman}, {23, kHuman}}},
                        Case{"FiveHeldByItsOwnChips", {2, 3}, {{5, kComputer}, {16, kComputer}}},
                        Case{"TwelveHeldByItsOwnChipsLosesTheBonus", {6, 6}, {{12, kComputer}, {23, kComputer}}},
                        Case{"ElevenOnAFullBoard", {5, 6}, full}}) {
    DiceWorld w(SpreadBoard());
    ComputersTurn(w, c.dice);
    for (auto [cell, owner] : c.chips) w.Put(cell, owner);
    const auto before = w.dice->SnapshotBoard();
    w.computer->StartBotTurn();
    UntilHumansTurn(w);
    EXPECT_TRUE(w.match->isMyTurn) << c.name;
    EXPECT_EQ(w.dice->SnapshotBoard(), before) << c.name;
    EXPECT_EQ(Count(w, false), 1) << c.name;
    EXPECT_EQ(Count(w, true), 0) << c.name;
  }
}

TEST(BotDiceTurn, ABoardWithoutTheRolledNumberPassesAtTheEnd) {
  WorldOptions o = SpreadBoard();
  o.layout = {0, 3, 3, 3, 0, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 0, 7, 7, 7, 0};
  DiceWorld w(o);
  ComputersTurn(w, {1, 1});
  w.computer->StartBotTurn();
  UntilHumansTurn(w);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_FALSE(w.computer->isReRoll);
  EXPECT_EQ(Count(w, true), 0);
}

TEST(BotDiceTurn, TakesTheNumberAndPassesTheTurnAfterItsWaits) {
  DiceWorld w(SpreadBoard());
  ComputersTurn(w, {2, 3});
  w.computer->StartBotTurn();
  // At least 1.5 s of thought before the roll.
  w.Advance(1.45);
  EXPECT_EQ(Count(w, false), 0);
  w.Advance(1.6);
  EXPECT_EQ(Count(w, false), 1);
  EXPECT_EQ(w.dice->opponentShownDice, (std::vector<int>{2, 3}));
  EXPECT_EQ(w.dice->diceOpponent1->CurrentState().back(), '2');
  UntilHumansTurn(w);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_EQ(Count(w, true), 1);
  const int taken = w.Cell(5)->usedByMain == kComputer ? 5 : 16;
  EXPECT_EQ(w.Cell(taken)->usedByMain, kComputer);
  EXPECT_EQ(w.Cell(taken)->coin->layer, kComputerChipLayer);
  EXPECT_TRUE(w.dice->rollButton->activeSelf());
}

TEST(BotDiceTurn, ATwoRollsAgainWithFreshClocksUntilNoCellIsLeft) {
  DiceWorld w(SpreadBoard());
  ComputersTurn(w, {1, 1});
  w.match->dummyTime = 2;
  w.computer->StartBotTurn();
  // The first 2 takes a cell and the clocks start again for the bonus roll.
  for (int i = 0; i < 200 && Count(w, true) == 0; ++i) w.Advance(0.05);
  w.Advance(0.15);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_FLOAT_EQ(w.match->dummyTime, 15);
  EXPECT_FLOAT_EQ(w.match->bufferTime, 60);
  UntilHumansTurn(w);
  // Both cells of the 2 taken, then a third 2 finds none and passes.
  EXPECT_EQ(w.Cell(1)->usedByMain, kComputer);
  EXPECT_EQ(w.Cell(13)->usedByMain, kComputer);
  EXPECT_EQ(Count(w, false), 3);
  EXPECT_EQ(Count(w, true), 2);
  EXPECT_TRUE(w.match->isMyTurn);
}

TEST(BotDiceTurn, ItsWinningChipEndsTheMatchAndTheTurn) {
  DiceWorld w(SpreadBoard());
  ComputersTurn(w, {1, 1});
  for (auto [cell, owner] : kComputerFour) w.Put(cell, owner);
  w.computer->StartBotTurn();
  w.Advance(15);
  EXPECT_EQ(w.match->Status, GameStatus::OVER);
  EXPECT_EQ(w.Cell(13)->usedByMain, kComputer);
  EXPECT_EQ(w.screens->losses, 1);
  w.Advance(15);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_EQ(Count(w, false), 1);
  EXPECT_FALSE(w.computer->turnRoutine.IsRunning());
}

TEST(BotDiceTurn, ATenRemovesTheHumanChipWithTheMostHumanChipsAround) {
  DiceWorld w(SpreadBoard());
  ComputersTurn(w, {4, 6});
  for (int cell : {6, 7, 8, 18}) w.Put(cell, kHuman);
  w.computer->StartBotTurn();
  UntilHumansTurn(w);
  // 7 has 6 and 8 beside it and itself: more than any other.
  EXPECT_EQ(w.Cell(7)->usedByMain, 0);
  EXPECT_FALSE(w.Cell(7)->coin);
  EXPECT_EQ(w.Cell(6)->usedByMain, kHuman);
  EXPECT_EQ(w.dice->currentDiceType, dicemode::DiceType::None);
  core::HistoryDataDiceMove move;
  ASSERT_TRUE(w.dice->currentGameHistoryData.turns.back().ReadMove(move));
  EXPECT_EQ(move.bci, "7" + std::string(core::kDiceRemovalMarker));
}

TEST(BotDiceTurn, APausedMatchHoldsTheMoveAndAnEndedOneStopsTheTurn) {
  DiceWorld w(SpreadBoard());
  ComputersTurn(w, {2, 3});
  w.match->Status = GameStatus::PAUSE;
  w.computer->StartBotTurn();
  w.Advance(20);
  // The roll is made, the move waits.
  EXPECT_EQ(Count(w, false), 1);
  EXPECT_EQ(Count(w, true), 0);
  EXPECT_TRUE(w.computer->turnRoutine.IsRunning());
  w.match->Status = GameStatus::WIN;
  w.Advance(0.3);
  EXPECT_FALSE(w.computer->turnRoutine.IsRunning());
  EXPECT_EQ(Count(w, true), 0);
}

TEST(BotDiceTurn, NothingHappensBeforeTheTutorialIsDone) {
  WorldOptions o = SpreadBoard();
  o.tutorial = true;
  DiceWorld w(o);
  ComputersTurn(w, {2, 3});
  w.SetTutorialStep(5);
  w.computer->StartBotTurn();
  w.Advance(30);
  EXPECT_EQ(Count(w, false), 0);
  w.SetTutorialStep(core::kDiceTutorialDoneStep);
  w.Advance(1.45);
  EXPECT_EQ(Count(w, false), 0);
  UntilHumansTurn(w);
  EXPECT_EQ(Count(w, false), 1);
  EXPECT_EQ(Count(w, true), 1);
}

TEST(BotDiceTurn, StartingTwiceRunsOneTurnFromTheSecondStart) {
  DiceWorld w(SpreadBoard());
  ComputersTurn(w, {2, 3});
  w.computer->StartBotTurn();
  w.Advance(1);
  w.computer->StartBotTurn();
  w.Advance(1.45);
  EXPECT_EQ(Count(w, false), 0);
  UntilHumansTurn(w);
  EXPECT_EQ(Count(w, false), 1);
  EXPECT_EQ(Count(w, true), 1);
}

}  // namespace
}  // namespace dicetest
