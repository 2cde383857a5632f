/*
 * Sells coin packs and an ad removal through the store's controller, and keeps paid coins from
 * being lost or granted twice. A purchase returns as a pending order: its coins are first recorded
 * in the preferences, then added to the local balance, then sent to the server, and the order is
 * confirmed last. Two stored lists carry this across restarts, one of order ids already granted
 * and one of packs the server has not yet decided on, and the second is sent again at start. The
 * ad removal takes another path and reaches the server only once its order is confirmed. Store and
 * server callbacks hold weak handles, so they do nothing after the manager is gone.
 */
#include "lobby/monetisation/iap_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/screens/coin_effects.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/layout_group.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

// Used for both the local balance and the server call in GrantVideoCoins, so the two amounts stay
// equal.
constexpr int kVideoCoins = 100;

void Toast(std::string_view text) {
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(text));
}

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

// There is no default case, so a compiler can warn when a new status is left out; a value outside
// the enumerators falls through to "unknown".
const char* StatusName(services::OrderStatus status) {
  switch (status) {
    case services::OrderStatus::Pending: return "pending";
    case services::OrderStatus::Confirmed: return "confirmed";
    case services::OrderStatus::Failed: return "failed";
  }
  return "unknown";
}

// Gives an empty string when the record is not an object, lacks the field, or holds something
// other than a string there. Stored lists can therefore be read without exceptions, and callers
// treat empty as missing.
std::string TextOf(const nlohmann::json& record, const char* name) {
  const auto it = record.is_object() ? record.find(name) : record.end();
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string ProductIdOf(const services::Order& order) {
  const services::Product* product = GetOrderProduct(order);
  return product ? product->definition.id : std::string("(none)");
}

}  // namespace

// Only the first cart item counts, and an empty cart gives null. The pointer leads into the order
// itself, so it must not be kept after the order is gone.
const services::Product* GetOrderProduct(const services::Order& order) {
  return order.cart.items.empty() ? nullptr : &order.cart.items.front().product;
}

IAPManager* IAPManager::instance = nullptr;

IAPManager::IAPManager()
    : productId1000("chiprow.coins.1000"),
      productId3500("chiprow.coins.3500"),
      productId6500("chiprow.coins.6500"),
      productId14000("chiprow.coins.14000"),
      productId32000("chiprow.coins.32000"),
      productId90000("chiprow.coins.90000"),
      productIdNoAds("chiprow.noads") {}

void IAPManager::Reflect(engine::Reflector& r) {
  r.Field("noAdsObj", noAdsObj);
  r.Field("buyButtons", buyButtons);
}

void IAPManager::Awake() { instance = this; }

// Packs left over from an earlier run go out without waiting for the store, since crediting them
// needs only the server.
void IAPManager::Start() {
  if (!storeController) InitializePurchasing();
  SendUncreditedPacks();
}

// The check keeps a manager destroyed late from clearing the pointer of a newer one whose Awake
// has already run.
void IAPManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Maps a button's method name to its handler. A dry run only answers whether the name is known and
// runs nothing; an unknown name gives false. A new shop button needs a row in this table to be
// reachable by name.
bool IAPManager::CallMethod(std::string_view name, bool dryRun) {
  using Handler = void (IAPManager::*)();
  static const std::pair<std::string_view, Handler> kButtons[] = {
      {"BuyProduct1000", &IAPManager::BuyProduct1000},   {"BuyProduct3500", &IAPManager::BuyProduct3500},
      {"BuyProduct6500", &IAPManager::BuyProduct6500},   {"BuyProduct14000", &IAPManager::BuyProduct14000},
      {"BuyProduct32000", &IAPManager::BuyProduct32000}, {"BuyProduct90000", &IAPManager::BuyProduct90000},
      {"BuyNoAds", &IAPManager::BuyNoAds},               {"WatchVideo100Coins", &IAPManager::WatchVideo100Coins},
  };
  for (const auto& [button, handler] : kButtons) {
    if (button != name) continue;
    if (!dryRun) (this->*handler)();
    return true;
  }
  return false;
}

