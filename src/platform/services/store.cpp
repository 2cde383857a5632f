#include "platform/services/store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/scene.h"
#include "platform/services/sign_in.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace services {

namespace {

// The store's own memory, under keys no game code uses.
constexpr std::string_view kPendingOrdersKey = "store.pendingOrders";
constexpr std::string_view kOwnedOrdersKey = "store.ownedOrders";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-') v = 62;
    else if (c == '_') v = 63;
    if (v < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return out;
}

std::string Mac(const std::vector<unsigned char>& key, std::string_view input) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(input.data()),
       input.size(), mac, &length);
  return std::string(reinterpret_cast<const char*>(mac), length);
}

std::string NewOrderId() {
  unsigned char bytes[8];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id = "order-";
  for (unsigned char b : bytes) {
    id += kDigits[b >> 4];
    id += kDigits[b & 15];
  }
  return id;
}

nlohmann::json OrderRecord(const Order& order) {
  const Product& product = order.cart.items.front().product;
  return {{"orderId", order.orderId},
          {"productId", product.definition.id},
          {"consumable", product.definition.type == ProductType::Consumable},
          {"title", product.title},
          {"price", product.price},
          {"receipt", order.receipt}};
}

std::optional<Order> OrderFromRecord(const nlohmann::json& record) {
  if (!record.is_object()) return std::nullopt;
  const auto text = [&](const char* name) {
    const auto it = record.find(name);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  Order order;
  order.orderId = text("orderId");
  order.receipt = text("receipt");
  Product product;
  product.definition.id = text("productId");
  const auto consumable = record.find("consumable");
  product.definition.type = consumable != record.end() && consumable->is_boolean() && !consumable->get<bool>()
                                ? ProductType::NonConsumable
                                : ProductType::Consumable;
  product.title = text("title");
  product.price = text("price");
  if (order.orderId.empty() || product.definition.id.empty()) return std::nullopt;
  order.cart.items.push_back({product, 1});
  return order;
}

bool SameOrder(const Order& a, const Order& b) { return a.orderId == b.orderId; }

}  // namespace

std::string_view FailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::None: return "None";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::StoreDisconnected: return "StoreDisconnected";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::UnknownOrder: return "UnknownOrder";
  }
  return "Unknown";
}

// ----------------------------------------------------------------- receipts

std::optional<std::vector<unsigned char>> StoreKeyFromHex(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() != 64) return std::nullopt;
  std::vector<unsigned char> key;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return key;
}

