#include "online/startup/splash_manager.h"

namespace online {

SplashManager* SplashManager::instance = nullptr;

void SplashManager::Awake() { instance = this; }

void SplashManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace online
