// Purchases through the store sheet reach tools/testserver for real: the
// shipped scene's account state sends each pack's coins with its receipt and
// the ad removal's token, and the server's answer decides what the player
// keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/feedback/commen_popup.h"
#include "core/feedback/notification_handler.h"
#include "lobby/iap_world.h"
#include "../../tools/testserver/protocol.h"
#include "online/rest/api_manager.h"
#include "support/identity_tokens.h"
#include "support/testserver_process.h"

namespace {

using iaptest::Answer;

// Runs the game against a server process of its own. Start is called by the test and not by SetUp,
// because the test chooses the key. The server comes up first, since the game needs its address,
// and both sides begin at 500 coins so that their balances can be compared.
class ServerPurchases : public ::testing::Test {
 protected:
  // The server checks receipts with the key the scene's store signs with,
  // or with another one.
  void Start(bool sameKey) {
    std::vector<std::string> args;
    // Receipts signed by the scene's store then fail the server's check.
    if (!sameKey) args = {"--store-key", testsupport::TestSigninKey().file};
    server = std::make_unique<testsupport::TestServerProcess>(args);
    guest = server->CreateGuest();
    server->Control("account", {{"userId", guest.userId}, {"coins", 500}});
    wiring::RuntimeOptions options;
    options.serverUrl = server->BaseUrl();
    std::vector<std::string> errors;
    game = std::make_unique<wiring::GameRuntime>();
    ASSERT_TRUE(game->Start(options, errors)) << (errors.empty() ? "" : errors.front());
    data = core::PlayerDataManager::Instance;
    iap = lobby::IAPManager::instance;
    vfx = lobby::VFX_Coins::Instance;
    ASSERT_TRUE(data && iap && vfx);
    // The guest is signed in by hand before the first frame, so the purchase requests go out in
    // the guest's name.
    data->SetAccessToken(guest.token);
    data->userDetailData.id = guest.userId;
    data->SetCoins(500);
    game->Advance(0.1f);
    ASSERT_TRUE(iap->storeController && iap->storeController->IsConnected());
  }

  // Asks the server directly, so the answer does not depend on what the game shows.
  nlohmann::json ServerAccount() const {
    return nlohmann::json::parse(server->Post("/api/user", "{}", guest.token).body).at("data").at(0);
  }
  // The server's reply crosses a real connection, so the game must keep ticking while the test
  // waits.
  bool Pump(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [this] { game->Tick(1.0f / 60); });
  }
  void Buy(const std::string& button) {
    iaptest::OpenShop(*game);
    ASSERT_TRUE(game->TapPath(button));
    Answer(*game, "Pay");
  }
  std::string Toast() const {
    auto* toasts = core::NotificationHandler::Instance;
    return toasts && toasts->isShowing() ? toasts->text->text : "";
  }

  std::unique_ptr<testsupport::TestServerProcess> server;
  testsupport::Guest guest;
  std::unique_ptr<wiring::GameRuntime> game;
  core::PlayerDataManager* data = nullptr;
  lobby::IAPManager* iap = nullptr;
  lobby::VFX_Coins* vfx = nullptr;
};

TEST_F(ServerPurchases, TheFourteenThousandPackIsCreditedOnTheServerWithItsReceipt) {
  Start(true);
  Buy(iaptest::PackButton(3));
  game->Tick(1.0f / 60);
  EXPECT_EQ(vfx->finalCoins - vfx->addedCoins, 500);
  EXPECT_EQ(vfx->addedCoins, 14000);
  // A single frame has passed since Pay, so this balance does not wait for the server's answer.
  EXPECT_EQ(data->GetCoins(), 14500) << "the balance shows the pack at once";
  ASSERT_TRUE(Pump([&] { return ServerAccount().at("coins").get<int>() == 14500; })) << ServerAccount().at("coins");
  // More frames after the credit show that the server's answer does not add the pack a second
  // time.
  game->Advance(0.2f);
  EXPECT_EQ(data->GetCoins(), 14500);
  EXPECT_TRUE(services::StoreSheet::instance->PendingOrders().empty());
}

TEST_F(ServerPurchases, AReceiptTheServerRefusesCreditsNothing) {
  Start(false);
  Buy(iaptest::PackButton(5));
  game->Tick(1.0f / 60);
  // The pack is granted before the server has judged it: 500 + 90,000 = 90,500, until the refusal
  // brings back 500.
  EXPECT_EQ(data->GetCoins(), 90500);
  ASSERT_TRUE(Pump([&] { return data->GetCoins() == 500; })) << "the server's balance replaces the coins shown";
  EXPECT_EQ(ServerAccount().at("coins").get<int>(), 500);
  EXPECT_EQ(Toast(), online::kPurchaseRefusedToast);
  // A refused pack must not return later through another send or grant.
  game->Advance(3.0f);
  EXPECT_EQ(data->GetCoins(), 500);
}

TEST_F(ServerPurchases, TheAdRemovalOfferGoesOnlyWithTheServersSuccess) {
  for (bool sameKey : {false, true}) {
    SCOPED_TRACE(sameKey ? "accepted" : "refused");
    Start(sameKey);
    auto* offer = iap->noAdsObj.get();
    ASSERT_NE(offer, nullptr);
    Buy(iaptest::NoAdsButton());
    game->Tick(1.0f / 60);
    EXPECT_EQ(Toast(), lobby::kShopPurchaseToast);
    EXPECT_TRUE(offer->activeSelf());
    const std::string path(testserver::protocol::DefaultPath("noAdsPurchaseUrl"));
    // A refusal changes nothing on the account that could be waited for, so the wait is for the
    // request itself to arrive; the half second after it lets the reply be handled.
    ASSERT_TRUE(Pump([&] { return server->Control("requests").at("counts").value(path, 0) > 0; }));
    game->Advance(0.5f);
    EXPECT_EQ(ServerAccount().at("adspurchased").get<bool>(), sameKey);
    EXPECT_EQ(offer->activeSelf(), !sameKey);
    EXPECT_EQ(data->GetNoAdsPurchased(), sameKey ? 1 : 0);
    auto* popup = core::CommenPopup::Instance;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->IsServerNoticeOpen(), sameKey) << "the purchase-done popup";
    // The game must go before the next Start, which replaces the server before it replaces the
    // game.
    game.reset();
  }
}

}  // namespace
