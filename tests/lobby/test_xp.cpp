// Experience levels on the shipped scene: the level rule, the flying icons,
// the bar with its level-up popup and reward, and the coin bursts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "platform/engine/scene.h"
#include "test_notify_world.h"
#include "wiring/game_runtime.h"

namespace {

using lobby::XPHandler;

// Takes the place of the real manager and records coin changes and experience reports in the order
// of the calls, without sending them.
class Api : public online::ApiManager {
 public:
  void ManageCoins(int change, bool refresh) override { coinChanges.push_back({change, refresh}); }
  void SyncXp(int level, float xp) override { synced.push_back({level, xp}); }
  std::vector<std::pair<int, bool>> coinChanges;
  std::vector<std::pair<int, float>> synced;
};

// Runs the experience handler on the loaded scene with a recording manager. InitXp sets a level
// and its points, AddXp changes the data at once, and the bar, the popup and the reward follow as
// Advance moves time on. So xp->data is ahead of shownLevel and shownXp until the bar has
// finished, and the tests check both sides.
class Experience : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start({}, errors)) << (errors.empty() ? "" : errors.front());
    if (auto* real = online::ApiManager::instance) {
      // The shared pointer is cleared before the object is destroyed, so it does not point at the
      // old manager while the fake is being created.
      online::ApiManager::instance = nullptr;
      game.scene().Destroy(real->gameObject());
    }
    api = game.scene().CreateObject("FakeApi")->AddComponent<Api>();
    game.Advance(0.1f);
    xp = XPHandler::instance;
    data = core::PlayerDataManager::Instance;
    ASSERT_TRUE(xp && data && lobby::VFX_Coins::Instance);
    // The known balance that the coin labels are compared with later.
    data->SetCoins(1000);
  }
  // Counts the icons whose own object is active and passes over empty entries in the list.
  int IconsFlying() const {
    int n = 0;
    for (const auto& icon : xp->xpItems) n += icon && icon->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  std::string HeaderCoins() const { return lobby::UiManager::instance->allCoinTexts.front()->text; }

  wiring::GameRuntime game;
  Api* api = nullptr;
  XPHandler* xp = nullptr;
  core::PlayerDataManager* data = nullptr;
};

struct StepCase {
  int level;
  float maxXp;
  int reward;
};

class LevelRule : public ::testing::TestWithParam<StepCase> {};

TEST_P(LevelRule, EachLevelNeedsAndPaysWhatTheRuleSays) {
  const lobby::XpItem step = lobby::LevelStep(GetParam().level);
  EXPECT_EQ(step.maxXp, GetParam().maxXp);
  EXPECT_EQ(step.rewardCoinOnCompletion, GetParam().reward);
  // Writing the step as text and reading it back must lose neither the need nor the reward.
  lobby::XpItem back;
  ASSERT_TRUE(lobby::ParseXpItem(lobby::XpItemText(step), back));
  EXPECT_EQ(back.maxXp, step.maxXp);
  EXPECT_EQ(back.rewardCoinOnCompletion, step.rewardCoinOnCompletion);
}

// The needs are 100 per level at levels 1, 2 and 9, but 50 at level 0 and 1300 at level 10, so the
// table covers both ends of that range. The rewards from level 2 on fit 250 + 50 * level: 700 at
// level 9, 850 at level 12.
INSTANTIATE_TEST_SUITE_P(Levels, LevelRule,
                         ::testing::Values(StepCase{0, 50, 200}, StepCase{1, 100, 250}, StepCase{2, 200, 350},
                                           StepCase{9, 900, 700}, StepCase{10, 1300, 750}, StepCase{12, 1460, 850}));

TEST_F(Experience, IconsFlyOnePerFiveExperienceUpToTheirNumberAndZeroStillReports) {
  ASSERT_GE(xp->xpItems.size(), 3u);
  xp->InitXp(3, 10);
  // The number is the amount divided by five and rounded up, so 12 gives 3, and 1000 is held at 8
  // or at the icons the scene has. No time passes between the grants: the drop from 2 icons to 1
  // shows that a grant sets the number anew and does not add to it.
  for (auto [amount, icons] : std::vector<std::pair<int, int>>{{10, 2}, {5, 1}, {12, 3}, {0, 0}, {1000, 8}}) {
    xp->AddXp(amount);
    EXPECT_EQ(IconsFlying(), std::min<int>(icons, static_cast<int>(xp->xpItems.size()))) << amount;
  }
  // The grants above have moved the level, so it is set again. A grant of zero must then report
  // exactly level 3 with 10 points.
  xp->InitXp(3, 10);
  api->synced.clear();
  xp->AddXp(0);
  ASSERT_EQ(api->synced.size(), 1u);
  EXPECT_EQ(api->synced.front(), (std::pair<int, float>{3, 10}));
}

