// Local reminders on the shipped scene: cancelled by a key in the lower-cased
// body, kept in the preference store across a restart, delivered as the
// system's banner when their time comes while the game runs, and reported
// expired when it came while the game was closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "lobby/notify/notification_console.h"
#include "platform/services/local_notifications.h"
#include "platform/services/system_ui.h"
#include "platform/storage/preference_store.h"
#include "test_notify_world.h"

namespace {

using lobby::NotificationConsole;
using services::PendingNotification;
using namespace std::chrono_literals;

// Drives reminders through the scene's NotificationConsole and the LocalNotificationService behind
// it, with time supplied by the test. SetUp launches the game and binds pointers to both; a
// relaunch destroys the old game, so Bind has to follow it before either pointer is used again.
// Reminders go in through the console, and results are read from the service's pending list, the
// SystemUi banner and the preference store. Pass moves the clock and runs frames together, while
// advancing the clock alone stands for time in which no frame runs.
class Reminders : public notifytest::NotifyWorld {
 protected:
  void SetUp() override {
    NotifyWorld::SetUp();
    Launch();
    Bind();
  }
  void Bind() {
    console = NotificationConsole::inst;
    ASSERT_NE(console, nullptr);
    service = console->manager.get();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->IsInitialized());
  }
  void Schedule(const std::string& title, const std::string& body, core::DateTime at,
                std::optional<int> badge = std::nullopt, bool reschedule = false) {
    console->ScheduleLocalNotification(title, body, at, badge, reschedule);
  }
  // Keeps the service's own order, so comparing against a list of titles checks the order as well
  // as the content.
  std::vector<std::string> PendingTitles() const {
    std::vector<std::string> titles;
    for (const auto& p : service->PendingNotifications()) titles.push_back(p.notification.title);
    return titles;
  }
  // Seconds of the fake device clock, a frame at a time.
  void Pass(double seconds) {
    // The clock moves before the frame, so the frame already sees the new time. Pass(61) runs 122
    // frames, and a length between two half seconds rounds up to the next one.
    for (double t = 0; t < seconds; t += 0.5) {
      clock.Advance(0.5);
      game->Tick(0.5f);
    }
  }
  services::SystemUi& System() const { return *services::SystemUi::instance; }

  NotificationConsole* console = nullptr;
  services::LocalNotificationService* service = nullptr;
};

struct CancelCase {
  const char* name;
  const char* key;
  // Titles still pending after the cancel, in the order they were scheduled.
  std::vector<std::string> left;
};

class ReminderCancel : public Reminders, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ReminderCancel, MatchesTheKeyAgainstTheLowerCasedBodyOnly) {
  const core::DateTime later = clock.utc + 1h;
  Schedule("Daily", "Your next Daily Reward is ready.", later);
  Schedule("Wheel", "Your FREE SPIN is waiting.", later);
  // Here the title holds the words "free spin" and the body does not, which tells a search of the
  // body from a search of the title.
  Schedule("Free spin soon", "Come back later.", later);
  console->CancelNotificationsContaining(GetParam().key);
  EXPECT_EQ(PendingTitles(), GetParam().left);
}

