/*
 * Keeps the pending reminders in one list shared by every caller and logs what is scheduled and
 * cancelled.
 */
#include "lobby/progression/local_reminders.h"

#include <algorithm>

#include "platform/util/log.h"

namespace lobby {

namespace {

// Built on first use, so it is ready whichever caller comes first.
std::vector<LocalReminder>& List() {
  static std::vector<LocalReminder> pending;
  return pending;
}

}  // namespace

void LocalReminders::Schedule(const std::string& title, const std::string& body, core::DateTime deliverAt) {
  util::LogInfo("LocalReminders: \"", title, "\" at ", core::FormatDateTime(deliverAt));
  List().push_back({title, body, deliverAt});
}

// The match is case-sensitive, and an empty marker matches every reminder.
void LocalReminders::CancelContaining(const std::string& marker) {
  auto& list = List();
  const auto gone = std::remove_if(list.begin(), list.end(), [&](const LocalReminder& r) {
    return r.title.find(marker) != std::string::npos || r.body.find(marker) != std::string::npos;
  });
  // Logged before the erase, while the tail from gone to the end still gives the number removed.
  if (gone != list.end()) util::LogInfo("LocalReminders: cancelled ", list.end() - gone, " containing \"", marker, "\"");
  list.erase(gone, list.end());
}

const std::vector<LocalReminder>& LocalReminders::Pending() { return List(); }

void LocalReminders::Clear() { List().clear(); }

}  // namespace lobby
