#pragma once
#include "platform/engine/game_object.h"

namespace lobby {

// The seven-day daily reward.
// Operations other subsystems call are virtual so tests can observe them.
class DailyRewardManager : public engine::Component {
 public:
  static DailyRewardManager* instance;
  const char* TypeName() const override { return "DailyRewardManager"; }
  void Reflect(engine::Reflector& r) override { r.Field("dailyRewardScreen", dailyRewardScreen); }
  void Awake() override;
  void OnDestroy() override;

  engine::Ref<engine::GameObject> dailyRewardScreen;

  // Starts the cycle for an existing account on a new installation.
  virtual void StartRewardCycle();
  // Opens the daily reward when one is due.
  virtual void CheckDailyReward();
};

}  // namespace lobby
