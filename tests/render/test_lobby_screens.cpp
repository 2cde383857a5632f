// The lobby's screens on the shipped scene, drawn offscreen: what each shows
// is checked in the draw list, and the frames are written to
// /tmp/chiprow_<screen>.png for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/render/scene_draw.h"
#include "platform/render/stage.h"
#include "platform/storage/preference_store.h"
#include "render_test_util.h"
#include "offscreen_shot.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

// Starts the whole game at each size in the Shapes list and drives it through the lobby's manager
// and the game clock. The checks follow one path: act on ui, advance the game so the change
// settles, rebuild list with Frame, then search list. Start has to run first, because ui is null
// until then. TextCommand, OnScreen and Shoot read whatever list Frame last built, so an action
// without a new Frame leaves them looking at the old screen.
class LobbyScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void Start(int w, int h) {
    wiring::RuntimeOptions options;
    // A wide window shows the game on its 3:4 stage, as the app lays it out.
    const render::Stage stage = render::StageIn(w, h);
    // The stage, not the window, sets the bounds that OnScreen checks. For a 960x540 window a 3:4
    // stage of full height is 405 by 540, so a text has to fit in 405 pixels.
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    // front() on an empty vector is undefined, hence the empty message when Start fails without
    // giving a reason.
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
    game.Advance(0.2f);
  }

  const render::DrawList& Frame() {
    // Starting from an empty list means a text left from the previous screen cannot satisfy a
    // check on the next one.
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    return list;
  }

  // Matches the whole string exactly and returns the first hit, or null. The pointer goes into
  // list.commands, so it must not be kept across the next Frame.
  const DrawCommand* TextCommand(const std::string& text) const {
    for (const DrawCommand& c : list.commands)
      if (c.kind == DrawKind::Text && c.text == text) return &c;
    return nullptr;
  }

  // cx and cy are the centre of the box, so half the size is taken off on each side, with one
  // pixel of slack for rounding. On a list 540 wide, a text 100 wide centred at 490 ends at 540
  // and passes; centred at 492 it ends at 542 and fails.
  bool OnScreen(const DrawCommand& c) const {
    return c.cx - c.w / 2 >= -1 && c.cx + c.w / 2 <= list.width + 1 && c.cy - c.h / 2 >= -1 &&
           c.cy + c.h / 2 <= list.height + 1;
  }

  void Shoot(const std::string& path) {
    shots.Save(list, path);
  }

  void TearDown() override {
    shots.Close();
  }

  wiring::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  render::DrawList list;
  render_test::OffscreenShot shots;
};

TEST_P(LobbyScreens, ThePauseScreenShowsItsButtonsAndTogglesOnScreen) {
  const auto [w, h] = GetParam();
  Start(w, h);
  // Written before the match opens, so that it starts for a player who is past the card tutorial.
  game.prefs().SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
  ui->HomePracticeCardClick();
  auto* match = core::GameManager::instance;
  // Runs at most 600 steps of 1/60 s, ten seconds of game time, and stops as soon as play begins.
  // The assert after it turns a timeout into a failure.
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

std::string Shape(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

TEST_P(LobbyScreens, HomeTablesPagesAndWelcomeShowTheirTextsOnScreen) {
  const auto [w, h] = GetParam();
  Start(w, h);
  auto* data = core::PlayerDataManager::Instance;
  ASSERT_NE(data, nullptr);
  data->SetCoins(12500);
  // The coins were set in the player's data, so the labels are refreshed before 12500 is looked
  // for, both here and on the card tables.
  ui->RefreshCoinTexts();
  game.Advance(0.3f);
  // Each call builds a new frame, and the Shoot that follows saves that same frame, so the picture
  // shows exactly what was checked.
  const auto expectTexts = [&](std::initializer_list<const char*> texts) {
    Frame();
    for (const char* text : texts) {
      const DrawCommand* c = TextCommand(text);
      ASSERT_NE(c, nullptr) << text;
      EXPECT_TRUE(OnScreen(*c)) << text;
    }
  };
  expectTexts({"chiprow", "Card Mode", "Dice Mode", "Practice", "12500", "Home", "Stats"});
  Shoot("/tmp/chiprow_home_" + Shape(w, h) + ".png");

  // The handler is found by its name in a string, so renaming the method breaks this at run time
  // and not at compile time.
  ui->CallMethod("HomePracticeClick");
  game.Advance(0.5f);
  expectTexts({"Cards", "Dice", "Back"});
  Shoot("/tmp/chiprow_practice_" + Shape(w, h) + ".png");
  ui->HomePracticeBackClick(false);

  ui->CallMethod("HomeCardGameClick");
  game.Advance(0.3f);
  expectTexts({"Card Tables", "Garden", "1,000", "1,800", "12500"});
  Shoot("/tmp/chiprow_card_tables_" + Shape(w, h) + ".png");
  ui->CallMethod("HomeCardModeSelectionBackClick");
  ui->CallMethod("HomeDiceGameClick");
  game.Advance(0.3f);
  expectTexts({"Dice Tables", "Garden"});
  Shoot("/tmp/chiprow_dice_tables_" + Shape(w, h) + ".png");
  ui->CallMethod("HomeDiceModeSelectionBackClick");

  // Indexed by page number. Page 2 has no title and the loop passes over it; adding it there would
  // build a std::string from nullptr.
  const char* pageTitles[] = {"Watch for 100", "Friends", nullptr, "Daily Challenges", "Statistics"};
  for (int page : {0, 1, 3, 4}) {
    ui->footerScript->GoToPanel(page);
    game.Advance(0.5f);
    expectTexts({pageTitles[page]});
    Shoot("/tmp/chiprow_page" + std::to_string(page) + "_" + Shape(w, h) + ".png");
  }
  ui->footerScript->GoToHome();
  game.Advance(0.5f);

  ui->CheckForWelcomeScreen();
  game.Advance(0.3f);
  expectTexts({"Welcome!", "Accept", "Privacy Policy"});
  Shoot("/tmp/chiprow_privacy_" + Shape(w, h) + ".png");
  // The same call as before, with no tap on Accept in between, is expected to move on from the
  // privacy texts to the bonus.
  ui->CheckForWelcomeScreen();
  game.Advance(0.3f);
  expectTexts({"Welcome Bonus", "1,000", "Claim"});
  Shoot("/tmp/chiprow_bonus_" + Shape(w, h) + ".png");
}

// Portrait, landscape and square. The last two are wider than 3:4, so they exercise the narrowed
// stage.
INSTANTIATE_TEST_SUITE_P(Shapes, LobbyScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{960, 540}, std::pair{400, 400}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
