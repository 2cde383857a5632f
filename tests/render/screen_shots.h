#pragma once
// The shipped game at one window shape, laid out on the window's 3:4 stage
// as the app does it, for the screen tests: texts are checked in the frame's
// draw list, and frames are written to /tmp/chiprow_<name>_<WxH>.png for a
// look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby/screens/ui_manager.h"
#include "offscreen_shot.h"
#include "platform/render/scene_draw.h"
#include "platform/render/stage.h"
#include "wiring/game_runtime.h"

namespace render_test {

inline std::string ShapeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

class ScreenShots : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    shape = ShapeName(w, h);
    wiring::RuntimeOptions options;
    const render::Stage stage = render::StageIn(w, h);
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    shots.Close();
  }

  // Every text is drawn, whole, inside the window.
  void ExpectTexts(const std::vector<std::string>& texts) {
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    for (const std::string& text : texts) {
      const render::DrawCommand* found = nullptr;
      for (const render::DrawCommand& c : list.commands)
        if (c.kind == render::DrawKind::Text && c.text == text) found = &c;
      ASSERT_NE(found, nullptr) << text;
      EXPECT_TRUE(found->cx - found->w / 2 >= -1 && found->cx + found->w / 2 <= list.width + 1 &&
                  found->cy - found->h / 2 >= -1 && found->cy + found->h / 2 <= list.height + 1)
          << text << " leaves the window";
    }
  }

  // The frame ExpectTexts built, as /tmp/chiprow_<name>_<shape>.png.
  void Shoot(const std::string& name) {
    shots.Save(list, "/tmp/chiprow_" + name + "_" + shape + ".png");
  }

  std::string shape;
  wiring::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  render::DrawList list;
  OffscreenShot shots;
};

}  // namespace render_test
