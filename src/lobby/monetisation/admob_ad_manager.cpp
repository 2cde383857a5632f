/*
 * Runs AdMob advertising from consent to display. ApplyConfig stores the unit ids and starts a
 * chain of consent update, optional form and SDK start, which schedules the first loads. SDK
 * callbacks that change state are posted to a queue that Update drains, so the ad pointers and
 * flags are changed on the main thread. Showing an interstitial or a rewarded video stops the game
 * clock until the ad closes or fails. One reload routine serves both of these formats, while
 * app-open ads have their own loading cycle and are offered when the application resumes.
 */
#include "lobby/monetisation/admob_ad_manager.h"

#include <optional>
#include <utility>

#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

// False while there is no player data, so ads count as allowed until the data says they were
// bought off.
bool NoAds() {
  const auto* data = core::PlayerDataManager::Instance;
  return data && data->GetNoAdsPurchased() == 1;
}

void SetTimeScale(engine::Scene& scene, float scale) { scene.time().timeScale = scale; }

}  // namespace

// Posted SDK callbacks run here, once per frame. If this component stops updating, loads and
// rewards stay in the queue.
void AdmobAdManager::Update() { mainThread_->Drain(); }

// Gives SDK callbacks a way onto the main thread. The queue is held weakly, so a callback that
// arrives after the queue is gone is dropped instead of running with a dangling this.
std::function<void(std::function<void()>)> AdmobAdManager::Poster() const {
  return [queue = std::weak_ptr<net::MainThreadDispatcher>(mainThread_)](std::function<void()> fn) {
    if (auto live = queue.lock()) live->Post(std::move(fn));
  };
}

// Wraps a function without arguments for use as an SDK callback. It posts a copy of fn each time,
// so the wrapper can fire more than once.
std::function<void()> AdmobAdManager::OnMain(std::function<void()> fn) {
  return [post = Poster(), fn = std::move(fn)] { post(fn); };
}

bool AdmobAdManager::ShowingAd() const {
  const auto* front = MainAdManager::instance;
  return front && front->isShowingAd;
}

void AdmobAdManager::SetShowingAd(bool on) {
  if (auto* front = MainAdManager::instance) front->isShowingAd = on;
}

// The flag is only raised in this class, never lowered.
void AdmobAdManager::SetAdShowingOnSocket() {
  if (auto* socket = online::WebSocketHandler::instance) socket->isAdShowing = true;
}

// The test flag is read at each load, so a change affects the next ad and not one already loaded.
// Without a MainAdManager the live ids are used.
std::string AdmobAdManager::UnitFor(services::AdFormat format) const {
  const auto* front = MainAdManager::instance;
  const bool test = front && front->isTest;
  switch (format) {
    case services::AdFormat::Banner: return test ? testBannerId : bannerId;
    case services::AdFormat::Interstitial: return test ? testInterstitialId : intersistialId;
    case services::AdFormat::Rewarded: return test ? testRewardId : rewardId;
    case services::AdFormat::AppOpen: return test ? testAppOpenId : appOpenId;
  }
  return {};
}

// ------------------------------------------------------- consent and start

void AdmobAdManager::ApplyConfig(const DataAD& data) {
  // The ids and the app-open switch are stored before consent is asked for, because the loads at
  // the end of that chain read them. A later call replaces the ids for future loads, but
  // InitializeAds does not start the SDK a second time.
  bannerId = data.banner_Admob;
  intersistialId = data.interstitial_Admob;
  rewardId = data.rewardedVideo_Admob;
  appOpenId = data.appOpen_Admob;
  appOpenEnabled = data.isAppOpenEnable;
  RequestConsent();
}

void AdmobAdManager::RequestConsent() {
  util::LogInfo("ads: asking for consent");
  services::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  services::ConsentInformation::Update(parameters, [this, post = Poster()](const services::AdError* error) {
    if (error) {
      // The posted function runs later, when the SDK's error pointer may no longer be valid, so it
      // carries a copy.
      services::AdError copy = *error;
      post([this, copy] { OnConsentInfoUpdated(&copy); });
    } else {
      post([this] { OnConsentInfoUpdated(nullptr); });
    }
  });
}

// Second step of the chain. An error ends it here without starting the SDK; with no form to show,
// the SDK starts directly.
void AdmobAdManager::OnConsentInfoUpdated(const services::AdError* error) {
  if (error) {
    util::LogError("ads: consent information failed: ", error->message);
    return;
  }
  util::LogInfo("ads: consent information updated");
  if (services::ConsentInformation::IsConsentFormAvailable()) {
    LoadConsentForm();
  } else {
    util::LogInfo("ads: no consent form");
    InitializeAds();
  }
}

