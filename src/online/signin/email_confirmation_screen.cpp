/*
 * Drives the e-mail popup from address to one-time code to result. TrySend checks the address and
 * the device's limits before it posts, OnOtpSent counts the accepted send and slides the code
 * panel in, and VerifyOtpClick posts the code for the address kept in otpEmail. isLoginMode, set
 * through SetLoginData before OpenPopUp, selects the server paths and what a verified code does:
 * store a token and fetch the player, or show a toast. Two coroutines, one for the resend
 * countdown and one for the resent notice, share the resend button and the notice.
 */
#include "online/signin/email_confirmation_screen.h"

#include "core/feedback/commen_popup.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/otp_send_limiter.h"
#include "online/signin/sign_in_texts.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/tweens.h"
#include "platform/util/log.h"

namespace online {

namespace {

constexpr float kPopupShownY = -300, kPopupHiddenY = -1250;
constexpr float kPopupSeconds = 0.3f;
constexpr float kPanelY = -350, kPanelOffX = 1500;
constexpr float kSlideSeconds = 0.2f;
constexpr float kNoticeFadeSeconds = 0.2f, kNoticeHoldSeconds = 2.5f;
constexpr float kEmailRequiredHeight = 790;

void PlayClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* go = object.get()) go->SetActive(on);
}

// Sets y as well as x, because SlidePanelTo keeps whatever y it finds.
void Place(engine::GameObject* panel, float x) {
  if (panel) panel->transform().anchoredPosition = engine::Vec2{x, kPanelY};
}

// Characters, not bytes: a code typed with other digits still counts right.
size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  // UTF-8 continuation bytes have 10 as their top bits and are skipped: six Arabic-Indic digits
  // take 12 bytes and count as 6.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Compact JSON. The replace handler swaps invalid UTF-8 for a replacement character, where the
// default one would throw on text the player typed.
std::string Serialise(const util::Json& body) {
  return body.dump(-1, ' ', false, util::Json::error_handler_t::replace);
}

// The reply rule of the two code requests.
void ShowCodeFailure(const std::string& text, bool replaceServerLimit) {
  // A true result ends the handling here, so one failure gives one toast at most.
  if (ShowMarkerToast(text)) return;
  ApiErrorReceiveDataData error;
  if (!ReadRecord(text, error) || error.error.empty()) return;
  if (replaceServerLimit && error.error == kServerCodeLimitError) {
    ShowToastText(kServerCodeLimitToast);
  } else {
    ShowToastText(error.error);
  }
}

}  // namespace

EmailConfirmationScreen* EmailConfirmationScreen::instance = nullptr;

void EmailConfirmationScreen::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// A dry run only reports whether the name is known. ClosePopupClick stands outside the table
// because ClosePopup takes an argument and does not fit Handler.
bool EmailConfirmationScreen::CallMethod(std::string_view name, bool dryRun) {
  using Handler = void (EmailConfirmationScreen::*)();
  static const std::pair<std::string_view, Handler> kButtons[] = {
      {"SendOtpClick", &EmailConfirmationScreen::SendOtpClick},
      {"ResendOtpClick", &EmailConfirmationScreen::ResendOtpClick},
      {"VerifyOtpClick", &EmailConfirmationScreen::VerifyOtpClick},
      {"VerifyOtpBackClick", &EmailConfirmationScreen::VerifyOtpBackClick},
      {"EmailRequiredAddEmailClick", &EmailConfirmationScreen::EmailRequiredAddEmailClick},
      {"EmailRequiredLaterClick", &EmailConfirmationScreen::EmailRequiredLaterClick},
  };
  if (name == "ClosePopupClick") {
    if (!dryRun) ClosePopup(true);
    return true;
  }
  for (const auto& [method, handler] : kButtons) {
    if (name != method) continue;
    if (!dryRun) (this->*handler)();
    return true;
  }
  return false;
}

