// The advertising front and its SDK layer against the desktop SDK stand-in:
// which network shows what, consent and start, the rewarded video's pay-out,
// the banner's late hide, the reload watch and the app-open rules.
#include <gtest/gtest.h>

#include "ads_world.h"
#include "online/startup/blocking_screens.h"
#include "platform/services/open_address.h"

namespace {

using adstest::AdsWorld;
using services::AdFormat;
using services::AdStage;

// Priorities 1 and 3 allow everything, while 2, 0 and 9 do not even start the SDK. Priority 4 is
// the split case: a rewarded video is reported ready, yet asking for it shows nothing.
TEST(AdPriority, DecidesWhatShowsWithAndWithoutNoAds) {
  const struct {
    int priority;
    bool sdkStarted, bannerAndInterstitial, rewarded, rewardedReady;
  } cases[] = {
      {1, true, true, true, true},    {2, false, false, false, false}, {3, true, true, true, true},
      {4, true, false, false, true},  {0, false, false, false, false}, {9, false, false, false, false},
  };
  for (const auto& c : cases) {
    for (const bool noAds : {false, true}) {
      SCOPED_TRACE("priority " + std::to_string(c.priority) + (noAds ? " with no-ads" : ""));
      AdsWorld world;
      // Set before the start, so the purchase already applies when the configuration arrives.
      world.data->SetNoAdsPurchased(noAds ? 1 : 0);
      world.StartWith(AdsWorld::Config(c.priority));
      EXPECT_EQ(services::MobileAds::IsInitialized(), c.sdkStarted);
      // The expected value does not depend on noAds, unlike the banner and interstitial checks
      // below.
      EXPECT_EQ(world.front->IsRewardedVideoReady(), c.rewardedReady);

      world.front->ShowBanner();
      world.Seconds(0.5);
      EXPECT_EQ(world.stage->IsBannerVisible(), c.bannerAndInterstitial && !noAds);

      world.front->ShowInterstitial();
      world.Frames(2);
      EXPECT_EQ(world.ShowsFullScreen(AdFormat::Interstitial), c.bannerAndInterstitial && !noAds);
      // Clears the interstitial away so that the rewarded check below sees only its own video.
      if (world.stage->Showing()) world.Watch(1.1);

      // No-ads never blocks a rewarded video.
      world.front->ShowRewardedVideo(std::string(lobby::kWheelVideoPlacement));
      world.Frames(2);
      EXPECT_EQ(world.ShowsFullScreen(AdFormat::Rewarded), c.rewarded);
      if (c.rewarded) {
        world.Watch(1.1);
        // The order is part of the check: the reward is paid first and the challenge is reported
        // after it.
        EXPECT_EQ(world.log, (adstest::Log{"SpinWheelManager.ResetFreeSpin", "BonusHunter"}));
      } else {
        EXPECT_TRUE(world.log.empty());
      }
    }
  }
}

TEST(AdConsent, TheSdkStartsOnlyAfterAnAnswerAndOncePerRun) {
  AdsWorld world;
  world.rest->text = AdsWorld::Config(1);
  // Done by hand instead of with StartWith, which would agree to the form at once.
  world.front->FetchAdConfig();
  world.Seconds(2);
  ASSERT_TRUE(world.stage->IsConsentFormShowing());
  EXPECT_FALSE(services::MobileAds::IsInitialized());
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::Interstitial), 0);
  // Declining starts the SDK just as agreeing does; what it waits for is an answer, not a yes.
  world.stage->ConsentDeclineClick();
  world.Seconds(2);
  EXPECT_TRUE(services::MobileAds::IsInitialized());
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::Interstitial), 1);
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::Rewarded), 1);
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::AppOpen), 1);
  // The SDK's test units in test mode.
  EXPECT_EQ(world.admob->interstitialAd->unitId(), services::kTestInterstitialUnit);

  // A second configuration asks again but starts nothing twice.
  world.front->FetchAdConfig();
  world.Seconds(2);
  EXPECT_FALSE(world.stage->IsConsentFormShowing()) << "the answer is kept";
  // The count is still the 1 from the first start, which shows that the second configuration
  // loaded nothing again.
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::Interstitial), 1);

  // Settings' reset asks again with the next configuration.
  world.front->ResetConsent();
  world.front->FetchAdConfig();
  world.Seconds(1);
  EXPECT_TRUE(world.stage->IsConsentFormShowing());
}

TEST(AdConsent, AFailedConsentUpdateStartsNothing) {
  AdsWorld world;
  // Has to follow the creation of the world, whose constructor resets the stage.
  AdStage::settings.consentUpdateError = "no consent service";
  world.StartWith(AdsWorld::Config(1));
  EXPECT_FALSE(world.stage->IsConsentFormShowing());
  EXPECT_FALSE(services::MobileAds::IsInitialized());
}