void AdmobAdManager::LoadConsentForm() {
  services::ConsentForm::Load([this, post = Poster()](std::shared_ptr<services::ConsentForm> form, const services::AdError* error) {
    // An optional keeps the difference between no error and an error once the pointer is gone, and
    // is turned back into a pointer on the main thread.
    std::optional<services::AdError> copy;
    if (error) copy = *error;
    post([this, form, copy] { OnConsentFormLoaded(form, copy ? &*copy : nullptr); });
  });
}

void AdmobAdManager::OnConsentFormLoaded(std::shared_ptr<services::ConsentForm> form, const services::AdError* error) {
  if (error || !form) {
    util::LogError("ads: consent form failed to load: ", error ? error->message : "no form");
    return;
  }
  // The form is shown only while consent is still required. The SDK starts after it is dismissed,
  // even if the dismissal reported an error, which is just logged.
  if (services::ConsentInformation::Status() == services::ConsentStatus::Required) {
    form->Show([this, post = Poster()](const services::AdError* dismissError) {
      std::string message = dismissError ? dismissError->message : std::string();
      post([this, message] {
        if (!message.empty()) util::LogError("ads: consent form: ", message);
        InitializeAds();
      });
    });
  } else {
    util::LogInfo("ads: consent not required or already given");
    InitializeAds();
  }
}

void AdmobAdManager::InitializeAds() {
  // Several paths of the consent chain lead here, and consent can be asked for again; the flag
  // lets only the first one through. It is set before the SDK call, so a second request during the
  // start is turned away too.
  if (adsInitialized) return;
  adsInitialized = true;
  util::LogInfo("ads: starting the SDK");
  services::MobileAds::Initialize(OnMain([this] { ScheduleInitialLoads(); }));
}

// The loads are spread out: the rewarded video after half a second, the others after one. App-open
// is scheduled only if the configuration switched it on.
void AdmobAdManager::ScheduleInitialLoads() {
  util::LogInfo("ads: SDK ready, first loads");
  Invoke("LoadInterstitial", 1.0, [this] { LoadInterstitial(); });
  Invoke("LoadRewardVideo", 0.5, [this] { LoadRewardVideo(); });
  if (appOpenEnabled) Invoke("LoadAppOpenAd", 1.0, [this] { LoadAppOpenAd(); });
}

void AdmobAdManager::ResetConsent() {
  util::LogInfo("ads: consent reset");
  services::ConsentInformation::Reset();
}

// ------------------------------------------------------------------- banner

void AdmobAdManager::ShowBanner() {
  util::LogInfo("ads: banner asked for");
  if (NoAds()) return;
  // The view is created once and then reused. Both paths check 0.1 seconds later whether the
  // banner is still wanted, because the game may have asked to hide it in the meantime.
  if (bannerView) {
    util::LogInfo("ads: banner shown again");
    bannerView->Show();
    Invoke("DisableBannerAfterTime", 0.1, [this] { DisableBannerAfterTime(); });
    return;
  }
  bannerView = std::make_unique<services::BannerView>(UnitFor(services::AdFormat::Banner));
  // Goes through the main-thread queue because Invoke belongs to the engine. The handlers below
  // only write to the log and are set directly.
  bannerView->OnBannerAdLoaded = OnMain([this] {
    util::LogInfo("ads: banner loaded");
    Invoke("DisableBannerAfterTime", 0.1, [this] { DisableBannerAfterTime(); });
  });
  bannerView->OnBannerAdLoadFailed = [](const services::AdError& e) {
    util::LogWarning("ads: banner failed to load: ", e.message);
  };
  bannerView->OnAdPaid = [](const services::AdValue&) { util::LogInfo("ads: banner paid"); };
  bannerView->OnAdClicked = [] { util::LogInfo("ads: banner clicked"); };
  bannerView->OnAdImpressionRecorded = [] { util::LogInfo("ads: banner impression"); };
  bannerView->LoadAd();
}

// A banner that loads or shows after the game asked to hide it goes away again.
void AdmobAdManager::DisableBannerAfterTime() {
  const auto* front = MainAdManager::instance;
  // isBannerShowing is what the game wants at this moment, not what the SDK shows. With no manager
  // the banner counts as unwanted.
  if (front && front->isBannerShowing) return;
  util::LogInfo("ads: banner no longer wanted, hidden");
  if (bannerView) bannerView->Hide();
}

