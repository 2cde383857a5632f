/*
 * Simulates an advertising SDK inside the running scene. Requests queue their answers on the
 * AdStage, whose Update calls them once its own clock has passed their time; with no stage awake,
 * loads and consent requests fail at once through their callback. Consent, the start flag, the
 * current banner and the load counts live in Sdk(), apart from the stage. A full-screen
 * advertisement goes from Load to ShowPanel to Open, is timed by Update and ends in CloseAdClick.
 * Banner changes go through RefreshBanner, which also keeps the strip below the game in step.
 */
#include "platform/services/ads.h"

#include <cmath>
#include <thread>
#include <utility>

#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/util/log.h"

namespace services {

namespace {

// Kept outside AdStage, so destroying a stage does not lose consent or the current banner.
struct SdkState {
  ConsentStatus consent = ConsentStatus::Unknown;
  bool initialized = false;
  // Not owned. A BannerView clears it in Destroy and in its destructor, so it does not outlast the
  // view.
  BannerView* banner = nullptr;  // the one banner the stage draws
  // Goes up with each banner load, so that an answer can tell whether a newer load has replaced
  // it.
  long long bannerGeneration = 0;
  // Indexed by the AdFormat value, so the enumerators must stay within 0 to 3.
  int loadsAsked[4] = {};
};

// Created on first use, which avoids depending on the order in which static objects are
// initialised.
SdkState& Sdk() {
  static SdkState state;
  return state;
}

AdError Unavailable() { return {1, std::string(kAdsUnavailable)}; }

const char* FormatTitle(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Advertisement";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::AppOpen: return "Welcome back";
    // Listed instead of a default, so a compiler can warn when a new format is not handled.
    case AdFormat::Banner: break;
  }
  return "Advertisement";
}

const char* FormatText(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "A short break between screens.";
    case AdFormat::Rewarded: return "Watch to the end to get your reward.";
    case AdFormat::AppOpen: return "An advertisement shown on return to the game.";
    case AdFormat::Banner: break;
  }
  return "";
}

// A load answers after the load time, with the stand-in's error if it has one.
template <typename Ad>
void LoadFormat(AdFormat format, const std::string& unitId,
                std::function<void(std::shared_ptr<Ad>, const AdError*)> done) {
  // Counted before the stage is looked up, so a request that fails for want of a stage counts as
  // well.
  ++Sdk().loadsAsked[static_cast<int>(format)];
  auto* stage = AdStage::instance;
  if (!stage) {
    const AdError error = Unavailable();
    // This answer comes before the call returns, while the others come later from Update; callers
    // must cope with both.
    if (done) done(nullptr, &error);
    return;
  }
  // The delay is fixed now, but the lambda reads the error setting when it runs, so a change made
  // in between decides the outcome. The unit id is copied because the caller's string may be gone
  // by then.
  stage->After(AdStage::settings.loadSeconds, [unitId, done = std::move(done)] {
    AdError error;
    if (!AdStage::settings.loadError.empty()) error = {3, AdStage::settings.loadError};
    else if (unitId.empty()) error = {1, "no unit id"};
    // An empty message means success, so an error must carry a text to count as one.
    if (!error.message.empty()) {
      if (done) done(nullptr, &error);
      return;
    }
    if (done) done(std::make_shared<Ad>(unitId), nullptr);
  });
}

}  // namespace

AdStage* AdStage::instance = nullptr;
AdStandInSettings AdStage::settings;

// ------------------------------------------------------------------ consent

void ConsentInformation::Update(const ConsentRequestParameters& parameters, std::function<void(const AdError*)> done) {
  auto* stage = AdStage::instance;
  if (!stage) {
    const AdError error = Unavailable();
    if (done) done(&error);
    return;
  }
  util::LogInfo("ads stand-in: consent update, under age of consent ", parameters.tagForUnderAgeOfConsent);
  // Even a zero delay waits for a later pass through the queue, so done never runs inside this
  // call.
  stage->After(0, [done = std::move(done)] {
    if (!AdStage::settings.consentUpdateError.empty()) {
      const AdError error{2, AdStage::settings.consentUpdateError};
      if (done) done(&error);
      return;
    }
    auto& sdk = Sdk();
    // Only Unknown moves on to Required; a player who has already answered keeps Obtained through
    // further updates.
    if (sdk.consent == ConsentStatus::Unknown) sdk.consent = ConsentStatus::Required;
    if (done) done(nullptr);
  });
}

