// The lobby's screens on the shipped scene, drawn offscreen: what each shows
// is checked in the draw list, and the frames are written to
// /tmp/chiprow_<screen>.png for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "core/game_runtime.h"
#include "core/match/game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/storage/preference_store.h"
#include "render_test_util.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

class LobbyScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void Start(int w, int h) {
    core::RuntimeOptions options;
    options.width = w;
    options.height = h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
    game.Advance(0.2f);
  }

  const render::DrawList& Frame() {
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    return list;
  }

  const DrawCommand* TextCommand(const std::string& text) const {
    for (const DrawCommand& c : list.commands)
      if (c.kind == DrawKind::Text && c.text == text) return &c;
    return nullptr;
  }

  bool OnScreen(const DrawCommand& c) const {
    return c.cx - c.w / 2 >= -1 && c.cx + c.w / 2 <= list.width + 1 && c.cy - c.h / 2 >= -1 &&
           c.cy + c.h / 2 <= list.height + 1;
  }

  void Shoot(const std::string& path) {
    std::string error;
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
    renderer->Present(list);
    EXPECT_TRUE(renderer->Screenshot(path));
  }

  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  core::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  render::DrawList list;
  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
};

TEST_P(LobbyScreens, ThePauseScreenShowsItsButtonsAndTogglesOnScreen) {
  const auto [w, h] = GetParam();
  Start(w, h);
  game.prefs().SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
  ui->HomePracticeCardClick();
  auto* match = core::GameManager::instance;
  for (int i = 0; i < 600 && match->Status != core::GameStatus::PLAYING; ++i) game.Advance(1.0f / 60);
  ASSERT_EQ(match->Status, core::GameStatus::PLAYING);
  ui->OpenPause();
  game.Advance(0.5f);
  ASSERT_TRUE(ui->IsPauseOpen());
  Frame();
  for (const char* text : {"Paused", "Continue", "Leave Match", "Sound", "Vibration"}) {
    const DrawCommand* c = TextCommand(text);
    ASSERT_NE(c, nullptr) << text;
    EXPECT_TRUE(OnScreen(*c)) << text;
  }
  Shoot("/tmp/chiprow_pause_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Shapes, LobbyScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{960, 540}, std::pair{400, 400}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
