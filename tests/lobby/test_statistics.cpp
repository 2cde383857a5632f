// The statistics page against the local server: the card and dice tabs, the
// loader and a failed fetch.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "../../tools/testserver/protocol.h"
#include "lobby/progression/statistic_screen_script.h"
#include "server_world.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

// Two colours that differ from each other and from white, the colour the last checks of a failed
// fetch expect on an untouched image. A tab can therefore be told apart as selected, not selected
// or not yet painted.
const engine::Color kSelected{1, 0.8f, 0.3f, 1};
const engine::Color kOther{0.3f, 0.4f, 0.6f, 1};

// Builds the statistics page by hand and wires its fields to plain widgets. A test stores counts
// on the server with Record, starts the fetch, lets it finish with Settle, then reads the labels,
// the tab colours and the active flags. The server process is shared by the whole suite, while the
// world, the guest and the page are made anew for each test.
class Statistics : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }

  // The reset comes before the guest is created, because the server still holds what an earlier
  // test left there. The sign-in comes before the page is built, so the fetch runs for this player
  // and Record can use the same token.
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<lobbytest::ServerWorld>(*server_);
    player = server_->CreateGuest();
    world->SignIn(player);

    engine::Scene& scene = *world->scene;
    engine::GameObject* page = scene.CreateObject("StatisticsPage");
    page_ = page->AddComponent<lobby::StatisticScreenScript>();
    const auto text = [&](const char* name, engine::GameObject* parent) {
      return scene.CreateObject(name, parent)->AddComponent<ui::Text>();
    };
    page_->loaderObj = scene.CreateObject("Loader", page);
    page_->containerObj = scene.CreateObject("Content", page);
    // The content starts hidden and has to stay so until a reply has arrived; a failed fetch is
    // checked against the same flag.
    page_->containerObj->SetActive(false);
    engine::GameObject* content = page_->containerObj.get();
    page_->totalGamesPlayedText = text("Games", content);
    page_->winCountText = text("Wins", content);
    page_->loseCountText = text("Losses", content);
    page_->sequenceCountText = text("Sequences", content);
    page_->winStreakText = text("WinStreak", content);
    page_->loseStreakText = text("LoseStreak", content);
    page_->blockEnemySequenceText = text("Blocked", content);
    page_->fastestGameDurationText = text("Fastest", content);
    page_->slowestGameDurationText = text("Slowest", content);
    page_->avgGameDurationText = text("Average", content);
    // Each joker count gets a row object of its own, since the dice tab hides the rows and
    // JokerRowsShown looks at the parent of the text. Placed directly under the content, that
    // parent would be the whole content.
    page_->singleEyeJokerUseCountText = text("Value", scene.CreateObject("SingleEyeRow", content));
    page_->doubleEyeJokerUseCountText = text("Value", scene.CreateObject("DoubleEyeRow", content));
    page_->cardImg = scene.CreateObject("CardTab", page)->AddComponent<ui::Image>();
    page_->diceImg = scene.CreateObject("DiceTab", page)->AddComponent<ui::Image>();
    page_->selectedColor = kSelected;
    page_->disSelectedColor = kOther;
    world->Frame();
  }
  // Drops the world after each test and leaves the server running for the next one. The page
  // pointer is stale from here until SetUp sets it again.
  void TearDown() override { world.reset(); }

  // Counts of the player's own games, card and dice apart.
  void Record(const char* gameType, const json& counts) {
    // Works on a copy, so the caller's counts stay as they are, and adds the user and the game
    // type, which keeps the card and dice records apart.
    json body = counts;
    body["userId"] = player.userId;
    body["gameType"] = gameType;
    ASSERT_EQ(server_->Post(std::string(protocol::DefaultPath("syncUserStatisticsUrl")), body.dump(), player.token).status,
              200u);
  }
  void Load() {
    // Runs a fetch to its end. A test that looks at the loader in between calls LoadStatistics
    // itself and settles later.
    page_->LoadStatistics();
    ASSERT_TRUE(world->Settle());
  }
  // Reads each row's own flag, so the answer does not depend on whether the content around the
  // rows is hidden. One hidden row is enough for false.
  bool JokerRowsShown() const {
    return page_->singleEyeJokerUseCountText->gameObject()->parent()->activeSelf() &&
           page_->doubleEyeJokerUseCountText->gameObject()->parent()->activeSelf();
  }
  // Checks both images, so two lit tabs do not count as a selection. Before the first reply this
  // and DiceTabSelected are both false.
  bool CardTabSelected() const {
    return page_->cardImg->color == kSelected && page_->diceImg->color == kOther;
  }
  bool DiceTabSelected() const {
    return page_->cardImg->color == kOther && page_->diceImg->color == kSelected;
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<lobbytest::ServerWorld> world;
  testsupport::Guest player;
  lobby::StatisticScreenScript* page_ = nullptr;
};

std::unique_ptr<testsupport::TestServerProcess> Statistics::server_;