// ------------------------------------------------------------ initialisation

void IAPManager::InitializePurchasing() {
  // A controller already held means the handlers are set and the connection was begun, so repeated
  // calls change nothing. When the service is unavailable the pointer stays null, and the next
  // purchase or restore tries again.
  if (storeController) return;
  auto* sheet = services::StoreSheet::instance;
  storeController = sheet ? sheet->Controller() : nullptr;
  if (!storeController) {
    util::LogWarning("IAPManager: the purchase service is not available");
    return;
  }
  // The handlers hold a weak handle: the controller may outlive this manager.
  engine::Ref<IAPManager> self(this);
  // The order handlers are in place before the routine connects, so an order reported as soon as
  // the store answers already finds its receiver.
  storeController->OnPurchasePending = [self](const services::Order& order) {
    if (auto* m = self.get()) m->OnPurchasePending(order);
  };
  storeController->OnPurchaseConfirmed = [self](const services::Order& order) {
    if (auto* m = self.get()) m->OnPurchaseConfirmed(order);
  };
  storeController->OnPurchaseFailed = [self](const services::Order& order) {
    if (auto* m = self.get()) m->OnPurchaseFailed(order);
  };
  storeController->OnStoreDisconnected = [self](const std::string& description) {
    if (auto* m = self.get()) m->OnStoreDisconnected(description);
  };
  StartCoroutine(InitializeRoutine());
}

engine::Routine IAPManager::InitializeRoutine() {
  struct Connection {
    bool done = false, connected = false;
    std::string error;
  };
  // Shared between this routine and the store's callback, so an answer that arrives after the
  // routine has ended still writes to live memory.
  auto connection = std::make_shared<Connection>();
  storeController->Connect([connection](bool connected, const std::string& error) {
    connection->done = true;
    connection->connected = connected;
    connection->error = error;
  });
  // Named: the predicate owns the connection (see engine/routine.h).
  auto connected = engine::WaitUntil([connection] { return connection->done; });
  co_await connected;
  if (!connection->connected) {
    // The controller stays: a later purchase reports the store's failure.
    util::LogWarning("IAPManager: the store did not connect: ", connection->error);
    co_return;
  }
  engine::Ref<IAPManager> self(this);
  // Both fetch handlers are set before FetchProducts, so a result delivered during the call itself
  // is not missed.
  storeController->OnProductsFetchFailed = [self](const services::ProductsFetchFailure& failure) {
    if (auto* m = self.get()) m->OnProductsFetchFailed(failure);
  };
  storeController->OnProductsFetched = [self](const std::vector<services::Product>& products) {
    if (auto* m = self.get()) m->OnProductsFetched(products);
  };
  FetchProducts();
}

// Coin packs are consumable and can be bought repeatedly; the ad removal is non-consumable and is
// owned once. An id added here also needs an entry in CoinsOf or its own branch in
// OnPurchasePending, or its order ends in the unknown-product toast.
void IAPManager::FetchProducts() {
  if (!storeController) return;
  using services::ProductType;
  storeController->FetchProducts({
      {productId1000, ProductType::Consumable},
      {productId3500, ProductType::Consumable},
      {productId6500, ProductType::Consumable},
      {productId14000, ProductType::Consumable},
      {productId32000, ProductType::Consumable},
      {productId90000, ProductType::Consumable},
      {productIdNoAds, ProductType::NonConsumable},
  });
}

// ------------------------------------------------------------------- buying

void IAPManager::PurchaseProduct(const std::string& productId) {
  // Without a controller this call only starts the initialisation. The requested product is not
  // remembered, so the player has to press the button again.
  if (!storeController) {
    InitializePurchasing();
    return;
  }
  // The store's dialog takes the app away; that is no time away from a match.
  if (auto* socket = online::WebSocketHandler::instance) socket->isAdShowing = true;
  storeController->PurchaseProduct(productId);
}

