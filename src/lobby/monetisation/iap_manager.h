#pragma once
#include "platform/engine/game_object.h"

namespace lobby {

// In-app purchases: coin packs and ad removal.
// Operations other subsystems call are virtual so tests can observe them.
class IAPManager : public engine::Component {
 public:
  static IAPManager* instance;
  const char* TypeName() const override { return "IAPManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Whether ad removal is bought.
  virtual void SetNoAdsPurchased(bool purchased);
  // Asks the store for the purchases of this store account again.
  virtual void RestorePurchases();
  // The reward of the shop's free-coin video: 100 coins, flying from the
  // effect's default point.
  virtual void GrantVideoCoins();
};

}  // namespace lobby