std::string SignReceipt(const std::vector<unsigned char>& key, const Receipt& receipt) {
  const nlohmann::json payload = {
      {"orderId", receipt.orderId}, {"productId", receipt.productId}, {"purchaseTime", receipt.purchaseTime}};
  const std::string body =
      Base64UrlEncode(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return body + "." + Base64UrlEncode(Mac(key, body));
}

std::optional<Receipt> VerifyReceipt(const std::vector<unsigned char>& key, std::string_view text) {
  if (key.empty()) return std::nullopt;
  const auto dot = text.find('.');
  if (dot == std::string_view::npos || text.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view body = text.substr(0, dot);
  const auto signature = Base64UrlDecode(text.substr(dot + 1));
  const std::string expected = Mac(key, body);
  if (!signature || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  const auto payloadText = Base64UrlDecode(body);
  if (!payloadText) return std::nullopt;
  const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!payload.is_object()) return std::nullopt;
  const auto orderId = payload.find("orderId");
  const auto productId = payload.find("productId");
  const auto time = payload.find("purchaseTime");
  if (orderId == payload.end() || !orderId->is_string() || productId == payload.end() || !productId->is_string() ||
      time == payload.end() || !time->is_number_integer()) {
    return std::nullopt;
  }
  Receipt receipt{orderId->get<std::string>(), productId->get<std::string>(), time->get<long long>()};
  if (receipt.orderId.empty() || receipt.productId.empty()) return std::nullopt;
  return receipt;
}

// --------------------------------------------------------------- controller

StoreController::StoreController(StoreSheet& sheet) : sheet_(&sheet) {}

void StoreController::Post(std::function<void()> event) {
  if (auto* sheet = sheet_.get()) sheet->events_.push_back({sheet->scene().time().frameCount, std::move(event)});
}

const Product* StoreController::Find(const std::string& productId) const {
  for (const Product& p : fetched_)
    if (p.definition.id == productId) return &p;
  return nullptr;
}

void StoreController::Connect(std::function<void(bool, const std::string&)> done) {
  StoreSheet* sheet = sheet_.get();
  if (!sheet) {
    if (done) done(false, "the store is not available");
    return;
  }
  if (!StoreKeyFromHex(sheet->receiptKey)) {
    util::LogWarning("store stand-in: the store key must be 64 hex digits; the store stays offline");
    Post([done = std::move(done)] {
      if (done) done(false, "the store is not configured");
    });
    return;
  }
  connected_ = true;
  Post([done = std::move(done)] {
    if (done) done(true, std::string());
  });
  for (Order order : sheet->LoadOrders(kPendingOrdersKey)) {
    order.status = OrderStatus::Pending;
    Post([this, order] {
      if (OnPurchasePending) OnPurchasePending(order);
    });
  }
}

void StoreController::FetchProducts(const std::vector<ProductDefinition>& products) {
  StoreSheet* sheet = sheet_.get();
  if (!sheet) return;
  std::vector<Product> found;
  ProductsFetchFailure failure;
  for (const ProductDefinition& definition : products) {
    const StoreSheet::CatalogueItem* item = nullptr;
    for (const auto& candidate : sheet->catalogue)
      if (candidate.productId == definition.id) item = &candidate;
    const bool typeMatches = item && item->consumable == (definition.type == ProductType::Consumable);
    if (!connected_ || !typeMatches) {
      failure.failedProducts.push_back(definition);
      continue;
    }
    found.push_back({definition, item->title, item->price});
  }
  if (!connected_) {
    failure.reason = "the store is not connected";
  } else if (!failure.failedProducts.empty()) {
    failure.reason = "the store does not sell these products";
  }
  for (const Product& p : found) {
    if (!Find(p.definition.id)) fetched_.push_back(p);
  }
  Post([this, found, failure] {
    if (!found.empty() && OnProductsFetched) OnProductsFetched(found);
    if (!failure.failedProducts.empty() && OnProductsFetchFailed) OnProductsFetchFailed(failure);
  });
}

void StoreController::Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& details) {
  Order order;
  order.status = OrderStatus::Failed;
  order.failureReason = reason;
  order.failureDetails = details;
  Product product;
  if (const Product* known = Find(productId)) product = *known;
  product.definition.id = productId;
  order.cart.items.push_back({product, 1});
  Post([this, order] {
    if (OnPurchaseFailed) OnPurchaseFailed(order);
  });
}

void StoreController::PurchaseProduct(const std::string& productId) {
  StoreSheet* sheet = sheet_.get();
  // A lost connection is made again by the next purchase, as the service's
  // own client does.
  if (sheet && !connected_ && StoreKeyFromHex(sheet->receiptKey)) connected_ = true;
  if (!sheet || !connected_) {
    Fail(productId, PurchaseFailureReason::StoreDisconnected, "the store is not connected");
    return;
  }
  const Product* product = Find(productId);
  if (!product) {
    Fail(productId, PurchaseFailureReason::ProductUnavailable, "the store does not sell " + productId);
    return;
  }
  if (sheet->IsOpen()) {
    Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "the store is busy with another request");
    return;
  }
  sheet->OpenPurchase(*product);
}

void StoreController::ConfirmPurchase(const Order& order) {
  // The confirmation completes in a later frame: a game that ends before
  // then finds the order pending again at its next connection.
  Post([this, order] {
    StoreSheet* sheet = sheet_.get();
    if (!sheet) return;
    std::vector<Order> pending = sheet->LoadOrders(kPendingOrdersKey);
    const auto it = std::find_if(pending.begin(), pending.end(), [&](const Order& o) { return SameOrder(o, order); });
    if (it == pending.end()) {
      Order failed = order;
      failed.status = OrderStatus::Failed;
      failed.failureReason = PurchaseFailureReason::UnknownOrder;
      failed.failureDetails = "the store holds no pending order " + order.orderId;
      if (OnPurchaseConfirmed) OnPurchaseConfirmed(failed);
      return;
    }
    Order confirmed = *it;
    confirmed.status = OrderStatus::Confirmed;
    pending.erase(it);
    sheet->SaveOrders(kPendingOrdersKey, pending);
    if (confirmed.cart.items.front().product.definition.type == ProductType::NonConsumable) {
      std::vector<Order> owned = sheet->LoadOrders(kOwnedOrdersKey);
      owned.push_back(confirmed);
      sheet->SaveOrders(kOwnedOrdersKey, owned);
    }
    if (OnPurchaseConfirmed) OnPurchaseConfirmed(confirmed);
  });
}