// The key is used as given while the body is lower-cased, so "Daily Reward" finds nothing and
// "daily reward" finds the first reminder. The key "free spin" matches the body of Wheel and
// leaves the reminder that has those words in its title. "your " occurs in two bodies, and both
// go.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReminderCancel,
    ::testing::Values(CancelCase{"lower_key_matches_mixed_case_body", "daily reward", {"Wheel", "Free spin soon"}},
                      CancelCase{"upper_case_key_never_matches", "Daily Reward", {"Daily", "Wheel", "Free spin soon"}},
                      CancelCase{"title_is_not_searched", "free spin", {"Daily", "Free spin soon"}},
                      CancelCase{"common_text_cancels_every_match", "your ", {"Free spin soon"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reminders, ACancelWithNothingPendingLeavesTheStoreUntouched) {
  console->CancelNotificationsContaining("daily reward");
  EXPECT_TRUE(service->PendingNotifications().empty());
  // A cancel that wrote the list back regardless would leave the key behind with an empty list.
  EXPECT_FALSE(game->prefs().HasKey(services::kPendingNotificationsKey));
}

TEST_F(Reminders, PendingRemindersSurviveARestartAndOnesThatCameDueMeanwhileExpire) {
  Schedule("Soon", "a soon reminder", clock.utc + 10min);
  Schedule("Tomorrow", "a tomorrow reminder", clock.utc + 24h, 3, true);
  // A copy is needed because the service and its list are destroyed with the game below.
  const std::vector<PendingNotification> before(service->PendingNotifications().begin(),
                                                service->PendingNotifications().end());
  ASSERT_EQ(before.size(), 2u);
  EXPECT_NE(before[0].id, before[1].id);

  // No frame runs after this step, so the old game gets no chance to deliver. At the relaunch the
  // ten-minute reminder is 50 minutes overdue and the 24-hour one still has 23 hours to go.
  clock.Advance(3600);  // the game is closed while the first one falls due
  game.reset();
  Launch();
  Bind();
  ASSERT_EQ(service->PendingNotifications().size(), 1u);
  // This refers into the service's own list, so it must not be read once the Schedule call below
  // has changed that list.
  const PendingNotification& kept = service->PendingNotifications().front();
  EXPECT_EQ(kept.id, before[1].id);
  EXPECT_EQ(kept.notification.title, "Tomorrow");
  EXPECT_EQ(kept.notification.body, "a tomorrow reminder");
  EXPECT_EQ(kept.notification.badgeNumber, std::optional<int>(3));
  EXPECT_TRUE(kept.reschedule);
  // Both times are cut to milliseconds, so the stored form need not keep anything finer.
  EXPECT_EQ(std::chrono::time_point_cast<std::chrono::milliseconds>(kept.deliveryTime),
            std::chrono::time_point_cast<std::chrono::milliseconds>(before[1].deliveryTime));
  EXPECT_FALSE(System().IsBannerShowing()) << "an expired reminder is not shown late";

  Schedule("Next", "a next reminder", clock.utc + 1h);
  // The id has to pass the restored one, which fails if numbering starts over with the process.
  EXPECT_GT(service->PendingNotifications().back().id, before[1].id) << "ids are not given twice";
}

TEST_F(Reminders, TheTestReminderReplacesItselfAndShowsItsBannerWhenItsTimeComes) {
  std::vector<std::string> delivered;
  // The listener writes to a local vector by reference, so it is removed at the end of the test,
  // before that vector is gone.
  const int token = service->AddDeliveredListener(
      [&delivered](const PendingNotification& p) { delivered.push_back(p.notification.title); });
  data->SendNotificationAfterMinute();
  Pass(30);
  data->SendNotificationAfterMinute();
  ASSERT_EQ(service->PendingNotifications().size(), 1u) << "the earlier test reminder was cancelled";
  // Copied because delivery empties the list later in the test.
  const PendingNotification pending = service->PendingNotifications().front();
  EXPECT_EQ(pending.notification.body, core::kTestReminderBody);
  EXPECT_FALSE(pending.notification.badgeNumber.has_value());
  EXPECT_FALSE(pending.reschedule);

  // The reminder comes due about two minutes after it was sent. Had the first one survived, it
  // would have come due some 90 seconds into this wait, so the empty list also confirms that it
  // was replaced.
  Pass(119);
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(System().IsBannerShowing());
  Pass(2);
  EXPECT_EQ(delivered, std::vector<std::string>{std::string(core::kTestReminderTitle)});
  EXPECT_TRUE(service->PendingNotifications().empty());
  ASSERT_TRUE(System().IsBannerShowing());
  EXPECT_TRUE(System().banner->gameObject()->activeInHierarchy());
  EXPECT_EQ(System().bannerTitle->text, core::kTestReminderTitle);
  EXPECT_EQ(System().bannerText->text, core::kTestReminderBody);
  // The two extra seconds leave time for the banner to slide out after its showing time.
  Pass(System().bannerSeconds + 2);
  EXPECT_FALSE(System().IsBannerShowing());
  EXPECT_FALSE(System().banner->gameObject()->activeSelf()) << "the banner slides away";
  EXPECT_EQ(delivered.size(), 1u);
  service->RemoveListener(token);
}

TEST_F(Reminders, RemindersDueTogetherShowOneBannerAfterTheOtherAndATapPutsOneAway) {
  Schedule("First", "the first reminder", clock.utc + 1min);
  Schedule("Second", "the second reminder", clock.utc + 1min);
  Pass(61);
  ASSERT_TRUE(System().IsBannerShowing());
  EXPECT_EQ(System().bannerTitle->text, "First");
  ASSERT_TRUE(game->TapPath("/SystemUiCanvas/ReminderBanner"));
  // One second is enough for the second banner to follow, because the tap ended the first one
  // early.
  Pass(1);
  ASSERT_TRUE(System().IsBannerShowing());
  EXPECT_EQ(System().bannerTitle->text, "Second");
  Pass(System().bannerSeconds + 1);
  EXPECT_FALSE(System().IsBannerShowing());
  // The title still reads Second, so the reminder that was tapped away did not come back after it.
  EXPECT_EQ(System().bannerTitle->text, "Second");
}

TEST_F(Reminders, AnUnreadableStoredListIsDroppedAndSchedulingGoesOn) {
  // The three texts fail at different depths: not JSON at all, a pending value that is not a list,
  // and a list whose entries have the wrong types.
  for (const char* stored : {"not json", R"({"pending": 5})", R"({"pending": [{"id": "one", "at": 1}, 7]})"}) {
    SCOPED_TRACE(stored);
    game->prefs().SetString(services::kPendingNotificationsKey, stored);
    game.reset();
    Launch();
    Bind();
    EXPECT_TRUE(service->PendingNotifications().empty());
    Schedule("Fresh", "a fresh reminder", clock.utc + 1h);
    // The second restart shows that the new list replaced the unreadable text in the store and not
    // just in memory.
    game.reset();
    Launch();
    Bind();
    EXPECT_EQ(PendingTitles(), std::vector<std::string>{"Fresh"});
  }
}

TEST_F(Reminders, BeforeTheServiceHasStartedNothingIsScheduled) {
  // A second service that was never started stands for a system not ready yet.
  auto* fresh = game->scene().CreateObject("FreshService")->AddComponent<services::LocalNotificationService>();
  // The console now points at the unstarted service, while the member service still points at the
  // scene's running one. Checking both shows that the reminder was not passed on to the running
  // one instead.
  console->manager = fresh;
  Schedule("Early", "an early reminder", clock.utc + 1h);
  EXPECT_TRUE(fresh->PendingNotifications().empty());
  EXPECT_TRUE(service->PendingNotifications().empty());
  EXPECT_FALSE(fresh->CreateNotification().has_value());
}

}  // namespace
