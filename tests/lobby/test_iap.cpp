// The shop on the shipped scene with the store sheet in the window, and a
// recording account state in place of the server link: what a pack, the ad
// removal, an unknown product, a restore and the free video grant and send.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/feedback/notification_handler.h"
#include "lobby/iap_world.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/layout_group.h"

namespace {

using iaptest::Answer;
using services::OrderStatus;

// One ManagePurchaseCoins call as the recording account state saw it. The pending count is taken
// inside the call, so a test can tell afterwards whether the credit left before or after the store
// confirmed the order.
struct PackCredit {
  int coins;
  std::string receipt;
  size_t pendingInStore;  // orders the store still held unconfirmed at the credit
  // Kept uncalled until a test plays the server: decided(false) leaves the credit open, so the
  // next start sends it again, and decided(true) closes it.
  std::function<void(bool)> decided;
};

// Records what the shop would send instead of sending it. No reply ever comes from here by itself,
// so whatever waits for the server stays as it was until a test acts.
class Api : public online::ApiManager {
 public:
  void ManageCoins(int change, bool refresh) override { coinChanges.push_back({change, refresh}); }
  void ManagePurchaseCoins(int change, const std::string& receipt, std::function<void(bool)> done) override {
    // The store sheet is asked at the moment of the call, as a later look could find the order
    // already confirmed. The callback is moved into the record and not run.
    credits.push_back({change, receipt, services::StoreSheet::instance->PendingOrders().size(), std::move(done)});
  }
  void PurchaseSuccessApiCall(const std::string& transactionId) override { noAdsTokens.push_back(transactionId); }
  void CheckVersion(bool) override {}
  std::vector<std::pair<int, bool>> coinChanges;
  std::vector<PackCredit> credits;
  std::vector<std::string> noAdsTokens;
};

class Ads : public lobby::MainAdManager {
 public:
  void ShowRewardedVideo(const std::string& placement) override { videos.push_back(placement); }
  std::vector<std::string> videos;
};

// Destroys the scene's own manager together with its game object and adds the recording one on a
// new object. The accessor is cleared first, so it does not hold the old pointer while that
// happens. Nothing here sets it again; the caller gets the new component as the return value.
template <typename Fake, typename Real>
Fake* Replace(engine::Scene& scene, Real*& accessor) {
  if (Real* real = std::exchange(accessor, nullptr)) scene.Destroy(real->gameObject());
  // The type name is read from a temporary, so a recording class must be default constructible.
  engine::GameObject* go = scene.CreateObject(std::string("Fake") + Fake{}.TypeName());
  return go->AddComponent<Fake>();
}

// Runs the real shop, store sheet and player data, with the account state and the video ads
// recorded. The raw pointers belong to the running game: they dangle after game.reset(), and a
// test that restarts must call Boot before it uses them again.
class Shop : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }

  // Starts the shipped scene; with frames, lets the store connect first.
  void Boot(const std::string& dataDir = {}, bool connect = true) {
    wiring::RuntimeOptions options;
    options.dataDir = dataDir;
    // On a second Boot this assignment destroys the previous runtime before the new one starts, so
    // the instances read below come from the new scene.
    game = std::make_unique<wiring::GameRuntime>();
    std::vector<std::string> errors;
    ASSERT_TRUE(game->Start(options, errors)) << (errors.empty() ? "" : errors.front());
    // Swapped after the start but before the first frame, so a credit that a restart sends again
    // already lands in the recorder.
    api = Replace<Api>(game->scene(), online::ApiManager::instance);
    ads = Replace<Ads>(game->scene(), lobby::MainAdManager::instance);
    iap = lobby::IAPManager::instance;
    sheet = services::StoreSheet::instance;
    data = core::PlayerDataManager::Instance;
    vfx = lobby::VFX_Coins::Instance;
    ASSERT_TRUE(iap && sheet && data && vfx);
    // Leaving here means that no frame has run: the controller is still null and no confirmation
    // is being watched.
    if (!connect) return;
    game->Advance(0.1f);
    ASSERT_TRUE(iap->storeController && iap->storeController->IsConnected());
    // Six coin packs and the ad removal make seven.
    ASSERT_EQ(iap->storeController->Products().size(), 7u) << "every product of the shop is sold by the store";
    // Orders seen in an earlier boot are dropped before the watch is attached to the new
    // controller; otherwise a restart would count them again.
    confirmations = {};
    confirmations.Attach(*iap->storeController);
  }

  // Gives the text of the toast on screen, or an empty string without a handler or a showing
  // toast, so comparing with "" checks that the player was told nothing.
  std::string Toast() const {
    auto* toasts = core::NotificationHandler::Instance;
    if (!toasts || !toasts->isShowing()) return "";
    return toasts->text->text;
  }

  // Taps a shop button by its scene path. The purchase then waits until Answer presses a button of
  // the store sheet. A failed assertion ends just this helper, not the calling test.
  void Buy(const std::string& button) {
    iaptest::OpenShop(*game);
    ASSERT_TRUE(game->TapPath(button)) << button;
  }

  std::unique_ptr<wiring::GameRuntime> game;
  Api* api = nullptr;
  Ads* ads = nullptr;
  lobby::IAPManager* iap = nullptr;
  services::StoreSheet* sheet = nullptr;
  core::PlayerDataManager* data = nullptr;
  lobby::VFX_Coins* vfx = nullptr;
  iaptest::ConfirmWatch confirmations;
};