void StoreController::RestoreTransactions(std::function<void(bool, const std::string&)> done) {
  StoreSheet* sheet = sheet_.get();
  if (!sheet || !connected_ || sheet->IsOpen()) {
    const std::string error = !sheet || !connected_ ? "the store is not connected" : "the store is busy";
    Post([done = std::move(done), error] {
      if (done) done(false, error);
    });
    return;
  }
  sheet->OpenRestore(std::move(done));
}

// -------------------------------------------------------------------- sheet

StoreSheet* StoreSheet::instance = nullptr;

std::function<long long()> StoreSheet::clock = [] {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
};

void StoreSheet::Reflect(engine::Reflector& r) {
  r.Field("sheet", sheet);
  r.Field("titleText", titleText);
  r.Field("productText", productText);
  r.Field("priceText", priceText);
  r.Field("payLabel", payLabel);
  r.Field("declineLabel", declineLabel);
  r.Field("disconnectButton", disconnectButton);
  r.Field("receiptKey", receiptKey);
  r.Field("catalogue", catalogue);
  r.Field("purchaseTitle", purchaseTitle);
  r.Field("restoreTitle", restoreTitle);
  r.Field("restoreText", restoreText);
  r.Field("payPrefix", payPrefix);
  r.Field("restoreLabel", restoreLabel);
  r.Field("declineText", declineText);
  r.Field("restoreFailText", restoreFailText);
}

void StoreSheet::Awake() {
  instance = this;
  controller_.reset(new StoreController(*this));
  if (auto* s = sheet.get()) s->SetActive(false);
}

void StoreSheet::OnDestroy() {
  if (instance == this) instance = nullptr;
  // A controller the game still holds answers nothing from now on.
  if (controller_) controller_->connected_ = false;
  events_.clear();
}

std::shared_ptr<StoreController> StoreSheet::Controller() { return controller_; }

void StoreSheet::Update() {
  // Only what was posted before this frame: an answer to an event arrives
  // in the next one.
  const long long now = scene().time().frameCount;
  while (!events_.empty() && events_.front().frame < now) {
    auto event = std::move(events_.front().run);
    events_.pop_front();
    event();
  }
}

bool StoreSheet::CallMethod(std::string_view name, bool dryRun) {
  using Handler = void (StoreSheet::*)();
  static const std::pair<std::string_view, Handler> kButtons[] = {
      {"PayClick", &StoreSheet::PayClick},
      {"DeclineClick", &StoreSheet::DeclineClick},
      {"CancelClick", &StoreSheet::CancelClick},
      {"DisconnectClick", &StoreSheet::DisconnectClick},
  };
  for (const auto& [button, handler] : kButtons) {
    if (button != name) continue;
    if (!dryRun) (this->*handler)();
    return true;
  }
  return false;
}

void StoreSheet::OpenPurchase(const Product& product) {
  mode_ = Mode::Purchase;
  product_ = product;
  if (auto* t = titleText.get()) t->text = purchaseTitle;
  if (auto* t = productText.get()) t->text = product.title;
  if (auto* t = priceText.get()) t->text = product.price;
  if (auto* t = payLabel.get()) t->text = payPrefix + product.price;
  if (auto* t = declineLabel.get()) t->text = declineText;
  if (auto* b = disconnectButton.get()) b->SetActive(true);
  if (auto* s = sheet.get()) s->SetActive(true);
}

void StoreSheet::OpenRestore(std::function<void(bool, const std::string&)> done) {
  mode_ = Mode::Restore;
  restoreDone_ = std::move(done);
  if (auto* t = titleText.get()) t->text = restoreTitle;
  if (auto* t = productText.get()) t->text = restoreText;
  if (auto* t = priceText.get()) t->text.clear();
  if (auto* t = payLabel.get()) t->text = restoreLabel;
  if (auto* t = declineLabel.get()) t->text = restoreFailText;
  if (auto* b = disconnectButton.get()) b->SetActive(false);
  if (auto* s = sheet.get()) s->SetActive(true);
}

