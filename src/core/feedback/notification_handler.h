#pragma once
// The toast: one sliding text panel at the top of the screen, and the coin
// toast that fades in and out. Survives scene reloads.
#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace core {

// The coin toast reads prefix, amount, suffix.
inline constexpr const char* kCoinToastPrefix = "+";
inline constexpr const char* kCoinToastSuffix = " coins";

class NotificationHandler : public engine::Component {
 public:
  static NotificationHandler* Instance;
  const char* TypeName() const override { return "NotificationHandler"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("notificationContainer", notificationContainer);
    r.Field("text", text);
    r.Field("timeOfNotification", timeOfNotification);
    r.Field("notificationCoinContainer", notificationCoinContainer);
    r.Field("Cointext", Cointext);
  }
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  engine::Ref<engine::Transform> notificationContainer;  // anchored at the top
  engine::Ref<ui::Text> text;
  float timeOfNotification = 2.5f;  // seconds a toast stays
  engine::Ref<ui::CanvasGroup> notificationCoinContainer;
  engine::Ref<ui::Text> Cointext;

  // Shows `message`; a toast already showing takes the new text and starts
  // its time again.
  void ShowToast(const std::string& message);
  // A press on the toast: a showing toast leaves in the next frame.
  void CloseNotificationOnPointerDown();
  void ShowCoinToast(int amount);

  bool isShowing() const { return isShowing_; }

 private:
  bool isShowing_ = false;
  float shownSeconds_ = 0;
};

}  // namespace core
