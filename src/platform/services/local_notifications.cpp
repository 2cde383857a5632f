/*
 * Keeps a list of scheduled notifications, mirrored as JSON in the scene's preferences so that it
 * outlives a run. Initialize loads the list and reports entries whose time has already passed as
 * expired; Update later delivers those falling due, through a banner and the delivered listeners.
 * Changes made through the service's methods are saved at once. Creating and scheduling yield
 * nothing until Initialize has run.
 */
#include "platform/services/local_notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/services/system_ui.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace services {

namespace {

// Stored times are whole milliseconds; any finer part is cut off.
long long Millis(NotificationTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

NotificationTime FromMillis(long long ms) {
  return NotificationTime(std::chrono::duration_cast<NotificationTime::duration>(std::chrono::milliseconds(ms)));
}

}  // namespace

// Contains no wait, so the whole body finishes in one go once the routine runs. A repeated call
// does nothing, which keeps the live list from being reloaded.
engine::Routine LocalNotificationService::Initialize() {
  if (initialized_) co_return;
  Load();
  initialized_ = true;
  const NotificationTime now = clock();
  std::vector<PendingNotification> past;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->deliveryTime <= now) {
      past.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Saved before the listeners hear of it, so an expired entry is not loaded and reported again by
  // the next run.
  if (!past.empty()) Save();
  for (const auto& p : past) Tell(expired_, p);
  co_return;
}

void LocalNotificationService::Update() {
  if (!initialized_ || pending_.empty()) return;
  const NotificationTime now = clock();
  // Due entries are copied out and erased first, and told afterwards: a listener may then schedule
  // or cancel without disturbing this loop. An entry due exactly now counts as due.
  std::vector<PendingNotification> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->deliveryTime <= now) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  Save();
  for (const auto& p : due) {
    // The banner is optional; listeners are told even when there is no SystemUi.
    if (auto* ui = SystemUi::instance) ui->ShowBanner(p.notification.title, p.notification.body);
    Tell(delivered_, p);
  }
}

std::optional<GameNotification> LocalNotificationService::CreateNotification() const {
  if (!initialized_) return std::nullopt;
  return GameNotification{};
}

// Returns the list's own entry, not a copy, so the pointer is valid only until that notification
// is delivered, expired or cancelled. A time already past is accepted and delivered by the next
// Update.
PendingNotification* LocalNotificationService::ScheduleNotification(const GameNotification& notification,
                                                                    NotificationTime at) {
  if (!initialized_) return nullptr;
  PendingNotification& p = pending_.emplace_back();
  p.id = nextId_++;
  p.notification = notification;
  p.deliveryTime = at;
  Save();
  return &p;
}

// Takes the entry by reference and saves the whole list, so the flag persists only if pending is
// the stored entry rather than a copy.
void LocalNotificationService::SetReschedule(PendingNotification& pending, bool reschedule) {
  pending.reschedule = reschedule;
  Save();
}

void LocalNotificationService::CancelNotification(int id) {
  const auto before = pending_.size();
  pending_.remove_if([id](const PendingNotification& p) { return p.id == id; });
  // An unknown id removes nothing and costs no write.
  if (pending_.size() != before) Save();
}

// Both kinds of listener draw tokens from one counter, so a token names one listener in one map
// and RemoveListener can erase from both.
int LocalNotificationService::AddDeliveredListener(Listener listener) {
  delivered_[nextToken_] = std::move(listener);
  return nextToken_++;
}

int LocalNotificationService::AddExpiredListener(Listener listener) {
  expired_[nextToken_] = std::move(listener);
  return nextToken_++;
}

void LocalNotificationService::RemoveListener(int token) {
  delivered_.erase(token);
  expired_.erase(token);
}

// Because the round runs over a copy, a listener removed during it is still called this once, and
// one added during it waits for the next.
void LocalNotificationService::Tell(const std::map<int, Listener>& listeners, const PendingNotification& pending) {
  // A listener may remove itself or others while it is told.
  const auto copy = listeners;
  for (const auto& [token, fn] : copy)
    if (fn) fn(pending);
}

void LocalNotificationService::Load() {
  pending_.clear();
  nextId_ = 1;
  const std::string text = scene().prefs().GetString(kPendingNotificationsKey);
  if (text.empty()) return;
  // With exceptions turned off, malformed text gives a discarded value, which fails the is_object
  // test below instead of throwing.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
    util::LogWarning("local notifications: the stored list is not readable; it is dropped");
    return;
  }
  if (doc.contains("nextId") && doc["nextId"].is_number_integer()) nextId_ = std::max(1, doc["nextId"].get<int>());
  for (const auto& entry : doc["pending"]) {
    // An entry without an integer id and time is skipped alone; the rest still load. The other
    // fields are optional and keep their defaults when missing or of the wrong type.
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer() || !entry.contains("at") ||
        !entry["at"].is_number_integer())
      continue;
    PendingNotification p;
    p.id = entry["id"].get<int>();
    p.deliveryTime = FromMillis(entry["at"].get<long long>());
    if (entry.contains("title") && entry["title"].is_string()) p.notification.title = entry["title"];
    if (entry.contains("body") && entry["body"].is_string()) p.notification.body = entry["body"];
    if (entry.contains("badge") && entry["badge"].is_number_integer()) p.notification.badgeNumber = entry["badge"].get<int>();
    if (entry.contains("reschedule") && entry["reschedule"].is_boolean()) p.reschedule = entry["reschedule"];
    // Ids stay unique even when the stored counter fell behind.
    nextId_ = std::max(nextId_, p.id + 1);
    pending_.push_back(std::move(p));
  }
}

// Rewrites the complete list each time, along with the id counter, so ids of removed notifications
// are not handed out again after a restart.
void LocalNotificationService::Save() {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& p : pending_) {
    nlohmann::json entry = {{"id", p.id},
                            {"title", p.notification.title},
                            {"body", p.notification.body},
                            {"at", Millis(p.deliveryTime)},
                            {"reschedule", p.reschedule}};
    // Left out when no badge is set, so Load can tell that apart from a badge of 0.
    if (p.notification.badgeNumber) entry["badge"] = *p.notification.badgeNumber;
    list.push_back(std::move(entry));
  }
  const nlohmann::json doc = {{"nextId", nextId_}, {"pending", std::move(list)}};
  scene().prefs().SetString(kPendingNotificationsKey,
                            doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace services
