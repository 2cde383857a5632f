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
#include "platform/render/stage.h"
#include "offscreen_shot.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

// The parameter is the window's width and height. Layout uses the stage inside that window, while
// the screenshots use the whole window.
class SettingsScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    shape = std::to_string(w) + "x" + std::to_string(h);
    window_ = {w, h};
    // The game is laid out on the window's stage, as in the app.
    const render::Stage stage = render::StageIn(w, h);
    wiring::RuntimeOptions options;
    // For a 960 by 540 window the game is started at 405 by 540; window_ keeps the full size for
    // Shoot.
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    // Read after Start, which brings up the scene this manager belongs to. The fixture holds a
    // plain pointer and does not delete it.
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
    game.Advance(0.2f);
  }

  void TearDown() override {
    shots.Close();
  }

  // Every text is drawn, wholly inside the window.
  void ExpectTexts(std::initializer_list<const char*> texts) {
    // Starting from an empty list keeps the texts of an earlier screen from satisfying the search.
    // The list stays in the fixture, and Shoot saves it.
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    for (const char* wanted : texts) {
      const DrawCommand* found = nullptr;
      // The comparison is with the whole text, so "5" is not found inside a longer one. The loop
      // runs to the end, so when a text occurs more than once the last one drawn is checked.
      for (const DrawCommand& c : list.commands)
        if (c.kind == DrawKind::Text && c.text == wanted) found = &c;
      ASSERT_NE(found, nullptr) << wanted;
      // cx and cy are the centre of the text's quad, so half its size on either side gives the
      // edges. One pixel of overhang is accepted.
      EXPECT_GE(found->cx - found->w / 2, -1) << wanted;
      EXPECT_LE(found->cx + found->w / 2, list.width + 1) << wanted;
      EXPECT_GE(found->cy - found->h / 2, -1) << wanted;
      EXPECT_LE(found->cy + found->h / 2, list.height + 1) << wanted;
    }
  }

  // Saves the list built by the latest ExpectTexts call, so call that first; otherwise the picture
  // shows an earlier screen.
  void Shoot(const std::string& name) {
    shots.Save(list, window_.first, window_.second, "/tmp/chiprow_" + name + "_" + shape + ".png");
  }

  wiring::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  std::string shape;
  std::pair<int, int> window_;
  render::DrawList list;
  render_test::OffscreenShot shots;
};

TEST_P(SettingsScreens, SettingsHowToPlayAndProfileShowTheirTextsInTheWindow) {
  auto* data = core::PlayerDataManager::Instance;
  ASSERT_NE(data, nullptr);
  data->SetPlayerName("Marta Diaz");
  data->SetUsername("player42");
  data->SetAvatarIndex(2);
  data->userDetailData.auth_type = "guest";
  // The player data is set before this call so that the header is refreshed with the new name.
  ui->RefreshProfile();
  game.Advance(0.2f);
  ExpectTexts({"Marta Diaz"});
  Shoot("home_header");

  // Methods are reached by a string, so the compiler does not check the spelling. It has to match
  // the name the manager knows, letter for letter.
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
  // The screens are closed in the reverse of the order they were opened in, before the profile is
  // opened from home.
  ui->CallMethod("CloseHowToPlay");
  ui->CallMethod("SettingCloseClick");
  game.Advance(0.5f);

  ui->CallMethod("HomneProfile");
  game.Advance(0.5f);
  ExpectTexts({"Profile", "Player level 1", "Marta Diaz", "player42", "Username", "Account type: guest", "Choose an avatar", "Save"});
  Shoot("profile");
}

// Two portrait windows that are all stage, and two wider ones: 960 by 540 has a stage of 405 by
// 540, and 400 by 400 one of 300 by 400.
INSTANTIATE_TEST_SUITE_P(Shapes, SettingsScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
