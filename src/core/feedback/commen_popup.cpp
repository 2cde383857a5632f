/*
 * Drives one shared popup that other code fills with a title, a text and one or two buttons.
 * ShowMessage and ShowConfirm go through Open, which may refuse, and then attach their actions
 * with Bind. The title on screen doubles as the popup's identity: the Is...Open queries and
 * CanClose compare it with known titles. A counter of successful openings lets a button handler
 * tell whether its action has already put up another popup.
 */
#include "core/feedback/commen_popup.h"

#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "platform/util/log.h"

namespace core {

CommenPopup* CommenPopup::Instance = nullptr;

void CommenPopup::Reflect(engine::Reflector& r) {
  r.Field("popUp", popUp);
  r.Field("popupRt", popupRt);
  r.Field("titleText", titleText);
  r.Field("descriptionText", descriptionText);
  r.Field("singleButtonPanel", singleButtonPanel);
  r.Field("singleButton", singleButton);
  r.Field("singleButtonText", singleButtonText);
  r.Field("doubleButtonPanel", doubleButtonPanel);
  r.Field("positiveButton", positiveButton);
  r.Field("negativeButton", negativeButton);
  r.Field("positiveButtonText", positiveButtonText);
  r.Field("negativeButtonText", negativeButtonText);
  r.Field("dpButtonPanel", dpButtonPanel);
}

void CommenPopup::Awake() {
  Instance = this;
  if (popUp) popUp->SetActive(false);
}

bool CommenPopup::ShowingTitle(std::string_view title) const {
  // An inactive popup keeps its last title, so the active check is needed as well.
  return popUp && popUp->activeSelf() && titleText && titleText->text == title;
}

// CanClose looks at the title still on screen, so this check must come before titleText is
// replaced. On refusal nothing has changed, and the caller must not touch labels or buttons.
bool CommenPopup::Open(std::string_view title, std::string_view description, float height,
                       engine::GameObject* buttonPanel) {
  // The guest sign-out warning is the way out of the blocked-account popup.
  if (!CanClose() && title != kSignOutPopupTitle) {
    util::LogWarning("popup \"", title, "\" not shown: the blocked-account popup holds the screen");
    return false;
  }
  // Counted for successful openings alone, as Bind compares this number before and after an
  // action.
  ++shownCount_;
  if (popUp) {
    auto* fader = popUp->GetComponent<FadeScreenScript>();
    if (popUp->activeSelf() && fader && fader->isDisabling()) {
      fader->FadeIn();  // shown again while fading out: it must not hide
    }
    popUp->SetActive(true);
  }
  if (titleText) titleText->text = title;
  if (descriptionText) descriptionText->text = description;
  // Shows the requested panel and hides the others; a null buttonPanel hides all three.
  for (engine::GameObject* panel : {singleButtonPanel.get(), doubleButtonPanel.get(), dpButtonPanel.get()}) {
    if (panel) panel->SetActive(panel == buttonPanel);
  }
  if (popupRt) popupRt->sizeDelta = {kPopupWidth, height};
  return true;
}

void CommenPopup::Bind(ui::Button* button, Action action) {
  if (!button) return;
  // The buttons are shared by successive popups, so the previous popup's action has to be removed
  // or it would run too.
  button->onClick.RemoveAllListeners();
  // The action may destroy this component, so the handler goes through a reference that it tests
  // again afterwards.
  engine::Ref<CommenPopup> self(this);
  button->onClick.AddListener([self, action = std::move(action)] {
    // If the count is 3 before the action and the action opens a popup, it becomes 4 and the hide
    // is skipped. A refused opening leaves it at 3, so HidePopup is still called.
    const int shownBefore = self ? self->shownCount_ : 0;
    if (action) action();
    // An action that opened the next popup keeps it open.
    if (self && self->shownCount_ == shownBefore) self->HidePopup();
    // A button with an action gets no click sound from here.
    if (!action) {
      if (auto* sound = SoundManager::Instance) sound->PlayButtonClick();
    }
  });
}

void CommenPopup::ShowMessage(std::string_view title, std::string_view description, float height,
                              std::string_view buttonLabel, Action action) {
  // After a refusal the popup on screen keeps its own label and action.
  if (!Open(title, description, height, singleButtonPanel.get())) return;
  if (singleButtonText) singleButtonText->text = buttonLabel;
  Bind(singleButton.get(), std::move(action));
}

void CommenPopup::ShowConfirm(std::string_view title, std::string_view description, float height,
                              std::string_view positiveLabel, std::string_view negativeLabel,
                              Action positiveAction, Action negativeAction) {
  if (!Open(title, description, height, doubleButtonPanel.get())) return;
  if (positiveButtonText) positiveButtonText->text = positiveLabel;
  if (negativeButtonText) negativeButtonText->text = negativeLabel;
  Bind(positiveButton.get(), std::move(positiveAction));
  Bind(negativeButton.get(), std::move(negativeAction));
}

// Ignored while the blocked-account popup shows. The leave-match popup, or one without a fader,
// disappears at once; the rest go through the fader.
void CommenPopup::HidePopup() {
  if (!CanClose() || !popUp) return;
  auto* fader = popUp->GetComponent<FadeScreenScript>();
  if (IsLeaveMatchPopupOpen() || !fader) {
    popUp->SetActive(false);
    return;
  }
  fader->DisableScreen();
}

bool CommenPopup::IsLeaveMatchPopupOpen() const { return ShowingTitle(kLeaveMatchPopupTitle); }

bool CommenPopup::IsServerNoticeOpen() const {
  return IsAccountLockPopupOpen() || IsAccountLinkErrorPopupOpen() || ShowingTitle(kNoAdsPopupTitle);
}

// Broader than CanClose: the socket popups count as account locks here but can still be closed.
bool CommenPopup::IsAccountLockPopupOpen() const {
  return ShowingTitle(kAccountBlockedPopupTitle) || IsSocketAccountPopupOpen();
}

bool CommenPopup::IsSocketAccountPopupOpen() const {
  return ShowingTitle(kSocketAccountBlockedPopupTitle) || ShowingTitle(kSignedInElsewherePopupTitle);
}

bool CommenPopup::IsDeleteAccountPopupOpen() const { return ShowingTitle(kDeleteAccountPopupTitle); }

bool CommenPopup::IsFreeCoinsPopupOpen() const { return ShowingTitle(kFreeCoinsPopupTitle); }

bool CommenPopup::IsSignOutPopupOpen() const { return ShowingTitle(kSignOutPopupTitle); }

bool CommenPopup::IsQuitAppPopupOpen() const { return ShowingTitle(kQuitAppPopupTitle); }

bool CommenPopup::IsAccountLinkErrorPopupOpen() const {
  return ShowingTitle(kAccountLinkErrorPopupTitle);
}

// Closing becomes possible again once the sign-out popup has replaced the title.
bool CommenPopup::CanClose() const { return !ShowingTitle(kAccountBlockedPopupTitle); }

}  // namespace core
