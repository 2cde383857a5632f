#include "lobby/progression/daily_reward_manager.h"

namespace lobby {

DailyRewardManager* DailyRewardManager::instance = nullptr;

void DailyRewardManager::Awake() { instance = this; }

void DailyRewardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DailyRewardManager::StartRewardCycle() {}
void DailyRewardManager::CheckDailyReward() {}

}  // namespace lobby