TEST_F(Statistics, AReplyShowsTheCardTabAndTheTabsSwitchModes) {
  // The two records differ in games played, 9 against 4, so the label tells which mode is shown.
  // The dice record has no durations, which leads to the missing-time text further down.
  Record("card", {{"gamesPlayed", 9}, {"winCount", 6}, {"loseCount", 3}, {"sequenceCount", 14},
                  {"singleEyeJokerUses", 2}, {"doubleEyeJokerUses", 5}, {"fastestWin", 130}, {"slowestWin", 610},
                  {"averageGameDuration", 300}, {"longestWinStreak", 4}, {"longestLoseStreak", 2},
                  {"blockedOpponentSequences", 1}});
  Record("dice", {{"gamesPlayed", 4}, {"winCount", 1}, {"loseCount", 3}, {"sequenceCount", 1}});

  // Nothing has been settled yet, so these two checks see the page while its request is still
  // open.
  page_->LoadStatistics();
  EXPECT_TRUE(page_->loaderObj->activeSelf());
  EXPECT_FALSE(page_->containerObj->activeSelf());
  ASSERT_TRUE(world->Settle());
  EXPECT_FALSE(page_->loaderObj->activeSelf());
  EXPECT_TRUE(page_->containerObj->activeSelf());
  EXPECT_EQ(world->Clicks(), 0) << "the reply shows the card tab without a click";
  EXPECT_TRUE(CardTabSelected());
  EXPECT_TRUE(JokerRowsShown());
  EXPECT_EQ(page_->totalGamesPlayedText->text, "9");
  EXPECT_EQ(page_->sequenceCountText->text, "14");
  EXPECT_EQ(page_->singleEyeJokerUseCountText->text, "2");
  EXPECT_EQ(page_->doubleEyeJokerUseCountText->text, "5");
  // Durations arrive in seconds: 130 is 2 * 60 + 10 and 610 is 10 * 60 + 10. The average of 300
  // shows that zero seconds are still written out.
  EXPECT_EQ(page_->fastestGameDurationText->text, "2m 10s");
  EXPECT_EQ(page_->slowestGameDurationText->text, "10m 10s");
  EXPECT_EQ(page_->avgGameDurationText->text, "5m 0s");
  EXPECT_EQ(page_->winStreakText->text, "4");
  EXPECT_EQ(page_->loseStreakText->text, "2");
  EXPECT_EQ(page_->blockEnemySequenceText->text, "1");

  // No Settle follows a switch, because both tabs draw from the one reply already received. The
  // click count runs on through the test: 1 here, 2 after the way back.
  page_->CallMethod("DiceDataShow");
  EXPECT_EQ(world->Clicks(), 1);
  EXPECT_TRUE(DiceTabSelected());
  EXPECT_FALSE(JokerRowsShown());
  EXPECT_EQ(page_->totalGamesPlayedText->text, "4");
  EXPECT_EQ(page_->winCountText->text, "1");
  EXPECT_EQ(page_->fastestGameDurationText->text, core::kMissingTimeText);

  page_->CallMethod("CardDataShow");
  EXPECT_EQ(world->Clicks(), 2);
  EXPECT_TRUE(CardTabSelected());
  EXPECT_TRUE(JokerRowsShown());
  EXPECT_EQ(page_->totalGamesPlayedText->text, "9");
}

TEST_F(Statistics, TheTabsWaitForTheLoaderAndTheDiceTabStillClicks) {
  Record("card", {{"gamesPlayed", 3}});
  Load();
  // The page is loading again; the tabs change nothing meanwhile.
  page_->LoadStatistics();
  page_->CallMethod("DiceDataShow");
  // The press gives its click although the switch is refused. Colours, rows and the 3 games stay
  // those of the first reply, as the second is still under way.
  EXPECT_EQ(world->Clicks(), 1);
  EXPECT_TRUE(CardTabSelected());
  EXPECT_TRUE(JokerRowsShown());
  EXPECT_EQ(page_->totalGamesPlayedText->text, "3");
  // Lets the second request finish before the world is torn down.
  ASSERT_TRUE(world->Settle());
}

TEST_F(Statistics, AFailedFetchLeavesThePageEmptyAndTheTabsDoNothing) {
  struct Case {
    const char* name;
    unsigned status;
    json body;
    std::string detail;  // what the last toast says after its prefix
  };
  // Three shapes of failure: an error record whose text is passed on, a 408 whose own text "slow"
  // gives way to the time-out toast, and a body that is a plain string, for which the general text
  // steps in.
  const std::vector<Case> cases = {
      {"the server's error", 500, {{"success", false}, {"error", "statistics are resting"}}, "statistics are resting"},
      {"a time-out", 408, {{"error", "slow"}}, std::string(online::kTimeoutToast)},
      {"a body that is no error record", 502, "<html>bad gateway</html>", std::string(lobby::kStatisticsTryAgain)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reply has to be scripted before Load sends the request, and the check makes sure that
    // the server accepted the script.
    ASSERT_TRUE(server_->Control("script", {{"path", protocol::DefaultPath("getPlayerStatisticsUrl")},
                                            {"status", c.status},
                                            {"body", c.body}})
                    .at("success")
                    .get<bool>());
    Load();
    EXPECT_EQ(world->Toast(), std::string(lobby::kStatisticsFailedPrefix) + c.detail);
    EXPECT_EQ(world->Toast().find("<html>"), std::string::npos);
    EXPECT_FALSE(page_->loaderObj->activeSelf());
    EXPECT_FALSE(page_->containerObj->activeSelf());
    // The same page serves all three cases. Since none of them delivers counts, the label must
    // still be empty and the image white after both tabs were pressed.
    page_->CallMethod("CardDataShow");
    page_->CallMethod("DiceDataShow");
    EXPECT_EQ(page_->totalGamesPlayedText->text, "") << "nothing was received to show";
    EXPECT_EQ(page_->cardImg->color, engine::Color::White());
  }
}

TEST_F(Statistics, AFetchWithoutAConnectionSaysSo) {
  // Changed after the sign-in, so that just the fetch meets the dead address. There is no HTTP
  // status here, and the toast must carry the readable text without the internal marker.
  world->api->baseUrl = "http://127.0.0.1:9";
  Load();
  EXPECT_EQ(world->Toast(), std::string(lobby::kStatisticsFailedPrefix) + std::string(online::kConnectionErrorToast));
  EXPECT_EQ(world->Toast().find(online::kConnectionErrorMarker), std::string::npos);
}

}  // namespace
