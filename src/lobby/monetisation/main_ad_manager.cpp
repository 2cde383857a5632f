/*
 * Runs the game's advertising from a remotely fetched configuration. FetchAdConfig starts a
 * routine that waits for the text, and ApplyFetchedConfig reads it over the held values, takes the
 * priority from it and passes the result to the AdMob manager. Until a reply has arrived
 * isInternetConnected is false and the show methods return early; a failed fetch makes it false
 * again. ShowRewardedVideo stores the placement that OnRewardedVideoCompleted later turns into a
 * reward, so the request has to come before the completion.
 */
#include "lobby/monetisation/main_ad_manager.h"

#include <utility>

#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/admob_ad_manager.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/startup/blocking_screens.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace lobby {

MainAdManager* MainAdManager::instance = nullptr;

namespace {

// Without player data the answer is false, so advertising is treated as not removed.
bool NoAds() {
  const auto* data = core::PlayerDataManager::Instance;
  return data && data->GetNoAdsPurchased() == 1;
}

// Decides whether AdMob gets the configuration and may preload. The show methods test the priority
// themselves and start something for 1 and 3 only.
bool SelectsAdmob(int priority) { return priority == 1 || priority == 3 || priority == 4; }

}  // namespace

// Parsing goes into a separate value first, so text that is not JSON returns before previous is
// touched.
bool ReadAdConfig(std::string_view text, DataAD& previous) {
  util::Json json;
  if (!util::ParseJson(text, json)) return false;
  return util::ReadObject(json, previous);
}

void MainAdManager::Reflect(engine::Reflector& r) {
  r.Field("admobAdManager", admobAdManager);
  r.Field("url_android", url_android);
  r.Field("appRemovedTemplate", appRemovedTemplate);
  r.Field("appRemovedUiContainer", appRemovedUiContainer);
}

void MainAdManager::Awake() {
  // A duplicate leaves before it can replace the instance or touch the frame rate.
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
  scene().time().targetFrameRate = 60;
}

void MainAdManager::OnDestroy() {
  // A destroyed duplicate must not clear the pointer to the surviving instance.
  if (instance == this) instance = nullptr;
}

std::string MainAdManager::ConfigAddress() const {
  // Only a leading slash marks a path: "/ads" becomes the base URL followed by "/ads", while
  // anything else is used as it stands. Without an ApiEndpoints instance the bare path comes back.
  if (!url_android.starts_with("/")) return url_android;
  const auto* api = online::ApiEndpoints::instance;
  return api ? api->baseUrl + url_android : url_android;
}

void MainAdManager::FetchAdConfig() {
  util::LogInfo("ads: fetching the configuration");
  // Stops the earlier routine first, because both would wait on the same configReplied_ flag and
  // then both apply the reply.
  StopCoroutine(adConfigRoutine);
  adConfigRoutine = StartCoroutine(AdConfigRequestRoutine());
}

engine::Routine MainAdManager::AdConfigRequestRoutine() {
  // Each fetch takes the next number: once fetch 2 has started, a late reply to fetch 1 compares 1
  // with 2 and is ignored. The flag is cleared before the request goes out, so even an immediate
  // reply is noticed.
  const int request = ++configRequest_;
  configReplied_ = false;
  auto* api = online::ApiEndpoints::instance;
  if (!api) {
    isInternetConnected = false;
    co_return;
  }
  // A reply of a fetch this one replaced is dropped.
  engine::Ref<MainAdManager> self;
  // The callback holds a Ref instead of the bare pointer because the reply can arrive after this
  // component is gone; get() is then tested for null.
  self = this;
  api->GetText(ConfigAddress(), [self, request](bool ok, const std::string& text) {
    MainAdManager* front = self.get();
    if (!front || request != front->configRequest_) return;
    front->configOk_ = ok;
    front->configText_ = text;
    front->configReplied_ = true;
  });
  co_await engine::WaitUntil([this] { return configReplied_; });
  // An empty reply counts as a failure too. Clearing isInternetConnected makes the next
  // PrepareAdsForMatch fetch again.
  if (!configOk_ || configText_.empty()) {
    util::LogWarning("ads: the configuration could not be fetched");
    isInternetConnected = false;
    co_return;
  }
  ApplyFetchedConfig(configText_);
}

void MainAdManager::ApplyFetchedConfig(const std::string& text) {
  // Set before the text is read, so it records that a reply came and not that its content was
  // usable.
  isInternetConnected = true;
  util::LogInfo("ads: configuration ", text);
  // Reading starts from a copy of the held values, so a member absent from the text keeps its
  // value: with adPriority 3 held, a document without adPriority leaves 3. The copy replaces
  // _adData only after a successful read.
  DataAD read = _adData;
  // A broken document keeps the configuration the game already runs on.
  if (!ReadAdConfig(text, read)) {
    util::LogError("ads: the configuration is malformed and is not used");
    return;
  }
  _adData = read;
  isTest = _adData.isTestMode;
  adPriority = _adData.adPriority;
  if (SelectsAdmob(adPriority)) {
    admobEnabled = true;
    if (auto* admob = admobAdManager.get()) admob->ApplyConfig(_adData);
  }
  // Independent of the priority, so the popup also appears when AdMob is not selected.
  if (_adData.isAppRemoved) {
    auto* parent = appRemovedUiContainer.get();
    auto* popup = appRemovedTemplate ? scene().Instantiate(appRemovedTemplate.get(), parent) : nullptr;
    if (popup) {
      popup->SetActive(true);
      if (auto* removed = popup->GetComponent<online::AppRemovedPopUp>()) removed->appUrl = _adData.newStoreUrl;
    } else {
      util::LogError("ads: the app-removed popup has no template");
    }
  }
}