// The index is the button's position in buyButtons, which is filled in the scene and must follow
// the order 1000, 3500, 6500, 14000, 32000, 90000, ad removal. A short list or an empty slot only
// leaves the coin effect's start point as it was; the purchase goes ahead.
void IAPManager::BuyPack(int index, const std::string& productId) {
  if (index < static_cast<int>(buyButtons.size())) {
    if (auto* coins = VFX_Coins::Instance; coins && buyButtons[index]) coins->startPoint = buyButtons[index];
  }
  Click();
  PurchaseProduct(productId);
}

void IAPManager::BuyProduct1000() { BuyPack(0, productId1000); }
void IAPManager::BuyProduct3500() { BuyPack(1, productId3500); }
void IAPManager::BuyProduct6500() { BuyPack(2, productId6500); }
void IAPManager::BuyProduct14000() { BuyPack(3, productId14000); }
void IAPManager::BuyProduct32000() { BuyPack(4, productId32000); }
void IAPManager::BuyProduct90000() { BuyPack(5, productId90000); }
void IAPManager::BuyNoAds() { BuyPack(6, productIdNoAds); }

// Only asks for the video; no coins are added here.
void IAPManager::WatchVideo100Coins() {
  Click();
  if (auto* ads = MainAdManager::instance) ads->ShowRewardedVideo(std::string(kShopVideoPlacement));
}

// The one place that ties a product id to its coins: productId6500 gives 6500. Zero means "not a
// coin pack" and is also the answer for the ad removal, which is why OnPurchasePending tests that
// id first.
int IAPManager::CoinsOf(std::string_view productId) const {
  const std::pair<const std::string*, int> packs[] = {
      {&productId1000, 1000},   {&productId3500, 3500},   {&productId6500, 6500},
      {&productId14000, 14000}, {&productId32000, 32000}, {&productId90000, 90000},
  };
  for (const auto& [id, coins] : packs)
    if (*id == productId) return coins;
  return 0;
}

// ------------------------------------------------------------- store events

void IAPManager::OnPurchasePending(const services::Order& order) {
  const services::Product* product = GetOrderProduct(order);
  // Returning here skips the confirmation at the end, so an order whose content is unknown is not
  // closed.
  if (!product) {
    util::LogWarning("IAPManager: pending order ", order.orderId, " has no product; left unconfirmed");
    return;
  }
  const std::string& id = product->definition.id;
  util::LogInfo("IAPManager: order ", order.orderId, " of ", id, " pending");
  if (id == productIdNoAds) {
    Toast(kShopPurchaseToast);
  } else if (const int coins = CoinsOf(id); coins > 0) {
    // The store can report the same order again, for example when the app stopped before
    // confirming it. Such a repeat adds no coins but still goes on to the confirmation.
    if (WasGranted(order.orderId)) {
      util::LogInfo("IAPManager: the coins of order ", order.orderId, " were granted before");
    } else {
      // The record must come before the balance changes. With 2500 coins and the 3500 pack, the
      // order is stored first, the burst then gets 2500 as the old balance and 3500 as the gain,
      // and SetCoins receives 6000. The balance is read once, so both work from the same figure.
      MarkGranted(order.orderId, coins, order.receipt);
      if (auto* data = core::PlayerDataManager::Instance) {
        const int balance = data->GetCoins();
        if (auto* effect = VFX_Coins::Instance) effect->PlayCoinBurst(balance, coins);
        data->SetCoins(balance + coins);
      }
      SendPackCoins(order.orderId, coins, order.receipt);
    }
  } else {
    Toast(kUnknownProductToast);
  }
  // Confirming comes last, when the grant is already on disk. If the app stops just before this
  // line and the order is reported again, WasGranted finds it and only the confirmation is
  // repeated.
  if (storeController) storeController->ConfirmPurchase(order);
}