// Follows one order through its stages: the tap opens the sheet, one frame after Pay the pending
// order grants 14,000 coins, and 0.1 seconds more bring the confirmation. The balance goes from
// 500 to 14,500 at the grant and must not move again at the confirmation.
TEST_F(Shop, TheFourteenThousandPackAtFiveHundredBurstsStoresAndSendsBeforeTheStoreConfirms) {
  data->SetCoins(500);
  Buy(iaptest::PackButton(3));
  ASSERT_TRUE(sheet->IsOpen());
  EXPECT_EQ(sheet->productText->text, "14,000 Coins");
  EXPECT_EQ(sheet->payLabel->text, "Pay $9.99");
  EXPECT_TRUE(online::WebSocketHandler::instance->isAdShowing) << "the store's dialog is no time away";
  EXPECT_EQ(vfx->startPoint.get(), &game->scene().FindByPath(iaptest::PackButton(3))->transform());
  EXPECT_TRUE(api->credits.empty());

  Answer(*game, "Pay");
  game->Advance(1.0f / 60);
  ASSERT_EQ(api->credits.size(), 1u);
  EXPECT_EQ(api->credits[0].coins, 14000);
  EXPECT_EQ(api->credits[0].pendingInStore, 1u) << "coins go out before the order is confirmed";
  const auto receipt = services::VerifyReceipt(iaptest::StoreKey(), api->credits[0].receipt);
  ASSERT_TRUE(receipt) << "the coin change carries the store's signed receipt";
  EXPECT_EQ(receipt->productId, iap->productId14000);
  // The burst counts up to finalCoins, so taking off the added coins gives the balance it starts
  // from: 14,500 - 14,000 = 500.
  EXPECT_EQ(vfx->finalCoins - vfx->addedCoins, 500);
  EXPECT_EQ(vfx->addedCoins, 14000);
  EXPECT_EQ(data->GetCoins(), 14500);
  EXPECT_TRUE(api->coinChanges.empty()) << "a pack's coins are sent only with their receipt";

  game->Advance(0.1f);
  ASSERT_EQ(confirmations.orders.size(), 1u);
  EXPECT_EQ(confirmations.orders[0].status, OrderStatus::Confirmed);
  EXPECT_EQ(confirmations.orders[0].orderId, receipt->orderId);
  EXPECT_TRUE(sheet->PendingOrders().empty());
  EXPECT_EQ(data->GetCoins(), 14500);
}

// The packs are bought one after another in the same run, so the credits pile up in tap order and
// credit i belongs to button i.
TEST_F(Shop, EveryPackButtonBuysItsOwnPack) {
  const int coins[] = {1000, 3500, 6500, 14000, 32000, 90000};
  for (int i = 0; i < 6; ++i) {
    Buy(iaptest::PackButton(i));
    Answer(*game, "Pay");
    game->Advance(0.1f);
  }
  ASSERT_EQ(api->credits.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(api->credits[i].coins, coins[i]);
    const auto receipt = services::VerifyReceipt(iaptest::StoreKey(), api->credits[i].receipt);
    ASSERT_TRUE(receipt);
    // The signed product is checked as well as the amount: button 4 must send 32,000 coins with a
    // receipt whose product is also worth 32,000. A right amount with another pack's receipt would
    // fail here.
    EXPECT_EQ(iap->CoinsOf(receipt->productId), coins[i]);
  }
}

