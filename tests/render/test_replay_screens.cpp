// Both replay viewers on the shipped scene with its recorded matches, drawn
// offscreen mid-replay at every window shape: the controls' texts are
// checked in the draw list, and the frames are written to
// /tmp/chiprow_replay_<mode>_<shape>.png for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/game_runtime.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/render/stage.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

class ReplayScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    shape = std::to_string(w) + "x" + std::to_string(h);
    core::RuntimeOptions options;
    // A wide window shows the game on its 3:4 stage, as the app lays it out.
    const render::Stage stage = render::StageIn(w, h);
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
    game.Advance(0.3f);
  }

  // Every text is drawn, whole, inside the window.
  void ExpectTexts(const std::vector<std::string>& texts) {
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    for (const std::string& text : texts) {
      const DrawCommand* found = nullptr;
      for (const DrawCommand& c : list.commands)
        if (c.kind == DrawKind::Text && c.text == text) found = &c;
      ASSERT_NE(found, nullptr) << text;
      EXPECT_TRUE(found->cx - found->w / 2 >= -1 && found->cx + found->w / 2 <= list.width + 1 &&
                  found->cy - found->h / 2 >= -1 && found->cy + found->h / 2 <= list.height + 1)
          << text << " leaves the window";
    }
  }
  void Shoot(const std::string& name) {
    std::string error;
    if (!window) {
      render::SdlWindow::Options options;
      options.offscreen = true;
      options.width = list.width;
      options.height = list.height;
      window = render::SdlWindow::Create(options, &error);
      ASSERT_TRUE(window) << error;
      render::SdlRenderer::Options ro;
      ro.assetDir = core::ShippedAssetDir();
      renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
      ASSERT_TRUE(renderer) << error;
    }
    renderer->Present(list);
    EXPECT_TRUE(renderer->Screenshot("/tmp/chiprow_replay_" + name + "_" + shape + ".png"));
  }

  std::string shape;
  core::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  render::DrawList list;
  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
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
