// The system's permission prompt and a delivered reminder's banner over the
// shipped home screen, drawn offscreen at every window shape: their texts are
// checked in the draw list, drawn above the game, and the frames are written
// to /tmp/chiprow_<screen>_<shape>.png for a look.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/player_data/player_data_manager.h"
#include "lobby/notify/notification_console.h"
#include "platform/services/push.h"
#include "platform/services/system_ui.h"
#include "screen_shots.h"

namespace {

constexpr const char* kPromptTitle = "Allow chiprow to send you notifications?";

class NotifyScreens : public render_test::ScreenShots {
 protected:
  void SetUp() override {
    ScreenShots::SetUp();
    if (HasFatalFailure()) return;
    services::Permission::Reset();
    game.Advance(0.3f);
  }
  void TearDown() override {
    services::Permission::Reset();
    ScreenShots::TearDown();
  }
  // The last text of the frame: what the system draws sits above the game.
  std::string TopText() const {
    for (auto it = list.commands.rbegin(); it != list.commands.rend(); ++it)
      if (it->kind == render::DrawKind::Text) return it->text;
    return {};
  }
};

TEST_P(NotifyScreens, ThePermissionPromptShowsItsQuestionAndBothAnswersAboveTheGame) {
  services::Permission::RequestUserPermission(services::kPostNotificationsPermission);
  game.Advance(0.2f);
  ExpectTexts({kPromptTitle, "Don't allow", "Allow"});
  EXPECT_EQ(TopText(), "Allow");
  Shoot("permission_prompt");
}

TEST_P(NotifyScreens, ADueReminderSlidesInAsTheSystemBannerAboveTheGame) {
  const std::string title = "Daily reward waiting";
  const std::string body = "Your next daily reward is ready. Come and collect it!";
  lobby::NotificationConsole::inst->ScheduleLocalNotification(
      title, body, core::PlayerDataManager::deviceClock().UtcNow(), std::nullopt, false);
  game.Advance(0.6f);
  ASSERT_TRUE(services::SystemUi::instance->IsBannerShowing());
  ExpectTexts({"chiprow  \u00b7  now", title, body});
  EXPECT_EQ(TopText(), body);
  Shoot("reminder_banner");
}

INSTANTIATE_TEST_SUITE_P(Shapes, NotifyScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) { return render_test::ShapeName(info.param.first, info.param.second); });

}  // namespace
