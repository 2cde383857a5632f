// The rule of each sum on the small board, and the moves a tap makes of it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/board/cell_tap.h"
#include "dicemode/dice_world.h"

namespace dicetest {
namespace {

using core::GameStatus;
using core::OpponentType;
using dicemode::DiceType;

// A practice match in play, the local player to roll.
void MyTurn(DiceWorld& w) {
  // Sets turn and status by hand and skips the roll-off, whose winner would otherwise decide who
  // rolls. The indicators are refreshed last because they follow these fields.
  w.StartPractice();
  w.match->isMyTurn = true;
  w.match->Status = GameStatus::PLAYING;
  w.dice->RefreshTurnIndicators();
}

// The same past the end of its roll-off.
void StartedPractice(DiceWorld& w) {
  // Plays the roll-off out first, so none of its steps is left to interfere with moves. It may
  // give the turn to either side, hence the turn is set afterwards.
  w.StartPractice();
  w.PlayRollOff();
  w.match->isMyTurn = true;
  w.dice->RefreshTurnIndicators();
}

// One board, one throw and the outcome expected of it. An empty offered set means that the turn
// passes.
struct SumCase {
  const char* name;
  std::vector<std::pair<int, int>> chips;  // cell, owner (1 the player, 2 the computer)
  int a, b;
  std::set<int> offered;
  bool bonus;
};

// Gives the cells of the 25-cell test board that aren't taken, for the sum that offers all empty
// cells.
std::set<int> AllBut(std::set<int> taken) {
  std::set<int> out;
  for (int i = 0; i < 25; ++i)
    if (!taken.count(i)) out.insert(i);
  return out;
}

class SumRule : public ::testing::TestWithParam<SumCase> {};

TEST_P(SumRule, OffersExactlyTheCellsOfItsRule) {
  const SumCase& c = GetParam();
  DiceWorld w;
  MyTurn(w);
  // Chips go down before the roll, because the roll works out its offer from the board it finds.
  for (auto [cell, owner] : c.chips) w.Put(cell, owner);
  w.Roll(c.a, c.b);

  EXPECT_EQ(w.Highlighted(), c.offered);
  // The type follows the sum alone: a ten that finds nothing to remove is still expected to read
  // Dice10 after the turn has passed.
  EXPECT_EQ(w.dice->currentDiceType, c.a + c.b == 10 ? DiceType::Dice10 : DiceType::None);
  EXPECT_EQ(w.dice->bonusRollPending, c.bonus);
  // Free cells are offered green, chips (to remove or replace) red.
  for (int i : c.offered) {
    const auto* sprite = w.Cell(i)->GetComponent<engine::SpriteRenderer>();
    const bool chip = w.Cell(i)->usedByMain != 0;
    EXPECT_EQ(sprite->color.r, chip ? 1.0f : 0.0f) << "cell " << i;
    EXPECT_EQ(sprite->color.g, chip ? 0.0f : 1.0f) << "cell " << i;
  }
  // Without a cell to take, the turn passes at once with a toast.
  EXPECT_EQ(w.match->isMyTurn, !c.offered.empty());
  EXPECT_EQ(w.LastToast().empty(), !c.offered.empty());
}

std::vector<std::pair<int, int>> EveryCell(int owner) {
  std::vector<std::pair<int, int>> chips;
  for (int i = 0; i < 25; ++i) chips.push_back({i, owner});
  return chips;
}

// On this board 2 lies on cells 1 and 13, 5 on 5 and 16, 9 on 9 and 21, 12 on 12 and 23. With
// opponent chips on 0, 1, 7, 12 and 23, a ten thus offers 0 and 7, as the others lie on 2 or 12.
// With one on 5 and cell 16 free, a five offers 16 alone; once our own chip holds 16, it offers 5
// for replacement.
INSTANTIATE_TEST_SUITE_P(
    EachSum, SumRule,
    ::testing::Values(
        SumCase{"ElevenTakesEveryEmptyCellCornersIncluded", {{6, 1}, {7, 2}, {11, 2}}, 5, 6, AllBut({6, 7, 11}), false},
        SumCase{"ElevenOnAFullBoardPasses", EveryCell(2), 6, 5, {}, false},
        SumCase{"TenRemovesOpponentChipsOffTwoAndTwelve",
                {{1, 2}, {12, 2}, {23, 2}, {7, 2}, {0, 2}, {8, 1}}, 4, 6, {0, 7}, false},
        SumCase{"TenWithOpponentChipsOnlyOnTwoAndTwelvePasses", {{1, 2}, {13, 2}, {12, 2}, {5, 1}}, 5, 5, {}, false},
        SumCase{"ANumberTakesItsFreeCellsBeforeOpponentChips", {{5, 2}}, 2, 3, {16}, false},
        SumCase{"ANumberWithoutFreeCellOffersOpponentChipsOnIt", {{5, 2}, {16, 1}}, 1, 4, {5}, false},
        SumCase{"ANumberHeldByOwnChipsPasses", {{5, 1}, {16, 1}}, 2, 3, {}, false},
        SumCase{"TwoGrantsABonus", {}, 1, 1, {1, 13}, true},
        SumCase{"TwelveWithAnOpponentChipOnItGrantsABonus", {{12, 2}, {23, 1}}, 6, 6, {12}, true},
        SumCase{"TwelveHeldByOwnChipsDropsTheBonusAndPasses", {{12, 1}, {23, 1}}, 6, 6, {}, false},
        SumCase{"NineIgnoresOtherNumbersAndCorners", {{0, 2}, {8, 2}}, 4, 5, {9, 21}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiceMoves, BonusPlacementKeepsTheTurnWithFreshClocksThenTheNextRollPasses) {
  DiceWorld w;
  StartedPractice(w);
  // Partly used clocks, so the refill to 15 and 60 after the bonus placement can be seen.
  w.match->dummyTime = 4;
  w.match->bufferTime = 30;
  w.Roll(1, 1);
  core::TapCell(*w.Cell(13));

  EXPECT_EQ(w.Cell(13)->usedByMain, 1);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_FALSE(w.dice->bonusRollPending);
  EXPECT_TRUE(w.dice->rollButton->activeSelf());
  EXPECT_FLOAT_EQ(w.match->dummyTime, 15);
  EXPECT_FLOAT_EQ(w.match->bufferTime, 60);
  EXPECT_TRUE(w.Highlighted().empty());
  // Taps wait for the bonus roll.
  core::TapCell(*w.Cell(1));
  EXPECT_EQ(w.Cell(1)->usedByMain, 0);

  // 2 + 3 is no bonus sum, so this placement ends the turn and the computer gets to move.
  w.Roll(2, 3);
  core::TapCell(*w.Cell(5));
  EXPECT_EQ(w.Cell(5)->usedByMain, 1);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_GE(w.idleBot->turns, 1);
}

TEST(DiceMoves, ReplacingAnOpponentChipDestroysItAndCountsAsAPlacement) {
  DiceWorld w;
  StartedPractice(w);
  // Opponent chips on both cells of the five leave no free one, which is what opens them to
  // replacement.
  w.Put(5, 2);
  w.Put(16, 2);
  // Kept because the cell points to the new chip after the tap, and the old one has to be checked
  // by itself.
  engine::GameObject* old = w.Cell(5)->coin.get();
  w.Roll(1, 4);
  core::TapCell(*w.Cell(5));

  EXPECT_TRUE(old->IsDestroyed());
  ASSERT_TRUE(w.Cell(5)->coin);
  EXPECT_NE(w.Cell(5)->coin.get(), old);
  EXPECT_EQ(w.Cell(5)->coin->name, core::kPlayerChipName);
  EXPECT_EQ(w.Cell(5)->usedByMain, 1);
  EXPECT_EQ(w.Cell(16)->usedByMain, 2);
  const auto& turns = w.dice->currentGameHistoryData.turns;
  ASSERT_FALSE(turns.empty());
  core::HistoryDataDiceMove move;
  ASSERT_TRUE(turns.back().ReadMove(move));
  // The bare cell number records a placement; a removal would carry the marker after it.
  EXPECT_EQ(move.bci, "5");
  EXPECT_FALSE(w.match->isMyTurn);
}

TEST(DiceMoves, TenRemovesTheTappedChipAndPassesTheTurn) {
  DiceWorld w;
  StartedPractice(w);
  w.Put(7, 2);
  engine::GameObject* chip = w.Cell(7)->coin.get();
  w.Roll(6, 4);
  core::TapCell(*w.Cell(7));

  EXPECT_TRUE(chip->IsDestroyed());
  EXPECT_FALSE(w.Cell(7)->coin);
  EXPECT_EQ(w.Cell(7)->usedByMain, 0);
  // Has to be reset, or the next tap could still be taken for a removal.
  EXPECT_EQ(w.dice->currentDiceType, DiceType::None);
  EXPECT_FALSE(w.match->isMyTurn);
  core::HistoryDataDiceMove move;
  ASSERT_TRUE(w.dice->currentGameHistoryData.turns.back().ReadMove(move));
  EXPECT_EQ(move.bci, "7" + std::string(core::kDiceRemovalMarker));
}

TEST(DiceMoves, TapsOnCellsTheRollDoesNotOfferChangeNothing) {
  DiceWorld w;
  StartedPractice(w);
  // 2 + 3 offers 5 and 16. The tap on the free cell 6 must neither place a chip nor use up the
  // roll.
  w.Roll(2, 3);
  core::TapCell(*w.Cell(6));
  EXPECT_EQ(w.Cell(6)->usedByMain, 0);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_EQ(w.Highlighted(), (std::set<int>{5, 16}));
}

TEST(DiceMoves, TutorialRollsKeepToThreeToNineAndLaterRollsDoNot) {
  for (int step : {5, 6, 7}) {
    DiceWorld w({.tutorial = true});
    MyTurn(w);
    w.SetTutorialStep(step);
    w.dice->isTurnDecideBordingShow = false;
    std::set<int> sums;
    // Seven of the 36 throws give 2, 10, 11 or 12, so 300 fair rolls without one are practically
    // impossible. Steps 5 and 6 must show none of them, step 7 at least one.
    for (int i = 0; i < 300; ++i) {
      w.dice->RollDice();
      sums.insert(w.dice->currentRoll[0] + w.dice->currentRoll[1]);
    }
    const bool special = sums.count(2) || sums.count(10) || sums.count(11) || sums.count(12);
    EXPECT_EQ(special, step == 7) << "step " << step;
    EXPECT_GE(*sums.begin(), 2);
    EXPECT_LE(*sums.rbegin(), 12);
  }
}

TEST(DiceMoves, SpecialSumsPlayTheirSoundAfterTheRoll) {
  // Doubles except for 5, which is paired with 6: the sums are 2, 4, 8, 11 and 12. The sound has
  // to play once for 2, 11 and 12 and not at all for 4 and 8.
  for (int a : {1, 2, 4, 5, 6}) {
    DiceWorld w;
    MyTurn(w);
    // Drops the sounds of the match start, so the count covers this roll alone.
    w.audio.calls.clear();
    w.Roll(a, a == 5 ? 6 : a);
    int special = 0;
    for (const auto& call : w.audio.calls) special += call.clip == "specialDice";
    const int sum = a + (a == 5 ? 6 : a);
    EXPECT_EQ(special, sum == 2 || sum >= 10 ? 1 : 0) << "sum " << sum;
  }
}

}  // namespace
}  // namespace dicetest