// The event can carry a failed order too, so the status decides and not the event's name.
void IAPManager::OnPurchaseConfirmed(const services::Order& order) {
  switch (order.status) {
    case services::OrderStatus::Confirmed: OnConfirmedOrder(order); break;
    case services::OrderStatus::Failed: OnOrderFailed(order); break;
    default: util::LogInfo("IAPManager: order ", order.orderId, " reported ", StatusName(order.status)); break;
  }
}

void IAPManager::OnConfirmedOrder(const services::Order& order) {
  const services::Product* product = GetOrderProduct(order);
  util::LogInfo("IAPManager: order ", order.orderId, " of ", ProductIdOf(order), " confirmed");
  // Coin packs stop here because their coins were sent to the server while the order was pending;
  // only the ad removal is reported at this stage.
  if (!product || product->definition.id != productIdNoAds) return;
  if (order.receipt.empty()) {
    util::LogWarning("IAPManager: the confirmed ad removal carries no purchase token");
    return;
  }
  if (auto* api = online::ApiManager::instance) api->PurchaseSuccessApiCall(order.receipt);
}

void IAPManager::OnOrderFailed(const services::Order& order) {
  util::LogWarning("IAPManager: order of ", ProductIdOf(order), " failed: ",
                   services::FailureReasonName(order.failureReason), " (", order.failureDetails, ")");
}

void IAPManager::OnPurchaseFailed(const services::Order& order) { OnOrderFailed(order); }

void IAPManager::OnStoreDisconnected(const std::string& description) {
  util::LogWarning("IAPManager: store disconnected: ", description);
}

void IAPManager::OnProductsFetched(const std::vector<services::Product>& products) {
  util::LogInfo("IAPManager: ", products.size(), " products fetched");
}

void IAPManager::OnProductsFetchFailed(const services::ProductsFetchFailure& failure) {
  util::LogWarning("IAPManager: ", failure.failedProducts.size(), " products failed to fetch: ", failure.reason);
}

// ---------------------------------------------------------- granted orders

bool IAPManager::WasGranted(const std::string& orderId) const {
  // Parsing with exceptions off turns missing or damaged text into a value that is not an array,
  // which counts as nothing granted yet.
  const auto list = nlohmann::json::parse(scene().prefs().GetString(kGrantedOrdersKey), nullptr, false);
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(),
                     [&](const nlohmann::json& id) { return id.is_string() && id.get<std::string>() == orderId; });
}

// Adds the order to both lists without looking for duplicates, so the caller must ask WasGranted
// first. The granted list only grows, while entries of the uncredited list are removed once the
// server has decided.
void IAPManager::MarkGranted(const std::string& orderId, int coins, const std::string& receipt) {
  auto& prefs = scene().prefs();
  auto granted = nlohmann::json::parse(prefs.GetString(kGrantedOrdersKey), nullptr, false);
  if (!granted.is_array()) granted = nlohmann::json::array();
  granted.push_back(orderId);
  prefs.SetString(kGrantedOrdersKey, granted.dump());
  auto uncredited = nlohmann::json::parse(prefs.GetString(kUncreditedPacksKey), nullptr, false);
  if (!uncredited.is_array()) uncredited = nlohmann::json::array();
  uncredited.push_back({{"orderId", orderId}, {"coins", coins}, {"receipt", receipt}});
  prefs.SetString(kUncreditedPacksKey, uncredited.dump());
  // Written through before the coins show: a crash must neither pay twice
  // nor forget a paid pack.
  prefs.Save();
}

