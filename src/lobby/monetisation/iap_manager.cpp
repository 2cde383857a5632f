#include "lobby/monetisation/iap_manager.h"

namespace lobby {

IAPManager* IAPManager::instance = nullptr;

void IAPManager::Awake() { instance = this; }

void IAPManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void IAPManager::SetNoAdsPurchased(bool) {}
void IAPManager::RestorePurchases() {}

}  // namespace lobby
