#include "online/social/inbox_reward_manager.h"

namespace online {

InboxRewardManager* InboxRewardManager::instance = nullptr;

void InboxRewardManager::Awake() { instance = this; }

void InboxRewardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void InboxRewardManager::FetchInboxRewards(bool) {}

}  // namespace online
