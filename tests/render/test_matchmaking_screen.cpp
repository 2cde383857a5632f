// The shipped matchmaking screen: searching, then matched with the
// computer, checked in the draw list and rendered offscreen to
// /tmp/chiprow_matchmaking_search.png and /tmp/chiprow_matchmaking_matched.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "render_test_util.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;
using namespace render_test;

// Follows one search for an opponent on the real scene, from the opened screen to the match with
// the computer, and inspects two frames. Shoot builds the draw list, presents it and reads the
// screenshot back, so text lookups and pixel counts see the same frame. TextCommand and
// SpriteUnder only read that list, so a Shoot has to come before them.
class MatchmakingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start({}, errors)) << (errors.empty() ? "" : errors.front());
    screens = lobby::UiManager::instance;
    matching = online::MatchingScreenManager::instance;
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(matching, nullptr);
    ASSERT_TRUE(screens->matchmakingScreen);
    core::BordingHandler::instance->SetCardTutorialStep(core::kCardTutorialDoneStep);
    game.Advance(0.1f);
  }
  // The renderer was created on the window's own SDL renderer, so it has to go before the window
  // does.
  void TearDown() override {
    renderer.reset();
    window.reset();
  }
  const DrawCommand* TextCommand(const std::string& text) const {
    for (const DrawCommand& c : list.commands)
      if (c.kind == DrawKind::Text && c.text == text) return &c;
    return nullptr;
  }
  // Finds a sprite whose box contains the centre of the given command; the edges of that command
  // are not compared. A button 200 wide centred at 270 accepts label centres between 170 and 370.
  // The first match in the list is returned, and the drawing order of the two is not checked.
  const DrawCommand* SpriteUnder(const DrawCommand& top, const std::string& sprite) const {
    for (const DrawCommand& c : list.commands)
      if (&c != &top && c.kind == DrawKind::Sprite && c.sprite == sprite && std::abs(c.cx - top.cx) < c.w / 2 &&
          std::abs(c.cy - top.cy) < c.h / 2)
        return &c;
    return nullptr;
  }
  // Returns null when the window or the renderer cannot be created, so callers assert the result
  // before using it.
  std::unique_ptr<Image> Shoot(const std::string& path) {
    render::BuildDrawList(game.scene(), list);
    std::string error;
    // Created on the first shot and reused for later ones.
    if (!window) {
      render::SdlWindow::Options options;
      options.offscreen = true;
      // With the window at the scene's size, positions in the draw list can serve as pixel
      // positions in the screenshot, which the count around the status text needs.
      options.width = game.scene().screenWidth;
      options.height = game.scene().screenHeight;
      window = render::SdlWindow::Create(options, &error);
      EXPECT_TRUE(window) << error;
      if (!window) return nullptr;
      render::SdlRenderer::Options ro;
      ro.assetDir = wiring::ShippedAssetDir();
      renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
      EXPECT_TRUE(renderer) << error;
      if (!renderer) return nullptr;
    }
    renderer->Present(list);
    EXPECT_TRUE(renderer->Screenshot(path));
    auto image = std::make_unique<Image>(path);
    EXPECT_TRUE(image->Ok()) << path;
    return image;
  }

  wiring::GameRuntime game;
  lobby::UiManager* screens = nullptr;
  online::MatchingScreenManager* matching = nullptr;
  render::DrawList list;
  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
};

TEST_F(MatchmakingScreen, SearchingThenMatchedWithTheComputerLooksTheWayItShould) {
  // Set before the screen opens, because the title follows the mode: CARD MATCH is expected and
  // DICE MATCH must be absent.
  core::GameManager::instance->gameType = core::GameType::Cards;
  screens->matchmakingScreen->SetActive(true);
  matching->OpenMatchingScreen();
  game.Advance(1.4f);  // faded in, the tip with it; not searching yet
  auto searching = Shoot("/tmp/chiprow_matchmaking_search.png");
  ASSERT_TRUE(searching);
  // Read from the current lobby instead of written as a number, so the pot check at the end
  // follows the lobby's stake.
  const std::string stake = std::to_string(screens->GetCurrentLobby().lobbyAmount);
  for (const char* t : {"CARD MATCH", "VS", "You", "Level 1", "POT", "CANCEL"}) EXPECT_NE(TextCommand(t), nullptr) << t;
  EXPECT_EQ(TextCommand("DICE MATCH"), nullptr);
  const DrawCommand* status = TextCommand("Searching for an opponent\u2026");
  ASSERT_NE(status, nullptr);
  // A draw command only shows that the text was requested. Counting light pixels around it shows
  // that it was really painted.
  EXPECT_GT(searching->Count(Around(status->cx, status->cy, status->w, status->h), Light), 50);
  const DrawCommand* cancel = TextCommand("CANCEL");
  ASSERT_NE(cancel, nullptr);
  EXPECT_NE(SpriteUnder(*cancel, "button:red"), nullptr) << "the label sits on its button";
  // The tip is compared with its label's own text, so the check holds whichever tip is up; the
  // next line rules out a blank one.
  EXPECT_NE(TextCommand(matching->tipText->text), nullptr);
  EXPECT_FALSE(matching->tipText->text.empty());

  // Pairs with the computer at once, so the test does not wait for the search to end.
  core::GameManager::instance->StartVsAiMatch();
  game.Advance(1.3f);  // the coins have landed; the hand-over is at 1.5 s
  auto matched = Shoot("/tmp/chiprow_matchmaking_matched.png");
  ASSERT_TRUE(matched);
  EXPECT_NE(TextCommand("Opponent found!"), nullptr);
  // Shoot does not clear the list itself, so this also depends on BuildDrawList replacing the
  // earlier commands. The status and cancel pointers belong to the earlier frame and are not used
  // again.
  EXPECT_EQ(TextCommand("Searching for an opponent\u2026"), nullptr);
  EXPECT_NE(TextCommand(matching->levelTextOpponent->text), nullptr);
  // A stake of 500 would have to show as a pot of 1000, written without a separator.
  EXPECT_NE(TextCommand(std::to_string(2 * std::stoi(stake))), nullptr) << "the pot holds both stakes";
  EXPECT_EQ(TextCommand("CANCEL"), nullptr) << "no cancel once matched";
}

}  // namespace