void StoreSheet::Close() {
  mode_ = Mode::Closed;
  if (auto* s = sheet.get()) s->SetActive(false);
}

void StoreSheet::PayClick() {
  if (mode_ == Mode::Restore) {
    Close();
    auto done = std::exchange(restoreDone_, nullptr);
    for (Order order : LoadOrders(kOwnedOrdersKey)) {
      order.status = OrderStatus::Confirmed;
      controller_->Post([c = controller_.get(), order] {
        if (c->OnPurchaseConfirmed) c->OnPurchaseConfirmed(order);
      });
    }
    controller_->Post([done] {
      if (done) done(true, std::string());
    });
    return;
  }
  if (mode_ != Mode::Purchase) return;
  Close();
  const auto key = StoreKeyFromHex(receiptKey);
  const std::string orderId = NewOrderId();
  if (!key || orderId.empty()) {
    controller_->Fail(product_.definition.id, PurchaseFailureReason::StoreDisconnected, "the store cannot sign orders");
    return;
  }
  Order order;
  order.orderId = orderId;
  order.status = OrderStatus::Pending;
  order.cart.items.push_back({product_, 1});
  order.receipt = SignReceipt(*key, {orderId, product_.definition.id, clock()});
  // Kept before the game hears of it: an order paid is the store's to
  // deliver until the game confirms it, whatever happens to the game.
  std::vector<Order> pending = LoadOrders(kPendingOrdersKey);
  pending.push_back(order);
  SaveOrders(kPendingOrdersKey, pending);
  controller_->Post([c = controller_.get(), order] {
    if (c->OnPurchasePending) c->OnPurchasePending(order);
  });
}

void StoreSheet::DeclineClick() {
  if (mode_ == Mode::Restore) {
    Close();
    auto done = std::exchange(restoreDone_, nullptr);
    controller_->Post([done] {
      if (done) done(false, "the store could not restore the purchases");
    });
    return;
  }
  if (mode_ != Mode::Purchase) return;
  Close();
  controller_->Fail(product_.definition.id, PurchaseFailureReason::PaymentDeclined, "the payment was declined");
}

void StoreSheet::CancelClick() {
  if (mode_ == Mode::Restore) {
    Close();
    auto done = std::exchange(restoreDone_, nullptr);
    controller_->Post([done] {
      if (done) done(false, "the restore was cancelled");
    });
    return;
  }
  if (mode_ != Mode::Purchase) return;
  Close();
  controller_->Fail(product_.definition.id, PurchaseFailureReason::UserCancelled, "the player cancelled the purchase");
}

void StoreSheet::DisconnectClick() {
  if (mode_ != Mode::Purchase) return;
  Close();
  controller_->connected_ = false;
  controller_->Fail(product_.definition.id, PurchaseFailureReason::StoreDisconnected,
                    "the connection to the store was lost");
  controller_->Post([c = controller_.get()] {
    if (c->OnStoreDisconnected) c->OnStoreDisconnected("the connection to the store was lost");
  });
}

std::vector<Order> StoreSheet::PendingOrders() const { return LoadOrders(kPendingOrdersKey); }
std::vector<Order> StoreSheet::OwnedOrders() const { return LoadOrders(kOwnedOrdersKey); }

std::vector<Order> StoreSheet::LoadOrders(std::string_view key) const {
  std::vector<Order> orders;
  const auto list = nlohmann::json::parse(scene().prefs().GetString(key), nullptr, false);
  if (!list.is_array()) return orders;
  for (const auto& record : list) {
    if (auto order = OrderFromRecord(record)) orders.push_back(std::move(*order));
  }
  return orders;
}

void StoreSheet::SaveOrders(std::string_view key, const std::vector<Order>& orders) {
  nlohmann::json list = nlohmann::json::array();
  for (const Order& order : orders) list.push_back(OrderRecord(order));
  scene().prefs().SetString(key, list.dump());
  scene().prefs().Save();
}

}  // namespace services
