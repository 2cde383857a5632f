// The shop page and the store sheet on the shipped scene, drawn offscreen at
// every window shape: their texts are checked in the draw list, and the
// frames are written to /tmp/chiprow_<screen>_<shape>.png for a look.
#include <gtest/gtest.h>

#include <string>

#include "lobby/monetisation/iap_manager.h"
#include "platform/services/store.h"
#include "screen_shots.h"

namespace {

constexpr const char* kShopList = "/LobbyCanvas/Home/Pages/Content/0/Stack/List";

class ShopScreens : public render_test::ScreenShots {
 protected:
  void SetUp() override {
    ScreenShots::SetUp();
    if (HasFatalFailure()) return;
    game.Advance(0.3f);
    ui->footerScript->GoToPanel(0);
    game.Advance(0.6f);
  }
};

TEST_P(ShopScreens, TheShopShowsTheSixPacksTheAdRemovalAndTheVideo) {
  ExpectTexts({"Shop", "Remove Ads", "$3.99", "1,000", "3,500", "6,500", "14,000", "32,000", "90,000", "$0.99",
               "$49.99", "Popular", "Best value", "Watch for 100"});
  Shoot("shop");
  lobby::IAPManager::instance->SetNoAdsPurchased(true);
  game.Advance(0.1f);
  ExpectTexts({"1,000", "90,000", "Watch for 100"});
  Shoot("shop_no_ads");
}

TEST_P(ShopScreens, TheStoreSheetAsksHowAPurchaseOrARestoreEnds) {
  ASSERT_TRUE(game.TapPath(std::string(kShopList) + "/Packs/Pack3/Buy"));
  game.Advance(0.1f);
  ExpectTexts({"Store", "14,000 Coins", "$9.99", "Pay $9.99", "Decline payment", "Lose connection", "Cancel"});
  Shoot("store_sheet");
  services::StoreSheet::instance->CancelClick();
  game.Advance(0.1f);

  lobby::IAPManager::instance->RestorePurchases();
  game.Advance(0.1f);
  ExpectTexts({"Restore purchases", "Restore", "Fail to restore", "Cancel"});
  Shoot("store_restore");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) { return render_test::ShapeName(info.param.first, info.param.second); });

}  // namespace