void MainAdManager::PrepareAdsForMatch() {
  // Only starts the fetch and returns; this call preloads nothing, and AdMob gets its
  // configuration when the reply is applied.
  if (!isInternetConnected) {
    util::LogInfo("ads: no configuration yet, fetching again");
    FetchAdConfig();
    return;
  }
  if (admobEnabled) {
    if (auto* admob = admobAdManager.get()) admob->PreloadMissing();
  }
}

void MainAdManager::ShowBanner() {
  if (!isInternetConnected) {
    util::LogInfo("ads: no banner, no configuration");
    return;
  }
  if (NoAds()) {
    util::LogInfo("ads: no banner, ads are removed");
    return;
  }
  // Records the wish before the priority is looked at, so it is true even for priorities 2 and 4,
  // which show no banner here.
  isBannerShowing = true;
  util::LogInfo("ads: banner wanted");
  if (adPriority == 1 || adPriority == 3) {
    if (auto* admob = admobAdManager.get()) admob->ShowBanner();
  } else if (adPriority != 2 && adPriority != 4) {
    util::LogWarning("ads: unknown priority ", adPriority);
  }
}

void MainAdManager::HideBanner() {
  // Checks neither the connection nor the purchase, so a banner already on screen can still be
  // taken down after ads are removed.
  isBannerShowing = false;
  util::LogInfo("ads: banner not wanted");
  if (auto* admob = admobAdManager.get()) admob->HideBanner();
}

void MainAdManager::ShowInterstitial() {
  util::LogInfo("ads: interstitial wanted");
  // The priority range also catches the initial 0, which stands until a configuration sets another
  // value.
  if (NoAds() || !isInternetConnected || adPriority < 1 || adPriority > 4) {
    util::LogInfo("ads: no interstitial here");
    return;
  }
  auto* admob = admobAdManager.get();
  if (!admob) return;
  // Priorities 2 and 4 pass the range check above but show nothing; 3 differs from 1 in passing a
  // callback, which ignores its result.
  if (adPriority == 1) admob->ShowInterstitial(nullptr);
  else if (adPriority == 3) admob->ShowInterstitial([](bool) {});
}

void MainAdManager::ShowRewardedVideo(const std::string& placement) {
  util::LogInfo("ads: rewarded video wanted at ", placement);
  if (!isInternetConnected) {
    util::LogInfo("ads: no rewarded video, no configuration");
    return;
  }
  // Stored before the show is requested, because the completion carries no placement of its own
  // and reads this one.
  currentRewardPlacement = placement;
  if (adPriority < 1 || adPriority > 4) {
    util::LogWarning("ads: unknown priority ", adPriority);
    return;
  }
  auto* admob = admobAdManager.get();
  if (!admob) return;
  if (adPriority == 1) admob->ShowRewarded(placement, nullptr);
  else if (adPriority == 3) admob->ShowRewarded(placement, [](bool) {});
}

bool MainAdManager::IsRewardedVideoReady() const {
  auto* admob = admobAdManager.get();
  // admobEnabled is false until a configuration with priority 1, 3 or 4 has been applied, so the
  // answer is false up to then.
  return admobEnabled && admob && admob->IsRewardedReady(true);
}

void MainAdManager::ResetConsent() {
  if (auto* admob = admobAdManager.get()) admob->ResetConsent();
}

// Pays by the stored placement through the manager that owns the reward; where that manager has no
// instance, the branch does nothing.
void MainAdManager::OnRewardedVideoCompleted() {
  const std::string_view placement = currentRewardPlacement;
  if (placement == kWheelVideoPlacement) {
    if (auto* wheel = SpinWheelManager::instance) wheel->ResetFreeSpin();
  } else if (placement == kFreeCoinsPlacement) {
    if (auto* ui = UiManager::instance) ui->GrantHomeVideoCoins();
  } else if (placement == kWinVideoPlacement) {
    if (auto* ui = UiManager::instance) ui->GrantWinVideoBonus();
  } else if (placement == kDailyRewardVideoPlacement) {
    if (auto* daily = DailyRewardManager::instance) daily->ClaimAfterVideo();
  } else if (placement == kChallengeVideoPlacement) {
    auto* data = core::PlayerDataManager::Instance;
    // The cast gives null when the stored item is of another type or absent, and then no double
    // reward is claimed.
    auto* row = data ? dynamic_cast<DailyChallengeItemView*>(data->currentDailyRewardItem.get()) : nullptr;
    if (row) row->ClaimDoubleReward();
  } else if (placement == kShopVideoPlacement) {
    if (auto* iap = IAPManager::instance) iap->GrantVideoCoins();
  } else {
    util::LogWarning("ads: a reward for an unknown placement ", currentRewardPlacement);
  }
  // Stands outside the chain, so the challenge advances for any completed video, even one with an
  // unknown placement.
  if (auto* challenges = DailyChallangeManager::instance) challenges->AddProgressByType(ChallangeType::BonusHunter);
}

}  // namespace lobby
