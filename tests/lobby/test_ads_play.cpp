// Advertising in the shipped game against the test server, as a player
// meets it: the consent form after the configuration arrives, the result
// screen's video bonus paid on the server only after the whole video, and
// the interstitial on the way home that stops the game's clock.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "wiring/game_runtime.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/services/ads.h"
#include "support/testserver_process.h"

namespace {

using core::OpponentType;
using services::AdFormat;

constexpr const char* kClose = "/AdPanels/FullScreen/CloseButton";

class AdsInPlay : public ::testing::Test {
 protected:
  // The stage is reset before the runtime starts, so nothing carries over from an earlier test,
  // and the server is told to use priority 1 before any configuration is fetched. The guest's
  // token and id are written straight into the player data in place of a login. Coins are then
  // copied from the server, so both balances start equal and a later match between them means
  // something.
  void SetUp() override {
    services::AdStage::ResetState();
    guest = server.CreateGuest();
    ASSERT_TRUE(server.Control("ad-config", {{"set", {{"adPriority", 1}}}}).value("success", false));
    wiring::RuntimeOptions options;
    options.serverUrl = server.BaseUrl();
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    data = core::PlayerDataManager::Instance;
    ui = lobby::UiManager::instance;
    match = core::GameManager::instance;
    ads = lobby::MainAdManager::instance;
    stage = services::AdStage::instance;
    ASSERT_TRUE(data && ui && match && ads && stage);
    data->SetAccessToken(guest.token);
    data->userDetailData.id = guest.userId;
    data->SetCoins(ServerCoins());
  }
  void TearDown() override { services::AdStage::ResetState(); }

  // Asks the server afresh on each call, so the result never comes from the game's own copy. A
  // reply without the expected members throws and fails the test.
  int ServerCoins() const {
    const auto reply = server.Post("/api/user", "{}", guest.token);
    return nlohmann::json::parse(reply.body).at("data").at(0).at("coins").get<int>();
  }
  // Ticks the game in steps of 1/60 s until the condition holds, and returns false once the
  // five-second limit has passed.
  bool Pump(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [this] { game.Tick(1.0f / 60); }, std::chrono::seconds(5));
  }
  bool Showing(AdFormat format) const { return stage->Showing() && stage->Showing()->format() == format; }
  // Sets the match state by hand and announces the start before asking for the win screen, so no
  // cards are played. The screen is checked after 2.1 s of game time, not straight after the call.
  void Win() {
    match->currentOpponentType = OpponentType::vsAI;
    match->gameType = core::GameType::Cards;
    match->Status = core::GameStatus::PLAYING;
    data->currentLobby = "Market";
    match->events.Emit(core::MatchStartedEvent{core::GameType::Cards, OpponentType::vsAI});
    ui->ShowWin();
    game.Advance(2.1f);
    ASSERT_TRUE(lobby::IsShowing(ui->winScreen));
  }

  testsupport::TestServerProcess server;
  testsupport::Guest guest;
  wiring::GameRuntime game;
  core::PlayerDataManager* data = nullptr;
  lobby::UiManager* ui = nullptr;
  core::GameManager* match = nullptr;
  lobby::MainAdManager* ads = nullptr;
  services::AdStage* stage = nullptr;
};

TEST_F(AdsInPlay, ConsentThenAVideoBonusPaidOnlyForTheWholeVideoThenAnInterstitialHome) {
  ads->FetchAdConfig();
  ASSERT_TRUE(Pump([this] { return stage->IsConsentFormShowing(); }));
  ASSERT_TRUE(game.TapPath("/AdPanels/ConsentForm/Panel/Buttons/AgreeButton"));
  ASSERT_TRUE(Pump([this] { return ads->IsRewardedVideoReady(); }));

  Win();
  // Taken after the win, so the match prize cannot be mistaken for the video bonus.
  const int afterPrize = data->GetCoins();
  ui->Win2XCoin();
  game.Advance(0.1f);
  ASSERT_TRUE(Showing(AdFormat::Rewarded));
  EXPECT_EQ(game.scene().time().timeScale, 0.0f);
  game.Advance(5.2f);
  ASSERT_TRUE(game.TapPath(kClose));
  game.Advance(0.1f);
  EXPECT_EQ(game.scene().time().timeScale, 1.0f);
  // Both halves are needed: the first waits for the bonus to reach the game, the second for the
  // server to hold the same balance. Coins added in the game alone would run into the time limit.
  ASSERT_TRUE(Pump([&] { return data->GetCoins() > afterPrize && ServerCoins() == data->GetCoins(); }))
      << data->GetCoins();
  EXPECT_FALSE(Showing(AdFormat::Interstitial)) << "no interstitial after a video bonus";

  ASSERT_TRUE(Pump([this] { return ads->admobAdManager->IsInterstitialReady(); }));
  Win();
  ui->WinGoHome();
  game.Advance(0.1f);
  ASSERT_TRUE(Showing(AdFormat::Interstitial));
  EXPECT_EQ(game.scene().time().timeScale, 0.0f);
  // About 0.1 s into the advertisement the tap finds nothing to press; after 3.1 s more the same
  // path works.
  EXPECT_FALSE(game.TapPath(kClose)) << "the close button comes after its time";
  game.Advance(3.1f);
  ASSERT_TRUE(game.TapPath(kClose));
  game.Advance(0.1f);
  EXPECT_EQ(stage->Showing(), nullptr);
  EXPECT_EQ(game.scene().time().timeScale, 1.0f);
}

}  // namespace
