#include "online/rest/api_manager.h"

namespace online {

ApiManager* ApiManager::instance = nullptr;

void ApiManager::Awake() { instance = this; }

void ApiManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ApiManager::IncrementStatistic(const std::string&, int, core::GameType) {}

}  // namespace online
