#pragma once
// Local reminders of the daily reward and the wheel. Until the phone's
// notification service is built they are kept in memory and logged.
#include <string>
#include <vector>

#include "core/player_data/date_time.h"

namespace lobby {

struct LocalReminder {
  std::string title;
  std::string body;
  core::DateTime deliverAt{};
};

class LocalReminders {
 public:
  static void Schedule(const std::string& title, const std::string& body, core::DateTime deliverAt);
  // Cancels every pending reminder whose title or body contains marker.
  static void CancelContaining(const std::string& marker);
  static const std::vector<LocalReminder>& Pending();
  static void Clear();
};

}  // namespace lobby
