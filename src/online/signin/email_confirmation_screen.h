/*
 * Holds the e-mail popup's scene references, the mode and address that carry over between its
 * steps, and the handles of its two coroutines. Buttons enter by name through CallMethod; the
 * server's answers come back through OnOtpSent and OnOtpVerified. Callers choose the mode with
 * SetLoginData and then open the popup.
 */
#pragma once
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

namespace online {

class OtpSendLimiter;

// The e-mail popup: an address, then a one-time code. In sign-in mode the
// verified code signs in; in verification mode it confirms the address of
// the signed-in account.
class EmailConfirmationScreen : public engine::Component {
 public:
  static EmailConfirmationScreen* instance;
  // The countdown's length and the divisor of its fill; the starting text in the routine is a
  // separate "60".
  static constexpr float kResendSeconds = 60;
  // Counted in characters, not bytes. kOtpLengthToast spells the 6 out, so a change here needs one
  // there.
  static constexpr int kCodeLength = 6;

  const char* TypeName() const override { return "EmailConfirmationScreen"; }
  // Lists the references and leaves out the mode, otpEmail and the routine handles, which are
  // run-time state.
  void Reflect(engine::Reflector& r) override {
    r.Field("popUpCg", popUpCg);
    r.Field("popupRt", popupRt);
    r.Field("titleText", titleText);
    r.Field("emailInputDescriptionText", emailInputDescriptionText);
    r.Field("emailInputContainer", emailInputContainer);
    r.Field("emailInput", emailInput);
    r.Field("otpInputContainer", otpInputContainer);
    r.Field("otpInput", otpInput);
    r.Field("otpSentToEmailText", otpSentToEmailText);
    r.Field("otpResendButton", otpResendButton);
    r.Field("otpResendTimerText", otpResendTimerText);
    r.Field("otpResendTimerFillImage", otpResendTimerFillImage);
    r.Field("otpResentSuccess", otpResentSuccess);
    r.Field("otpLimitScript", otpLimitScript);
  }
  void Awake() override { instance = this; }
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void SetLoginData(bool isLoginScreenShow);
  void OpenPopUp();
  void ClosePopup(bool playBtnSound);
  bool IsOpen() const;

  void SendOtpClick();
  void ResendOtpClick();
  void VerifyOtpClick();
  void VerifyOtpBackClick();

  void ShowEmailRequiredPrompt();
  void EmailRequiredAddEmailClick();
  void EmailRequiredLaterClick();

  // The popup opens only when both this and popupRt are set; the other references are tested one
  // by one where used.
  engine::Ref<ui::CanvasGroup> popUpCg;
  engine::Ref<engine::Transform> popupRt;
  engine::Ref<ui::Text> titleText;
  engine::Ref<ui::Text> emailInputDescriptionText;
  engine::Ref<engine::GameObject> emailInputContainer;
  engine::Ref<ui::InputField> emailInput;
  engine::Ref<engine::GameObject> otpInputContainer;
  engine::Ref<ui::InputField> otpInput;
  engine::Ref<ui::Text> otpSentToEmailText;
  engine::Ref<engine::GameObject> otpResendButton;
  engine::Ref<ui::Text> otpResendTimerText;
  engine::Ref<ui::Image> otpResendTimerFillImage;
  engine::Ref<ui::CanvasGroup> otpResentSuccess;
  // Required for sending: TrySend refuses without it.
  engine::Ref<OtpSendLimiter> otpLimitScript;

  bool isLoginMode = true;
  // Where the last first send went; the code is checked against it.
  std::string otpEmail;

 private:
  // The checks before a send; true when the request went out.
  bool TrySend(bool resend);
  // A first send moves on to the code panel; a resend only shows the notice.
  void OnOtpSent(const std::string& address, bool resend, bool ok, const std::string& text);
  void OnOtpVerified(bool ok, const std::string& text);
  void SlidePanelTo(engine::GameObject* panel, float x, bool hideAtEnd);
  void RestartResendTimer();
  engine::Routine OtpResendTimerRoutine();
  engine::Routine ResentNoticeRoutine();

  // Kept so a restart can stop the previous run before starting another.
  engine::RoutineHandle resendTimerRoutine_;
  engine::RoutineHandle resentNoticeRoutine_;
};

}  // namespace online
