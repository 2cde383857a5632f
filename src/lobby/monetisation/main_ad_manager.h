#pragma once
// The front through which the game uses advertising. Which advertising runs
// is decided by a remote configuration fetched after sign-in; a purchased
// no-ads state blocks the banner, interstitials and app-open advertisements,
// never rewarded videos.
#include <string>
#include <string_view>

#include "lobby/monetisation/admob_ad_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/util/json_util.h"

namespace lobby {

// Placement of the shop's free-coin video.
inline constexpr std::string_view kShopVideoPlacement = "shopVideoCoins";
inline constexpr std::string_view kNoVideoToast = "No video is available right now. Try again in a moment.";

// The remote advertising configuration.
struct DataAD {
  std::string banner_Admob;
  std::string interstitial_Admob;
  std::string rewardedVideo_Admob;
  std::string appOpen_Admob;
  int adPriority = 0;
  bool isAppOpenEnable = false;
  bool app_remove = false;
  bool isTestMode = false;
  bool isAppRemoved = false;
  std::string newStoreUrl;

  static constexpr auto Members() {
    return util::Members(util::Member("banner_Admob", &DataAD::banner_Admob),
                         util::Member("interstitial_Admob", &DataAD::interstitial_Admob),
                         util::Member("rewardedVideo_Admob", &DataAD::rewardedVideo_Admob),
                         util::Member("appOpen_Admob", &DataAD::appOpen_Admob),
                         util::Member("adPriority", &DataAD::adPriority),
                         util::Member("isAppOpenEnable", &DataAD::isAppOpenEnable),
                         util::Member("app_remove", &DataAD::app_remove),
                         util::Member("isTestMode", &DataAD::isTestMode),
                         util::Member("isAppRemoved", &DataAD::isAppRemoved),
                         util::Member("newStoreUrl", &DataAD::newStoreUrl));
  }
};

// Reads a configuration document over `previous`: nulls, unknown and
// mistyped members keep what it had. False (and `previous` unchanged) when
// the text is no JSON object.
bool ReadAdConfig(std::string_view text, DataAD& previous);

// Operations other subsystems call are virtual so tests can observe them.
class MainAdManager : public engine::Component {
 public:
  static MainAdManager* instance;
  const char* TypeName() const override { return "MainAdManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

  // Gets the advertisements of a match ready; called at every match start.
  virtual void PrepareAdsForMatch();
  virtual void ShowBanner();
  virtual void HideBanner();
  // Fetches the remote advertising configuration; advertising starts with it.
  virtual void FetchAdConfig();
  virtual void ShowInterstitial();
  virtual bool IsRewardedVideoReady() const;
  // A rewarded video; its placement tells which reward it pays.
  virtual void ShowRewardedVideo(const std::string& placement);
  // Forgets the player's advertising consent, so it is asked again.
  virtual void ResetConsent();
  // The reward of the placement last asked for, then the challenge report.
  virtual void OnRewardedVideoCompleted();

  // Applies a fetched configuration text (the fetch's success path).
  void ApplyFetchedConfig(const std::string& text);
  // The address the configuration is fetched from: a path is taken on the
  // game server the REST client talks to.
  std::string ConfigAddress() const;

  engine::Ref<AdmobAdManager> admobAdManager;
  std::string url_android;
  engine::Ref<engine::GameObject> appRemovedTemplate;
  engine::Ref<engine::GameObject> appRemovedUiContainer;

  DataAD _adData;
  bool isTest = false;
  int adPriority = 0;
  bool admobEnabled = false;
  bool isInternetConnected = false;
  bool isBannerShowing = false;
  engine::RoutineHandle adConfigRoutine;
  std::string currentRewardPlacement;

  // A full-screen show or a provider's sign-in dialog is taking the app
  // away; its return shows no app-open advertisement.
  bool isShowingAd = false;

 private:
  engine::Routine AdConfigRequestRoutine();
  bool configReplied_ = false;
  bool configOk_ = false;
  std::string configText_;
  int configRequest_ = 0;
};

}  // namespace lobby