TEST_F(Shop, AnOrderOfAProductTheShopDoesNotSellIsConfirmedWithoutCoins) {
  // A product the store still sells but the game no longer knows.
  sheet->catalogue.push_back({"chiprow.coins.legacy", "Old Pack", "$1.99", true});
  // The controller has to know the product before it can be bought, and the frames after this let
  // the fetch finish. No shop button exists for it, so the purchase below goes straight to the
  // controller.
  iap->storeController->FetchProducts({{"chiprow.coins.legacy", services::ProductType::Consumable}});
  game->Advance(0.1f);
  data->SetCoins(700);
  iap->storeController->PurchaseProduct("chiprow.coins.legacy");
  Answer(*game, "Pay");
  game->Advance(1.0f / 60);
  EXPECT_EQ(Toast(), lobby::kUnknownProductToast);
  game->Advance(0.1f);
  ASSERT_EQ(confirmations.orders.size(), 1u);
  // Confirming without a grant closes the order; left pending, it would be delivered again at the
  // next start.
  EXPECT_EQ(confirmations.orders[0].status, OrderStatus::Confirmed);
  EXPECT_EQ(data->GetCoins(), 700);
  EXPECT_TRUE(api->credits.empty());
  EXPECT_TRUE(api->coinChanges.empty());
}

// The pending handler is called directly with an empty cart. There is no first item to look up, so
// it must neither grant, confirm nor show a toast.
TEST_F(Shop, AnOrderWithoutItemsStaysUnconfirmed) {
  services::Order order;
  order.orderId = "order-empty";
  iap->OnPurchasePending(order);
  game->Advance(0.1f);
  EXPECT_TRUE(confirmations.orders.empty());
  EXPECT_EQ(Toast(), "");
}

// The toast and the token belong to different stages: one frame after Pay the order is pending and
// the toast shows, and the token follows with the confirmation within the next 0.1 seconds.
TEST_F(Shop, TheAdRemovalThanksAtPendingAndReportsItsTokenOnlyOnceConfirmed) {
  auto* offer = iap->noAdsObj.get();
  ASSERT_NE(offer, nullptr);
  Buy(iaptest::NoAdsButton());
  EXPECT_EQ(sheet->productText->text, "Remove Ads");
  Answer(*game, "Pay");
  game->Advance(1.0f / 60);
  EXPECT_EQ(Toast(), lobby::kShopPurchaseToast);
  EXPECT_TRUE(api->noAdsTokens.empty()) << "the token goes out with the confirmed order";
  game->Advance(0.1f);
  ASSERT_EQ(api->noAdsTokens.size(), 1u);
  const auto receipt = services::VerifyReceipt(iaptest::StoreKey(), api->noAdsTokens[0]);
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->productId, iap->productIdNoAds);
  EXPECT_TRUE(api->credits.empty());
  EXPECT_TRUE(offer->activeSelf()) << "only the server's reply removes the offer";
  // The ad removal stays owned after its confirmation, which is what lets a later restore find it.
  EXPECT_EQ(sheet->OwnedOrders().size(), 1u);
}

// The order of the three calls matters. Clearing first shows that false alone leaves the layout
// untouched, setting then hides the offer and widens the list, and clearing last shows that the
// flag goes back to 0 while the layout does not.
TEST_F(Shop, SettingNoAdsHidesTheOfferAndSpreadsTheListWhileClearingOnlyClearsTheFlag) {
  auto* offer = iap->noAdsObj.get();
  ASSERT_NE(offer, nullptr);
  auto* list = offer->transform().parent()->gameObject()->GetComponent<ui::VerticalLayoutGroup>();
  ASSERT_NE(list, nullptr);
  const float spacing = list->spacing;
  iap->SetNoAdsPurchased(false);
  EXPECT_EQ(data->GetNoAdsPurchased(), 0);
  EXPECT_TRUE(offer->activeSelf());
  EXPECT_EQ(list->spacing, spacing);
  iap->SetNoAdsPurchased(true);
  EXPECT_EQ(data->GetNoAdsPurchased(), 1);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_EQ(list->spacing, lobby::kShopSpacingWithoutNoAds);
  iap->SetNoAdsPurchased(false);
  EXPECT_EQ(data->GetNoAdsPurchased(), 0);
  EXPECT_FALSE(offer->activeSelf()) << "the offer stays gone for the rest of the run";
}

// A button of the store sheet and the reason the failed order must carry after it is pressed.
struct FailedAnswer {
  const char* button;
  services::PurchaseFailureReason reason;
};

class ShopAnswers : public Shop, public ::testing::WithParamInterface<FailedAnswer> {};