TEST(RewardedVideo, PaysOnlyWhenWatchedToItsEndAndOnlyOnce) {
  AdsWorld world;
  world.StartWith(AdsWorld::Config(1));

  world.front->ShowRewardedVideo(std::string(lobby::kWheelVideoPlacement));
  world.Frames(1);
  ASSERT_TRUE(world.ShowsFullScreen(AdFormat::Rewarded));
  // The scene's time scale is 0 during the video, yet the ticks run by Watch still bring it to its
  // end.
  EXPECT_EQ(world.TimeScale(), 0.0f);
  EXPECT_TRUE(world.socket->isAdShowing) << "the pause the video causes is not time away";
  // Thirty ticks of a one-second video, so it closes before the reward is earned.
  world.Watch(0.5);
  EXPECT_EQ(world.stage->Showing(), nullptr);
  EXPECT_EQ(world.TimeScale(), 1.0f);
  EXPECT_TRUE(world.log.empty()) << "an early close pays nothing";

  // The closed video is gone; asking again reloads one.
  world.front->ShowRewardedVideo(std::string(lobby::kWheelVideoPlacement));
  EXPECT_EQ(world.toasts->text->text, lobby::kNoVideoToast);
  // The refused request above also started a load; two seconds are enough for it to finish.
  world.Seconds(2);
  world.front->ShowRewardedVideo(std::string(lobby::kWheelVideoPlacement));
  world.Frames(1);
  ASSERT_TRUE(world.ShowsFullScreen(AdFormat::Rewarded));
  // The cast is valid because the format was just asserted to be Rewarded.
  auto* video = static_cast<services::RewardedAd*>(world.stage->Showing());
  // Runs 66 ticks, past the one-second mark, so the video has earned its reward once before the
  // call below reports it again.
  world.Seconds(1.1);
  // An SDK that reports the reward twice for one video.
  video->EarnReward();
  // Closes without further play. The log must then hold a single reward and a single challenge
  // report.
  world.Watch(0);
  EXPECT_EQ(world.log, (adstest::Log{"SpinWheelManager.ResetFreeSpin", "BonusHunter"}));
  EXPECT_EQ(world.TimeScale(), 1.0f);
}

TEST(RewardedVideo, NoneReadyShowsTheToastOrTellsTheCallback) {
  AdsWorld world;
  // Set before the start, so the very first rewarded load fails and none is ever ready.
  AdStage::settings.loadError = "no fill";
  world.StartWith(AdsWorld::Config(1));
  world.front->ShowRewardedVideo(std::string(lobby::kWheelVideoPlacement));
  EXPECT_EQ(world.toasts->text->text, lobby::kNoVideoToast);

  world.toasts->text->text.clear();
  // Starts as true, so a false afterwards proves that the callback ran and was told no.
  bool answer = true;
  world.admob->ShowRewarded("wheel", [&answer](bool shown) { answer = shown; });
  EXPECT_FALSE(answer);
  EXPECT_TRUE(world.toasts->text->text.empty()) << "a callback takes the place of the toast";
}

TEST(RewardedVideo, EachPlacementPaysItsRewardThenReportsTheChallenge) {
  const struct {
    std::string_view placement;
    const char* reward;
  } cases[] = {
      {lobby::kWheelVideoPlacement, "SpinWheelManager.ResetFreeSpin"},
      {lobby::kFreeCoinsPlacement, "UiManager.GrantHomeVideoCoins"},
      {lobby::kWinVideoPlacement, "UiManager.GrantWinVideoBonus"},
      {lobby::kDailyRewardVideoPlacement, "DailyRewardManager.ClaimAfterVideo"},
      {lobby::kChallengeVideoPlacement, "ClaimDoubleReward"},
      {lobby::kShopVideoPlacement, "IAPManager.GrantVideoCoins"},
  };
  AdsWorld world;
  // The challenge placement pays through this item, so without it that row of the table would have
  // nothing to claim.
  world.data->currentDailyRewardItem = world.row;
  world.StartWith(AdsWorld::Config(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.placement));
    // One world serves all the placements, so the log is emptied to compare each pair on its own.
    world.log.clear();
    // The previous round used up its video; this gives the next one time to load.
    world.Seconds(2);
    world.front->ShowRewardedVideo(std::string(c.placement));
    world.Frames(1);
    ASSERT_TRUE(world.ShowsFullScreen(AdFormat::Rewarded));
    world.Watch(1.1);
    EXPECT_EQ(world.log, (adstest::Log{c.reward, "BonusHunter"}));
  }
}