void AdmobAdManager::HideBanner() {
  util::LogInfo("ads: banner hidden");
  if (bannerView) bannerView->Hide();
}

// ------------------------------------------------------------- interstitial

void AdmobAdManager::LoadInterstitial() {
  util::LogInfo("ads: interstitial load asked for");
  if (NoAds()) return;
  // The old ad is destroyed before its pointer is dropped, so between here and a successful load
  // there is no interstitial. A failed load leaves it that way until the next request.
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
  util::LogInfo("ads: loading an interstitial");
  services::InterstitialAd::Load(UnitFor(services::AdFormat::Interstitial),
                                 [this, post = Poster()](std::shared_ptr<services::InterstitialAd> ad, const services::AdError* error) {
                                   // Copied in the callback itself, as the error pointer is not
                                   // kept for the posted function.
                                   std::string message = error ? error->message : std::string();
                                   post([this, ad, message] {
                                     if (!ad) {
                                       util::LogWarning("ads: interstitial failed to load: ", message);
                                       return;
                                     }
                                     interstitialAd = ad;
                                     ad->OnAdFullScreenContentClosed = OnMain([this] { OnInterstitialClosed(); });
                                     // This handler takes an argument, which OnMain cannot pass
                                     // on, so it posts by hand with the message copied. The clock
                                     // has to be restarted here as well, since ShowInterstitial
                                     // stopped it before the ad proved able to show.
                                     ad->OnAdFullScreenContentFailed = [this, post = Poster()](const services::AdError& e) {
                                       post([this, m = e.message] {
                                         SetTimeScale(scene(), 1);
                                         util::LogWarning("ads: interstitial failed to show: ", m);
                                       });
                                     };
                                     ad->OnAdPaid = [](const services::AdValue&) { util::LogInfo("ads: interstitial paid"); };
                                     ad->OnAdImpressionRecorded = [] { util::LogInfo("ads: interstitial impression"); };
                                     ad->OnAdClicked = [] { util::LogInfo("ads: interstitial clicked"); };
                                     ad->OnAdFullScreenContentOpened = [] { util::LogInfo("ads: interstitial opened"); };
                                   });
                                 });
}

// Calls the callback once, if there is one: true when an ad is about to be shown, false when ads
// are removed or none is ready. True does not mean that the ad was watched, since it comes before
// Show.
void AdmobAdManager::ShowInterstitial(std::function<void(bool)> callback) {
  util::LogInfo("ads: interstitial asked for");
  if (NoAds()) {
    util::LogInfo("ads: no interstitial, ads are removed");
    if (callback) callback(false);
    return;
  }
  if (IsInterstitialReady()) {
    util::LogInfo("ads: showing an interstitial");
    // Raised before Show, so that the resume after the ad is recognised in OnApplicationPause and
    // does not bring up an app-open ad on top.
    SetShowingAd(true);
    SetAdShowingOnSocket();
    if (callback) callback(true);
    SetTimeScale(scene(), 0);
    interstitialAd->Show();
    return;
  }
  if (callback) callback(false);
  util::LogInfo("ads: no interstitial ready");
  // Nothing was ready this time, so a load is started for the next request.
  StartInterstitialReload();
}

// Restarts the clock that ShowInterstitial stopped and fetches the next ad.
void AdmobAdManager::OnInterstitialClosed() {
  SetTimeScale(scene(), 1);
  util::LogInfo("ads: interstitial closed");
  StartInterstitialReload();
}

// ----------------------------------------------------------------- rewarded

void AdmobAdManager::LoadRewardVideo() {
  util::LogInfo("ads: rewarded load asked for");
  // There is no NoAds test here, unlike for interstitials: rewarded videos still load for players
  // who removed ads.
  if (rewardedAd) rewardedAd->Destroy();
  rewardedAd.reset();
  util::LogInfo("ads: loading a rewarded video");
  services::RewardedAd::Load(UnitFor(services::AdFormat::Rewarded),
                             [this, post = Poster()](std::shared_ptr<services::RewardedAd> ad, const services::AdError* error) {
                               std::string message = error ? error->message : std::string();
                               post([this, ad, message] {
                                 if (!ad) {
                                   util::LogWarning("ads: rewarded video failed to load: ", message);
                                   return;
                                 }
                                 rewardedAd = ad;
                                 ad->OnAdFullScreenContentClosed = OnMain([this] {
                                   SetTimeScale(scene(), 1);
                                   util::LogInfo("ads: rewarded video closed");
                                 });
                                 ad->OnAdFullScreenContentFailed = [this, post = Poster()](const services::AdError& e) {
                                   post([this, m = e.message] {
                                     SetTimeScale(scene(), 1);
                                     util::LogWarning("ads: rewarded video failed to show: ", m);
                                   });
                                 };
                                 ad->OnAdPaid = [](const services::AdValue&) { util::LogInfo("ads: rewarded paid"); };
                                 ad->OnAdImpressionRecorded = [] { util::LogInfo("ads: rewarded impression"); };
                                 ad->OnAdClicked = [] { util::LogInfo("ads: rewarded clicked"); };
                                 ad->OnAdFullScreenContentOpened = [] { util::LogInfo("ads: rewarded opened"); };
                               });
                             });
}

