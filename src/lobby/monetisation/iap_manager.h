#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/services/store.h"

namespace lobby {

// Shown when an ad-removal order is pending and when a restore ends well.
inline constexpr std::string_view kShopPurchaseToast = "Thank you for your purchase!";
inline constexpr std::string_view kUnknownProductToast = "This item is not sold in the shop.";
inline constexpr std::string_view kRestoreFailedToast = "Your purchases could not be restored. Please try again.";
// Orders whose coins were granted on this device, so a pending order
// delivered again never pays twice.
inline constexpr std::string_view kGrantedOrdersKey = "GrantedOrderIds";
// Packs granted whose receipt the server has not yet decided on; presented
// again at each start, so a paid pack is never lost to a dropped connection.
inline constexpr std::string_view kUncreditedPacksKey = "UncreditedPackReceipts";
// The spacing of the shop's list once the ad-removal offer is gone.
inline constexpr float kShopSpacingWithoutNoAds = 60;

// In-app purchases: coin packs and ad removal.
// Operations other code calls are virtual so tests can observe them.
class IAPManager : public engine::Component {
 public:
  static IAPManager* instance;
  IAPManager();
  const char* TypeName() const override { return "IAPManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Gets the store controller, connects and fetches the products; does
  // nothing once the controller is held.
  virtual void InitializePurchasing();
  void FetchProducts();
  // No controller yet: only the initialisation (a later tap buys).
  virtual void PurchaseProduct(const std::string& productId);

  void BuyProduct1000();
  void BuyProduct3500();
  void BuyProduct6500();
  void BuyProduct14000();
  void BuyProduct32000();
  void BuyProduct90000();
  void BuyNoAds();
  void WatchVideo100Coins();

  // Whether ad removal is bought; true also hides the shop's offer.
  virtual void SetNoAdsPurchased(bool purchased);
  // Asks the store for the purchases of this store account again.
  virtual void RestorePurchases();
  // The reward of the shop's free-coin video: 100 coins, flying from the
  // effect's default point.
  virtual void GrantVideoCoins();

  // Store events.
  void OnPurchasePending(const services::Order& order);
  void OnPurchaseConfirmed(const services::Order& order);
  void OnPurchaseFailed(const services::Order& order);
  void OnStoreDisconnected(const std::string& description);
  void OnProductsFetched(const std::vector<services::Product>& products);
  void OnProductsFetchFailed(const services::ProductsFetchFailure& failure);
  void OnRestoreFinished(bool success, const std::string& error);

  // The coins of a pack; 0 for anything else.
  int CoinsOf(std::string_view productId) const;
  // Whether this device already granted the coins of an order.
  bool WasGranted(const std::string& orderId) const;
  // Sends the coins of every granted pack the server has not decided on.
  void SendUncreditedPacks();

  std::shared_ptr<services::StoreController> storeController;
  std::string productId1000, productId3500, productId6500, productId14000, productId32000, productId90000;
  std::string productIdNoAds;
  engine::Ref<engine::GameObject> noAdsObj;
  // Where coins fly from when a pack's button is tapped, in the order of
  // the packs (1000 to 90000).
  std::vector<engine::Ref<engine::Transform>> buyButtons;

 private:
  engine::Routine InitializeRoutine();
  void BuyPack(int index, const std::string& productId);
  void OnConfirmedOrder(const services::Order& order);
  void OnOrderFailed(const services::Order& order);
  void MarkGranted(const std::string& orderId, int coins, const std::string& receipt);
  void SendPackCoins(const std::string& orderId, int coins, const std::string& receipt);

  bool initializing_ = false;
};

// The product of an order: its cart's first item; none without items.
const services::Product* GetOrderProduct(const services::Order& order);

}  // namespace lobby
