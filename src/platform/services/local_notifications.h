#pragma once
// Desktop stand-in for the phone's local-notification service, a scene
// component: notifications made with a title, a text and a badge, scheduled
// at a local date and time, listed and cancelled by id. The pending ones are
// kept in the preference store, so they outlive the game. While the game
// runs, one whose time comes is delivered: it shows as the system's banner
// and the delivered listeners hear it. One that came due while the game was
// not running is found at start-up and reported expired instead.
#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace services {

using NotificationTime = std::chrono::system_clock::time_point;

inline constexpr const char* kPendingNotificationsKey = "localNotificationsPending";

struct GameNotification {
  std::string title;
  std::string body;
  std::optional<int> badgeNumber;
};

struct PendingNotification {
  int id = 0;
  GameNotification notification;
  NotificationTime deliveryTime{};
  // Whether the system schedules it again after the device restarts.
  bool reschedule = false;
};

class LocalNotificationService : public engine::Component {
 public:
  const char* TypeName() const override { return "LocalNotificationService"; }
  void Update() override;

  // The start-up, run as a routine: loads the pending notifications and
  // reports the ones already past as expired.
  engine::Routine Initialize();
  bool IsInitialized() const { return initialized_; }

  // A notification to fill in; none before the start-up.
  std::optional<GameNotification> CreateNotification() const;
  // Null before the start-up. The pointer stays valid until that
  // notification is cancelled, delivered or expired.
  PendingNotification* ScheduleNotification(const GameNotification& notification, NotificationTime at);
  void SetReschedule(PendingNotification& pending, bool reschedule);
  const std::list<PendingNotification>& PendingNotifications() const { return pending_; }
  // An id that is not pending is ignored.
  void CancelNotification(int id);

  using Listener = std::function<void(const PendingNotification&)>;
  // Tokens are never 0; removing one twice is harmless.
  int AddDeliveredListener(Listener listener);
  int AddExpiredListener(Listener listener);
  void RemoveListener(int token);

  // The device's local now; the game puts in its own clock.
  std::function<NotificationTime()> clock = [] { return std::chrono::system_clock::now(); };

 private:
  void Load();
  void Save();
  void Tell(const std::map<int, Listener>& listeners, const PendingNotification& pending);

  bool initialized_ = false;
  int nextId_ = 1;
  std::list<PendingNotification> pending_;
  int nextToken_ = 1;
  std::map<int, Listener> delivered_, expired_;
};

}  // namespace services
