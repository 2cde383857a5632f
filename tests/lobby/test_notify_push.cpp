// The push start-up on the shipped scene: the notification permission is
// asked for once, at start, only on systems above level 32 that have not
// granted it, and the push service starts with the scene's app id either way.
#include <gtest/gtest.h>

#include <string>

#include "lobby/notify/push_notification_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/push.h"
#include "platform/services/system_ui.h"
#include "test_notify_world.h"

namespace {

using services::Permission;
using services::PushService;

// Launches the shipped scene at a chosen platform level and reads the outcome from the request
// counter in Permission, the prompt in SystemUi and the state of PushService. The level has to be
// set before Launch, because the start-up runs while the scene starts. Launch resets Permission
// and PushService first, so a request count covers a single run, while a grant has to outlive that
// reset to be found again.
const std::string kPermission(services::kPostNotificationsPermission);

class PushStartup : public notifytest::NotifyWorld {
 protected:
  services::SystemUi& System() const { return *services::SystemUi::instance; }
  // The last check is needed because two empty ids would also compare equal.
  void ExpectPushStarted() const {
    ASSERT_NE(lobby::PushNotificationManager::Instance, nullptr);
    EXPECT_TRUE(PushService::IsInitialized());
    EXPECT_EQ(PushService::AppId(), lobby::PushNotificationManager::Instance->OneSignalAppId);
    EXPECT_FALSE(PushService::AppId().empty());
  }
};

struct LevelCase {
  const char* name;
  int level;
  bool asked;
};

class PushLevels : public PushStartup, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PushLevels, AsksOnlyAboveLevel32AndStartsThePushServiceAnyway) {
  services::SetPlatformApiLevel(GetParam().level);
  Launch();
  EXPECT_EQ(lobby::PushNotificationManager::Instance->GetAndroidApiLevel(), GetParam().level);
  EXPECT_EQ(Permission::RequestsMade(), GetParam().asked ? 1 : 0);
  EXPECT_EQ(System().IsPromptOpen(), GetParam().asked);
  ExpectPushStarted();
}

// Levels 32 and 33 sit on either side of the boundary, so an off-by-one in the comparison fails
// one of them.
INSTANTIATE_TEST_SUITE_P(Levels, PushLevels,
                         ::testing::Values(LevelCase{"desktop", 0, false}, LevelCase{"level_32", 32, false},
                                           LevelCase{"level_33", 33, true}, LevelCase{"level_34", 34, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushStartup, AtLevel33TheQuestionComesOnceAndAnAllowIsKeptForLaterStarts) {
  services::SetPlatformApiLevel(33);
  Launch();
  ASSERT_TRUE(System().IsPromptOpen());
  EXPECT_EQ(System().promptTitle->text, "Allow chiprow to send you notifications?");
  // A reload stays in the same process and resets no counter, so a second request would raise the
  // count to 2.
  game->scene().RequestReload();
  game->Advance(0.2f);
  EXPECT_EQ(Permission::RequestsMade(), 1) << "a reloaded scene does not start the push start-up again";
  ASSERT_TRUE(System().IsPromptOpen());
  // An open prompt is not a grant; the permission changes with the tap below.
  EXPECT_FALSE(Permission::HasUserAuthorizedPermission(kPermission));

  ASSERT_TRUE(game->TapPath("/SystemUiCanvas/PermissionPrompt/Card/AllowButton"));
  EXPECT_FALSE(System().IsPromptOpen());
  EXPECT_FALSE(System().prompt->activeSelf());
  EXPECT_TRUE(Permission::HasUserAuthorizedPermission(kPermission));

  Launch();
  EXPECT_EQ(Permission::RequestsMade(), 0) << "the system kept the grant";
  EXPECT_FALSE(System().IsPromptOpen());
  ExpectPushStarted();
}

TEST_F(PushStartup, ARefusalIsNotKeptSoTheNextStartAsksAgain) {
  services::SetPlatformApiLevel(33);
  Launch();
  ASSERT_TRUE(System().IsPromptOpen());
  System().DenyClick();
  EXPECT_FALSE(System().IsPromptOpen());
  EXPECT_FALSE(Permission::HasUserAuthorizedPermission(kPermission));
  Launch();
  // Launch reset the counter, so this 1 is the second run's own request.
  EXPECT_EQ(Permission::RequestsMade(), 1);
  EXPECT_TRUE(System().IsPromptOpen());
}

}  // namespace
