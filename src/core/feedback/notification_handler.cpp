#include "core/feedback/notification_handler.h"

#include <algorithm>

#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/tweens.h"

namespace core {

NotificationHandler* NotificationHandler::Instance = nullptr;

namespace {

constexpr engine::Vec2 kShownPosition{0, -120};
constexpr engine::Vec2 kHiddenPosition{0, 300};
// Fraction of the remaining distance covered per second of frame time.
constexpr float kSlideRate = 8;
constexpr float kCoinFadeSeconds = 0.5f;
constexpr float kCoinStaySeconds = 3;

}  // namespace

void NotificationHandler::Awake() {
  if (Instance && Instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  scene().DontDestroyOnLoad(gameObject());
}

void NotificationHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool NotificationHandler::CallMethod(std::string_view name, bool dryRun) {
  if (name == "CloseNotificationOnPointerDown") {
    if (!dryRun) CloseNotificationOnPointerDown();
    return true;
  }
  return false;
}

void NotificationHandler::Update() {
  if (!notificationContainer) return;
  // Unscaled, like the coin toast: a toast reads the same during a fast
  // replay or while the game's time stands still.
  const float dt = static_cast<float>(scene().time().unscaledDeltaTime);
  const float step = std::min(1.0f, kSlideRate * dt);
  engine::Transform& panel = *notificationContainer;
  if (isShowing_) {
    if (panel.anchoredPosition.y > kShownPosition.y + 1) {
      panel.anchoredPosition = engine::Lerp(panel.anchoredPosition, kShownPosition, step);
    }
    shownSeconds_ += dt;
    if (shownSeconds_ >= timeOfNotification) isShowing_ = false;
  } else if (panel.gameObject()->activeSelf()) {
    panel.anchoredPosition = engine::Lerp(panel.anchoredPosition, kHiddenPosition, step);
    if (panel.anchoredPosition.y > kHiddenPosition.y / 2) panel.gameObject()->SetActive(false);
  }
}

void NotificationHandler::ShowToast(const std::string& message) {
  if (notificationContainer) notificationContainer->gameObject()->SetActive(true);
  if (text) text->text = message;
  shownSeconds_ = 0;
  isShowing_ = true;
}

void NotificationHandler::CloseNotificationOnPointerDown() {
  if (isShowing_) shownSeconds_ = timeOfNotification;
}

void NotificationHandler::ShowCoinToast(int amount) {
  if (Cointext) Cointext->text = kCoinToastPrefix + std::to_string(amount) + kCoinToastSuffix;
  if (!notificationCoinContainer) return;
  ui::CanvasGroup& group = *notificationCoinContainer;
  scene().tweens().KillTarget(&group);
  group.gameObject()->SetActive(true);
  group.alpha = 0;
  engine::Ref<ui::CanvasGroup> ref(&group);
  ui::DOFade(group, 1, kCoinFadeSeconds)->SetUpdate(true)->OnComplete([ref] {
    if (!ref) return;
    ui::DOFade(*ref, 0, kCoinFadeSeconds)->SetDelay(kCoinStaySeconds)->SetUpdate(true)->OnComplete([ref] {
      if (ref) ref->gameObject()->SetActive(false);
    });
  });
}

}  // namespace core
