/*
 * Runs the small screen widgets: entrance and pulse tweens, rotators, waiting texts, a flipping
 * card, a password toggle and the rematch countdown. Work starts in OnEnable, and whatever was
 * still running is stopped first, so enabling a widget again restarts it instead of doubling it.
 * Endless loops are ended in OnDisable. Configured references are tested before use, so a widget
 * with a part left unset does less.
 */
#include "core/widgets/small_widgets.h"

#include <algorithm>

#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/match_surroundings.h"
#include "platform/engine/scene.h"
#include "platform/ui/selectable.h"
#include "platform/ui/tweens.h"

namespace core {

namespace {

constexpr float kRiseDistance = 300;
constexpr float kFlipSeconds = 0.2f;

void KillTweensOf(const engine::Object* target, engine::Scene& scene) {
  if (target) scene.tweens().KillTarget(target);
}

// The colour of the image on a panel's second child, if it has one.
ui::Image* SecondChildImage(engine::Transform* panel) {
  // Two children are needed because index 1 is the second one.
  if (!panel || panel->childCount() < 2) return nullptr;
  return panel->GetChild(1)->gameObject()->GetComponent<ui::Image>();
}

}  // namespace

// ------------------------------------------------------------ AnimLobbyScript

void AnimLobbyScript::OnEnable() {
  // A tween left from an earlier enabling would go on writing the same position or alpha and fight
  // the new one.
  KillTweensOf(rt.get(), scene());
  KillTweensOf(cg.get(), scene());
  if (rt) {
    // The start is set at once, so the first frame does not show the final place: a target y of
    // 100 starts at -200.
    rt->anchoredPosition = {targetVector.x, targetVector.y - kRiseDistance};
    engine::DOAnchorPos(*rt, targetVector, duration);
  }
  if (cg) {
    cg->alpha = 0;
    ui::DOFade(*cg, 1, duration);
  }
}

// ------------------------------------------------------------ rotators

void SpinnerRotator::Update() { transform().localEulerAngles.z += speed * scene().time().deltaTime; }

// Scaling by the frame time keeps the speed independent of the frame rate: 30 degrees a second is
// 0.6 in a 0.02 s frame, a full turn in 12 s.
void ShineRotateScript::Update() { transform().localEulerAngles.z += speed * scene().time().deltaTime; }

// ------------------------------------------------------------ text animators

void DotsTextAnimator::OnEnable() {
  text_ = GetComponent<ui::Text>();
  StopCoroutine(routine_);
  routine_ = StartCoroutine(Cycle());
}

void DotsTextAnimator::OnDisable() { StopCoroutine(routine_); }

// Never returns, so OnDisable has to stop it. The text is tested again after each wait, since it
// may have gone meanwhile. One round is four steps, 1.6 s at the default 0.4 s.
engine::Routine DotsTextAnimator::Cycle() {
  for (;;) {
    if (text_) text_->text.clear();
    co_await engine::Wait(waitTime);
    for (const char* dots : kDotTexts) {
      if (text_) text_->text = dots;
      co_await engine::Wait(waitTime);
    }
  }
}

void ConnectingTextAnimator::OnEnable() { Restart(); }

void ConnectingTextAnimator::OnDisable() { StopCoroutine(routine_); }

void ConnectingTextAnimator::Restart() {
  StopCoroutine(routine_);
  routine_ = StartCoroutine(Cycle());
}

engine::Routine ConnectingTextAnimator::Cycle() {
  for (;;) {
    for (const char* dots : kDotTexts) {
      if (connectingText) connectingText->text = dots;
      co_await engine::Wait(animationTime);
    }
    if (connectingText) connectingText->text = kConnectingLastText;
    co_await engine::Wait(animationTime);
  }
}

// ------------------------------------------------------------ LobbyInfoAnim

bool LobbyInfoAnim::CallMethod(std::string_view name, bool dryRun) {
  // With dryRun the answer tells only whether the name is known; nothing is run.
  if (name == "EnableInfoPanel") {
    if (!dryRun) EnableInfoPanel();
    return true;
  }
  if (name == "DisableInfoPanel") {
    if (!dryRun) DisableInfoPanel();
    return true;
  }
  return false;
}

void LobbyInfoAnim::EnableInfoPanel() {
  if (!rtMain || !rtInfo) return;
  isInfoEnable = true;
  rtInfo->SetParent(&transform(), false);
  rtInfo->Stretch();
  rtInfo->gameObject()->SetActive(true);
  if (ui::Image* info = SecondChildImage(rtInfo.get()))
    if (ui::Image* main = SecondChildImage(rtMain.get())) info->color = main->color;
  // Both panels are put at fixed angles after the old tweens are killed, so a flip begun in the
  // middle of another starts from a known pose.
  KillTweensOf(rtMain.get(), scene());
  KillTweensOf(rtInfo.get(), scene());
  rtInfo->localScale = {1, 1, 1};
  rtInfo->localEulerAngles = {0, 90, 0};
  rtMain->localEulerAngles = {0, 0, 0};
  engine::Ref<engine::Transform> info = rtInfo;
  // The flip has two halves of 0.2 s: the main panel turns edge-on, then the info panel turns from
  // edge-on to flat. The callback holds references and tests them because the panel may be gone by
  // then.
  engine::DOLocalRotate(*rtMain, {0, 90, 0}, kFlipSeconds)->SetEase(engine::Ease::Linear)->OnComplete([info] {
    if (info) engine::DOLocalRotate(*info, {0, 0, 0}, kFlipSeconds)->SetEase(engine::Ease::Linear);
  });
  if (auto* button = rtInfo->gameObject()->GetComponent<ui::Button>()) {
    // The listeners are cleared first; otherwise every opening would add one more close handler to
    // the same button.
    button->onClick.RemoveAllListeners();
    engine::Ref<LobbyInfoAnim> self(this);
    button->onClick.AddListener([self] {
      if (self) self->DisableInfoPanel();
    });
  }
}

void LobbyInfoAnim::DisableInfoPanel() {
  // The flag is cleared as closing begins, so a second click during the flip does nothing.
  if (!isInfoEnable || !rtMain || !rtInfo) return;
  isInfoEnable = false;
  KillTweensOf(rtMain.get(), scene());
  KillTweensOf(rtInfo.get(), scene());
  rtInfo->localEulerAngles = {0, 0, 0};
  rtMain->localEulerAngles = {0, 90, 0};
  engine::Ref<engine::Transform> info = rtInfo, main = rtMain;
  engine::DOLocalRotate(*rtInfo, {0, 90, 0}, kFlipSeconds)->SetEase(engine::Ease::Linear)->OnComplete([info, main] {
    // The info panel is switched off only once it is edge-on, or its half of the flip would not be
    // seen.
    if (info) info->gameObject()->SetActive(false);
    if (main) engine::DOLocalRotate(*main, {0, 0, 0}, kFlipSeconds)->SetEase(engine::Ease::Linear);
  });
}

// ------------------------------------------------------------ PasswordFieldToggle

void PasswordFieldToggle::OnEnable() {
  if (!inputField) return;
  inputField->SetText("");
  // A field left readable is masked again here, so it does not come back showing what is typed.
  if (isPassword && inputField->contentType != ui::InputField::ContentType::Password) {
    inputField->contentType = ui::InputField::ContentType::Password;
    RefreshField();
  }
}

bool PasswordFieldToggle::CallMethod(std::string_view name, bool dryRun) {
  if (name != "ShowPassword") return false;
  if (!dryRun) ShowPassword();
  return true;
}

void PasswordFieldToggle::ShowPassword() {
  if (auto* sound = SoundManager::Instance) sound->PlayButtonClick();
  if (!inputField) return;
  using Content = ui::InputField::ContentType;
  // Any type other than Password switches to Password, so the first call on a plain field hides
  // its text.
  inputField->contentType = inputField->contentType == Content::Password ? Content::Standard : Content::Password;
  RefreshField();
}

void PasswordFieldToggle::RefreshField() {
  // Switching the field off and on follows each change of content type. Callers must have checked
  // inputField, as it is used here untested.
  inputField->SetEnabled(false);
  inputField->SetEnabled(true);
}

// ------------------------------------------------------------ ScaleAnimScript

void ScaleAnimScript::OnEnable() {
  scene().tweens().KillTarget(&transform());
  transform().localScale = startScale;
  tween_ = engine::DOScale(transform(), targetScale, timeDuration);
  // -1 loops without end and Yoyo plays every second pass backwards: at the defaults 0.5 s up and
  // 0.5 s down.
  tween_->SetEase(engine::EaseFromName(easeType))->SetLoops(-1, engine::LoopType::Yoyo);
}

void ScaleAnimScript::OnDisable() {
  if (tween_) tween_->Kill();
  tween_.reset();
}

// ------------------------------------------------------------ RematchTimerScript

void RematchTimerScript::OnEnable() {
  dummyTime = maxTime;
  auto* screens = MatchScreens::instance;
  if (!screens) return;
  // The bubble belongs to whoever asked: the opponent for a received request, the player for any
  // other role.
  if (str == kReceivedRole)
    screens->ShowOpponentBubble(kRequestText);
  else
    screens->ShowPlayerBubble(kRequestText);
}

void RematchTimerScript::Update() {
  // Once the time is used up this returns at once, so RunOut runs one time per enabling.
  if (dummyTime <= 0) return;
  dummyTime -= scene().time().deltaTime;
  if (fillImage) fillImage->fillAmount = maxTime > 0 ? std::max(0.0f, dummyTime / maxTime) : 0;
  // Rounds up to whole seconds: 9.98 shows "10" and 0.3 shows "1". RunOut then replaces the last
  // number with "0".
  if (timerText) timerText->text = std::to_string(static_cast<int>(dummyTime) + 1);
  if (dummyTime <= 0) RunOut();
}

void RematchTimerScript::RunOut() {
  if (timerText) timerText->text = kEndText;
  const bool sent = str == kSentRole, received = str == kReceivedRole;
  // A panel with neither role ends with the text alone.
  if (!sent && !received) return;
  auto* screens = MatchScreens::instance;
  if (sent) {
    if (screens) screens->ShowOpponentBubble(kDeclineText);
  } else {
    if (auto* toast = NotificationHandler::Instance) toast->ShowToast(kTimeoutText);
    if (screens) screens->ShowPlayerBubble(kDeclineText);
    // Only the receiving side reports the decline over the match link; the sending side just shows
    // it. The link is tested apart from the screens, so the decline goes out even without them.
    if (auto* link = MatchLink::instance) link->DeclineRematch();
  }
  if (screens) screens->HideRematch();
}

}  // namespace core
