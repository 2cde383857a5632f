/*
 * Runs the start-up screen from its first display to its closing. ShowSplash resets the visuals
 * and starts the connection test, whose result reaches OnConnectionChecked; that starts the
 * loading bar or asks ApiManager for a version check. The bar's routine tries the automatic login,
 * waits for isLoadingSuccess and closes the splash, or offers a restart when offline. The
 * forced-update and maintenance screens are held here too, and the online path ends without
 * closing the splash if either is up when the routine checks.
 */
#include "online/startup/splash_manager.h"

#include "core/feedback/commen_popup.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/email_confirmation_screen.h"
#include "online/signin/facebook_login_handler.h"
#include "online/signin/google_login_handler.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/blocking_screens.h"
#include "online/startup/connection_tester.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/tweens.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace online {

namespace {

constexpr float kPulseScale = 1.03f;
constexpr float kPulseSeconds = 2;
constexpr float kLogoDelay = 1;
constexpr float kLogoFadeSeconds = 0.5f;
constexpr float kLogoStartScale = 0.98f;
constexpr float kShineFromX = -200, kShineToX = 800;
constexpr float kShineSeconds = 1;
constexpr float kFirstShineDelay = 0.5f;
constexpr float kShineGapMin = 0.5f, kShineGapMax = 2.5f;
// Offline, the bar halts at a random point in this range, short of the 1 it aims for when
// connected.
constexpr float kOfflineTargetMin = 0.3f, kOfflineTargetMax = 0.75f;
constexpr float kStepFactorMin = 0.5f, kStepFactorMax = 3.5f;
constexpr float kSignInPollSeconds = 0.1f;
constexpr float kCloseDelaySeconds = 0.2f, kCloseHoldSeconds = 2.5f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kRestartFromY = -250, kRestartToY = 315;
constexpr float kRestartSlideSeconds = 0.3f;

void PlayClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* go = object.get()) go->SetActive(on);
}

// True also means PlayerDataManager::Instance is set, which LoadingBarRoutine relies on when it
// reads the account status.
bool AccountHeld() {
  const auto* data = core::PlayerDataManager::Instance;
  return data && !data->userDetailData.id.empty();
}

// An account-blocked or signed-in-elsewhere notice is up.
bool AccountNoticeShowing() {
  const auto* popup = core::CommenPopup::Instance;
  // The title counts only while the popup is active, so one left over from a closed popup is
  // ignored.
  if (!popup || !popup->popUp || !popup->popUp->activeInHierarchy() || !popup->titleText) return false;
  const std::string& title = popup->titleText->text;
  return title == core::kAccountBlockedPopupTitle || title == core::kSocketAccountBlockedPopupTitle ||
         title == core::kSignedInElsewherePopupTitle;
}

}  // namespace

SplashManager* SplashManager::instance = nullptr;

void SkipStartup() {
  if (auto* splash = SplashManager::instance) splash->gameObject()->SetActive(false);
}

void SplashManager::Awake() {
  // The newest splash takes the accessor; OnDestroy clears it only if it still points to the one
  // being destroyed.
  instance = this;
  // The Apple sign-in is not offered on any platform this game ships on.
  for (auto& object : allAndroidObjects) SetActive(object, true);
  for (auto& object : allAppleObjects) SetActive(object, false);
}