void EmailConfirmationScreen::SetLoginData(bool isLoginScreenShow) {
  isLoginMode = isLoginScreenShow;
  if (auto* t = titleText.get()) t->text = std::string(isLoginMode ? kEmailLoginTitle : kEmailVerifyTitle);
  if (auto* d = emailInputDescriptionText.get()) {
    d->text = std::string(isLoginMode ? kEmailLoginDescription : kEmailVerifyDescription);
  }
}

// Still true during the closing fade, since the object goes inactive only when the slide ends.
bool EmailConfirmationScreen::IsOpen() const {
  return popUpCg && popUpCg->gameObject()->activeInHierarchy();
}

void EmailConfirmationScreen::OpenPopUp() {
  auto* group = popUpCg.get();
  auto* rect = popupRt.get();
  if (!group || !rect) {
    util::LogError("e-mail screen: the popup is not configured");
    return;
  }
  group->gameObject()->SetActive(true);
  SetActive(emailInputContainer, true);
  Place(emailInputContainer.get(), 0);
  SetActive(otpInputContainer, false);
  auto& tweens = scene().tweens();
  // A close still in flight would fight the new fade, and its completion would hide the popup just
  // opened.
  tweens.KillTarget(group);
  tweens.KillTarget(rect);
  group->alpha = 0;
  ui::DOFade(*group, 1, kPopupSeconds);
  rect->anchoredPosition = engine::Vec2{0, kPopupHiddenY};
  engine::DOAnchorPos(*rect, engine::Vec2{0, kPopupShownY}, kPopupSeconds);
}

void EmailConfirmationScreen::ClosePopup(bool playBtnSound) {
  auto* group = popUpCg.get();
  auto* rect = popupRt.get();
  if (group && rect) {
    auto& tweens = scene().tweens();
    tweens.KillTarget(group);
    tweens.KillTarget(rect);
    // Starts from the fully shown state even when the opening was only partly done, so the fade
    // and slide cover their whole range.
    group->alpha = 1;
    ui::DOFade(*group, 0, kPopupSeconds);
    rect->anchoredPosition = engine::Vec2{0, kPopupShownY};
    engine::DOAnchorPos(*rect, engine::Vec2{0, kPopupHiddenY}, kPopupSeconds)
        ->OnComplete([popup = engine::Ref<engine::GameObject>(group->gameObject())] {
          if (auto* go = popup.get()) go->SetActive(false);
        });
  }
  if (playBtnSound) PlayClick();
}

void EmailConfirmationScreen::SlidePanelTo(engine::GameObject* panel, float x, bool hideAtEnd) {
  if (!panel) return;
  auto& rect = panel->transform();
  // An earlier slide of this panel may end in hiding it; stopping it keeps a panel that was called
  // back visible.
  scene().tweens().KillTarget(&rect);
  auto tween = engine::DOAnchorPos(rect, engine::Vec2{x, rect.anchoredPosition.y}, kSlideSeconds);
  if (hideAtEnd) {
    tween->OnComplete([target = engine::Ref<engine::GameObject>(panel)] {
      if (auto* go = target.get()) go->SetActive(false);
    });
  }
}

void EmailConfirmationScreen::SendOtpClick() {
  PlayClick();
  TrySend(false);
}

void EmailConfirmationScreen::ResendOtpClick() {
  PlayClick();
  TrySend(true);
}