// Until the server decides, the pack stays in the uncredited list. With no API manager, or with an
// answer of false, nothing is removed and the next Start sends it again.
void IAPManager::SendPackCoins(const std::string& orderId, int coins, const std::string& receipt) {
  auto* api = online::ApiManager::instance;
  if (!api) return;
  engine::Ref<IAPManager> self(this);
  api->ManagePurchaseCoins(coins, receipt, [self, orderId](bool decided) {
    auto* m = self.get();
    if (!m || !decided) return;
    auto& prefs = m->scene().prefs();
    // The list is read afresh when the answer arrives, because other packs may have been added or
    // removed since the request. Only entries with this order id are dropped.
    auto uncredited = nlohmann::json::parse(prefs.GetString(kUncreditedPacksKey), nullptr, false);
    if (!uncredited.is_array()) return;
    nlohmann::json rest = nlohmann::json::array();
    for (const auto& pack : uncredited)
      if (TextOf(pack, "orderId") != orderId) rest.push_back(pack);
    prefs.SetString(kUncreditedPacksKey, rest.dump());
    prefs.Save();
  });
}

void IAPManager::SendUncreditedPacks() {
  const auto uncredited = nlohmann::json::parse(scene().prefs().GetString(kUncreditedPacksKey), nullptr, false);
  if (!uncredited.is_array()) return;
  // The loop walks its own parsed copy, so an answer that rewrites the stored list meanwhile does
  // not disturb it.
  for (const auto& pack : uncredited) {
    const std::string orderId = TextOf(pack, "orderId");
    const std::string receipt = TextOf(pack, "receipt");
    const auto coins = pack.is_object() ? pack.find("coins") : pack.end();
    // An entry without an id, a receipt or a whole number of coins is passed over but stays
    // stored. The object check above must come first, as a lookup by name makes sense only on an
    // object.
    if (orderId.empty() || receipt.empty() || coins == pack.end() || !coins->is_number_integer()) continue;
    util::LogInfo("IAPManager: the coins of order ", orderId, " go to the server again");
    SendPackCoins(orderId, coins->get<int>(), receipt);
  }
}

// ------------------------------------------------------------------ the rest

void IAPManager::SetNoAdsPurchased(bool purchased) {
  auto* data = core::PlayerDataManager::Instance;
  if (!purchased) {
    if (data) data->SetNoAdsPurchased(0);
    return;
  }
  if (data) data->SetNoAdsPurchased(1);
  auto* offer = noAdsObj.get();
  if (!offer) return;
  offer->SetActive(false);
  if (auto* parent = offer->transform().parent()) {
    if (auto* list = parent->gameObject()->GetComponent<ui::VerticalLayoutGroup>()) list->spacing = kShopSpacingWithoutNoAds;
  }
}

void IAPManager::RestorePurchases() {
  if (!storeController) {
    util::LogWarning("IAPManager: restore asked before the store was initialised");
    InitializePurchasing();
    return;
  }
  engine::Ref<IAPManager> self(this);
  // Catches what the restore call itself throws, which is logged without a toast. A failure the
  // store reports later arrives through the callback and does show one.
  try {
    storeController->RestoreTransactions([self](bool success, const std::string& error) {
      if (auto* m = self.get()) m->OnRestoreFinished(success, error);
    });
  } catch (const std::exception& e) {
    util::LogError("IAPManager: restore failed: ", e.what());
  }
}

void IAPManager::OnRestoreFinished(bool success, const std::string& error) {
  if (!success) {
    util::LogWarning("IAPManager: restore failed: ", error);
    Toast(kRestoreFailedToast);
    return;
  }
  Toast(kShopPurchaseToast);
}

void IAPManager::GrantVideoCoins() {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const int balance = data->GetCoins();
  if (auto* coins = VFX_Coins::Instance) {
    // Clears the start point a pack button may have left behind, so the burst for a video does not
    // begin at that button.
    coins->startPoint = {};
    coins->PlayCoinBurst(balance, kVideoCoins);
  }
  // With a balance of 250 the burst gets 250 and 100, and the stored balance becomes 350. The
  // server is sent the gain of 100, not the new total.
  data->SetCoins(balance + kVideoCoins);
  if (auto* api = online::ApiManager::instance) api->ManageCoins(kVideoCoins, false);
}

}  // namespace lobby
