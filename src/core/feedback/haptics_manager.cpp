#include "core/feedback/haptics_manager.h"

#include "core/player_data/player_data_manager.h"

namespace core {

HapticsManager* HapticsManager::Instance = nullptr;

bool HapticsManager::VibrationOn() const {
  const int setting = PlayerDataManager::Instance ? PlayerDataManager::Instance->GetVibrationOn() : 1;
  return setting == 1;
}

void HapticsManager::PlaySoftImpact() {
  if (VibrationOn()) haptics().PlaySoftImpact();
}

void HapticsManager::PlayFailure() {
  if (VibrationOn()) haptics().PlayFailure();
}

}  // namespace core
