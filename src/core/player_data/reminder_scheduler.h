#pragma once
// The local-reminder scheduler as core reaches it: the lobby's scheduler
// installs itself here when it is created, so the player data can schedule
// without knowing the lobby.
#include <optional>
#include <string>

#include "core/player_data/date_time.h"

namespace core {

class ReminderScheduler {
 public:
  virtual ~ReminderScheduler() = default;
  // Schedules at a time of the device's local clock.
  virtual void ScheduleLocalNotification(const std::string& title, const std::string& body, DateTime deliveryTime,
                                         std::optional<int> badge, bool reschedule) = 0;
  virtual void CancelNotificationsContaining(const std::string& key) = 0;

  // Null until a scheduler is installed.
  static ReminderScheduler* Installed();
  static void Install(ReminderScheduler* scheduler);
  // Only the scheduler installed can take itself out.
  static void Uninstall(ReminderScheduler* scheduler);
};

}  // namespace core
