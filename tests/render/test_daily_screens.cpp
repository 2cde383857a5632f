// The challenges page, the daily reward and the fortune wheel on the shipped
// scene, drawn offscreen at every window shape: their texts are checked in
// the draw list, and the frames are written to /tmp/chiprow_<screen>_<shape>.png
// for a look.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/storage/preference_store.h"
#include "screen_shots.h"
#include "wiring/game_runtime.h"

namespace {

// Every case runs against the scene that the base fixture starts. A test puts a manager into a
// known state, lets time pass so the screen settles, then checks texts and takes a picture.
class DailyScreens : public render_test::ScreenShots {
 protected:
  void SetUp() override {
    ScreenShots::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the next lines would use a game that never started.
    if (HasFatalFailure()) return;
    game.prefs().SetInt(lobby::kDailyRewardCheckCountKey, 0);
    game.Advance(0.3f);
  }
};

TEST_P(DailyScreens, TheChallengesPageListsTheDayWithProgressAndClaims) {
  auto* challenges = lobby::DailyChallangeManager::instance;
  ASSERT_NE(challenges, nullptr);
  challenges->RefreshChallenges();
  // The set is copied, so the titles and targets expected below stay as they were before progress
  // is added.
  const auto set = challenges->currentChallanges.currentChallanges;
  ASSERT_EQ(set.size(), 4u);
  // The first challenge gets one step per unit of its target and becomes claimable, the second
  // gets a single step, and the third gets none, so its line must read 0 out of its target.
  for (int i = 0; i < set[0].targetInt; ++i) challenges->AddProgressByType(set[0].type);
  challenges->AddProgressByType(set[1].type);
  ui->footerScript->GoToPanel(3);
  game.Advance(1.0f);
  ExpectTexts({"Daily Challenges", set[0].challangeTitle, set[3].challangeTitle, "Claim",
               std::string(lobby::kChallengeProgressPrefix) + "0" + " / " + std::to_string(set[2].targetInt)});
  Shoot("challenges");
}

TEST_P(DailyScreens, TheDailyRewardShowsTheWeekWithTheDayDue) {
  auto* rewards = lobby::DailyRewardManager::instance;
  ASSERT_NE(rewards, nullptr);
  // The stored time lies 25 hours back, one hour more than a full day, so the next day's reward is
  // due when CheckDailyReward reads the state.
  game.prefs().SetString(lobby::kDailyRewardStateKey,
                         lobby::DailyRewardStateText(2, core::PlayerDataManager::Instance->GetServerNow() -
                                                            std::chrono::hours(25)));
  rewards->CheckDailyReward();
  game.Advance(0.5f);
  ExpectTexts({"Daily Reward", "Day 1", "Day 7", "Claim", "Claimed", std::to_string(rewards->currentCoinReward)});
  Shoot("daily_reward");
}

TEST_P(DailyScreens, TheWheelShowsItsSectorsAndTurnsWhenSpun) {
  auto* wheel = lobby::SpinWheelManager::instance;
  ASSERT_NE(wheel, nullptr);
  wheel->RefreshSpinState();
  ui->HomeSpinClick();
  game.Advance(0.5f);
  ExpectTexts({"Lucky Wheel", "Spin free", "1 000", "2 500"});
  Shoot("wheel");
  wheel->SpinStart();
  game.Advance(2.0f);
  // No text is checked in mid-spin, so the list is emptied, sized to the scene and built by hand
  // for this picture.
  list = {};
  list.width = game.scene().screenWidth;
  list.height = game.scene().screenHeight;
  render::BuildDrawList(game.scene(), list);
  Shoot("wheel_spinning");
  game.Advance(6.0f);
  ASSERT_TRUE(wheel->timerText);
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test. It accepts 1:59:50 to 1:59:59, which leaves room for the eight seconds advanced since
  // SpinStart.
  EXPECT_EQ(wheel->timerText->text.rfind("1:59:5", 0), 0u) << wheel->timerText->text;
  ExpectTexts({"Lucky Wheel", "Spin now", wheel->timerText->text});
  Shoot("wheel_cooldown");
}

INSTANTIATE_TEST_SUITE_P(Shapes, DailyScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) { return render_test::ShapeName(info.param.first, info.param.second); });

}  // namespace
