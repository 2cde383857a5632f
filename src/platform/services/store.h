#pragma once
// Desktop stand-in for the platform's in-app purchase service. The store
// controller keeps the service's call shapes (connect, fetch products,
// purchase, confirm, restore, and events for pending, confirmed and failed
// orders and for a lost connection); a purchase or a restore opens the store
// sheet in the window, where the player chooses how it ends. Every paid order
// carries a receipt signed with the scene's store key, which the game server
// checks before it credits anything.
//
// Events are delivered on the main thread in a later frame than the call
// that caused them, as a real store answers, never from inside the call.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace services {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

struct Product {
  ProductDefinition definition;
  std::string title;
  std::string price;
};

struct CartItem {
  Product product;
  int quantity = 1;
};

struct Cart {
  std::vector<CartItem> items;
};

enum class OrderStatus { Pending, Confirmed, Failed };

enum class PurchaseFailureReason {
  None,
  UserCancelled,
  PaymentDeclined,
  StoreDisconnected,
  ProductUnavailable,
  ExistingPurchasePending,
  UnknownOrder,
};
std::string_view FailureReasonName(PurchaseFailureReason reason);

struct Order {
  std::string orderId;
  Cart cart;
  OrderStatus status = OrderStatus::Pending;
  // The store's signed proof of payment, also the order's purchase token;
  // empty on a failed order.
  std::string receipt;
  PurchaseFailureReason failureReason = PurchaseFailureReason::None;
  std::string failureDetails;
};

struct ProductsFetchFailure {
  std::vector<ProductDefinition> failedProducts;
  std::string reason;
};

// ---- receipts

struct Receipt {
  std::string orderId;
  std::string productId;
  long long purchaseTime = 0;  // Unix seconds
};

// 64 hex digits (surrounding white space allowed) as 32 bytes; nothing on
// any other text.
std::optional<std::vector<unsigned char>> StoreKeyFromHex(std::string_view hex);
// base64url(payload JSON) "." base64url(HMAC-SHA256 of the first part).
std::string SignReceipt(const std::vector<unsigned char>& key, const Receipt& receipt);
// The receipt when its signature holds under key and its payload is whole.
std::optional<Receipt> VerifyReceipt(const std::vector<unsigned char>& key, std::string_view text);

class StoreSheet;

// One per store sheet; the game keeps it for the life of the scene.
class StoreController {
 public:
  std::function<void(const Order&)> OnPurchasePending;
  std::function<void(const Order&)> OnPurchaseConfirmed;
  std::function<void(const Order&)> OnPurchaseFailed;
  std::function<void(const std::string& description)> OnStoreDisconnected;
  std::function<void(const std::vector<Product>& products)> OnProductsFetched;
  std::function<void(const ProductsFetchFailure& failure)> OnProductsFetchFailed;

  // Succeeds while the sheet is in the scene and its store key is sound.
  // Orders paid but never confirmed (the game ended before it confirmed
  // them) are delivered as pending again after the connection.
  void Connect(std::function<void(bool connected, const std::string& error)> done);
  bool IsConnected() const { return connected_; }
  // The products the store sells arrive in OnProductsFetched, the others in
  // OnProductsFetchFailed.
  void FetchProducts(const std::vector<ProductDefinition>& products);
  const std::vector<Product>& Products() const { return fetched_; }
  // Opens the sheet; the order ends in OnPurchasePending or OnPurchaseFailed.
  void PurchaseProduct(const std::string& productId);
  // Ends a pending order: OnPurchaseConfirmed with the order confirmed, or
  // with a failed order when the store holds no such pending order.
  void ConfirmPurchase(const Order& order);
  // Opens the sheet; on success the owned non-consumables arrive again in
  // OnPurchaseConfirmed before done hears of it.
  void RestoreTransactions(std::function<void(bool success, const std::string& error)> done);

 private:
  friend class StoreSheet;
  explicit StoreController(StoreSheet& sheet);
  void Post(std::function<void()> event);
  void Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& details);
  const Product* Find(const std::string& productId) const;

  engine::Ref<StoreSheet> sheet_;
  bool connected_ = false;
  std::vector<Product> fetched_;
};

// The sheet in the window and the store's own memory of orders (kept in the
// preference store, so pending and owned orders outlive a restart). One per
// scene; scene files lay it out.
class StoreSheet : public engine::Component {
 public:
  // One product the stand-in store sells.
  struct CatalogueItem {
    std::string productId;
    std::string title;
    std::string price;
    bool consumable = true;
    void Reflect(engine::Reflector& r) {
      r.Field("productId", productId);
      r.Field("title", title);
      r.Field("price", price);
      r.Field("consumable", consumable);
    }
  };
  enum class Mode { Closed, Purchase, Restore };

  static StoreSheet* instance;
  const char* TypeName() const override { return "StoreSheet"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // The controller of this sheet (the purchase service's store controller).
  std::shared_ptr<StoreController> Controller();

  // The player's answers.
  void PayClick();
  void DeclineClick();
  void CancelClick();
  void DisconnectClick();

  // The store's memory: orders paid and not yet confirmed, and the
  // non-consumables owned.
  std::vector<Order> PendingOrders() const;
  std::vector<Order> OwnedOrders() const;

  Mode mode() const { return mode_; }
  bool IsOpen() const { return mode_ != Mode::Closed; }

  engine::Ref<engine::GameObject> sheet;
  engine::Ref<ui::Text> titleText;
  engine::Ref<ui::Text> productText;
  engine::Ref<ui::Text> priceText;
  engine::Ref<ui::Text> payLabel;
  engine::Ref<ui::Text> declineLabel;
  engine::Ref<engine::GameObject> disconnectButton;
  // 64 hex digits; the game server checks receipts with the same key.
  std::string receiptKey;
  std::vector<CatalogueItem> catalogue;
  std::string purchaseTitle = "Store";
  std::string restoreTitle = "Restore purchases";
  std::string restoreText = "Your earlier purchases";
  std::string payPrefix = "Pay ";
  std::string restoreLabel = "Restore";
  std::string declineText = "Decline payment";
  std::string restoreFailText = "Fail to restore";

  // Unix seconds for the receipts; tests replace it.
  static std::function<long long()> clock;

 private:
  friend class StoreController;
  void OpenPurchase(const Product& product);
  void OpenRestore(std::function<void(bool, const std::string&)> done);
  void Close();
  std::vector<Order> LoadOrders(std::string_view key) const;
  void SaveOrders(std::string_view key, const std::vector<Order>& orders);

  std::shared_ptr<StoreController> controller_;
  struct Event {
    long long frame;  // posted during this frame
    std::function<void()> run;
  };
  std::deque<Event> events_;
  Mode mode_ = Mode::Closed;
  Product product_;
  std::function<void(bool, const std::string&)> restoreDone_;
};

}  // namespace services
