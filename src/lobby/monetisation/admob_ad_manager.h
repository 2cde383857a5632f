#pragma once
// The layer over the advertising SDK: consent, one start per run, and one
// loaded advertisement of each full-screen format, reloaded after use. SDK
// events reach it on other threads; each is handed to the main thread
// before it touches the game.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/services/ads.h"

namespace lobby {

struct DataAD;

class AdmobAdManager : public engine::Component {
 public:
  const char* TypeName() const override { return "AdmobAdManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("testBannerId", testBannerId);
    r.Field("testInterstitialId", testInterstitialId);
    r.Field("testRewardId", testRewardId);
    r.Field("testAppOpenId", testAppOpenId);
  }
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // Unit ids and app-open from the configuration, then consent.
  void ApplyConfig(const DataAD& data);
  void RequestConsent();
  void InitializeAds();
  // Logs and forgets the stored consent, so it is asked again.
  void ResetConsent();

  virtual void ShowBanner();
  virtual void HideBanner();
  void LoadInterstitial();
  // callback(true) when the advertisement goes up, else callback(false).
  virtual void ShowInterstitial(std::function<void(bool)> callback);
  void LoadRewardVideo();
  virtual void ShowRewarded(const std::string& placement, std::function<void(bool)> callback);
  virtual bool IsRewardedReady(bool reloadWhenNotReady);
  void LoadAppOpenAd();
  void ShowAppOpen();
  // Match start: reload whichever full-screen format has nothing to show.
  void PreloadMissing();

  bool IsInterstitialReady() const { return interstitialAd && interstitialAd->CanShowAd(); }
  bool IsRewardedLoaded() const { return rewardedAd && rewardedAd->CanShowAd(); }
  bool IsAppOpenReady() const { return appOpenAd && appOpenAd->CanShowAd(); }

  // Which unit a load of a format uses: the SDK's test unit in test mode.
  std::string UnitFor(services::AdFormat format) const;

  std::string bannerId;
  std::string intersistialId;
  std::string rewardId;
  std::string appOpenId;
  // The SDK's test units, loaded instead in test mode (scene configuration).
  std::string testBannerId{services::kTestBannerUnit};
  std::string testInterstitialId{services::kTestInterstitialUnit};
  std::string testRewardId{services::kTestRewardedUnit};
  std::string testAppOpenId{services::kTestAppOpenUnit};
  std::unique_ptr<services::BannerView> bannerView;
  std::shared_ptr<services::InterstitialAd> interstitialAd;
  std::shared_ptr<services::RewardedAd> rewardedAd;
  std::shared_ptr<services::AppOpenAd> appOpenAd;
  bool appOpenEnabled = false;
  bool adsInitialized = false;
  bool interstitialLoading = false;
  bool rewardedLoading = false;
  bool skipNextResume = true;

 private:
  // The advertising flag the sign-in dialogs set lives on the front.
  bool ShowingAd() const;
  void SetShowingAd(bool on);
  void SetAdShowingOnSocket();
  // Hands work to this component's main-thread queue, from any thread; the
  // work runs in its Update, so nothing reaches a component already gone.
  std::function<void(std::function<void()>)> Poster() const;
  // fn on the main thread, in the order the events were raised.
  std::function<void()> OnMain(std::function<void()> fn);
  void OnConsentInfoUpdated(const services::AdError* error);
  void LoadConsentForm();
  void OnConsentFormLoaded(std::shared_ptr<services::ConsentForm> form, const services::AdError* error);
  void ScheduleInitialLoads();
  void DisableBannerAfterTime();
  void OnInterstitialClosed();
  void OnReward(const services::AdReward& reward);
  void StartInterstitialReload();
  void StartRewardedReload();
  engine::Routine ReloadRoutine(bool interstitial);

  std::shared_ptr<net::MainThreadDispatcher> mainThread_ = std::make_shared<net::MainThreadDispatcher>();
  // Which show a reward belongs to: one rewarded video pays at most once.
  long long rewardedShow_ = 0;
  long long rewardedPaid_ = 0;
  std::function<void(bool)> rewardedCallback_;
};

}  // namespace lobby
