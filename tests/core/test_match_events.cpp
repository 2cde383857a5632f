// The match-event hub: listeners run in each event's own order whatever the
// order they subscribed in, and components come and go with their objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "core/match/match_events.h"
#include "lobby/progression/challenge_match_reports.h"
#include "lobby/progression/daily_challange_manager.h"
#include "online/rest/api_manager.h"
#include "online/rest/statistic_match_reports.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "support/recording_fakes.h"

namespace {

using core::MatchListener;
using Log = std::vector<std::string>;

// Sets up a scene with just a match object, whose event hub the tests drive directly. The
// preference store is declared before the scene that points to it, so it is destroyed after it.
class MatchEventsTest : public ::testing::Test {
 public:
  void SetUp() override {
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{nullptr, &prefs, nullptr});
    match = scene->CreateObject("GameManager")->AddComponent<core::GameManager>();
  }
  // Ends the frame, so deferred destroys happen.
  void EndFrame() { scene->Tick(1.0f / 60); }

  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  core::GameManager* match = nullptr;
  Log log;
};

TEST_F(MatchEventsTest, ListenersRunInEachEventsOwnOrderNotInTheOrderTheySubscribed) {
  core::MatchEventHub& hub = match->events;
  // The returned lambda takes any event type, so one helper serves both the sequence and the jack
  // events. It keeps only the name's pointer, which is fine for string literals.
  const auto logAs = [this](const char* name) { return [this, name](const auto&) { log.push_back(name); }; };
  // Subscribed back to front, the dice end check between the others.
  hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::CardEndCheck, logAs("card end"));
  hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::ComputerEmotes, logAs("emotes"));
  hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::DiceEndCheck, logAs("dice end"));
  hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::Challenges, logAs("challenges"));
  hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::Statistics, logAs("statistics"));
  // A jack tells the emotes before the statistics.
  hub.Subscribe<core::JackPlayedEvent>(MatchListener::Statistics, logAs("jack statistics"));
  hub.Subscribe<core::JackPlayedEvent>(MatchListener::ComputerEmotes, logAs("jack emotes"));

  hub.Emit(core::SequenceRecordedEvent{});
  // The subscriptions came as card end, emotes, dice end, challenges, statistics. The result is
  // neither that order nor its exact reverse, so it can only come from the event's own list.
  EXPECT_EQ(log, (Log{"statistics", "challenges", "emotes", "card end", "dice end"}));
  log.clear();
  hub.Emit(core::JackPlayedEvent{});
  EXPECT_EQ(log, (Log{"jack emotes", "jack statistics"}));
}

TEST_F(MatchEventsTest, AListenerTheEventDoesNotNameIsRefusedAndNeverTold) {
  core::MatchEventHub& hub = match->events;
  int told = 0;
  // Token 0 is the answer to a refused subscription; the listener count and the silent emit
  // confirm that nothing was stored.
  EXPECT_EQ(hub.Subscribe<core::BoardScannedEvent>(MatchListener::Ads, [&told](const auto&) { ++told; }), 0u);
  EXPECT_EQ(hub.ListenerCount(), 0u);
  hub.Emit(core::BoardScannedEvent{});
  EXPECT_EQ(told, 0);
}

TEST_F(MatchEventsTest, ChangesDuringAnEmitTakeEffectForTheListenersNotYetTold) {
  core::MatchEventHub& hub = match->events;
  // Declared before either subscription because the first listener has to remove the second, whose
  // token does not exist yet. The listener captures it by reference and so reads the value
  // assigned later.
  core::MatchEventHub::Token challenges = 0;
  hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::Statistics, [&](const auto&) {
    log.push_back("statistics");
    hub.Unsubscribe(challenges);
    hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::CardEndCheck,
                                               [this](const auto&) { log.push_back("late end check"); });
  });
  challenges = hub.Subscribe<core::SequenceRecordedEvent>(MatchListener::Challenges,
                                                          [this](const auto&) { log.push_back("challenges"); });
  hub.Emit(core::SequenceRecordedEvent{});
  EXPECT_EQ(log, (Log{"statistics"})) << "a removed listener is skipped; an added one waits for the next emit";
  hub.Unsubscribe(challenges);  // twice: harmless
  log.clear();
  // The statistics listener runs again and adds another end check, yet the log shows one: the
  // check from the first emit is told, and the new one waits in turn.
  hub.Emit(core::SequenceRecordedEvent{});
  EXPECT_EQ(log, (Log{"statistics", "late end check"}));
}

