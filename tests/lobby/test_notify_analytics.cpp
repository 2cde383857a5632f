// The analytics sender on the shipped scene: its events reach the event file
// in the data directory with the username and never a secret, nothing is
// recorded without an account record, and only card matches send the
// match-start event, through the match-event hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/services/analytics.h"
#include "platform/util/log.h"
#include "test_notify_world.h"

namespace {

using lobby::AnalyticsManager;
using notifytest::Recorded;

// Brings the scene up and waits until analytics has started, so an event missing from the file is
// not just one sent too early. No account is signed in here; a test that expects events calls
// SignIn first.
class AnalyticsEvents : public notifytest::NotifyWorld {
 protected:
  void SetUp() override {
    NotifyWorld::SetUp();
    Launch();
    ASSERT_TRUE(notifytest::WaitForAnalytics(*game));
    analytics = AnalyticsManager::inst;
    ASSERT_NE(analytics, nullptr);
  }
  // Reads the file anew at each call and gives an empty string when there is none.
  std::string FileText() const {
    std::ifstream in(dir / services::kAnalyticsFileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The file holds one JSON object per line. A broken or half-written line makes the parser throw,
  // which fails the test.
  std::vector<nlohmann::json> FileLines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream text(FileText());
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsEvents, TheFileHoldsEachEventWithTheUsernameAndNeitherTokenNorEmail) {
  notifytest::SignIn(*data);
  // Comes after the sign-in, because the user id is taken from the account record.
  analytics->SetAnalyticsUserId();
  analytics->SendLevelUpEvent(3);
  analytics->CallCustomCompleteChallangeEvent("JokerRush");
  // The practice match sends its start event by itself, which makes the third line.
  lobby::UiManager::instance->HomePracticeCardClick();

  // The file is read without another frame, so the events must be written as they are sent.
  const std::vector<nlohmann::json> lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], std::string(lobby::kLevelUpEventName));
  EXPECT_EQ(lines[0]["parameters"][std::string(lobby::kLevelParameter)], 3);
  EXPECT_EQ(lines[1]["event"], std::string(lobby::kChallengeCompletedEventName));
  EXPECT_EQ(lines[1]["parameters"][std::string(lobby::kChallengeTypeParameter)], "JokerRush");
  EXPECT_EQ(lines[2]["event"], std::string(lobby::kMatchStartEventName));
  for (const auto& line : lines) {
    EXPECT_EQ(line["userId"], notifytest::kUsername);
    EXPECT_EQ(line["parameters"][std::string(lobby::kUsernameParameter)], notifytest::kUsername);
  }
  const std::string text = FileText();
  EXPECT_EQ(text.find(notifytest::kAccessToken), std::string::npos);
  EXPECT_EQ(text.find(notifytest::kEmail), std::string::npos);
  // Looking for the bare sign also catches an address written in another form than the one
  // searched for above.
  EXPECT_EQ(text.find('@'), std::string::npos);
}

// Makes the same calls as a signed-in player would, without SignIn. Events are dropped without an
// error and the practice match still begins.
TEST_F(AnalyticsEvents, WithoutAnAccountRecordNothingIsRecordedAndTheGameGoesOn) {
  analytics->SetAnalyticsUserId();
  analytics->SendLevelUpEvent(1);
  analytics->CallCustomCompleteChallangeEvent("BeTheKing");
  lobby::UiManager::instance->HomePracticeCardClick();
  game->Advance(0.5f);
  EXPECT_TRUE(services::Analytics::Service().RecentLines().empty());
  EXPECT_TRUE(FileText().empty());
  EXPECT_TRUE(services::Analytics::Service().ExternalUserId().empty());
  EXPECT_EQ(core::GameManager::instance->currentOpponentType, core::OpponentType::vsComputer);
}

TEST(AnalyticsStartup, AFileThatCannotBeOpenedStopsTheEventsButNotTheGame) {
  const auto dir = std::filesystem::temp_directory_path() / ("chiprow_analytics_fail_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / services::kAnalyticsFileName);  // a directory where the file goes
  std::vector<std::string> errors;
  // The sink holds a reference to the list, so it has to be reset before the list goes out of
  // scope.
  util::Log::SetSink([&errors](util::LogLevel level, const std::string& line) {
    if (level == util::LogLevel::Error) errors.push_back(line);
  });
  {
    // Lives in an inner block, so the game is gone before the log sink is reset and the directory
    // removed.
    wiring::GameRuntime game;
    wiring::RuntimeOptions options;
    options.dataDir = dir.string();
    std::vector<std::string> problems;
    ASSERT_TRUE(game.Start(options, problems));
    const auto failed = [&errors] {
      return std::any_of(errors.begin(), errors.end(),
                         [](const std::string& e) { return e.find("analytics did not start") != std::string::npos; });
    };
    // Waits in frames and in real time, with up to 500 rounds of at least 2 ms, so about a second
    // or more before it gives up.
    for (int i = 0; i < 500 && !failed(); ++i) {
      game.Tick(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(failed());
    // With an account signed in, a missing record cannot be the reason why no event is recorded.
    notifytest::SignIn(*core::PlayerDataManager::Instance);
    AnalyticsManager::inst->SendLevelUpEvent(2);
    game.Advance(1.0f);
    EXPECT_FALSE(services::Analytics::Service().IsCollecting()) << "a failed start-up is not tried again";
    EXPECT_TRUE(services::Analytics::Service().RecentLines().empty());
    EXPECT_NE(lobby::UiManager::instance, nullptr);
  }
  util::Log::ResetSink();
  services::SetDataDirectory("");
  std::filesystem::remove_all(dir);
}

// One way to start a match, with the number of start events it must send. The two flags are
// compared only when an event is expected, so for the dice match they mean nothing.
struct StartCase {
  const char* name;
  std::function<void()> start;
  int events;
  bool opponentIsPlayer, withFriend;
};

void PracticeCards() { lobby::UiManager::instance->HomePracticeCardClick(); }
void PracticeDice() { lobby::UiManager::instance->HomePracticeDiceClick(); }
// A friend's card match as the online set-up leaves it before the start.
void FriendCards() {
  // Players, cards and flags are filled in before StartGame, as the event sent at the start has to
  // describe this opponent: another player, and a friend.
  core::GameManager& match = *core::GameManager::instance;
  core::GameInitiateData record;
  record.player.userId = "user-1";
  record.opponent.userId = "friend-2";
  record.player.cards = {1, 2, 3, 4, 5};
  record.opponent.cards = {6, 7, 8, 9, 10};
  match.gameInitiateData = record;
  match.currentOpponentType = core::OpponentType::vsPlayer;
  match.gameType = core::GameType::Cards;
  match.isThisPlayer = true;
  match.isPlayingWithFriend = true;
  match.Status = core::GameStatus::Matched;
  cardmode::CardGameManager::instance->StartGame();
}

class MatchStart : public AnalyticsEvents, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MatchStart, OnlyACardMatchSendsTheEventWithItsOpponentFlags) {
  notifytest::SignIn(*data);
  GetParam().start();
  // Half a second more would also bring out a late or repeated event, and the exact count below
  // would catch it.
  game->Advance(0.5f);
  const auto events = Recorded(std::string(lobby::kMatchStartEventName));
  ASSERT_EQ(static_cast<int>(events.size()), GetParam().events);
  // Without an event there are no parameters to compare, and front() on an empty list is
  // undefined.
  if (events.empty()) return;
  const auto& parameters = events.front()["parameters"];
  EXPECT_EQ(parameters[std::string(lobby::kOpponentIsPlayerParameter)], GetParam().opponentIsPlayer);
  EXPECT_EQ(parameters[std::string(lobby::kWithFriendParameter)], GetParam().withFriend);
}

// The cases are built before a scene exists, so they hold functions that look up the managers when
// called rather than pointers to them.
INSTANTIATE_TEST_SUITE_P(Matches, MatchStart,
                         ::testing::Values(StartCase{"card_practice", PracticeCards, 1, false, false},
                                           StartCase{"dice_practice", PracticeDice, 0, false, false},
                                           StartCase{"card_friend", FriendCards, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