bool ConsentInformation::IsConsentFormAvailable() { return AdStage::instance != nullptr; }

ConsentStatus ConsentInformation::Status() { return Sdk().consent; }

// Forgets the answer alone. The next successful Update turns the status to Required again.
void ConsentInformation::Reset() { Sdk().consent = ConsentStatus::Unknown; }

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm>, const AdError*)> done) {
  auto* stage = AdStage::instance;
  if (!stage) {
    const AdError error = Unavailable();
    if (done) done(nullptr, &error);
    return;
  }
  stage->After(0, [done = std::move(done)] {
    if (!AdStage::settings.consentFormError.empty()) {
      const AdError error{4, AdStage::settings.consentFormError};
      if (done) done(nullptr, &error);
      return;
    }
    if (done) done(std::make_shared<ConsentForm>(), nullptr);
  });
}

void ConsentForm::Show(std::function<void(const AdError*)> dismissed) {
  auto* stage = AdStage::instance;
  if (!stage) {
    const AdError error = Unavailable();
    if (dismissed) dismissed(&error);
    return;
  }
  // A form already up is answered by the player once, for both callers.
  if (auto previous = std::exchange(stage->consentDismissed_, nullptr)) previous(nullptr);
  // Stored only after the earlier handler has run, since that handler may itself call Show.
  stage->consentDismissed_ = std::move(dismissed);
  if (auto* panel = stage->consentPanel.get()) panel->SetActive(true);
}

// -------------------------------------------------------------------- start

void MobileAds::Initialize(std::function<void()> ready) {
  auto* stage = AdStage::instance;
  if (!stage) {
    // There is no error to hand back here: ready is not called and IsInitialized stays as it was.
    util::LogWarning("ads stand-in: ", kAdsUnavailable);
    return;
  }
  stage->After(0, [ready = std::move(ready)] {
    Sdk().initialized = true;
    if (ready) ready();
  });
}

bool MobileAds::IsInitialized() { return Sdk().initialized; }

// ------------------------------------------------------------------- banner

BannerView::BannerView(std::string unitId) : unitId_(std::move(unitId)) {}

// Clearing the pointer hides the panel through RefreshBanner and also makes a load still in the
// queue drop its answer.
BannerView::~BannerView() {
  if (Sdk().banner == this) Sdk().banner = nullptr;
  if (auto* stage = AdStage::instance) stage->RefreshBanner();
}

void BannerView::LoadAd() {
  auto* stage = AdStage::instance;
  if (!stage || destroyed_) {
    const AdError error = Unavailable();
    if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(error);
    return;
  }
  auto& sdk = Sdk();
  // Unlike the count in LoadFormat, this one is reached only with a stage and a view that is not
  // destroyed.
  ++sdk.loadsAsked[static_cast<int>(AdFormat::Banner)];
  // The latest view to load takes over the stage. loaded_ is left alone, so a view that loads
  // again stays visible meanwhile.
  sdk.banner = this;
  const long long generation = ++sdk.bannerGeneration;
  // The view can be destroyed, or load again, before the load answers.
  stage->After(AdStage::settings.loadSeconds, [this, generation] {
    // Until this test passes, this may point to a destroyed view, so it is only compared and not
    // followed. The number covers what the pointer cannot: after two loads by one view, answer 1
    // finds generation 2 and gives up, and a new view at the same address is told apart too.
    if (Sdk().banner != this || Sdk().bannerGeneration != generation) return;
    if (!AdStage::settings.loadError.empty() || unitId_.empty()) {
      const AdError error{3, unitId_.empty() ? "no unit id" : AdStage::settings.loadError};
      if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(error);
      return;
    }
    loaded_ = true;
    if (auto* s = AdStage::instance) s->RefreshBanner();
    if (OnBannerAdLoaded) OnBannerAdLoaded();
    // Read after the loaded handler, so a handler that calls Hide prevents the impression.
    if (visible_ && OnAdImpressionRecorded) OnAdImpressionRecorded();
  });
}