TEST(Banner, HiddenWhileLoadingIsHiddenAfterItsLoad) {
  for (const bool hideWhileLoading : {false, true}) {
    SCOPED_TRACE(hideWhileLoading ? "hidden while loading" : "kept");
    AdsWorld world;
    world.StartWith(AdsWorld::Config(1));
    world.front->ShowBanner();
    if (hideWhileLoading) world.front->HideBanner();
    world.Seconds(0.32);
    // Confirms the load is over, so an invisible banner below is due to the hide and not to a load
    // still running.
    ASSERT_TRUE(world.admob->bannerView && world.admob->bannerView->IsLoaded());
    world.Seconds(0.15);
    EXPECT_EQ(world.stage->IsBannerVisible(), !hideWhileLoading);
    // A later show overrides the remembered hide, so the banner must appear in both rounds.
    world.front->ShowBanner();
    world.Seconds(0.15);
    EXPECT_TRUE(world.stage->IsBannerVisible()) << "shown again after the hide";
  }
}

TEST(ReloadRoutine, OneLoadWatchedForItsBudget) {
  AdsWorld world;
  AdStage::settings.loadError = "no fill";
  world.StartWith(AdsWorld::Config(1));
  // The start has already asked for loads, so the test compares with this count and not with a
  // fixed number.
  const int before = AdStage::LoadsAsked(AdFormat::Interstitial);
  world.front->ShowInterstitial();
  world.Seconds(0.6);
  EXPECT_TRUE(world.admob->interstitialLoading);
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::Interstitial), before + 1);
  // A second request while one watches starts no second load.
  world.front->ShowInterstitial();
  world.Seconds(6.4);
  // 0.6 s and 6.4 s make 420 ticks, or 7 s, and the watch still runs. After 1.2 s more, at 8.2 s,
  // it must have ended.
  EXPECT_TRUE(world.admob->interstitialLoading);
  world.Seconds(1.2);
  EXPECT_FALSE(world.admob->interstitialLoading);
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::Interstitial), before + 1) << "a failed load is not retried";

  // A load that succeeds ends the watch early.
  AdStage::settings.loadError.clear();
  world.front->ShowInterstitial();
  // Well short of the 7 s for which the failed load was still being watched, so the flag can only
  // be down because the load succeeded.
  world.Seconds(2.5);
  EXPECT_FALSE(world.admob->interstitialLoading);
  EXPECT_TRUE(world.admob->IsInterstitialReady());
}

