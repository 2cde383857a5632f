#pragma once
// Desktop stand-in for the mobile advertising SDK and its consent service.
// It keeps the SDK's call shapes (consent update and form, start with a
// ready callback, loads by unit id, shows, and the events of each format)
// and draws what a phone would show in the window: the consent form, a
// bottom banner and full-screen panels. A full-screen panel closes only
// after its time; a rewarded panel pays only when watched to its end, and
// delivers the reward on another thread as the SDK does. Everything else
// is raised on the main thread, from the panels' frame updates and buttons.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace services {

// The SDK's own test units: they always fill and pay nothing.
inline constexpr std::string_view kTestBannerUnit = "test/banner";
inline constexpr std::string_view kTestInterstitialUnit = "test/interstitial";
inline constexpr std::string_view kTestRewardedUnit = "test/rewarded";
inline constexpr std::string_view kTestAppOpenUnit = "test/app-open";
inline constexpr std::string_view kAdsUnavailable = "advertising is not available";

struct AdError {
  int code = 0;
  std::string message;
};

struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

// ---- consent
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

class ConsentForm;

class ConsentInformation {
 public:
  // done(nullptr) on success, on the main thread.
  static void Update(const ConsentRequestParameters& parameters, std::function<void(const AdError*)> done);
  static bool IsConsentFormAvailable();
  static ConsentStatus Status();
  // Forgets the answer: the next update asks again.
  static void Reset();
};

class ConsentForm {
 public:
  // done(form, nullptr) or done(nullptr, error), on the main thread.
  static void Load(std::function<void(std::shared_ptr<ConsentForm>, const AdError*)> done);
  // Shows the form; dismissed(nullptr) once the player has answered.
  void Show(std::function<void(const AdError*)> dismissed);
};

// ---- start
class MobileAds {
 public:
  // ready runs once, on the main thread, a frame later.
  static void Initialize(std::function<void()> ready);
  static bool IsInitialized();
};

// ---- the formats
class BannerView {
 public:
  // The standard banner size, at the bottom of the screen.
  explicit BannerView(std::string unitId);
  ~BannerView();
  void LoadAd();
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const { return loaded_; }
  const std::string& unitId() const { return unitId_; }

  std::function<void()> OnBannerAdLoaded;
  std::function<void(const AdError&)> OnBannerAdLoadFailed;
  std::function<void(const AdValue&)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;

 private:
  friend class AdStage;
  std::string unitId_;
  bool loaded_ = false;
  bool visible_ = true;  // a banner shows as soon as it has loaded
  bool destroyed_ = false;
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  // Loaded, not shown yet, not destroyed.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Destroy();
  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }

  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void(const AdValue&)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;

 protected:
  FullScreenAd(AdFormat format, std::string unitId) : format_(format), unitId_(std::move(unitId)) {}
  void ShowPanel();

 private:
  friend class AdStage;
  AdFormat format_;
  std::string unitId_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unitId) : FullScreenAd(AdFormat::Interstitial, std::move(unitId)) {}
  // done(ad, nullptr) or done(nullptr, error), on the main thread, after the load time.
  static void Load(const std::string& unitId, std::function<void(std::shared_ptr<InterstitialAd>, const AdError*)> done);
  void Show() { ShowPanel(); }
};

class RewardedAd final : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}
  static void Load(const std::string& unitId, std::function<void(std::shared_ptr<RewardedAd>, const AdError*)> done);
  // onReward runs on another thread when the video has been watched to its end.
  void Show(std::function<void(const AdReward&)> onReward);
  // The video reached its end: the reward goes out, on another thread.
  void EarnReward();

 private:
  std::function<void(const AdReward&)> onReward_;
};

class AppOpenAd final : public FullScreenAd {
 public:
  explicit AppOpenAd(std::string unitId) : FullScreenAd(AdFormat::AppOpen, std::move(unitId)) {}
  static void Load(const std::string& unitId, std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)> done);
  void Show() { ShowPanel(); }
};

// What the stand-in does; tests change it.
struct AdStandInSettings {
  double loadSeconds = 0.3;        // real time until a load answers
  double closeAfterSeconds = 3;    // interstitial and app-open: the close button after this
  double rewardedSeconds = 5;      // a rewarded video's length
  std::string consentUpdateError;  // non-empty: the consent update fails with it
  std::string consentFormError;    // non-empty: the form fails to load with it
  std::string loadError;           // non-empty: every load fails with it
};

// The panels in the window and the SDK's state. One per run (it survives
// scene loads, a later one destroys itself); scene files lay it out.
class AdStage : public engine::Component {
 public:
  static AdStage* instance;
  static AdStandInSettings settings;

  const char* TypeName() const override { return "AdStage"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("consentPanel", consentPanel);
    r.Field("bannerPanel", bannerPanel);
    r.Field("bannerText", bannerText);
    r.Field("fullScreenPanel", fullScreenPanel);
    r.Field("fullScreenTitle", fullScreenTitle);
    r.Field("fullScreenText", fullScreenText);
    r.Field("countdownText", countdownText);
    r.Field("progressFill", progressFill);
    r.Field("closeButton", closeButton);
    r.Field("closeLabel", closeLabel);
  }
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Buttons.
  void ConsentAgreeClick();
  void ConsentDeclineClick();
  void CloseAdClick();
  void LearnMoreClick();
  void BannerClick();

  bool IsConsentFormShowing() const;
  // The full-screen advertisement on screen, or none.
  FullScreenAd* Showing() const { return showing_.get(); }
  bool CanClose() const;
  bool IsBannerVisible() const;
  // Loads asked for so far, by format.
  static int LoadsAsked(AdFormat format);
  // Forgets the consent answer, the start and the banner (tests).
  static void ResetState();
  // Runs fn on the main thread after `seconds` of real time.
  void After(double seconds, std::function<void()> fn);

  engine::Ref<engine::GameObject> consentPanel;
  engine::Ref<engine::GameObject> bannerPanel;
  engine::Ref<ui::Text> bannerText;
  engine::Ref<engine::GameObject> fullScreenPanel;
  engine::Ref<ui::Text> fullScreenTitle;
  engine::Ref<ui::Text> fullScreenText;
  engine::Ref<ui::Text> countdownText;
  engine::Ref<ui::Image> progressFill;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<ui::Text> closeLabel;

 private:
  friend class ConsentForm;
  friend class FullScreenAd;
  friend class RewardedAd;
  friend class BannerView;
  friend class ConsentInformation;
  friend class MobileAds;

  void Open(std::shared_ptr<FullScreenAd> ad);
  void RefreshFullScreen();
  void RefreshBanner();
  void HoldBannerStrip();

  struct Pending {
    double at;
    std::function<void()> fn;
  };
  std::vector<Pending> pending_;
  double now_ = 0;
  std::function<void(const AdError*)> consentDismissed_;
  std::shared_ptr<FullScreenAd> showing_;
  double showingFor_ = 0;
  bool rewardEarned_ = false;
};

void RegisterAdComponents();

}  // namespace services