bool EmailConfirmationScreen::TrySend(bool resend) {
  const std::string address = emailInput ? emailInput->text : std::string();
  std::string error;
  if (!core::PlayerDataManager::ValidateEmail(address, error)) {
    ShowToastText(error);
    return false;
  }
  auto* limiter = otpLimitScript.get();
  if (!limiter) {
    util::LogError("e-mail screen: no send limiter; nothing is sent");
    return false;
  }
  // The device's limits are tested here but counted in OnOtpSent, so a refused or failed request
  // uses none of the day's allowance. With five sends today a sixth passes this test; with six it
  // stops.
  if (limiter->GetTodayOtpSends() >= OtpSendLimiter::kMaxSendsPerDay) {
    ShowToastText(kOtpDailyLimitToast);
    return false;
  }
  if (!limiter->CanSendOtpTo(address)) {
    ShowToastText(kOtpAddressLimitToast);
    return false;
  }
  auto* api = ApiEndpoints::instance;
  if (!api) return false;
  util::Json body = util::Json::object();
  util::Write(body, member::kEmail, address);
  const std::string& path = isLoginMode ? api->emailLoginOtpSendUrl : api->emailVerifyOtpSendUrl;
  // The callback carries its own copy of the address: the field may have been edited by the time
  // the answer arrives.
  api->SendJson(api->baseUrl + path, Serialise(body), true, true,
                [self = engine::Ref<EmailConfirmationScreen>(this), address, resend](bool ok, const std::string& text) {
                  if (self) self->OnOtpSent(address, resend, ok, text);
                });
  return true;
}

void EmailConfirmationScreen::OnOtpSent(const std::string& address, bool resend, bool ok, const std::string& text) {
  if (!ok) {
    ShowCodeFailure(text, true);
    return;
  }
  if (auto* limiter = otpLimitScript.get()) limiter->RecordOtpSend(address);
  // A resend stays on the code panel; its notice starts the countdown once it has faded.
  if (resend) {
    StopCoroutine(resentNoticeRoutine_);
    resentNoticeRoutine_ = StartCoroutine(ResentNoticeRoutine());
    return;
  }
  otpEmail = address;
  if (auto* sent = otpSentToEmailText.get()) sent->text = address;
  auto* codePanel = otpInputContainer.get();
  auto* addressPanel = emailInputContainer.get();
  if (codePanel) {
    codePanel->SetActive(true);
    Place(codePanel, kPanelOffX);
    SlidePanelTo(codePanel, 0, false);
  }
  Place(addressPanel, 0);
  SlidePanelTo(addressPanel, -kPanelOffX, true);
  RestartResendTimer();
}

// The button is hidden from the start. The waits are 0.2 + 2.5 seconds for fade-in and hold, then
// 0.2 for the fade-out, so the 60-second countdown starts about 2.9 seconds after the notice
// appears.
engine::Routine EmailConfirmationScreen::ResentNoticeRoutine() {
  auto* notice = otpResentSuccess.get();
  if (notice) {
    notice->alpha = 0;
    notice->gameObject()->SetActive(true);
  }
  SetActive(otpResendButton, false);
  if (notice) ui::DOFade(*notice, 1, kNoticeFadeSeconds);
  co_await engine::Wait(kNoticeFadeSeconds + kNoticeHoldSeconds);
  // Looked up again because the notice may have been destroyed during the wait.
  if (auto* n = otpResentSuccess.get()) ui::DOFade(*n, 0, kNoticeFadeSeconds);
  co_await engine::Wait(kNoticeFadeSeconds);
  RestartResendTimer();
}

void EmailConfirmationScreen::VerifyOtpClick() {
  PlayClick();
  const std::string code = otpInput ? otpInput->text : std::string();
  // Checked before posting, so a code of the wrong length costs no request; its content is left to
  // the server.
  if (CharacterCount(code) != kCodeLength) {
    ShowToastText(kOtpLengthToast);
    return;
  }
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kEmail, otpEmail);
  util::Write(body, kOtpCodeMember, code);
  const std::string& path = isLoginMode ? api->emailLoginOtpVerifyUrl : api->emailVerifyOtpVerifyUrl;
  api->SendJson(api->baseUrl + path, Serialise(body), true, true,
                [self = engine::Ref<EmailConfirmationScreen>(this)](bool ok, const std::string& text) {
                  if (self) self->OnOtpVerified(ok, text);
                });
}

