/*
 * Runs the real game with its clock, coin calls, experience and advertising replaced, so a test
 * can move time freely and read back what was paid. `SetUp` installs the device clock, starts the
 * game, swaps three scene singletons for recording subclasses and only then sets the server time
 * and the balance. Three times move separately: `ServerAt` sets the server's, `clock.Advance` the
 * device's and `game.Advance` runs the scene. The recorded calls add up over a whole test.
 */
#pragma once
// The shipped scene on a fake server clock, with recording stand-ins for the
// account state (coin changes), experience and the advertising front, so the
// challenge, daily-reward and wheel tests see what each claim paid.
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/notification_console.h"
#include "lobby/progression/xp_handler.h"
#include "online/rest/api_manager.h"
#include "platform/engine/scene.h"
#include "wiring/game_runtime.h"

namespace dailytest {

class Clock final : public core::DeviceClock {
 public:
  core::DateTime UtcNow() const override { return utc; }
  double MonotonicSeconds() const override { return monotonic; }
  // Moves both readings together, so wall time and monotonic time stay in step.
  void Advance(double seconds) {
    monotonic += seconds;
    utc += std::chrono::duration_cast<core::DateTime::duration>(std::chrono::duration<double>(seconds));
  }
  // The same instant as `At(0)`. The two literals must stay equal, or expected times built with
  // `At` no longer match the device clock.
  core::DateTime utc = core::DateTime(std::chrono::seconds(1'767'000'000));
  double monotonic = 500;
};

class Api : public online::ApiManager {
 public:
  void ManageCoins(int change, bool refresh) override { coinChanges.push_back({change, refresh}); }
  std::vector<std::pair<int, bool>> coinChanges;
};

class Xp : public lobby::XPHandler {
 public:
  void AddXp(int amount) override { added.push_back(amount); }
  std::vector<int> added;
};

class Ads : public lobby::MainAdManager {
 public:
  void ShowRewardedVideo(const std::string& placement) override { videos.push_back(placement); }
  std::vector<std::string> videos;
};

// Empties the accessor before destroying the real component's whole game object, and skips both
// when there is none. It does not point the accessor at the fake itself. The scene object holds
// the new component, and the caller gets a plain pointer.
template <typename Fake, typename Real>
Fake* Replace(engine::Scene& scene, Real*& accessor) {
  if (accessor) {
    Real* real = accessor;
    accessor = nullptr;
    scene.Destroy(real->gameObject());
  }
  engine::GameObject* go = scene.CreateObject(std::string("Fake") + Fake{}.TypeName());
  return go->AddComponent<Fake>();
}

inline core::DateTime At(int hours, int minutes = 0) {
  return core::DateTime(std::chrono::seconds(1'767'000'000)) + std::chrono::hours(hours) +
         std::chrono::minutes(minutes);
}

class DailyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the start, so whatever the start reads from the device clock is already the fake
    // time.
    core::PlayerDataManager::SetDeviceClock(&clock);
    wiring::RuntimeOptions options;
    options.seed = 7;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    engine::Scene& scene = game.scene();
    api = Replace<Api>(scene, online::ApiManager::instance);
    xp = Replace<Xp>(scene, lobby::XPHandler::instance);
    ads = Replace<Ads>(scene, lobby::MainAdManager::instance);
    data = core::PlayerDataManager::Instance;
    ASSERT_NE(data, nullptr);
    data->SetServerTime(At(0));
    data->SetCoins(1000);
    game.Advance(0.1f);
  }
  void TearDown() override {
    // The static pointer would otherwise outlive the `clock` member it refers to.
    core::PlayerDataManager::SetDeviceClock(nullptr);
  }
  // The reminders waiting in the scene's notification service.
  const std::list<services::PendingNotification>& Reminders() const {
    return lobby::NotificationConsole::inst->manager->PendingNotifications();
  }
  // The server clock jumps to a time.
  void ServerAt(core::DateTime t) { data->SetServerTime(t); }
  // A net sum: a negative change would lower it, and the refresh flag is ignored.
  int CoinsPaid() const {
    int sum = 0;
    for (const auto& [change, refresh] : api->coinChanges) sum += change;
    return sum;
  }
  int XpAdded() const {
    int sum = 0;
    for (int a : xp->added) sum += a;
    return sum;
  }

  // Declared before `game`, so it is destroyed after it and the runtime never outlives its clock.
  Clock clock;
  wiring::GameRuntime game;
  Api* api = nullptr;
  Xp* xp = nullptr;
  Ads* ads = nullptr;
  core::PlayerDataManager* data = nullptr;
};

}  // namespace dailytest
