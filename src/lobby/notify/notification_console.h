#pragma once
// The local-reminder scheduler: schedules a reminder at a time of the
// device's local clock and cancels pending ones by a text their body holds.
// It drives the scene's local-notification service and installs itself as
// core's scheduler. Survives scene reloads; a later duplicate destroys itself.
#include <optional>
#include <string>

#include "core/player_data/reminder_scheduler.h"
#include "platform/engine/game_object.h"
#include "platform/services/local_notifications.h"

namespace lobby {

class NotificationConsole : public engine::Component, public core::ReminderScheduler {
 public:
  static NotificationConsole* inst;
  const char* TypeName() const override { return "NotificationConsole"; }
  void Reflect(engine::Reflector& r) override { r.Field("manager", manager); }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  void ScheduleLocalNotification(const std::string& title, const std::string& body, core::DateTime deliveryTime,
                                 std::optional<int> badge, bool reschedule) override;
  // Cancels every pending reminder whose lower-cased body contains key as
  // it is given: a key with capitals never matches.
  void CancelNotificationsContaining(const std::string& key) override;

  engine::Ref<services::LocalNotificationService> manager;

 private:
  int deliveredToken_ = 0;
  int expiredToken_ = 0;
};

}  // namespace lobby