TEST_P(ShopAnswers, AFailedPurchaseChangesNoCoinsAndShowsNothing) {
  std::vector<services::Order> failed;
  std::vector<std::string> disconnects;
  auto& store = *iap->storeController;
  // The capture copies the game's handler before the assignment replaces it, so the failure is
  // recorded and still reaches the game. Capturing the member by reference would make the wrapper
  // call itself.
  store.OnPurchaseFailed = [&, forward = store.OnPurchaseFailed](const services::Order& o) {
    failed.push_back(o);
    forward(o);
  };
  store.OnStoreDisconnected = [&](const std::string& d) { disconnects.push_back(d); };
  data->SetCoins(900);
  Buy(iaptest::PackButton(0));
  Answer(*game, GetParam().button);
  game->Advance(0.1f);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].failureReason, GetParam().reason);
  EXPECT_EQ(failed[0].cart.items.at(0).product.definition.id, iap->productId1000);
  // A lost connection reports both a failed order and one disconnect; declining and cancelling
  // report the failed order alone.
  EXPECT_EQ(disconnects.size(), GetParam().reason == services::PurchaseFailureReason::StoreDisconnected ? 1u : 0u);
  EXPECT_EQ(data->GetCoins(), 900);
  EXPECT_TRUE(api->credits.empty());
  EXPECT_EQ(Toast(), "");
  EXPECT_TRUE(sheet->PendingOrders().empty());

  // The next tap buys again, after a lost connection too.
  Buy(iaptest::PackButton(0));
  Answer(*game, "Pay");
  game->Advance(0.1f);
  ASSERT_EQ(api->credits.size(), 1u);
  // The failed try left 900 coins, so the 1,000 pack bought now gives 1,900.
  EXPECT_EQ(data->GetCoins(), 1900);
}

