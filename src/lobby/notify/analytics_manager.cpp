/*
 * Starts the analytics service and records events without letting a failure reach the game. Start
 * runs a routine that waits for the service and then begins data collection. The event methods all
 * go through Send, which adds the username, lets the caller's function add its parameters and
 * records the result. Missing data is signalled by an exception, which ends in a logged warning.
 */
#include "lobby/notify/analytics_manager.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/analytics.h"
#include "platform/util/log.h"

namespace lobby {

AnalyticsManager* AnalyticsManager::inst = nullptr;

namespace {

// The username of the held account record; before a sign-in there is none.
const std::string& Username() {
  // Throws instead of returning an empty name, so the callers' catch blocks drop the event or the
  // user id. An empty id is what marks the record as absent.
  const auto* data = core::PlayerDataManager::Instance;
  if (!data || data->userDetailData.id.empty()) throw std::runtime_error("no account record");
  return data->userDetailData.new_username;
}

}  // namespace

void AnalyticsManager::Awake() {
  if (inst && inst != this) {
    scene().Destroy(gameObject());
    return;
  }
  inst = this;
  scene().DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::Start() {
  // Start may still run on a duplicate that Awake has marked for destruction; the check keeps the
  // service from being started twice.
  if (inst == this) StartCoroutine(StartAnalytics());
}

void AnalyticsManager::OnDestroy() {
  if (inst == this) inst = nullptr;
}

engine::Routine AnalyticsManager::StartAnalytics() {
  const std::shared_ptr<services::AnalyticsStartup> startup = services::Analytics::Service().InitializeAsync();
  // The condition holds its own shared_ptr, so the start-up object lives as long as it is being
  // polled.
  auto started = engine::WaitUntil([startup] { return startup->IsCompleted(); });
  co_await started;
  // A failed start-up is not tried again: events are dropped for this run.
  if (!startup->error().empty()) {
    util::LogError("AnalyticsManager: analytics did not start: ", startup->error());
    co_return;
  }
  // Collection begins only after initialisation has completed without an error.
  try {
    services::Analytics::Service().StartDataCollection();
  } catch (const std::exception& e) {
    util::LogError("AnalyticsManager: data collection did not start: ", e.what());
  }
}

void AnalyticsManager::SetAnalyticsUserId() {
  try {
    services::Analytics::Service().SetExternalUserId(Username());
  } catch (const std::exception& e) {
    util::LogWarning("AnalyticsManager: no user id set: ", e.what());
  }
}

template <typename Fill>
void AnalyticsManager::Send(std::string_view name, Fill fill) {
  // Everything that can throw lies inside the try and RecordEvent comes last, so an exception from
  // Username or fill means that no half-filled event is recorded.
  try {
    services::CustomEvent event{std::string(name)};
    event.Add(std::string(kUsernameParameter), Username());
    fill(event);
    services::Analytics::Service().RecordEvent(event);
  } catch (const std::exception& e) {
    util::LogWarning("AnalyticsManager: ", name, " not recorded: ", e.what());
  }
}

void AnalyticsManager::SendStartMatchEvent() {
  Send(kMatchStartEventName, [](services::CustomEvent& event) {
    const auto* match = core::GameManager::instance;
    // Caught in Send, which drops the whole event when there is no match to describe.
    if (!match) throw std::runtime_error("no match state");
    event.Add(std::string(kOpponentIsPlayerParameter), match->currentOpponentType == core::OpponentType::vsPlayer);
    event.Add(std::string(kWithFriendParameter), match->isPlayingWithFriend);
  });
}

void AnalyticsManager::CallCustomCompleteChallangeEvent(const std::string& challangeType) {
  Send(kChallengeCompletedEventName, [&challangeType](services::CustomEvent& event) {
    event.Add(std::string(kChallengeTypeParameter), challangeType);
  });
}

void AnalyticsManager::SendLevelUpEvent(int level) {
  Send(kLevelUpEventName,
       [level](services::CustomEvent& event) { event.Add(std::string(kLevelParameter), level); });
}

}  // namespace lobby