TEST(AppOpen, ShowsOnResumeExceptWhereTheGameSuppressesIt) {
  // Each row's before step puts the world into one state after the first resume, and shows tells
  // whether the second resume may bring up the ad.
  const struct {
    const char* name;
    std::function<void(AdsWorld&)> before;
    bool shows;
  } cases[] = {
      {"an ordinary resume", [](AdsWorld&) {}, true},
      {"after our own interstitial",
       [](AdsWorld& w) {
         w.front->ShowInterstitial();
         w.Watch(1.1);
       },
       false},
      {"after a sign-in dialog", [](AdsWorld& w) { w.front->isShowingAd = true; }, false},
      {"while a match is played", [](AdsWorld& w) { w.match->Status = core::GameStatus::PLAYING; }, false},
      {"with no-ads", [](AdsWorld& w) { w.data->SetNoAdsPurchased(1); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld world;
    world.StartWith(AdsWorld::Config(1));
    // Without a loaded ad, every row that expects nothing to show would pass for the wrong reason.
    ASSERT_TRUE(world.admob->IsAppOpenReady());
    world.Resume();
    world.Frames(1);
    EXPECT_EQ(world.stage->Showing(), nullptr) << "never on the first resume";
    c.before(world);
    world.Resume();
    world.Frames(1);
    EXPECT_EQ(world.ShowsFullScreen(AdFormat::AppOpen), c.shows);
    // Goes on only when the reason for holding back has passed. A match in play or a no-ads
    // purchase still applies on the next resume, so those rows end here.
    if (!c.shows && !world.front->isShowingAd && world.match->Status != core::GameStatus::PLAYING &&
        world.data->GetNoAdsPurchased() == 0) {
      world.Resume();
      world.Frames(1);
      EXPECT_TRUE(world.ShowsFullScreen(AdFormat::AppOpen)) << "the next ordinary resume shows it";
    }
  }
}

TEST(AppOpen, ClosedOneIsReplacedAndTheTimeScaleIsLeftAlone) {
  AdsWorld world;
  world.StartWith(AdsWorld::Config(4));
  world.Resume();
  // Two resumes are needed because the first one never shows an ad.
  world.Resume();
  world.Frames(1);
  ASSERT_TRUE(world.ShowsFullScreen(AdFormat::AppOpen)) << "priority 4 still shows app-open advertisements";
  // Unlike a rewarded video, this format leaves the game's time running.
  EXPECT_EQ(world.TimeScale(), 1.0f);
  EXPECT_TRUE(world.front->isShowingAd);
  world.Watch(1.1);
  EXPECT_FALSE(world.front->isShowingAd);
  world.Seconds(1);
  EXPECT_TRUE(world.admob->IsAppOpenReady());
  // One load came from the start and the other replaced the closed ad.
  EXPECT_EQ(AdStage::LoadsAsked(AdFormat::AppOpen), 2);
}

TEST(AdConfig, ReadsTolerantlyAndAMalformedDocumentKeepsTheLastOne) {
  AdsWorld world;
  world.StartWith(AdsWorld::Config(3));
  ASSERT_EQ(world.front->adPriority, 3);
  EXPECT_EQ(world.rest->urls.back(), "http://server/ads/config");
  // Covers text that breaks off as well as valid JSON that is not an object. In each case the
  // earlier priority, unit and test flag must survive.
  for (const char* broken : {"{", "[1,2]", "null", "\"text\"", "{\"adPriority\":"}) {
    SCOPED_TRACE(broken);
    world.front->ApplyFetchedConfig(broken);
    EXPECT_EQ(world.front->adPriority, 3);
    EXPECT_EQ(world.front->_adData.banner_Admob, "unit/banner");
    EXPECT_TRUE(world.front->isTest);
  }
  // Nulls and mistyped members keep their values, unknown ones are skipped.
  world.front->ApplyFetchedConfig(
      R"({"adPriority":null,"banner_Admob":5,"isTestMode":"no","extra":{"a":1},"interstitial_Admob":"unit/other"})");
  // The null priority leaves 3 in place, the number 5 does not replace the banner unit, and the
  // text "no" does not switch test mode off.
  EXPECT_EQ(world.front->adPriority, 3);
  EXPECT_EQ(world.front->_adData.banner_Admob, "unit/banner");
  EXPECT_TRUE(world.front->isTest);
  // The one well-formed member is still applied and passed on to the SDK layer, so a bad neighbour
  // does not discard the whole document.
  EXPECT_EQ(world.admob->intersistialId, "unit/other");
}

TEST(AdConfig, AFailedFetchLeavesAdvertisingOffUntilAMatchFetchesAgain) {
  AdsWorld world;
  world.rest->ok = false;
  world.StartWith(AdsWorld::Config(1));
  EXPECT_FALSE(world.front->isInternetConnected);
  world.front->ShowRewardedVideo(std::string(lobby::kWheelVideoPlacement));
  // The request is dropped before its placement is stored, so no later video could pay for it.
  EXPECT_TRUE(world.front->currentRewardPlacement.empty());
  EXPECT_TRUE(world.toasts->text->text.empty()) << "no network: no toast either";

  world.rest->ok = true;
  world.front->PrepareAdsForMatch();
  world.Frames(2);
  EXPECT_TRUE(world.front->isInternetConnected);
  // One address is from the failed start and one from PrepareAdsForMatch, which fetched again
  // because the network had been marked as missing.
  EXPECT_EQ(world.rest->urls.size(), 2u);
}

TEST(AdConfig, AnAppRemovedConfigurationOpensThePopupWithOnlyAnHttpsStore) {
  for (const auto& [address, opens] : {std::pair{"https://store.example/new", true},
                                      std::pair{"http://store.example/new", false}}) {
    SCOPED_TRACE(address);
    AdsWorld world;
    engine::GameObject* templateGo = world.scene->CreateObject("RemovedTemplate");
    templateGo->AddComponent<online::AppRemovedPopUp>();
    // The template is switched off, while the copy placed in the container must come up active, as
    // checked below.
    templateGo->SetActive(false);
    engine::GameObject* container = world.scene->CreateObject("Container");
    world.front->appRemovedTemplate = templateGo;
    world.front->appRemovedUiContainer = container;
    // Priority 2 keeps the SDK from starting, so the popup is shown to work without any
    // advertising.
    world.StartWith(R"({"adPriority":2,"isAppRemoved":true,"newStoreUrl":")" + std::string(address) + "\"}");
    ASSERT_EQ(container->transform().childCount(), 1);
    engine::GameObject* popup = container->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(popup->activeInHierarchy());
    auto* removed = popup->GetComponent<online::AppRemovedPopUp>();
    ASSERT_NE(removed, nullptr);
    // The address is kept as received in both rounds; the difference appears only when the button
    // is pressed.
    EXPECT_EQ(removed->appUrl, address);
    // The opener is shared by the whole process, so addresses from an earlier round or test must
    // go before the count.
    services::AddressOpener::Device().Clear();
    removed->DownloadNowClick();
    EXPECT_EQ(services::AddressOpener::Device().opened().size(), opens ? 1u : 0u);
  }
}

}  // namespace