// With a video ready, the callback is kept until the reward arrives. Otherwise it is called with
// false at once, or a toast is shown if there is no callback, and a reload starts.
void AdmobAdManager::ShowRewarded(const std::string& placement, std::function<void(bool)> callback) {
  util::LogInfo("ads: rewarded video asked for at ", placement);
  if (IsRewardedLoaded()) {
    SetShowingAd(true);
    SetAdShowingOnSocket();
    SetTimeScale(scene(), 0);
    rewardedCallback_ = std::move(callback);
    // Numbers each showing, so that a reward can be matched to its video.
    const long long show = ++rewardedShow_;
    // The SDK pays from its own thread.
    rewardedAd->Show([this, show, post = Poster()](const services::AdReward& reward) {
      post([this, show, reward] {
        // Pays each showing at most once. For showing 4, the first reward finds rewardedShow_ 4
        // and rewardedPaid_ still lower, and is paid; a second finds rewardedPaid_ at 4 and is
        // dropped. A reward for 4 that arrives after showing 5 has begun is dropped as well.
        if (show != rewardedShow_ || rewardedPaid_ == show) {
          util::LogWarning("ads: a second reward for one video, not paid");
          return;
        }
        // Marked before OnReward runs the game's callback, so the showing already counts as paid
        // whatever that callback does.
        rewardedPaid_ = show;
        OnReward(reward);
      });
    });
    return;
  }
  if (callback) {
    callback(false);
  } else if (auto* toast = core::NotificationHandler::Instance) {
    toast->ShowToast(std::string(kNoVideoToast));
  }
  util::LogInfo("ads: no rewarded video ready");
  StartRewardedReload();
}

void AdmobAdManager::OnReward(const services::AdReward& reward) {
  util::LogInfo("ads: reward ", reward.type, " ", reward.amount);
  util::LogInfo("ads: rewarded video watched to its end");
  // The member is emptied before the call, so the callback runs once and may itself ask for
  // another video without its new callback being wiped.
  if (auto callback = std::exchange(rewardedCallback_, nullptr)) callback(true);
  if (auto* front = MainAdManager::instance) front->OnRewardedVideoCompleted();
  util::LogInfo("ads: reward paid");
  StartRewardedReload();
}

// A query that can also start a reload, but does not wait for it: the answer is false even if the
// load succeeds a moment later.
bool AdmobAdManager::IsRewardedReady(bool reloadWhenNotReady) {
  util::LogInfo("ads: is a rewarded video ready");
  if (IsRewardedLoaded()) return true;
  if (reloadWhenNotReady) {
    util::LogInfo("ads: none ready, reloading");
    StartRewardedReload();
  }
  return false;
}

// ------------------------------------------------------------------ reloads

void AdmobAdManager::StartInterstitialReload() { StartCoroutine(ReloadRoutine(true)); }
// Each call starts a routine of its own; overlapping ones are sorted out by the loading flag
// inside.
void AdmobAdManager::StartRewardedReload() { StartCoroutine(ReloadRoutine(false)); }