TEST_F(Experience, ALevelUpShowsBothLevelsAndPaysItsRewardOnce) {
  notifytest::SignIn(*data);
  // Analytics must be ready before the level-up happens, as its event is read back at the end.
  ASSERT_TRUE(notifytest::WaitForAnalytics(game));
  // Level 0 needs 50 points: 45 + 10 = 55 reaches level 1 with 5 left over.
  xp->InitXp(0, 45);
  xp->AddXp(10);
  EXPECT_EQ(xp->data.currentLevel, 1);
  EXPECT_EQ(xp->data.currentXp, 5);
  // The finished step stays in the list beside the next one, because the bar still has to show it.
  // Once the bar is done, one step is left.
  ASSERT_EQ(xp->levelItems.size(), 2u);
  EXPECT_EQ(xp->levelItems.back().maxXp, 100);
  game.Advance(0.5f);
  ASSERT_TRUE(xp->PopUpLevelUp->activeSelf());
  // The shown number is one above the stored level, so the change from 0 to 1 reads as 1 and then
  // 2. The event at the end carries the stored 1.
  EXPECT_EQ(xp->levelUpLevelText->text, "1");
  game.Advance(0.6f);
  EXPECT_EQ(xp->levelUpLevelText->text, "2");
  game.Advance(1.5f);
  EXPECT_EQ(xp->levelUpCoinText->text, "200");
  EXPECT_EQ(api->coinChanges, (std::vector<std::pair<int, bool>>{{200, false}}));
  game.Advance(5);
  EXPECT_FALSE(xp->PopUpLevelUp->activeSelf());
  EXPECT_EQ(xp->levelItems.size(), 1u);
  EXPECT_EQ(xp->shownLevel, 1);
  EXPECT_EQ(xp->homeXpText->text, "5 / 100");
  EXPECT_FALSE(xp->barRoutine.IsRunning());
  EXPECT_EQ(api->coinChanges.size(), 1u);
  const auto levelUps = notifytest::Recorded(std::string(lobby::kLevelUpEventName));
  ASSERT_EQ(levelUps.size(), 1u);
  EXPECT_EQ(levelUps[0]["parameters"][std::string(lobby::kLevelParameter)], 1);
}

// More than one level holds: each level is paid once and the queue of steps
// never runs dry; the next grant takes the next step.
TEST_F(Experience, MoreThanALevelAtOncePaysEachLevelOnce) {
  xp->InitXp(0, 0);
  // One grant raises the level once: 500 - 50 leaves 450, more than the 100 that level 1 needs,
  // and the rest waits. The next grant of 10 makes 460, takes off 100 and leaves 360 at level 2.
  xp->AddXp(500);
  EXPECT_EQ(xp->data.currentLevel, 1);
  EXPECT_EQ(xp->data.currentXp, 450);
  game.Advance(20);
  EXPECT_EQ(api->coinChanges, (std::vector<std::pair<int, bool>>{{200, false}}));
  ASSERT_EQ(xp->levelItems.size(), 1u);
  EXPECT_EQ(xp->shownLevel, 1);
  EXPECT_FALSE(xp->barRoutine.IsRunning());

  xp->AddXp(10);
  EXPECT_EQ(xp->data.currentLevel, 2);
  EXPECT_EQ(xp->data.currentXp, 360);
  game.Advance(20);
  EXPECT_EQ(api->coinChanges, (std::vector<std::pair<int, bool>>{{200, false}, {250, false}}));
  EXPECT_EQ(xp->levelItems.size(), 1u);
  EXPECT_EQ(xp->shownLevel, 2);
}

