#include "lobby/progression/spin_wheel_manager.h"

namespace lobby {

SpinWheelManager* SpinWheelManager::instance = nullptr;

void SpinWheelManager::Awake() { instance = this; }

void SpinWheelManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SpinWheelManager::StartSpinCooldown() {}
void SpinWheelManager::RefreshSpinState() {}
bool SpinWheelManager::IsFreeSpinAvailable() const { return false; }

}  // namespace lobby