void SplashManager::Start() {
  // Has to come before ShowSplash: a leftover account id would make OnConnectionChecked return
  // without starting the bar or the version check.
  if (auto* data = core::PlayerDataManager::Instance) data->userDetailData = core::UserDetail{};
  ShowSplash();
  if (allAndroidObjects.size() > 1) {
    if (auto* pulsing = allAndroidObjects[1].get()) {
      // Endless pulse: 2 s up to 1.03 times the size, then 2 s back.
      engine::DOScale(pulsing->transform(), engine::Vec3{kPulseScale, kPulseScale, 1}, kPulseSeconds)
          ->SetEase(engine::Ease::InOutSine)
          ->SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
}

void SplashManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool SplashManager::CallMethod(std::string_view name, bool dryRun) {
  using Handler = void (SplashManager::*)();
  // Names must match exactly. A new button needs an entry here, or CallMethod returns false for
  // it.
  static const std::pair<std::string_view, Handler> kButtons[] = {
      {"RestartClick", &SplashManager::RestartClick},
      {"WelcomeGuestLoginClick", &SplashManager::WelcomeGuestLoginClick},
      {"WelcomeGoogleLoginClick", &SplashManager::WelcomeGoogleLoginClick},
      {"WelcomeFacebookLoginClick", &SplashManager::WelcomeFacebookLoginClick},
      {"WelcomeAppleLoginClick", &SplashManager::WelcomeAppleLoginClick},
      {"WelcomeEmailLoginClick", &SplashManager::WelcomeEmailLoginClick},
  };
  for (const auto& [method, handler] : kButtons) {
    if (name != method) continue;
    if (!dryRun) (this->*handler)();
    return true;
  }
  return false;
}

void SplashManager::ShowSplash() {
  // Cleared before the test starts, because OnConnectionChecked and the bar's routine both read
  // this flag as a finished sign-in.
  if (auto* account = ApiManager::instance) account->isLoadingSuccess = false;
  // Ends a loading bar left from an earlier showing. A connection test already under way is not
  // stopped by this, as it runs on the tester.
  StopAllCoroutines();
  SetActive(restartBtn, false);
  if (auto* logo = icon.get()) logo->alpha = 0;
  if (auto* splash = splashObject.get()) {
    splash->SetActive(true);
    // CloseSplash fades this group towards 0, so a second showing has to restore it.
    if (auto* group = splash->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
  }
  if (auto* bar = loadingSlider.get()) bar->SetValueWithoutNotify(0);
  if (auto* logo = icon.get()) {
    ui::DOFade(*logo, 1, kLogoFadeSeconds)->SetDelay(kLogoDelay);
    logo->transform().localScale = engine::Vec3{kLogoStartScale, kLogoStartScale, 1};
    engine::DOScale(logo->transform(), 1.0f, 1)->SetEase(engine::Ease::InOutSine)->SetDelay(kLogoDelay);
  }
  PlayShine(kFirstShineDelay);
  BeginConnectionCheck();
}

// Sweeps the stripe from x -200 to 800 in one second, then calls itself again with a random gap of
// 0.5 to 2.5 s. Killing the old tween first keeps a repeated ShowSplash from running two sweeps on
// one stripe.
void SplashManager::PlayShine(float delay) {
  auto* stripe = shine.get();
  if (!stripe) return;
  scene().tweens().KillTarget(stripe);
  stripe->anchoredPosition = engine::Vec2{kShineFromX, 0};
  engine::DOAnchorPos(*stripe, engine::Vec2{kShineToX, 0}, kShineSeconds)
      ->SetEase(engine::Ease::OutSine)
      ->SetDelay(delay)
      ->OnComplete([self = engine::Ref<SplashManager>(this)] {
        // The reference is empty once the splash is destroyed, which ends the chain.
        if (self) self->PlayShine(self->scene().random().Range(kShineGapMin, kShineGapMax));
      });
}

void SplashManager::BeginConnectionCheck() {
  if (auto* screen = maintenanceScreen.get()) scene().Destroy(screen);
  // Emptied at once, so IsBlockedByScreen stops counting the screen and ShowMaintenance can create
  // a new one. A forced-update screen is left in place.
  maintenanceScreen = nullptr;
  auto* host = ConnectionTesterHost::instance;
  ConnectionTester* tester = host ? host->connectionTester.get() : nullptr;
  if (!tester) {
    util::LogError("splash: no internet tester in the scene; the start-up goes on as offline");
    OnConnectionChecked(false);
    return;
  }
  tester->RunCheck([self = engine::Ref<SplashManager>(this)](bool connected) {
    if (self) self->OnConnectionChecked(connected);
  });
}

void SplashManager::OnConnectionChecked(bool connected) {
  isInternetConnected = connected;
  const auto* account = ApiManager::instance;
  // Offline, the bar still runs, because its routine is what ends in the toast and the restart
  // button.
  if (!connected || (account && account->isLoadingSuccess)) {
    StartLoadingBar();
    return;
  }
  // With an account held but isLoadingSuccess not set, neither the bar nor a version check is
  // started here.
  if (AccountHeld()) return;
  const auto* data = core::PlayerDataManager::Instance;
  if (data && data->isVersionUpToDate) {
    StartLoadingBar();
    return;
  }
  if (auto* api = ApiManager::instance) {
    // No bar is started on this path, unlike the others that go on from here.
    api->CheckVersion(true);
  } else {
    util::LogError("splash: no account state; the version is not checked");
    StartLoadingBar();
  }
}

void SplashManager::StartLoadingBar() {
  // Keeps a single bar routine alive; two would both write the slider and could both close the
  // splash.
  StopCoroutine(loadingRoutine_);
  loadingRoutine_ = StartCoroutine(LoadingBarRoutine());
}

bool SplashManager::IsBlockedByScreen() const { return forceUpdateScreen || maintenanceScreen; }

engine::Routine SplashManager::LoadingBarRoutine() {
  auto& random = scene().random();
  float elapsed = 0;
  loadingTarget = random.Range(kOfflineTargetMin, kOfflineTargetMax);
  if (isInternetConnected) {
    if (!IsBlockedByScreen()) {
      // Tried before the bar moves, so the sign-in can proceed while it fills.
      if (auto* account = ApiManager::instance) account->TryAutoLogin();
    }
    loadingTarget = 1;
  }
  if (auto* group = loadingBarGroup.get()) group->alpha = 1;
  loadingBlocked = false;
  auto* bar = loadingSlider.get();
  // The bar's value is the sum of the sampled frame times, while each wait is 0.5 to 3.5 times one
  // frame. At 0.02 s a frame it takes about 50 steps to reach 1, each waiting 0.01 to 0.07 s,
  // which makes the pace uneven.
  while (bar && bar->value < loadingTarget) {
    const float step = scene().time().deltaTime;
    elapsed += step;
    co_await engine::Wait(step * random.Range(kStepFactorMin, kStepFactorMax));
    const auto* data = core::PlayerDataManager::Instance;
    if (AccountHeld() && data->userDetailData.accountstatus != kActiveAccountStatus) {
      // Pulling the target back to the current value ends the loop, since the SetValue below does
      // not move the bar backwards.
      loadingTarget = bar->value;
      loadingBlocked = true;
    }
    bar->SetValue(elapsed);
    bar = loadingSlider.get();
  }
  if (isInternetConnected && !IsBlockedByScreen()) {
    // A full bar is not enough: the routine stays here until the sign-in succeeds or
    // isInternetConnected turns false, in which case it falls through to the offline ending.
    while (!(ApiManager::instance && ApiManager::instance->isLoadingSuccess) && isInternetConnected) {
      co_await engine::Wait(kSignInPollSeconds);
    }
  }
  if (auto* ads = lobby::MainAdManager::instance) ads->HideBanner();
  if (isInternetConnected) {
    // Checked again because a blocking screen may have appeared while the bar was filling.
    if (IsBlockedByScreen()) co_return;
    if (loadingBlocked) {
      CloseSplash(true);
      co_return;
    }
    co_await engine::Wait(kCloseDelaySeconds);
    co_await engine::Wait(kCloseHoldSeconds);
    CloseSplash(false);
    co_return;
  }
  ShowToastText(kOfflineToast);
  if (auto* group = loadingBarGroup.get()) ui::DOFade(*group, 0, kFadeSeconds);
  OfferRestart();
}

void SplashManager::OfferRestart() {
  auto* button = restartBtn.get();
  if (!button) return;
  button->SetActive(true);
  auto& rect = button->transform();
  // Drops a slide still running from an earlier offer before the button is put back at its start,
  // y -250.
  scene().tweens().KillTarget(&rect);
  rect.anchoredPosition = engine::Vec2{0, kRestartFromY};
  engine::DOAnchorPos(rect, engine::Vec2{0, kRestartToY}, kRestartSlideSeconds)->SetEase(engine::Ease::OutSine);
}

void SplashManager::CloseSplash(bool blocked) {
  auto* splash = splashObject.get();
  if (splash) {
    if (auto* group = splash->GetComponent<ui::CanvasGroup>()) ui::DOFade(*group, 0, kFadeSeconds);
  }
  // An account that is not active gets no friend list request.
  if (!blocked) RefreshFriendsAfterSplash();
  if (splash) splash->SetActive(false);
}

void SplashManager::RefreshFriendsAfterSplash() {
  // The notice titles are tested as well, because an account id can still be held while a blocked
  // or signed-in-elsewhere notice is up.
  if (!AccountHeld() || AccountNoticeShowing()) return;
  if (auto* socket = WebSocketHandler::instance) socket->SendFriendListRequest();
}

void SplashManager::ShowForceUpdate() {
  auto* data = core::PlayerDataManager::Instance;
  // Set before the early returns, so the version counts as outdated even when the screen is
  // already up or its template is missing.
  if (data) data->isVersionUpToDate = false;
  if (forceUpdateScreen) return;
  if (!forceUpdateTemplate) {
    util::LogError("splash: no forced-update screen in the scene");
    return;
  }
  forceUpdateScreen = scene().Instantiate(forceUpdateTemplate.get(), gameObject());
  if (auto* screen = forceUpdateScreen.get()) {
    screen->SetActive(true);
    // Setting the address after activation is early enough: OnEnable does not read it, only the
    // button's handler does.
    if (auto* script = screen->GetComponent<ForceUpdateScript>()) script->storeUrl = storeUrl;
  }
}

void SplashManager::ShowMaintenance(const std::string& title, const std::string& text) {
  // While a screen is up, further calls are ignored and the first title and text stay.
  if (maintenanceScreen) return;
  if (!maintenanceTemplate) {
    util::LogError("splash: no maintenance screen in the scene");
    return;
  }
  maintenanceScreen = scene().Instantiate(maintenanceTemplate.get(), gameObject());
  if (auto* screen = maintenanceScreen.get()) {
    screen->SetActive(true);
    if (auto* script = screen->GetComponent<MaintenanceScript>()) script->SetTexts(title, text);
  }
}

void SplashManager::RestartClick() {
  PlayClick();
  // Starts over by reloading the scene, not by calling ShowSplash on this object.
  scene().RequestReload();
}

void SplashManager::WelcomeGuestLoginClick() {
  PlayClick();
  if (auto* account = ApiManager::instance) account->LoginAsGuest();
}

void SplashManager::WelcomeGoogleLoginClick() {
  PlayClick();
  if (auto* google = GoogleLoginHandler::inst) google->SignInWithGoogle();
}

void SplashManager::WelcomeFacebookLoginClick() {
  PlayClick();
  if (auto* facebook = FacebookLoginHandler::instance) facebook->LoginWithFacebook();
}

void SplashManager::WelcomeAppleLoginClick() {
  // Only the Apple objects' own button starts that sign-in.
  PlayClick();
}

void SplashManager::WelcomeEmailLoginClick() {
  PlayClick();
  if (auto* email = EmailConfirmationScreen::instance) {
    email->SetLoginData(true);
    email->OpenPopUp();
  }
}

}  // namespace online