// Stand-ins that write into one shared log, to see the order across subsystems.
class LoggingStatistics : public online::ApiManager {
 public:
  void IncrementStatistic(const std::string& counter, int, core::GameType) override { log->push_back(counter); }
  // Borrowed from the fixture. It stays null until the test sets it, and the override uses it
  // unchecked, so it must be set before any event is emitted.
  Log* log = nullptr;
};
class LoggingChallenges : public lobby::DailyChallangeManager {
 public:
  void AddProgressByType(lobby::ChallangeType type) override {
    // The challenge type is logged as its number, and the test builds its expected text the same
    // way.
    log->push_back("challenge " + std::to_string(static_cast<int>(type)));
  }
  Log* log = nullptr;
};
class LoggingBot : public bot::BotPlayer {
 public:
  void TrySequenceEmote(const std::string& mood) override { log->push_back("emote " + mood); }
  Log* log = nullptr;
};
class LoggingCards : public cardmode::CardGameManager {
 public:
  void CheckGameEnd() override { log->push_back("end check"); }
  Log* log = nullptr;
};

TEST_F(MatchEventsTest, AnOwnSequenceReachesStatisticsChallengesEmotesAndTheEndCheckInThatOrder) {
  // Created end check first, so the scene's order is the reverse of the game's.
  auto* cards = scene->CreateObject("Cards")->AddComponent<LoggingCards>();
  auto* computer = scene->CreateObject("Bot")->AddComponent<LoggingBot>();
  auto* challenges = scene->CreateObject("Challenges")->AddComponent<LoggingChallenges>();
  auto* api = scene->CreateObject("Api")->AddComponent<LoggingStatistics>();
  cards->log = computer->log = challenges->log = api->log = &log;
  match->gameObject()->AddComponent<lobby::ChallengeMatchReports>();
  match->gameObject()->AddComponent<online::StatisticMatchReports>();

  core::SequenceRecordedEvent event;
  event.gameType = core::GameType::Cards;
  event.opponent = core::OpponentType::vsPlayer;
  event.own = true;
  event.matchMoveCount = 30;
  match->events.Emit(event);
  const std::string special = "challenge " + std::to_string(static_cast<int>(lobby::ChallangeType::SequenceSpecial));
  // The player's own sequence makes the computer angry, and the other side's makes it happy, as
  // the second emit shows.
  EXPECT_EQ(log, (Log{std::string(core::kSequenceStatisticName), special, "emote angry", "end check"}));

  log.clear();
  // A sequence by the other side counts for neither the statistics nor the challenges, so only the
  // emote is left.
  event.own = false;
  event.gameType = core::GameType::Dice;  // the card controller's end check is not the dice match's
  match->events.Emit(event);
  EXPECT_EQ(log, (Log{"emote happy"}));
}

TEST_F(MatchEventsTest, ListenerComponentsLeaveWithTheirObjectsInEitherOrder) {
  fakes::Challenges* challenges = scene->CreateObject("Challenges")->AddComponent<fakes::Challenges>();
  engine::GameObject* reports = scene->CreateObject("Reports");
  reports->AddComponent<lobby::ChallengeMatchReports>();
  // Everything on the hub at this point was subscribed by the Reports object, which is why the
  // count must fall to 0 once it is destroyed.
  const std::size_t subscribed = match->events.ListenerCount();
  ASSERT_GT(subscribed, 0u);

  core::BoardScannedEvent twoAtOnce;
  // Two own sequences in one scan report a single DoubleSequenceShot.
  twoAtOnce.ownSequencesMade = 2;
  match->events.Emit(twoAtOnce);
  EXPECT_EQ(challenges->reported, std::vector<lobby::ChallangeType>{lobby::ChallangeType::DoubleSequenceShot});

  scene->Destroy(reports);
  // The destroy is deferred, so the listeners are still subscribed until this frame ends.
  EndFrame();
  EXPECT_EQ(match->events.ListenerCount(), 0u);
  match->events.Emit(twoAtOnce);
  EXPECT_EQ(challenges->reported.size(), 1u) << "a destroyed listener is not told";

  // The match state going first leaves the listener nothing to unsubscribe from.
  scene->CreateObject("Reports")->AddComponent<lobby::ChallengeMatchReports>();
  // The match goes a full frame before the reports, so their clean-up runs when there is no hub
  // left. The first Reports object is already gone, so Find returns the new one.
  scene->Destroy(match->gameObject());
  EndFrame();
  scene->Destroy(scene->Find("Reports"));
  EndFrame();
  EXPECT_EQ(core::GameManager::instance, nullptr);
}

}  // namespace