void BannerView::Show() {
  visible_ = true;
  if (auto* stage = AdStage::instance) stage->RefreshBanner();
}

void BannerView::Hide() {
  visible_ = false;
  if (auto* stage = AdStage::instance) stage->RefreshBanner();
}

// The object stays usable but finished: LoadAd now reports an error, and Show has no visible
// effect because the view is no longer the current banner.
void BannerView::Destroy() {
  destroyed_ = true;
  visible_ = false;
  if (Sdk().banner == this) Sdk().banner = nullptr;
  if (auto* stage = AdStage::instance) stage->RefreshBanner();
}

// -------------------------------------------------------------- full screen

void FullScreenAd::Destroy() { destroyed_ = true; }

// Needs an advertisement that can still be shown, a stage, and nothing else on screen. If another
// one is up, the error carries the unavailable text.
void FullScreenAd::ShowPanel() {
  auto* stage = AdStage::instance;
  if (!CanShowAd() || !stage || stage->showing_) {
    const AdError error{5, !CanShowAd() ? "the advertisement was already shown" : std::string(kAdsUnavailable)};
    if (OnAdFullScreenContentFailed) OnAdFullScreenContentFailed(error);
    return;
  }
  // Set before Open, which runs handlers before it returns, so they already find the advertisement
  // marked as shown.
  shown_ = true;
  // Gives the stage a share in the ownership, so the advertisement lives on if the game drops its
  // pointer. It must already be held by a shared_ptr, or shared_from_this throws.
  stage->Open(shared_from_this());
}

void InterstitialAd::Load(const std::string& unitId,
                          std::function<void(std::shared_ptr<InterstitialAd>, const AdError*)> done) {
  LoadFormat<InterstitialAd>(AdFormat::Interstitial, unitId, std::move(done));
}

void RewardedAd::Load(const std::string& unitId, std::function<void(std::shared_ptr<RewardedAd>, const AdError*)> done) {
  LoadFormat<RewardedAd>(AdFormat::Rewarded, unitId, std::move(done));
}

void RewardedAd::Show(std::function<void(const AdReward&)> onReward) {
  onReward_ = std::move(onReward);
  ShowPanel();
}

void RewardedAd::EarnReward() {
  if (!onReward_) return;
  const AdReward reward{"coins", 1};
  // The SDK pays from its own thread; the game must hand it to its main thread.
  std::thread payer([callback = onReward_, reward] { callback(reward); });
  // Waits for the callback to return, so a callback that blocks until the main thread does
  // something would hang both.
  payer.join();
}

void AppOpenAd::Load(const std::string& unitId, std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)> done) {
  LoadFormat<AppOpenAd>(AdFormat::AppOpen, unitId, std::move(done));
}

// -------------------------------------------------------------------- stage

void AdStage::Awake() {
  // A second stage removes itself, and the first keeps its clock and queued answers.
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
  if (auto* p = consentPanel.get()) p->SetActive(false);
  if (auto* p = fullScreenPanel.get()) p->SetActive(false);
  // A banner loaded under an earlier stage is still in Sdk(), so the new stage can show it at
  // once.
  RefreshBanner();
}

void AdStage::OnDestroy() {
  // A duplicate removed by Awake also ends up here and must not clear the real stage's pointer or
  // inset.
  if (instance != this) return;
  instance = nullptr;
  scene().bottomInset = 0;
}

// Leaves instance alone: the stage in the scene stays and carries on with fresh state.
void AdStage::ResetState() {
  Sdk() = SdkState{};
  settings = AdStandInSettings{};
}

