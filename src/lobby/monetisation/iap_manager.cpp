#include "lobby/monetisation/iap_manager.h"

#include "core/player_data/player_data_manager.h"
#include "lobby/screens/coin_effects.h"
#include "online/rest/api_manager.h"

namespace lobby {

IAPManager* IAPManager::instance = nullptr;

void IAPManager::Awake() { instance = this; }

void IAPManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void IAPManager::SetNoAdsPurchased(bool) {}
void IAPManager::RestorePurchases() {}

void IAPManager::GrantVideoCoins() {
  constexpr int kVideoCoins = 100;
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const int balance = data->GetCoins();
  if (auto* coins = VFX_Coins::Instance) {
    coins->startPoint = {};
    coins->PlayCoinBurst(balance, kVideoCoins);
  }
  data->SetCoins(balance + kVideoCoins);
  if (auto* api = online::ApiManager::instance) api->ManageCoins(kVideoCoins, false);
}

}  // namespace lobby