// The button text becomes the end of the test name, so it must be unique in this list and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Outcomes, ShopAnswers,
                         ::testing::Values(FailedAnswer{"Decline", services::PurchaseFailureReason::PaymentDeclined},
                                           FailedAnswer{"Cancel", services::PurchaseFailureReason::UserCancelled},
                                           FailedAnswer{"Disconnect",
                                                        services::PurchaseFailureReason::StoreDisconnected}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(Shop, APurchaseTappedBeforeTheControllerExistsOnlyInitialises) {
  // SetUp has already connected a store, so the scene is started again without frames to get back
  // to a null controller.
  Boot({}, false);
  ASSERT_FALSE(iap->storeController);
  iap->BuyProduct1000();
  EXPECT_TRUE(iap->storeController) << "the tap starts the initialisation";
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_FALSE(online::WebSocketHandler::instance->isAdShowing);
  // Time enough for the store to connect. A tap that had been queued would open the sheet now.
  game->Advance(0.2f);
  EXPECT_FALSE(sheet->IsOpen()) << "the tap bought nothing";
  EXPECT_TRUE(iap->storeController->IsConnected());
  Buy(iaptest::PackButton(0));
  EXPECT_TRUE(sheet->IsOpen()) << "a later tap buys";
}

TEST_F(Shop, ThePackOfAPendingOrderIsGrantedOncePerOrderAcrossARestart) {
  // The process id keeps test runs side by side out of each other's saved data.
  const std::string dir = (std::filesystem::temp_directory_path() / ("chiprow_iap_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  // Restarts at two points of the same purchase. Both must end at 2,000 + 3,500 = 5,500 coins: in
  // the first case the saved grant stops a second one, in the second the order delivered again
  // makes the first.
  for (bool grantedBeforeRestart : {true, false}) {
    SCOPED_TRACE(grantedBeforeRestart ? "granted, not confirmed" : "paid, not yet granted");
    Boot(dir);
    data->SetCoins(2000);
    Buy(iaptest::PackButton(1));
    Answer(*game, "Pay");
    if (grantedBeforeRestart) game->Tick(1.0f / 60);  // granted; the confirmation is still under way
    ASSERT_EQ(api->credits.size(), grantedBeforeRestart ? 1u : 0u);
    ASSERT_EQ(sheet->PendingOrders().size(), 1u);
    const std::string orderId = sheet->PendingOrders()[0].orderId;
    // The first run has to be gone before the next begins, so that only what it saved in the
    // directory carries over.
    game.reset();

    Boot(dir);
    game->Advance(0.1f);
    EXPECT_EQ(data->GetCoins(), 5500) << "3500 coins, once";
    // Granted before: only its undecided credit goes out again, with the same
    // receipt, which the server credits once.
    ASSERT_EQ(api->credits.size(), 1u);
    EXPECT_EQ(services::VerifyReceipt(iaptest::StoreKey(), api->credits[0].receipt)->orderId, orderId);
    EXPECT_TRUE(sheet->PendingOrders().empty()) << "the order delivered again is confirmed";
    EXPECT_TRUE(iap->WasGranted(orderId));
    game.reset();
    std::filesystem::remove_all(dir);
  }
}

TEST_F(Shop, APackTheServerNeverDecidedOnIsSentAgainAtEachStartUntilItIs) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("chiprow_iap_send_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  Boot(dir);
  data->SetCoins(100);
  Buy(iaptest::PackButton(0));
  Answer(*game, "Pay");
  game->Advance(0.1f);
  ASSERT_EQ(api->credits.size(), 1u);
  const std::string receipt = api->credits[0].receipt;
  // The coins are already granted and the order confirmed; only the server's decision on the
  // credit is still missing.
  api->credits[0].decided(false);  // no connection
  game.reset();

  // The first start must send the credit again and gets its decision, the second must then send
  // nothing. The balance stays at 100 + 1,000 = 1,100 in both.
  for (bool decide : {true, false}) {
    Boot(dir);
    EXPECT_EQ(data->GetCoins(), 1100) << "granted once, shown as granted";
    ASSERT_EQ(api->credits.size(), decide ? 1u : 0u) << "sent again only while undecided";
    if (decide) {
      EXPECT_EQ(api->credits[0].coins, 1000);
      EXPECT_EQ(api->credits[0].receipt, receipt);
      api->credits[0].decided(true);
    }
    game.reset();
  }
  std::filesystem::remove_all(dir);
}

// The toast is a view that does not own its text, so it must refer to a constant that outlives the
// tests.
struct RestoreCase {
  const char* button;
  std::string_view toast;
};

class ShopRestore : public Shop, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(ShopRestore, TheToastTellsHowTheRestoreEnded) {
  auto* ui = lobby::UiManager::instance;
  ui->CallMethod("HomeSettingClick");
  game->Advance(0.3f);
  ASSERT_TRUE(game->TapPath("/SettingsCanvas/SettingsScreen/Frame/Panel/Restore"));
  // A restore uses the same sheet as a purchase; the mode tells which of the two the buttons
  // answer.
  ASSERT_EQ(sheet->mode(), services::StoreSheet::Mode::Restore);
  Answer(*game, GetParam().button);
  game->Advance(0.1f);
  EXPECT_EQ(Toast(), GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ShopRestore,
                         ::testing::Values(RestoreCase{"Pay", lobby::kShopPurchaseToast},
                                           RestoreCase{"Decline", lobby::kRestoreFailedToast},
                                           RestoreCase{"Cancel", lobby::kRestoreFailedToast}),
                         [](const auto& info) { return std::string(info.param.button); });

// The restore sends the token of the first purchase once more, which gives the server another
// chance to record it, and no pack credit comes with it.
TEST_F(Shop, ARestoreReportsTheOwnedAdRemovalAgain) {
  Buy(iaptest::NoAdsButton());
  Answer(*game, "Pay");
  game->Advance(0.1f);
  ASSERT_EQ(api->noAdsTokens.size(), 1u);
  iap->RestorePurchases();
  Answer(*game, "Pay");
  game->Advance(0.1f);
  ASSERT_EQ(api->noAdsTokens.size(), 2u);
  EXPECT_EQ(api->noAdsTokens[1], api->noAdsTokens[0]);
  EXPECT_TRUE(api->credits.empty());
}

TEST_F(Shop, TheFreeVideoAddsExactlyOneHundredFromTheDefaultPoint) {
  // Without this the start point could be null from the beginning, and the check that the video
  // clears it would prove nothing.
  Buy(iaptest::PackButton(2));  // leaves the burst's start point on a pack
  Answer(*game, "Cancel");
  ASSERT_TRUE(vfx->startPoint);
  data->SetCoins(1234);
  ASSERT_TRUE(game->TapPath(std::string(iaptest::kShopList) + "/Video"));
  ASSERT_EQ(ads->videos.size(), 1u);
  EXPECT_EQ(ads->videos[0], "shopVideoCoins") << "the placement the advertising front pays the shop's coins for";
  EXPECT_EQ(data->GetCoins(), 1234) << "nothing before the video is watched";

  // The recording ads manager plays no video, so the reward is granted by hand.
  iap->GrantVideoCoins();
  EXPECT_FALSE(vfx->startPoint);
  EXPECT_EQ(vfx->finalCoins - vfx->addedCoins, 1234);
  EXPECT_EQ(vfx->addedCoins, 100);
  EXPECT_EQ(data->GetCoins(), 1334);
  ASSERT_EQ(api->coinChanges.size(), 1u);
  // The video has no receipt, so its coins take the plain coin change, with false for refresh.
  EXPECT_EQ(api->coinChanges[0], std::make_pair(100, false));
}

}  // namespace