void EmailConfirmationScreen::OnOtpVerified(bool ok, const std::string& text) {
  if (!ok) {
    ShowCodeFailure(text, false);
    return;
  }
  if (!isLoginMode) {
    ShowToastText(kEmailVerifiedToast);
    return;
  }
  GenerateGuestReceiveData reply;
  if (!ReadRecord(text, reply) || !reply.success) return;
  if (reply.accessToken.empty()) {
    // A sign-in without a credential would replace the stored one with nothing.
    util::LogWarning("e-mail sign-in reply without an access token; the stored sign-in stays");
    ShowToastText(kGenericFailureToast);
    return;
  }
  // Token and flag are in place before the fetch starts, so the player data is requested under the
  // new sign-in.
  if (auto* data = core::PlayerDataManager::Instance) {
    data->SetAccessToken(reply.accessToken);
    data->SetIsLoggedIn(1);
  }
  if (auto* account = ApiManager::instance) account->FetchPlayerData();
  ClosePopup(false);
}

void EmailConfirmationScreen::VerifyOtpBackClick() {
  PlayClick();
  auto* addressPanel = emailInputContainer.get();
  auto* codePanel = otpInputContainer.get();
  if (addressPanel) {
    addressPanel->SetActive(true);
    Place(addressPanel, -kPanelOffX);
    SlidePanelTo(addressPanel, 0, false);
  }
  Place(codePanel, 0);
  SlidePanelTo(codePanel, kPanelOffX, true);
}

// One countdown at a time: two would write the same text and fill, and the older would bring the
// button back early.
void EmailConfirmationScreen::RestartResendTimer() {
  StopCoroutine(resendTimerRoutine_);
  resendTimerRoutine_ = StartCoroutine(OtpResendTimerRoutine());
}

engine::Routine EmailConfirmationScreen::OtpResendTimerRoutine() {
  SetActive(otpResendButton, false);
  if (auto* notice = otpResentSuccess.get()) notice->gameObject()->SetActive(false);
  if (auto* fill = otpResendTimerFillImage.get()) {
    fill->gameObject()->SetActive(true);
    fill->fillAmount = 1;
  }
  if (auto* t = otpResendTimerText.get()) t->text = "60";
  float timeLeft = kResendSeconds;
  while (timeLeft >= 0) {
    co_await engine::EndOfFrame();
    timeLeft -= scene().time().deltaTime;
    // Truncation plus one rounds the text up: 59.4 left reads 60 and 0.4 reads 1. The last pass
    // falls below zero, say to -0.01, which still reads 1 and is why the fill is clamped at 0.
    if (auto* fill = otpResendTimerFillImage.get()) fill->fillAmount = std::max(0.0f, timeLeft / kResendSeconds);
    if (auto* t = otpResendTimerText.get()) t->text = std::to_string(static_cast<int>(timeLeft) + 1);
  }
  SetActive(otpResendButton, true);
  if (auto* fill = otpResendTimerFillImage.get()) fill->gameObject()->SetActive(false);
}

void EmailConfirmationScreen::ShowEmailRequiredPrompt() {
  auto* popup = core::CommenPopup::Instance;
  if (!popup) return;
  // The callback may run after this screen is gone, so it tests self first; the null last argument
  // leaves the other choice without an action here.
  popup->ShowConfirm(kEmailRequiredTitle, kEmailRequiredText, kEmailRequiredHeight, kEmailRequiredAddLabel,
                     kEmailRequiredLaterLabel,
                     [self = engine::Ref<EmailConfirmationScreen>(this)] {
                       if (self) self->EmailRequiredAddEmailClick();
                     },
                     nullptr);
}

// Verification mode has to be set before opening: the popup keeps whichever mode was used last,
// and that starts as sign-in.
void EmailConfirmationScreen::EmailRequiredAddEmailClick() {
  PlayClick();
  SetLoginData(false);
  OpenPopUp();
}

void EmailConfirmationScreen::EmailRequiredLaterClick() { PlayClick(); }

}  // namespace online
