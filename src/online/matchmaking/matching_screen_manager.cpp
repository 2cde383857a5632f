#include "online/matchmaking/matching_screen_manager.h"

namespace online {

MatchingScreenManager* MatchingScreenManager::instance = nullptr;

void MatchingScreenManager::Awake() { instance = this; }

void MatchingScreenManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MatchingScreenManager::ShowMatched() {}
void MatchingScreenManager::ShowEstimate(float) {}
void MatchingScreenManager::OpenMatchingScreen() {}
void MatchingScreenManager::OnCancelClick() {}

}  // namespace online