TEST_F(Experience, TheBarFillsAtTwiceTheGapWithinItsBoundsAndKeepsItsSpeed) {
  // The speed is twice the gap, held between 20 and 50 per second: 5 would give 10 and gets 20,
  // 100 would give 200 and gets 50, 20 gives 40. After a tenth of a second the bar shows 2, 5 and
  // 4.
  for (auto [gap, speed] : std::vector<std::pair<int, float>>{{5, 20}, {100, 50}, {20, 40}}) {
    xp->InitXp(5, 0);
    xp->AddXp(gap);
    game.Advance(0.1f, 0.05f);
    EXPECT_NEAR(xp->shownXp, std::min<float>(gap, speed * 0.1f), 0.01f) << gap;
    // Lets the bar finish, since a run still going would keep its old speed in the next round.
    game.Advance(10);
  }
  xp->InitXp(5, 0);
  xp->AddXp(5);
  game.Advance(0.1f, 0.05f);
  xp->AddXp(100);  // during the run: no restart, the same 20 per second
  game.Advance(0.1f, 0.05f);
  // Two steps at 20 per second make 2 + 2 = 4. A new speed for the larger gap would be 50 and
  // would give 7.
  EXPECT_NEAR(xp->shownXp, 4, 0.01f);
}

TEST_F(Experience, TheProfileBarNeverShowsLessThanAStep) {
  engine::GameObject* bar = game.scene().CreateObject("ProfileBar");
  bar->transform().isRect = true;
  xp->editProfilepSlider = bar->AddComponent<ui::Slider>();
  xp->editProfileXpText = game.scene().CreateObject("ProfileXp")->AddComponent<ui::Text>();
  xp->editProfileLevelText = game.scene().CreateObject("ProfileLevel")->AddComponent<ui::Text>();
  xp->InitXp(2, 0);
  xp->RefreshProfileXp();
  // Zero of 200 points would be an empty bar, but the value is held at 0.05. With 100 of 200 it is
  // the true half.
  EXPECT_FLOAT_EQ(xp->editProfilepSlider->value, 0.05f);
  xp->InitXp(2, 100);
  xp->RefreshProfileXp();
  EXPECT_FLOAT_EQ(xp->editProfilepSlider->value, 0.5f);
  EXPECT_EQ(xp->editProfileXpText->text, "100 / 200");
  EXPECT_EQ(xp->editProfileLevelText->text, std::string(lobby::kProfileLevelPrefix) + "3");
}

TEST_F(Experience, ABurstCountsTheLabelsUpCoinByCoinThenShowsTheStoredBalance) {
  auto* burst = lobby::VFX_Coins::Instance;
  ASSERT_EQ(burst->coinList.size(), 10u);
  // The stored balance already includes the 25 coins before the burst starts; the labels only
  // catch up with it.
  data->SetCoins(1025);
  burst->PlayCoinBurst(1000, 25);
  game.Advance(2.0f);
  // A tenth of 25 in whole coins is 2, so ten coins bring the label to 1020. The missing 5 come
  // when the stored balance is shown at the end.
  EXPECT_EQ(HeaderCoins(), "1020") << "each coin adds a tenth, whole coins";
  game.Advance(1.2f);
  EXPECT_EQ(HeaderCoins(), "1025");
}

TEST_F(Experience, TheResultBurstFliesToTheChosenAvatarWithoutCounting) {
  // The burst lives on the result screen.
  lobby::UiManager::instance->winScreen->SetActive(true);
  auto* win = lobby::WinVfxCoins::Instance;
  ASSERT_NE(win, nullptr);
  auto& label = lobby::UiManager::instance->allCoinTexts.front()->text;
  for (bool toPlayer : {true, false}) {
    // A text no balance could produce, so any write to the label shows. It is set again in each
    // round.
    label = "unchanged";
    win->PlayWinCoinBurst(900, toPlayer);
    EXPECT_EQ(win->targetPoint.get(), (toPlayer ? win->pointPlayer : win->pointOpponent).get());
    game.Advance(0.05f);
    EXPECT_TRUE(win->coinList.front()->gameObject()->activeSelf());
    game.Advance(2.0f);
    // All coins are hidden again about two seconds after the start, while the label is still
    // untouched in both directions.
    for (const auto& coin : win->coinList) EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(label, "unchanged") << "the coins carry no count";
    game.Advance(1.5f);
    // The fee went to the opponent: the labels catch up with the stored balance.
    EXPECT_EQ(label, toPlayer ? "unchanged" : "1000");
  }
}

}  // namespace
