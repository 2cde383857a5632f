#include "lobby/progression/daily_challange_manager.h"

namespace lobby {

DailyChallangeManager* DailyChallangeManager::instance = nullptr;

void DailyChallangeManager::Awake() { instance = this; }

void DailyChallangeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DailyChallangeManager::AddProgressByType(ChallangeType) {}
void DailyChallangeManager::RefreshChallenges() {}
void DailyChallangeManager::ResetProgressByType(ChallangeType) {}
bool DailyChallangeManager::HasChallengeToday(ChallangeType) const { return false; }

}  // namespace lobby