// Maps a method name to a button handler. With dryRun it only tells whether the name is known. A
// new handler must be added to the table to be reachable by name.
bool AdStage::CallMethod(std::string_view name, bool dryRun) {
  static const std::pair<std::string_view, void (AdStage::*)()> buttons[] = {
      {"ConsentAgreeClick", &AdStage::ConsentAgreeClick}, {"ConsentDeclineClick", &AdStage::ConsentDeclineClick},
      {"CloseAdClick", &AdStage::CloseAdClick},           {"LearnMoreClick", &AdStage::LearnMoreClick},
      {"BannerClick", &AdStage::BannerClick}};
  for (const auto& [button, method] : buttons) {
    if (name != button) continue;
    if (!dryRun) (this->*method)();
    return true;
  }
  return false;
}

// The time is on the stage's own clock: at now_ 2.0, a delay of 1.5 falls due at 3.5.
void AdStage::After(double seconds, std::function<void()> fn) { pending_.push_back({now_ + seconds, std::move(fn)}); }

// The game is laid out above a showing banner, as a phone's would be, so the
// banner never lies over the footer or the hand; the strip follows the
// window's size.
void AdStage::HoldBannerStrip() {
  engine::GameObject* banner = bannerPanel.get();
  // Asks for the state in the hierarchy, so a banner under an inactive parent takes no space.
  const bool shown = banner && banner->activeInHierarchy();
  // Turns canvas units into pixels: a height of 50 at a scale of 2 reserves 100.
  const float pixels = shown ? banner->transform().CanvasRect().h * ui::ScaleFactorFor(scene()) : 0;
  scene().bottomInset = static_cast<int>(std::lround(pixels));
}

void AdStage::Update() {
  HoldBannerStrip();
  // Unscaled time, so a game that sets its time scale to zero does not hold up loads or
  // countdowns.
  now_ += scene().time().unscaledDeltaTime;
  // Handlers may queue more; those wait for a later frame.
  std::vector<Pending> due;
  // Due entries are moved out before any is called, because a handler that calls After appends to
  // pending_ and could invalidate the iterator.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The tolerance absorbs rounding in the summed frame times: ten steps of 0.1 add up to just
    // under 1.0 and would otherwise wait another frame.
    if (it->at <= now_ + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) p.fn();

  // Tested after the handlers, since one of them may just have opened an advertisement; this
  // frame's time then counts towards it.
  if (!showing_) return;
  showingFor_ += scene().time().unscaledDeltaTime;
  if (showing_->format() == AdFormat::Rewarded && !rewardEarned_ && showingFor_ >= settings.rewardedSeconds) {
    // Makes the reward a single payment, although the time condition stays true on every later
    // frame.
    rewardEarned_ = true;
    static_cast<RewardedAd*>(showing_.get())->EarnReward();
  }
  RefreshFullScreen();
}

// The stored handler doubles as the flag for an open form.
bool AdStage::IsConsentFormShowing() const { return static_cast<bool>(consentDismissed_); }

void AdStage::ConsentAgreeClick() {
  // Taken out before it is called, so a second click finds nothing to answer and the handler can
  // show the form again.
  auto dismissed = std::exchange(consentDismissed_, nullptr);
  if (!dismissed) return;
  // Set before the handler runs, so it already reads the new status.
  Sdk().consent = ConsentStatus::Obtained;
  if (auto* p = consentPanel.get()) p->SetActive(false);
  dismissed(nullptr);
}

// Declining is an answer too: the SDK then serves advertisements that are not personalised.
void AdStage::ConsentDeclineClick() { ConsentAgreeClick(); }

void AdStage::Open(std::shared_ptr<FullScreenAd> ad) {
  showing_ = std::move(ad);
  showingFor_ = 0;
  rewardEarned_ = false;
  // Fills in the texts before the panel appears, so those of the previous advertisement are not
  // seen.
  RefreshFullScreen();
  if (auto* p = fullScreenPanel.get()) p->SetActive(true);
  auto* shown = showing_.get();
  if (shown->OnAdFullScreenContentOpened) shown->OnAdFullScreenContentOpened();
  if (shown->OnAdImpressionRecorded) shown->OnAdImpressionRecorded();
  if (shown->OnAdPaid) shown->OnAdPaid(AdValue{0, "USD"});
}

