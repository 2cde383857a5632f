// The dice tutorial through a practice match, and a tutorial left with one
// of its button popups open.
#include <gtest/gtest.h>

#include "core/board/cell_tap.h"
#include "dicemode/dice_world.h"

namespace dicetest {
namespace {

using core::GameStatus;

int ComputerThrows(const DiceWorld& w) {
  const auto& record = w.dice->currentGameHistoryData;
  int computer = -1;
  for (size_t i = 0; i < record.players.size(); ++i)
    if (record.players[i].id == core::kComputerPlayerId) computer = static_cast<int>(i);
  int throws = 0;
  for (const auto& turn : record.turns) throws += turn.id == computer && !turn.IsMove();
  return throws;
}

// From the roll-off popup to the end of the tutorial, pressing each OK as a
// player would; the special-move tip's OK finishes it.
void PlayTheTutorial(DiceWorld& w) {
  ASSERT_EQ(w.TutorialStep(), 1);
  w.tutorial->PressRollOffOk();
  w.PlayRollOff();
  ASSERT_TRUE(w.match->isMyTurn);
  EXPECT_EQ(w.TutorialStep(), 3);
  w.Roll(2, 3);
  EXPECT_EQ(w.TutorialStep(), 4);
  EXPECT_EQ(w.tutorial->pointers.size(), 2u);  // one hand on each cell of the 5
  core::TapCell(*w.Cell(16));
  EXPECT_EQ(w.TutorialStep(), 5);
  EXPECT_TRUE(w.tutorial->okShown);
  EXPECT_FALSE(w.match->isMyTurn);
  // The computer and the clock wait for the tutorial.
  w.Advance(20);
  EXPECT_EQ(ComputerThrows(w), 0);
  EXPECT_FLOAT_EQ(w.match->dummyTime, 15);
  w.SetTutorialStep(6);
  w.SetTutorialStep(core::kDiceTutorialDoneStep);
}

// The computer's turn, to its end (a 2 or 12 gives it another roll).
bool ComputerPlaysItsTurn(DiceWorld& w) {
  for (int second = 0; second < 60 && !w.match->isMyTurn; ++second) w.Advance(1);
  return ComputerThrows(w) >= 1 && w.match->isMyTurn;
}

TEST(DiceTutorial, APracticeMatchLeadsThroughItAndThenTheComputerPlays) {
  DiceWorld w({.realBot = true, .tutorial = true});
  w.StartPractice();
  PlayTheTutorial(w);
  w.Advance(1.5);
  EXPECT_EQ(ComputerThrows(w), 0);
  EXPECT_TRUE(ComputerPlaysItsTurn(w));
}

// A match left while the popup of step 1, 5 or 6 showed leaves a step that
// only that popup's button moves on.
TEST(DiceTutorial, AMatchLeftWithAButtonPopupOpenStartsTheTutorialOver) {
  for (int left : {1, 5, 6}) {
    DiceWorld w({.realBot = true, .tutorial = true});
    w.SetTutorialStep(left);
    w.dice->isTurnDecideBordingShow = left == 1;
    w.StartPractice();
    EXPECT_EQ(w.TutorialStep(), 1) << "left at " << left;
    ASSERT_EQ(w.tutorial->popups.size(), 1u);
    PlayTheTutorial(w);
    EXPECT_TRUE(ComputerPlaysItsTurn(w)) << "left at " << left;
  }
}

// Left at the roll tip (2, 3) or the cell tip (4), the tutorial goes on in
// the next match: its roll and its chip bring the steps that follow, and
// the popups' own buttons finish it.
TEST(DiceTutorial, AMatchLeftAtARollOrCellTipGoesOnWhereItWas) {
  for (int left : {2, 3, 4}) {
    SCOPED_TRACE(left);
    DiceWorld w({.realBot = true, .tutorial = true});
    w.SetTutorialStep(left);
    w.StartPractice();
    EXPECT_EQ(w.TutorialStep(), left);
    EXPECT_TRUE(w.tutorial->popups.empty()) << "no roll-off tip again";
    w.PlayRollOff();
    ASSERT_TRUE(w.match->isMyTurn);
    w.Roll(2, 3);
    EXPECT_EQ(w.TutorialStep(), 4);
    core::TapCell(*w.Cell(16));
    ASSERT_EQ(w.TutorialStep(), 5);
    w.tutorial->PopUpOkClick();
    EXPECT_EQ(w.TutorialStep(), 6);
    w.tutorial->DiceSpecialMoveOkClick();
    EXPECT_EQ(w.TutorialStep(), core::kDiceTutorialDoneStep);
    EXPECT_TRUE(ComputerPlaysItsTurn(w));
  }
}

TEST(DiceTutorial, OnlineMatchesLeaveTheTutorialAlone) {
  DiceWorld w({.tutorial = true});
  w.SetTutorialStep(5);
  w.dice->isTurnDecideBordingShow = true;
  w.socket->isSocketConnected = true;
  w.StartOnline(true, true);
  EXPECT_EQ(w.TutorialStep(), 5);
  EXPECT_TRUE(w.tutorial->popups.empty());
  // A roll-off flag left by the last match does not hold this one.
  w.Advance(3.1);
  EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
}

}  // namespace
}  // namespace dicetest