// One load per routine, watched for about 7 seconds; a failed load waits for
// the next reload request.
engine::Routine AdmobAdManager::ReloadRoutine(bool interstitial) {
  // A reference to the member for this format, so that all routines for it share one flag and the
  // two formats do not block each other.
  bool& loading = interstitial ? interstitialLoading : rewardedLoading;
  const auto ready = [this, interstitial] { return interstitial ? IsInterstitialReady() : IsRewardedLoaded(); };
  const char* what = interstitial ? "interstitial" : "rewarded video";
  util::LogInfo("ads: reload of the ", what, " asked for");
  co_await engine::Wait(0.5);
  // Tested after the half-second wait: of two requests made together, the first to wake sets the
  // flag and the second ends here.
  if (loading) co_return;
  double budget = 7;
  loading = true;
  // An ad may have arrived during the wait. Loading again would destroy it, so the routine ends
  // instead.
  if (ready()) {
    util::LogInfo("ads: ", what, " already loaded");
    loading = false;
    co_return;
  }
  util::LogInfo("ads: reloading the ", what);
  if (interstitial) LoadInterstitial();
  else LoadRewardVideo();
  if (loading) {
    util::LogInfo("ads: waiting for the ", what);
    co_await engine::Wait(1.0);
    budget -= 1;
  }
  while (true) {
    // After the first second the budget is 6, and at 0.4 per round that gives about 15 checks. The
    // flag is cleared on the way out; left set, it would turn away every later reload of this
    // format.
    if (budget <= 0 || !loading) {
      loading = false;
      util::LogInfo("ads: reload of the ", what, " ends");
      co_return;
    }
    if (ready()) {
      util::LogInfo("ads: ", what, " loaded");
      // Clearing the flag is also the signal to stop: the routine waits one more round and leaves
      // through the test above.
      loading = false;
    }
    budget -= 0.4;
    co_await engine::Wait(0.4);
  }
}

// Asks only for what is missing, so an ad that is already loaded is not thrown away.
void AdmobAdManager::PreloadMissing() {
  if (!IsInterstitialReady()) StartInterstitialReload();
  if (!IsRewardedLoaded()) StartRewardedReload();
}

// ------------------------------------------------------------------ app-open

void AdmobAdManager::LoadAppOpenAd() {
  util::LogInfo("ads: app-open load asked for");
  if (!appOpenEnabled) return;
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd.reset();
  util::LogInfo("ads: loading an app-open advertisement");
  services::AppOpenAd::Load(UnitFor(services::AdFormat::AppOpen),
                            [this, post = Poster()](std::shared_ptr<services::AppOpenAd> ad, const services::AdError* error) {
                              std::string message = error ? error->message : std::string();
                              post([this, ad, message] {
                                if (!ad) {
                                  util::LogWarning("ads: app-open failed to load: ", message);
                                  return;
                                }
                                appOpenAd = ad;
                                ad->OnAdFullScreenContentOpened = OnMain([this] {
                                  util::LogInfo("ads: app-open opened");
                                  // For app-open ads the flag goes up when the ad has opened, not
                                  // before Show as with the other formats.
                                  SetShowingAd(true);
                                });
                                ad->OnAdFullScreenContentClosed = OnMain([this] {
                                  util::LogInfo("ads: app-open closed");
                                  SetShowingAd(false);
                                  // An app-open ad is used once: it is released here and a new one
                                  // is loaded half a second later. As this runs from the queue,
                                  // the ad is not released from inside its own SDK callback.
                                  appOpenAd.reset();
                                  Invoke("LoadAppOpenAd", 0.5, [this] { LoadAppOpenAd(); });
                                });
                                ad->OnAdFullScreenContentFailed = [this, post = Poster()](const services::AdError& e) {
                                  post([this, m = e.message] {
                                    util::LogWarning("ads: app-open failed to show: ", m);
                                    appOpenAd.reset();
                                  });
                                };
                                ad->OnAdPaid = [](const services::AdValue&) { util::LogInfo("ads: app-open paid"); };
                                ad->OnAdImpressionRecorded = [] { util::LogInfo("ads: app-open impression"); };
                                ad->OnAdClicked = [] { util::LogInfo("ads: app-open clicked"); };
                              });
                            });
}

// Handles only the return to the application. An app-open ad is offered unless this resume is to
// be skipped or another ad was showing.
void AdmobAdManager::OnApplicationPause(bool paused) {
  if (paused) return;
  // Works for one resume only, then clears itself.
  if (skipNextResume) {
    skipNextResume = false;
    return;
  }
  // Our own advertisement or a sign-in dialog has just closed.
  if (ShowingAd()) {
    // Cleared here, so the next resume can offer an app-open ad again.
    SetShowingAd(false);
    return;
  }
  ShowAppOpen();
}

// Does nothing if ads are removed or the format is switched off. A match in PLAYING state is never
// interrupted, while having no match at all counts as not playing.
void AdmobAdManager::ShowAppOpen() {
  if (NoAds() || !appOpenEnabled) return;
  const auto* match = core::GameManager::instance;
  const bool playing = match && match->Status == core::GameStatus::PLAYING;
  if (IsAppOpenReady() && !ShowingAd() && !playing) {
    SetAdShowingOnSocket();
    appOpenAd->Show();
  }
}

}  // namespace lobby
