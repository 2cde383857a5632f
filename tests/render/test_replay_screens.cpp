// Both replay viewers on the shipped scene with its recorded matches, drawn
// offscreen mid-replay at every window shape: the controls' texts are
// checked in the draw list, and the frames are written to
// /tmp/chiprow_replay_<mode>_<shape>.png for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "screen_shots.h"
#include "wiring/game_runtime.h"

namespace {

class ReplayScreens : public render_test::ScreenShots {
 protected:
  void SetUp() override {
    ScreenShots::SetUp();
    if (HasFatalFailure()) return;
    game.Advance(0.3f);
  }

};

TEST_P(ReplayScreens, BothViewersShowTheirControlsMidReplay) {
  auto* match = core::GameManager::instance;
  for (const core::GameType mode : {core::GameType::Cards, core::GameType::Dice}) {
    const bool cards = mode == core::GameType::Cards;
    SCOPED_TRACE(cards ? "cards" : "dice");
    match->gameType = mode;
    ui->StartReplayMatch();
    ASSERT_EQ(match->currentOpponentType, core::OpponentType::Replay) << "the shipped record plays";
    // Well into the match, at double speed.
    ASSERT_TRUE(game.TapPath("/ReplayCanvas/Controls/Speed"));
    const int turns = cards ? static_cast<int>(cardmode::CardGameManager::instance->currentGameHistoryData->turns.size())
                            : static_cast<int>(dicemode::DiceGameManager::instance->currentGameHistoryData.turns.size());
    const auto played = [&] {
      return cards ? cardmode::CardGameManager::instance->replyTurnIndex
                   : dicemode::DiceGameManager::instance->replyTurnIndex;
    };
    for (int i = 0; i < 60 * 300 && played() < turns * 2 / 3; ++i) game.Tick(1.0f / 60);
    ASSERT_GE(played(), turns * 2 / 3);
    ExpectTexts({"REPLAY", "2x"});
    Shoot(cards ? "cards" : "dice");
    ASSERT_TRUE(game.TapPath("/ReplayCanvas/Controls/Quit"));
    game.Advance(0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReplayScreens,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(1080, 1920),
                                           std::make_pair(960, 540), std::make_pair(400, 400)));

}  // namespace