// With closeAfterSeconds at 5, an interstitial cannot be closed at 4.9 seconds but can at 5.
bool AdStage::CanClose() const {
  if (!showing_) return false;
  // A rewarded video can always be left; leaving early forfeits the reward.
  return showing_->format() == AdFormat::Rewarded || showingFor_ >= settings.closeAfterSeconds;
}

void AdStage::CloseAdClick() {
  // Checked again here because CallMethod can reach this by name, whatever the close button shows.
  if (!CanClose()) return;
  // Frees the stage before the closed handler runs, so the handler may show another advertisement,
  // while the local pointer keeps this one alive.
  auto closed = std::exchange(showing_, nullptr);
  // Must come before the handler; afterwards it would hide a panel the handler had just opened.
  if (auto* p = fullScreenPanel.get()) p->SetActive(false);
  if (closed->OnAdFullScreenContentClosed) closed->OnAdFullScreenContentClosed();
}

void AdStage::LearnMoreClick() {
  if (showing_ && showing_->OnAdClicked) showing_->OnAdClicked();
}

void AdStage::BannerClick() {
  if (auto* banner = Sdk().banner; banner && banner->OnAdClicked) banner->OnAdClicked();
}

int AdStage::LoadsAsked(AdFormat format) { return Sdk().loadsAsked[static_cast<int>(format)]; }

// Needs a current view that is both loaded and asked to be visible, so Show before the load has
// finished displays nothing yet.
bool AdStage::IsBannerVisible() const {
  const BannerView* banner = Sdk().banner;
  return banner && banner->loaded_ && banner->visible_;
}

void AdStage::RefreshBanner() {
  if (auto* p = bannerPanel.get()) p->SetActive(IsBannerVisible());
  // Follows SetActive because it measures the panel's active state.
  HoldBannerStrip();
  if (auto* t = bannerText.get(); t && Sdk().banner) t->text = "Test ad  " + Sdk().banner->unitId();
}

void AdStage::RefreshFullScreen() {
  if (!showing_) return;
  const AdFormat format = showing_->format();
  if (auto* t = fullScreenTitle.get()) t->text = FormatTitle(format);
  if (auto* t = fullScreenText.get()) t->text = FormatText(format);
  // For a rewarded video the bar and countdown run to the reward, for the other formats to the
  // moment of closing.
  const double length = format == AdFormat::Rewarded ? settings.rewardedSeconds : settings.closeAfterSeconds;
  const double left = std::max(0.0, length - showingFor_);
  if (auto* fill = progressFill.get()) {
    // With a length of 5 and 2 seconds shown the bar stands at 0.4. A length of 0 counts as full,
    // which avoids a division by zero.
    fill->fillAmount = length > 0 ? static_cast<float>(std::min(1.0, showingFor_ / length)) : 1.0f;
  }
  if (auto* t = countdownText.get()) {
    // Rounded up, so 2.1 seconds left reads 3, and 0 appears only when the time has run out.
    const int seconds = static_cast<int>(std::ceil(left));
    if (format == AdFormat::Rewarded) {
      t->text = rewardEarned_ ? "Reward earned!" : "Reward in " + std::to_string(seconds) + " s";
    } else {
      t->text = seconds > 0 ? "You can close this in " + std::to_string(seconds) + " s" : "Thanks for watching";
    }
  }
  if (auto* b = closeButton.get()) b->SetActive(CanClose());
  if (auto* l = closeLabel.get()) {
    // A rewarded video can be left at any moment, so the label, not the button's presence, tells
    // whether leaving gives up the reward.
    l->text = format == AdFormat::Rewarded && !rewardEarned_ ? "Skip" : "Close";
  }
}

void RegisterAdComponents() { engine::ComponentRegistry::Global().Register<AdStage>(); }

}  // namespace services
