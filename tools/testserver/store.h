#pragma once
// What the server credits for store purchases. The store signs a receipt for
// every paid order with the store key; a coin pack's coin change and the
// ad-removal report carry it, and nothing is credited unless its signature
// holds, its product is the one claimed and its order was never credited
// before (to anyone: one payment pays once).
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace testserver {

struct StoreProduct {
  std::string_view id;
  long long coins = 0;  // 0: the ad removal
};

// The store's catalogue as the game sells it.
inline constexpr std::string_view kNoAdsProductId = "chiprow.noads";
inline constexpr std::array<StoreProduct, 7> kStoreProducts = {{
    {"chiprow.coins.1000", 1000},
    {"chiprow.coins.3500", 3500},
    {"chiprow.coins.6500", 6500},
    {"chiprow.coins.14000", 14000},
    {"chiprow.coins.32000", 32000},
    {"chiprow.coins.90000", 90000},
    {kNoAdsProductId, 0},
}};
const StoreProduct* FindStoreProduct(std::string_view id);

// The 32 key bytes of the `receiptKey` (64 hex digits) of the store sheet in
// a scene file; throws std::runtime_error when the file or the key is
// missing or malformed.
std::string StoreKeyFromScene(const std::string& sceneFile);
// The same from a file of 64 hex digits (--store-key).
std::string StoreKeyFromFile(const std::string& file);
// The scene file the game ships its store key in.
std::string ShippedStoreScene();

struct StoreReceipt {
  std::string orderId;
  std::string productId;
  long long purchaseTime = 0;
};

// The orders already credited, and the checks before a credit.
class PurchaseLedger {
 public:
  void SetKey(std::string key) { key_ = std::move(key); }
  bool HasKey() const { return !key_.empty(); }

  // The receipt when its signature holds and its payload is whole.
  std::optional<StoreReceipt> Verify(std::string_view receipt) const;
  // Why a coin change of `coins` with this receipt may not be credited to
  // userId, or nothing: then the order counts as credited to userId, and
  // `already` tells whether it was before (a change sent again after its
  // reply was lost: nothing more to add).
  std::optional<std::string> CreditPack(const std::string& userId, long long coins, std::string_view receipt,
                                        bool* already);
  // The same for the ad removal; its order may be reported again by the
  // account it was credited to (a restore), by no other.
  std::optional<std::string> CreditNoAds(const std::string& userId, std::string_view receipt,
                                         std::string* orderId);
  // An order credited before this run (read back from the accounts).
  void Remember(const std::string& orderId, const std::string& userId) { credited_[orderId] = userId; }
  std::optional<std::string> CreditedTo(const std::string& orderId) const;
  void Clear() { credited_.clear(); }

 private:
  std::string key_;
  std::map<std::string, std::string> credited_;  // order id -> user id
};

}  // namespace testserver
