// The advertising stand-in's panels on the shipped scene, drawn offscreen at
// every window shape over the home screen: the consent form, the banner, an
// interstitial and a rewarded video before and after its end. Texts are
// checked in the draw list; frames go to /tmp/chiprow_ad_*_<shape>.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/camera_grid_fit.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene.h"
#include "platform/services/ads.h"
#include "screen_shots.h"

namespace {

// Adds the advertising stage to the running game. Its state is static and would carry over between
// tests, so it is reset on both sides of each one.
class AdScreens : public render_test::ScreenShots {
 protected:
  void SetUp() override {
    // Comes before the game starts, so that the game doesn't start on ad state from an earlier
    // test.
    services::AdStage::ResetState();
    ScreenShots::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // lines below would run on a game that didn't start.
    if (HasFatalFailure()) return;
    stage = services::AdStage::instance;
    ASSERT_NE(stage, nullptr);
    game.Advance(0.3f);
  }
  void TearDown() override {
    ScreenShots::TearDown();
    services::AdStage::ResetState();
  }
  services::AdStage* stage = nullptr;
};

TEST_P(AdScreens, TheConsentFormAsksWithTwoAnswers) {
  std::shared_ptr<services::ConsentForm> form;
  // The form is handed over through a callback, so the game is advanced before the pointer is
  // checked.
  services::ConsentForm::Load([&form](std::shared_ptr<services::ConsentForm> f, const services::AdError*) { form = f; });
  game.Advance(0.1f);
  ASSERT_TRUE(form);
  bool dismissed = false;
  form->Show([&dismissed](const services::AdError*) { dismissed = true; });
  game.Advance(0.2f);
  ExpectTexts({"Your privacy", "Consent", "Do not consent"});
  Shoot("ad_consent");
  ASSERT_TRUE(game.TapPath("/AdPanels/ConsentForm/Panel/Buttons/AgreeButton"));
  EXPECT_TRUE(dismissed);
}

TEST_P(AdScreens, TheBannerSitsAtTheBottomOverTheHomeScreen) {
  services::BannerView banner(std::string(services::kTestBannerUnit));
  banner.LoadAd();
  game.Advance(0.5f);
  ASSERT_TRUE(stage->IsBannerVisible());
  // ExpectTexts compares whole strings, so the two spaces after "ad" matter.
  ExpectTexts({"AD", "Test ad  " + std::string(services::kTestBannerUnit)});
  Shoot("ad_banner");
  banner.Hide();
  game.Advance(0.1f);
  EXPECT_FALSE(stage->IsBannerVisible());
}

// The lowest edge of any drawn text, in window pixels.
float LowestTextEdge(const render::DrawList& list, const std::string& text) {
  // Window y grows downwards, so the lowest edge is the largest value: cy 900 with height 40 gives
  // 920. Text that isn't drawn gives -1, and of several matches the lowest counts.
  float lowest = -1;
  for (const auto& c : list.commands)
    if (c.kind == render::DrawKind::Text && c.text == text) lowest = std::max(lowest, c.cy + std::abs(c.h) / 2);
  return lowest;
}

TEST_P(AdScreens, TheGameIsLaidOutAboveAShowingBannerAndTakesTheWholeWindowBackAfter) {
  engine::Scene& scene = game.scene();
  // ExpectTexts also builds the list that LowestTextEdge reads, so it must run again after each
  // change to the screen. It also proves the text is there, since a -1 would pass the "at most
  // strip" check below.
  ExpectTexts({"Home"});
  const float footerBefore = LowestTextEdge(list, "Home");
  services::BannerView banner(std::string(services::kTestBannerUnit));
  banner.LoadAd();
  game.Advance(0.5f);
  ASSERT_TRUE(stage->IsBannerVisible());
  ASSERT_GT(scene.bottomInset, 0);
  // The height left above the banner is also the y at which the banner's strip begins.
  const float strip = static_cast<float>(scene.ViewHeight());
  ExpectTexts({"Home", "Test ad  " + std::string(services::kTestBannerUnit)});
  // Shows that the footer really moved: its old edge lies inside the area the banner now takes.
  EXPECT_GT(footerBefore, strip) << "without a banner the footer runs to the bottom";
  EXPECT_LE(LowestTextEdge(list, "Home"), strip) << "the footer sits above the banner";
  EXPECT_GT(LowestTextEdge(list, "Test ad  " + std::string(services::kTestBannerUnit)), strip) << "the banner in its strip";

  // A match started under the banner fits its board above the strip.
  ui->HomePracticeCardClick();
  game.Advance(4.0f);
  auto* fit = core::CameraGridFit::Instance;
  ASSERT_NE(fit, nullptr);
  ASSERT_TRUE(fit->bottomPointCard && fit->topPointCard);
  const engine::Camera* camera = scene.mainCamera();
  ASSERT_NE(camera, nullptr);
  // The board's end points are world positions, so the camera converts them to window pixels
  // before they can be compared with the strip.
  const float boardBottom = camera->WorldToScreenPoint(fit->bottomPointCard->position()).y;
  const float boardTop = camera->WorldToScreenPoint(fit->topPointCard->position()).y;
  EXPECT_LE(boardBottom, strip);
  EXPECT_GE(boardTop, 0);
  ExpectTexts({"Your hand"});
  Shoot("ad_banner_match");

  banner.Hide();
  game.Advance(0.1f);
  // Hiding the banner must give back the whole height, with no inset left over.
  EXPECT_EQ(scene.bottomInset, 0);
  EXPECT_EQ(scene.ViewHeight(), scene.screenHeight);
}

TEST_P(AdScreens, AnInterstitialOffersItsCloseButtonOnlyAfterItsTime) {
  auto ad = std::make_shared<services::InterstitialAd>(std::string(services::kTestInterstitialUnit));
  bool closed = false;
  // Set before Show so that the handler is in place for the whole life of the ad.
  ad->OnAdFullScreenContentClosed = [&closed] { closed = true; };
  ad->Show();
  game.Advance(0.5f);
  ExpectTexts({"Advertisement", "You can close this in 3 s", "Learn more"});
  Shoot("ad_interstitial");
  // Half a second in, the countdown still reads 3 s and the tap must find nothing. After 3.5 s in
  // total the same path can be tapped.
  EXPECT_FALSE(game.TapPath("/AdPanels/FullScreen/CloseButton")) << "no close button yet";
  game.Advance(3.0f);
  ExpectTexts({"Close", "Thanks for watching"});
  ASSERT_TRUE(game.TapPath("/AdPanels/FullScreen/CloseButton"));
  EXPECT_TRUE(closed);
}

TEST_P(AdScreens, ARewardedVideoCountsDownToItsReward) {
  auto ad = std::make_shared<services::RewardedAd>(std::string(services::kTestRewardedUnit));
  bool rewarded = false;
  ad->Show([&rewarded](const services::AdReward&) { rewarded = true; });
  game.Advance(1.0f);
  ExpectTexts({"Rewarded video", "Reward in 4 s", "Skip"});
  Shoot("ad_rewarded");
  // Brings the total to 5.5 s. The reward arrives because the video ran out; no button is tapped.
  game.Advance(4.5f);
  EXPECT_TRUE(rewarded);
  ExpectTexts({"Reward earned!", "Close"});
  Shoot("ad_rewarded_done");
}

TEST_P(AdScreens, AConfigurationThatRemovesTheAppCoversTheGameWithTheStorePopup) {
  auto* ads = lobby::MainAdManager::instance;
  ASSERT_NE(ads, nullptr);
  // Passes the configuration text straight to the manager, so the test needs no download.
  ads->ApplyFetchedConfig(R"({"adPriority":2,"isAppRemoved":true,"newStoreUrl":"https://store.example/new"})");
  game.Advance(0.3f);
  ExpectTexts({"New Store Page", "Download"});
  Shoot("ad_app_removed");
}

// Two portrait sizes of the same 9:16 shape, one landscape and one square. The generator names
// each run by its size, such as 540x960, because gtest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Shapes, AdScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) { return render_test::ShapeName(info.param.first, info.param.second); });

}  // namespace
