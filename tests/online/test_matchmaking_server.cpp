// The matchmaking screen against the local server: the computer's fallback
// when nobody comes, and a person who comes just before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "online_fixture.h"
#include "support/testserver_process.h"

namespace {

using core::GameType;
using core::OpponentType;
namespace protocol = testserver::protocol;

class TableScreens final : public lobby::UiManager {
 public:
  core::LobbyClass GetCurrentLobby() const override { return {300, "Rome", 570, "city:rome"}; }
};

class StartingCards final : public cardmode::CardGameManager {
 public:
  void StartGame() override { ++starts; }
  void ShowAddFriendButton(bool) override {}
  int starts = 0;
};

class MatchmakingOnline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    me = server_->CreateGuest();
    world->SignIn(me);
    world->data->SetCoins(1000);
    // The real screen and a card controller that only notes its start, in
    // place of the fixture's recorders.
    auto& scene = *world->scene;
    scene.Destroy(scene.Find("Matching"));
    scene.Destroy(scene.Find("Cards"));
    world->Frame();
    screen = scene.CreateObject("MatchingScreen")->AddComponent<online::MatchingScreenManager>();
    screen->levelTextOpponent = scene.CreateObject("TheirLevel")->AddComponent<ui::Text>();
    scene.CreateObject("Tables")->AddComponent<TableScreens>();
    cards = scene.CreateObject("StartingCards")->AddComponent<StartingCards>();
    world->socket->Connect();
    ASSERT_TRUE(world->Until([&] { return world->socket->isSocketConnected; }));
  }
  void TearDown() override {
    world->AlsoDrain(nullptr);
    world.reset();
  }
  nlohmann::json Waiting() const { return server_->Control("state").at("waiting"); }
  int ServerCoins(const testsupport::Guest& g) const {
    return server_->Control("account", {{"userId", g.userId}}).at("account").at("coins").get<int>();
  }
  int CoinRequests() const {
    const auto counts = server_->Control("requests").at("counts");
    const std::string path = onlinetest::ShippedPaths().at("manageCoinUrl");
    return counts.contains(path) ? counts.at(path).get<int>() : 0;
  }
  // Runs frames until the search reaches the server, where others may wait.
  void OpenAndSearch(size_t othersWaiting = 0) {
    world->match->gameType = GameType::Cards;
    world->match->currentOpponentType = OpponentType::None;
    screen->OpenMatchingScreen();
    world->AdvanceScene(3.6);
    ASSERT_TRUE(world->Until([&] { return Waiting().size() == othersWaiting + 1; }));
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  testsupport::Guest me;
  online::MatchingScreenManager* screen = nullptr;
  StartingCards* cards = nullptr;
};

std::unique_ptr<testsupport::TestServerProcess> MatchmakingOnline::server_;

TEST_F(MatchmakingOnline, WithNobodyToPairTheComputerSitsDownForOneFeeAndTheSocketCloses) {
  // Another player at the same table and mode, but the server pairs nobody.
  server_->Control("pairing", {{"on", false}});
  onlinetest::Peer other(*server_, server_->CreateGuest());
  world->AlsoDrain(&other.dispatcher);
  ASSERT_TRUE(world->Until([&] { return other.open; }));
  other.Send({{"request", protocol::out::kFindMatch}, {"lobby", "Rome"}, {"gameType", "card"}});
  ASSERT_TRUE(world->Until([&] { return Waiting().size() == 1; }));
  OpenAndSearch(1);
  // The wait is 12 to 17 s from the search.
  world->AdvanceScene(11.8);
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::None);
  int frames = 0;
  while (world->match->currentOpponentType != OpponentType::vsAI && frames++ < 6 * 60) world->Frame();
  ASSERT_EQ(world->match->currentOpponentType, OpponentType::vsAI);
  EXPECT_EQ(world->data->GetCoins(), 700) << "the fee, at once";
  // The cancel reaches the server while the socket is still open (no frame
  // runs here, so the 0.2 s have not passed).
  ASSERT_TRUE(world->socket->socket.has_value());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Waiting().size() != 1 && std::chrono::steady_clock::now() < deadline) {
    world->dispatcher.Drain();
  }
  ASSERT_EQ(Waiting().size(), 1u) << "the search was cancelled";
  EXPECT_EQ(Waiting()[0].at("userId"), other.guest.userId) << "only the other player still waits";

  world->AdvanceScene(0.1);
  EXPECT_TRUE(world->socket->socket.has_value());
  world->AdvanceScene(0.15);
  EXPECT_FALSE(world->socket->socket.has_value()) << "closed 0.2 s after the computer took the seat";

  ASSERT_TRUE(world->Until([&] { return ServerCoins(me) == 700; }));
  EXPECT_EQ(CoinRequests(), 1);
  EXPECT_EQ(world->data->GetCoins(), 700);
  world->AdvanceScene(1.5);
  EXPECT_EQ(cards->starts, 1);
  EXPECT_TRUE(other.Of(protocol::in::kMatchFound).empty());
  world->AlsoDrain(nullptr);
}

TEST_F(MatchmakingOnline, TwoPlayersAtTheSameTableMeetJustBeforeTheFallbackAndNoFeeIsTakenHere) {
  // Someone at the same table but in the other mode is no match.
  onlinetest::Peer dicePlayer(*server_, server_->CreateGuest());
  ASSERT_TRUE(world->Until([&] {
    dicePlayer.dispatcher.Drain();
    return dicePlayer.open;
  }));
  dicePlayer.Send({{"request", protocol::out::kFindMatch}, {"lobby", "Rome"}, {"gameType", "dice"}});
  ASSERT_TRUE(world->Until([&] {
    dicePlayer.dispatcher.Drain();
    return Waiting().size() == 1;
  }));

  OpenAndSearch(1);
  // 8 s on from a search sent at most 3.5 s after opening: before the wait
  // of at least 12 s ends.
  world->AdvanceScene(8);
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::None);

  const testsupport::Guest other = server_->CreateGuest();
  server_->Control("account", {{"userId", other.userId}, {"level", 6}, {"name", "Ann"}});
  auto peer = std::make_unique<onlinetest::Peer>(*server_, other);
  world->AlsoDrain(&peer->dispatcher);
  ASSERT_TRUE(world->Until([&] { return peer->open; }));
  peer->Send({{"request", protocol::out::kFindMatch}, {"lobby", "Rome"}, {"gameType", "card"}});
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == OpponentType::vsPlayer; }));
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kMatchFound).empty(); }));
  const auto found = peer->Of(protocol::in::kMatchFound).front();
  EXPECT_EQ(found.at("lobby"), "Rome");
  EXPECT_EQ(world->data->opponentData.userId, other.userId);
  EXPECT_EQ(world->data->opponentName, "Ann") << "a person is shown as they are";
  EXPECT_EQ(screen->levelTextOpponent->text, "Level 7");
  EXPECT_EQ(world->match->Status, core::GameStatus::Matched);
  EXPECT_EQ(Waiting().size(), 1u) << "the dice player still waits";

  // Past the longest fallback wait: nothing more happens.
  world->AdvanceScene(7);
  world->AdvanceScene(0.5);
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::vsPlayer);
  EXPECT_TRUE(world->socket->socket.has_value());
  EXPECT_EQ(cards->starts, 1);
  EXPECT_EQ(world->data->GetCoins(), 1000);
  EXPECT_EQ(ServerCoins(me), 1000);
  EXPECT_EQ(CoinRequests(), 0);
}

}  // namespace
