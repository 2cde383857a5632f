#pragma once
// The shipped scene with the phone-service stand-ins: a fake device clock, a
// data directory of its own that a test can start the game on again (a new
// process: the stand-ins forget what they held in memory), and the analytics
// lines recorded so far.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "wiring/game_runtime.h"
#include "core/player_data/player_data_manager.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/push.h"
#include "test_daily_world.h"

namespace notifytest {

// The account record of a signed-in player, with the secrets the analytics
// lines must never hold.
inline constexpr const char* kUsername = "mia_77";
inline constexpr const char* kEmail = "mia.rossi@example.com";
inline constexpr const char* kAccessToken = "at-5f2a9c-d41e-secret";

inline void SignIn(core::PlayerDataManager& data) {
  data.userDetailData.id = "user-1";
  data.userDetailData.name = "Mia";
  data.userDetailData.email = kEmail;
  data.userDetailData.new_username = kUsername;
  data.SetAccessToken(kAccessToken);
}

// The analytics start-up opens its file on another thread; frames run until
// the main thread has taken the outcome.
inline bool WaitForAnalytics(wiring::GameRuntime& game) {
  for (int i = 0; i < 500 && !services::Analytics::Service().IsCollecting(); ++i) {
    game.Tick(1.0f / 60.0f);
    if (!services::Analytics::Service().IsCollecting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return services::Analytics::Service().IsCollecting();
}

// The recorded events of one name, oldest first.
inline std::vector<nlohmann::json> Recorded(const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const std::string& line : services::Analytics::Service().RecentLines()) {
    nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == name) out.push_back(std::move(event));
  }
  return out;
}

class NotifyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    core::PlayerDataManager::SetDeviceClock(&clock);
    services::Permission::Reset();
    services::PushService::Reset();
    dir = std::filesystem::temp_directory_path() /
          ("chiprow_notify_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    game.reset();
    core::PlayerDataManager::SetDeviceClock(nullptr);
    services::SetPlatformApiLevel(0);
    services::Permission::Reset();
    services::PushService::Reset();
    services::SetDataDirectory("");
    std::filesystem::remove_all(dir);
  }
  // Starts the game (again) on the test's data directory, as a new process.
  void Launch() {
    game.reset();
    services::Permission::Reset();
    services::PushService::Reset();
    game = std::make_unique<wiring::GameRuntime>();
    wiring::RuntimeOptions options;
    options.seed = 7;
    options.dataDir = dir.string();
    std::vector<std::string> errors;
    ASSERT_TRUE(game->Start(options, errors)) << (errors.empty() ? "" : errors.front());
    game->Advance(0.1f);
    data = core::PlayerDataManager::Instance;
    ASSERT_NE(data, nullptr);
  }

  dailytest::Clock clock;
  std::filesystem::path dir;
  std::unique_ptr<wiring::GameRuntime> game;
  core::PlayerDataManager* data = nullptr;
};

}  // namespace notifytest
