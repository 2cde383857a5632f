/*
 * Schedules and cancels local reminders through the scene's notification service. Awake picks the
 * single instance, installs it as core's scheduler and gives the service its clock; OnEnable adds
 * logging listeners, and Start runs the service's initialisation. Each step tests the manager
 * reference, so without a service reminders are skipped and the game goes on.
 */
#include "lobby/notify/notification_console.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace lobby {

NotificationConsole* NotificationConsole::inst = nullptr;

namespace {

std::string Lower(std::string text) {
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF, which bytes beyond ASCII can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void NotificationConsole::Awake() {
  if (inst && inst != this) {
    scene().Destroy(gameObject());
    return;
  }
  inst = this;
  scene().DontDestroyOnLoad(gameObject());
  core::ReminderScheduler::Install(this);
  // Reminders are set on the device's local clock, the one the game's tests drive too.
  if (auto* service = manager.get()) service->clock = [] { return core::PlayerDataManager::deviceClock().UtcNow(); };
}

void NotificationConsole::OnEnable() {
  // A duplicate can still be enabled before its destruction takes effect; it must not add a second
  // pair of listeners.
  if (inst != this) return;
  auto* service = manager.get();
  if (!service) return;
  // The tokens are kept because OnDisable needs them to remove these same listeners.
  deliveredToken_ = service->AddDeliveredListener([](const services::PendingNotification& p) {
    util::LogInfo("NotificationConsole: delivered \"", p.notification.title, "\"");
  });
  expiredToken_ = service->AddExpiredListener([](const services::PendingNotification& p) {
    util::LogInfo("NotificationConsole: expired \"", p.notification.title, "\"");
  });
}

void NotificationConsole::OnDisable() {
  if (auto* service = manager.get()) {
    service->RemoveListener(deliveredToken_);
    service->RemoveListener(expiredToken_);
  }
  // Zeroed so that a second disable does not pass the old tokens again.
  deliveredToken_ = expiredToken_ = 0;
}

void NotificationConsole::Start() {
  if (inst != this) return;
  if (auto* service = manager.get())
    StartCoroutine(service->Initialize());
  else
    util::LogError("NotificationConsole: no local-notification service; reminders are off");
}

void NotificationConsole::OnDestroy() {
  if (inst == this) inst = nullptr;
  core::ReminderScheduler::Uninstall(this);
}

void NotificationConsole::ScheduleLocalNotification(const std::string& title, const std::string& body,
                                                    core::DateTime deliveryTime, std::optional<int> badge,
                                                    bool reschedule) {
  auto* service = manager.get();
  std::optional<services::GameNotification> notification;
  if (service) notification = service->CreateNotification();
  // Covers both a missing service and a service that made no notification; either way nothing is
  // scheduled.
  if (!notification) {
    util::LogWarning("NotificationConsole: no notification could be made for \"", title, "\"");
    return;
  }
  notification->title = title;
  notification->body = body;
  // Without a badge the notification keeps the number it was created with.
  if (badge) notification->badgeNumber = *badge;
  services::PendingNotification* pending = service->ScheduleNotification(*notification, deliveryTime);
  // The reschedule flag is set on the pending entry, so a null result has to end the call here.
  if (!pending) return;
  service->SetReschedule(*pending, reschedule);
  util::LogInfo("NotificationConsole: \"", title, "\" at ", core::FormatDateTime(deliveryTime));
}

void NotificationConsole::CancelNotificationsContaining(const std::string& key) {
  auto* service = manager.get();
  if (!service || service->PendingNotifications().empty()) return;
  // The ids are collected first, because cancelling inside the loop could change the list being
  // walked.
  std::vector<int> ids;
  for (const auto& p : service->PendingNotifications())
    if (Lower(p.notification.body).find(key) != std::string::npos) ids.push_back(p.id);
  // For the key "reward", a body "Your Reward is ready" is lower-cased, matches and is cancelled
  // by its id.
  for (int id : ids) service->CancelNotification(id);
  if (!ids.empty()) util::LogInfo("NotificationConsole: cancelled ", ids.size(), " containing \"", key, "\"");
}

}  // namespace lobby
