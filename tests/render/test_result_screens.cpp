// The result screen, the level-up popup and the emotes on the shipped scene,
// drawn offscreen at every window shape: what each shows is checked in the
// draw list, and the frames are written to /tmp/chiprow_<screen>.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "core/emot_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "platform/render/scene_draw.h"
#include "platform/render/stage.h"
#include "platform/storage/preference_store.h"
#include "offscreen_shot.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

// Brings up the end-of-match screens, the level-up popup and the emotes by calling their managers
// directly, without playing a match to its end. Start comes first in each test, since
// StartPractice works through ui, which is null before it. ExpectOnScreen then builds a fresh
// frame and checks it, and Shoot saves that same frame, so a Shoot without a new check would write
// the older picture again.
class ResultScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void Start() {
    const auto [w, h] = GetParam();
    wiring::RuntimeOptions options;
    // A wide window shows the game on its 3:4 stage, as the app lays it out.
    const render::Stage stage = render::StageIn(w, h);
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    ui = lobby::UiManager::instance;
    ASSERT_NE(ui, nullptr);
    game.Advance(0.2f);
  }

  // Uses the window's size and not the stage's, so the file names match the sizes listed for the
  // suite.
  std::string Shape() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }

  // Marks both tutorials as done whichever mode is asked for, then opens the match through the
  // same handler name the lobby uses.
  void StartPractice(bool dice) {
    game.prefs().SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
    game.prefs().SetInt(core::kDiceTutorialStepKey, core::kDiceTutorialDoneStep);
    ui->CallMethod(dice ? "HomePracticeDiceClick" : "HomePracticeCardClick");
    auto* match = core::GameManager::instance;
    // At most 900 steps of 1/60 s, fifteen seconds of game time, ending early once play begins.
    for (int i = 0; i < 900 && match->Status != core::GameStatus::PLAYING; ++i) game.Advance(1.0f / 60);
    ASSERT_EQ(match->Status, core::GameStatus::PLAYING);
  }

  void Frame() {
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
  }

  void ExpectOnScreen(std::initializer_list<const char*> texts) {
    Frame();
    for (const char* text : texts) {
      const DrawCommand* found = nullptr;
      // There is no early exit, so the last match wins. When a text such as Home is in the list
      // twice, the one drawn later, and so on top, is measured.
      for (const DrawCommand& c : list.commands)
        if (c.kind == DrawKind::Text && c.text == text) found = &c;
      // Has to stop here on a miss, because the checks below read through the pointer.
      ASSERT_NE(found, nullptr) << text;
      EXPECT_GE(found->cx - found->w / 2, -1) << text;
      EXPECT_LE(found->cx + found->w / 2, list.width + 1) << text;
      EXPECT_GE(found->cy - found->h / 2, -1) << text;
      EXPECT_LE(found->cy + found->h / 2, list.height + 1) << text;
    }
  }

  void Shoot(const std::string& name) {
    shots.Save(list, "/tmp/chiprow_" + name + "_" + Shape() + ".png");
  }

  void TearDown() override {
    shots.Close();
  }

  wiring::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  render::DrawList list;
  render_test::OffscreenShot shots;
};

TEST_P(ResultScreens, APracticeWinAndAStakeLossShowTheirScreens) {
  Start();
  StartPractice(false);
  ui->ShowWin();
  // The texts are checked only after 2.2 s, which leaves the screen time to come in.
  game.Advance(2.2f);
  ExpectOnScreen({"You win!", "Home", "Level 1", "Practice"});
  Shoot("result_win");
  // Leaves the first result before the second match is started on the same running game.
  ui->WinGoHome();
  game.Advance(0.5f);

  StartPractice(true);
  auto* match = core::GameManager::instance;
  // The match was started as practice. Changing the opponent type and the lobby before ShowLose
  // makes the result that of a staked match, with a rematch button and a prize of 900 for Market,
  // which the practice win above is not checked for.
  match->currentOpponentType = core::OpponentType::vsAI;
  core::PlayerDataManager::Instance->currentLobby = "Market";
  ui->winVsComputerContainer->SetActive(false);
  ui->ShowLose();
  game.Advance(2.2f);
  ExpectOnScreen({"You lose", "Rematch", "Home", "Prize", "900"});
  Shoot("result_lose");
  // The bubble and the request screen are switched on by hand, as no opponent is there to ask for
  // a rematch.
  ui->ShowOpponentBubble("Rematch?");
  ui->rematchRequestReceivedScreen->SetActive(true);
  game.Advance(0.1f);
  ExpectOnScreen({"Rematch?", "Accept", "Decline"});
  Shoot("result_rematch");
}

TEST_P(ResultScreens, TheLevelUpPopupShowsTheNewLevelAndItsReward) {
  Start();
  auto* xp = lobby::XPHandler::instance;
  ASSERT_NE(xp, nullptr);
  // Starting at 45, the ten points added next make 55, which is enough to pass into level 2, the
  // number the popup has to show.
  xp->InitXp(0, 45);
  xp->AddXp(10);
  game.Advance(1.9f);
  ExpectOnScreen({"Level up!", "2", "200"});
  Shoot("levelup");
}

TEST_P(ResultScreens, TheEmotePanelAndBothBubblesShowOverTheMatch) {
  Start();
  StartPractice(false);
  auto* emotes = core::EmotManager::instance;
  ASSERT_NE(emotes, nullptr);
  emotes->ShowEmote("Good game!", core::kOpponentEmoteSide);
  // Only the opponent's worded emote is looked up in the list; this one appears in the saved frame
  // without a check of its own.
  emotes->ShowEmote("2", core::kLocalEmoteSide);
  game.Advance(0.3f);
  ExpectOnScreen({"Good game!"});
  Shoot("emote_bubbles");
  emotes->MainEmotButtonClick();
  game.Advance(0.3f);
  ExpectOnScreen({"Emotes", "Nice move!", "Well played!"});
  Shoot("emote_panel");
}

// Two portrait sizes of the same proportions, then a landscape and a square one.
INSTANTIATE_TEST_SUITE_P(Shapes, ResultScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so an x
                           // joins the two numbers.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
