// The settings, how-to-play and profile screens on the shipped scene, drawn
// offscreen at four window shapes: their texts are checked in the draw list
// and the frames are written to /tmp/chiprow_<screen>_<shape>.png for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/render/stage.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

class SettingsScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    shape = std::to_string(w) + "x" + std::to_string(h);
    window_ = {w, h};
    // The game is laid out on the window's stage, as in the app.
    const render::Stage stage = render::StageIn(w, h);
    wiring::RuntimeOptions options;
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
    game.Advance(0.2f);
  }

  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  // Every text is drawn, wholly inside the window.
  void ExpectTexts(std::initializer_list<const char*> texts) {
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    for (const char* wanted : texts) {
      const DrawCommand* found = nullptr;
      for (const DrawCommand& c : list.commands)
        if (c.kind == DrawKind::Text && c.text == wanted) found = &c;
      ASSERT_NE(found, nullptr) << wanted;
      EXPECT_GE(found->cx - found->w / 2, -1) << wanted;
      EXPECT_LE(found->cx + found->w / 2, list.width + 1) << wanted;
      EXPECT_GE(found->cy - found->h / 2, -1) << wanted;
      EXPECT_LE(found->cy + found->h / 2, list.height + 1) << wanted;
    }
  }

  void Shoot(const std::string& name) {
    std::string error;
    if (!window) {
      render::SdlWindow::Options options;
      options.offscreen = true;
      options.width = window_.first;
      options.height = window_.second;
      window = render::SdlWindow::Create(options, &error);
      ASSERT_TRUE(window) << error;
      render::SdlRenderer::Options ro;
      ro.assetDir = wiring::ShippedAssetDir();
      renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
      ASSERT_TRUE(renderer) << error;
    }
    renderer->Present(list);
    EXPECT_TRUE(renderer->Screenshot("/tmp/chiprow_" + name + "_" + shape + ".png"));
  }

  wiring::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  std::string shape;
  std::pair<int, int> window_;
  render::DrawList list;
  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
};

TEST_P(SettingsScreens, SettingsHowToPlayAndProfileShowTheirTextsInTheWindow) {
  auto* data = core::PlayerDataManager::Instance;
  ASSERT_NE(data, nullptr);
  data->SetPlayerName("Marta Diaz");
  data->SetUsername("player42");
  data->SetAvatarIndex(2);
  data->userDetailData.auth_type = "guest";
  ui->RefreshProfile();
  game.Advance(0.2f);
  ExpectTexts({"Marta Diaz"});
  Shoot("home_header");

  ui->CallMethod("HomeSettingClick");
  game.Advance(0.5f);
  ExpectTexts({"Settings", "Sound", "Vibrate", "How to Play", "Restore Purchases", "Privacy Policy",
               "Ad Privacy Choices", "Contact Us", "Mail Support", "Sign Out", "Log Out All", "Delete Account",
               "Version 1.0.0"});
  Shoot("settings");

  ui->CallMethod("SettingHowToPlay");
  game.Advance(0.5f);
  ExpectTexts({"How to Play", "Card Mode", "5"});
  Shoot("how_to_play");
  ui->CallMethod("CloseHowToPlay");
  ui->CallMethod("SettingCloseClick");
  game.Advance(0.5f);

  ui->CallMethod("HomneProfile");
  game.Advance(0.5f);
  ExpectTexts({"Profile", "Player level 1", "Marta Diaz", "player42", "Username", "Account type: guest", "Choose an avatar", "Save"});
  Shoot("profile");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
