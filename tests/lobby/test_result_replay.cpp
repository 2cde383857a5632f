// The result screen's replay button opens the viewer of the mode just played
// on its shipped record, and the viewer's quit leads home.
#include <gtest/gtest.h>

#include "lobby/lobby_world.h"
#include "platform/engine/scene.h"

namespace {

using core::GameType;
using core::OpponentType;
using lobby::IsShowing;

// The parameter is the mode, so both viewers go through the same steps and the same checks.
class ResultReplay : public ::testing::TestWithParam<GameType> {
 protected:
  void SetUp() override {
    world.SetTutorialsDone(true);
    world.data->userDetailData.id = "me";
  }
  lobbytest::LobbyWorld world;
};

TEST_P(ResultReplay, TheReplayButtonPlaysTheModesRecordAndQuitGoesHome) {
  world.StartMatch(OpponentType::vsComputer, GetParam());
  // StartMatch sets up the state, and the event is what tells the listeners that a match began;
  // the test sends it itself.
  world.match->events.Emit(core::MatchStartedEvent{GetParam(), OpponentType::vsComputer});
  world.ui->ShowWin();
  // The result screen opens two seconds after the end, so 2.5 seconds leaves room for it to show
  // before the button is looked up.
  world.Seconds(2.5f);
  ASSERT_TRUE(IsShowing(world.ui->winScreen));

  engine::GameObject* button = world.Find("/ResultCanvas/WinScreen/Panel/Replay");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(world.game.Tap(button));
  world.Seconds(0.5f);
  EXPECT_FALSE(IsShowing(world.ui->winScreen)) << "the result screen gives way to the viewer";
  EXPECT_FALSE(IsShowing(world.ui->homeScreen));
  EXPECT_EQ(world.match->currentOpponentType, OpponentType::Replay);
  // The opponent type changes to Replay but the mode stays, and the mode decides which gameplay
  // screen must be up.
  EXPECT_EQ(world.match->gameType, GetParam());
  EXPECT_TRUE(IsShowing(GetParam() == GameType::Cards ? world.ui->gameplayCardScreen : world.ui->gameplayDiceScreen));

  world.ui->GamePlayReplayQuitClick();
  world.Seconds(0.5f);
  EXPECT_TRUE(IsShowing(world.ui->homeScreen));
  EXPECT_NE(world.match->currentOpponentType, OpponentType::Replay);
  // Whatever speed the viewer ran at, time must be back at normal once the player is home.
  EXPECT_FLOAT_EQ(world.scene().time().timeScale, 1);
}

// The lambda turns the parameter into the suffix of the test's name, so a failure tells which mode
// broke.
INSTANTIATE_TEST_SUITE_P(Modes, ResultReplay, ::testing::Values(GameType::Cards, GameType::Dice),
                         [](const auto& info) { return info.param == GameType::Cards ? "cards" : "dice"; });

}  // namespace
