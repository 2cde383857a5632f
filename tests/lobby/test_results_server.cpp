// What the result screen and the level-up pay reaches the test server for
// real: the shipped scene's REST client against tools/testserver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "platform/storage/preference_store.h"
#include "support/testserver_process.h"
#include "wiring/game_runtime.h"

namespace {

using core::OpponentType;

// Runs the real game runtime against a server process of its own. Members are destroyed in reverse
// order, so the game, declared after the server, shuts down while the server is still there.
class ServerPayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    guest = server.CreateGuest();
    wiring::RuntimeOptions options;
    options.serverUrl = server.BaseUrl();
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    // Marks the card tutorial as finished, so that it does not step into the matches.
    game.prefs().SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
    // These instances are looked up after Start, since starting the runtime is what brings up the
    // scene they belong to.
    data = core::PlayerDataManager::Instance;
    ui = lobby::UiManager::instance;
    match = core::GameManager::instance;
    ASSERT_TRUE(data && ui && match);
    data->SetAccessToken(guest.token);
    data->userDetailData.id = guest.userId;
    // The local balance starts equal to the server's, so a later difference comes from the test's
    // own steps.
    data->SetCoins(ServerCoins());
  }

  // Asks the server afresh on each call and does not go through the client under test. A missing
  // field throws, which fails the test.
  nlohmann::json ServerAccount() const {
    const auto reply = server.Post("/api/user", "{}", guest.token);
    return nlohmann::json::parse(reply.body).at("data").at(0);
  }
  int ServerCoins() const { return ServerAccount().at("coins").get<int>(); }
  // Replies need running frames to reach the game, so it is ticked at 60 frames a second while the
  // condition is polled.
  bool Pump(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [this] { game.Tick(1.0f / 60); });
  }
  // A match that ends in a win against opponent at a table, shown and settled.
  void Win(OpponentType opponent, const std::string& table) {
    match->currentOpponentType = opponent;
    match->gameType = core::GameType::Cards;
    match->Status = core::GameStatus::PLAYING;
    data->currentLobby = table;
    // This container is shown for practice alone and is set by hand, because no lobby flow has
    // prepared the match.
    ui->winVsComputerContainer->SetActive(opponent == OpponentType::vsComputer);
    match->events.Emit(core::MatchStartedEvent{core::GameType::Cards, opponent});
    ui->ShowWin();
    // Just past the two seconds after which the result screen opens.
    game.Advance(2.1f);
    ASSERT_TRUE(lobby::IsShowing(ui->winScreen));
  }

  testsupport::TestServerProcess server;
  testsupport::Guest guest;
  wiring::GameRuntime game;
  core::PlayerDataManager* data = nullptr;
  lobby::UiManager* ui = nullptr;
  core::GameManager* match = nullptr;
};

TEST_F(ServerPayouts, TheSeatedComputersPrizeIsPaidOnTheServerAndPracticePaysNothing) {
  const int start = ServerCoins();
  Win(OpponentType::vsAI, "Market");
  // The request is still on its way when Win returns, so the server's balance is polled until the
  // prize of 900 arrives.
  ASSERT_TRUE(Pump([&] { return ServerCoins() == start + 900; })) << ServerCoins();
  EXPECT_EQ(data->GetCoins(), start + 900);
  ui->WinGoHome();

  Win(OpponentType::vsComputer, "");
  // Here nothing should change, so there is no condition to wait for; one second of game time
  // gives a mistaken payment the chance to show.
  game.Advance(1);
  EXPECT_EQ(ServerCoins(), start + 900);
  EXPECT_EQ(data->GetCoins(), start + 900);
}

TEST_F(ServerPayouts, AnOnlineResultTakesTheServersBalance) {
  const int start = ServerCoins();
  // The local balance is put 400 below the server's. It can get back to start only if the client
  // takes over the server's value, as the server itself pays nothing in this test.
  data->SetCoins(start - 400);  // the fee shown while the match ran
  Win(OpponentType::vsPlayer, "Harbor");
  ASSERT_TRUE(Pump([&] { return data->GetCoins() == start; })) << data->GetCoins();
  EXPECT_EQ(ServerCoins(), start);
}

TEST_F(ServerPayouts, ALevelUpReportsTheLevelAndPaysItsRewardOnTheServer) {
  const int start = ServerCoins();
  auto* xp = lobby::XPHandler::instance;
  ASSERT_NE(xp, nullptr);
  // 45 points plus 10 make 55. Reaching level 1 uses 50 of them, and the server must be told of
  // the remaining 5.
  xp->InitXp(0, 45);
  xp->AddXp(10);
  ASSERT_TRUE(Pump([&] { return ServerAccount().at("level").get<int>() == 1; }));
  EXPECT_EQ(ServerAccount().at("experience").get<double>(), 5);
  game.Advance(3);
  ASSERT_TRUE(Pump([&] { return ServerCoins() == start + 200; })) << ServerCoins();
  // The server's balance rises first and the client learns of it later, so the two are awaited
  // separately.
  ASSERT_TRUE(Pump([&] { return data->GetCoins() == start + 200; })) << "the server's balance replaces the local one";
}

}  // namespace
