#include "lobby/notify/analytics_manager.h"

namespace lobby {

AnalyticsManager* AnalyticsManager::instance = nullptr;

void AnalyticsManager::Awake() { instance = this; }

void AnalyticsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AnalyticsManager::SendStartMatchEvent() {}
void AnalyticsManager::SetAnalyticsUserId() {}
void AnalyticsManager::SendLevelUpEvent(int) {}

}  // namespace lobby
