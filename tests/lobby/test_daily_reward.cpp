// The seven-day reward on the shipped scene and a fake server clock: the day
// offered, the claims that pay once, the e-mail prompt and the reminder.
#include <gtest/gtest.h>

#include <string>

#include "core/feedback/commen_popup.h"
#include "lobby/progression/daily_reward_manager.h"
#include "online/messages/wire_texts.h"
#include "online/signin/sign_in_texts.h"
#include "platform/storage/preference_store.h"
#include "test_daily_world.h"

namespace {

using dailytest::At;
using lobby::DailyRewardManager;

// Starts from a signed-in account that is not a guest and has an address, so the e-mail prompt has
// no cause to open unless a test clears the address.
class DailyReward : public dailytest::DailyWorld {
 protected:
  void SetUp() override {
    // The base has to run first: it starts the game and sets `data`, and the manager's static
    // instance is read only after that.
    DailyWorld::SetUp();
    rewards = DailyRewardManager::instance;
    ASSERT_NE(rewards, nullptr);
    ASSERT_EQ(rewards->allRewards.size(), 7u);
    data->userDetailData.auth_type = "google";
    data->userDetailData.email = "player@gmail.com";
  }
  bool Showing() const { return rewards->dailyRewardScreen->activeSelf(); }
  std::string State() { return game.prefs().GetString(lobby::kDailyRewardStateKey); }
  // Writes the state a claim at `last` would leave, where `day` is the next one to offer.
  // `StoreState(1, At(0))` matches what the first claim stores.
  void StoreState(int day, core::DateTime last) {
    game.prefs().SetString(lobby::kDailyRewardStateKey, lobby::DailyRewardStateText(day, last));
  }
  // An open popup is not enough, since its title is compared too. A missing popup counts as
  // closed.
  bool EmailPromptOpen() const {
    auto* popup = core::CommenPopup::Instance;
    return popup && popup->popUp && popup->popUp->activeInHierarchy() &&
           popup->titleText->text == online::kEmailRequiredTitle;
  }

  DailyRewardManager* rewards = nullptr;
};

TEST_F(DailyReward, TheFirstCheckOffersDayZeroAndItsClaimPaysOnceAndStoresDayOne) {
  rewards->CheckDailyReward();
  ASSERT_TRUE(Showing());
  const int amount = rewards->allRewards[0].coinsReward;
  EXPECT_EQ(rewards->currentCoinReward, amount);
  EXPECT_TRUE(rewards->allRewards[0].notClaimedObj->activeSelf());
  EXPECT_FALSE(rewards->allRewards[0].claimedObj->activeSelf());

  // Three claims in a row, by method name, directly and as if a video had ended. Only the first
  // may pay, so the sum below stays at one day's amount.
  ASSERT_TRUE(rewards->CallMethod("OnClaimClick"));
  rewards->OnClaimClick();
  rewards->ClaimAfterVideo();
  EXPECT_EQ(CoinsPaid(), amount);
  EXPECT_EQ(data->GetCoins(), 1000 + amount);
  EXPECT_EQ(State(), lobby::DailyRewardStateText(1, At(0)));
  game.Advance(1.6f);
  EXPECT_EQ(XpAdded(), lobby::kDailyRewardXp);
  game.Advance(0.5f);
  EXPECT_FALSE(Showing()) << "the screen fades out";
  ASSERT_EQ(Reminders().size(), 1u);
  // The delivery time is compared with the device clock, which `game.Advance` does not move, so
  // this is 24 hours after `At(0)`.
  EXPECT_EQ(Reminders().front().deliveryTime, clock.utc + std::chrono::hours(24));
}

TEST_F(DailyReward, ChecksWithinTheDayCountAndEveryThirdAsksANonGuestWithoutAnAddressForOne) {
  data->userDetailData.email = "";
  StoreState(1, At(0));
  // One hour short of a full day, so day 1 is not due yet and the checks can only count.
  ServerAt(At(23));
  rewards->CheckDailyReward();
  rewards->CheckDailyReward();
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(EmailPromptOpen());
  rewards->CheckDailyReward();
  EXPECT_EQ(game.prefs().GetInt(lobby::kDailyRewardCheckCountKey), 3);
  EXPECT_TRUE(EmailPromptOpen());
  rewards->OnClaimClick();
  EXPECT_TRUE(api->coinChanges.empty()) << "nothing is on offer within the day";
}

TEST_F(DailyReward, AGuestIsNeverAskedForAnAddress) {
  data->userDetailData.email = "";
  // The account type is what matters here: the address is empty and three checks are made, as in
  // the test where the prompt does open.
  data->userDetailData.auth_type = std::string(online::kGuestAuthType);
  StoreState(1, At(0));
  ServerAt(At(2));
  for (int i = 0; i < 3; ++i) rewards->CheckDailyReward();
  EXPECT_FALSE(EmailPromptOpen());
}

// `offered` is the index into `allRewards` expected on screen, and `next` is the day the state
// must hold after the claim.
struct DayCase {
  const char* name;
  int storedDay;
  int hoursLater;
  int offered;
  int next;
};

class RewardDay : public DailyReward, public ::testing::WithParamInterface<DayCase> {};

TEST_P(RewardDay, OffersTheStoredDayOnceADayHasPassed) {
  StoreState(GetParam().storedDay, At(0));
  ServerAt(At(GetParam().hoursLater));
  rewards->CheckDailyReward();
  ASSERT_TRUE(Showing()) << GetParam().name;
  EXPECT_EQ(rewards->currentCoinReward, rewards->allRewards[GetParam().offered].coinsReward);
  for (int i = 0; i < 7; ++i) {
    // Days before the offered one are marked as claimed, the offered one and later are not. With
    // day 3 on offer, 0 to 2 are claimed and 3 to 6 are open.
    EXPECT_EQ(rewards->allRewards[i].claimedObj->activeSelf(), i < GetParam().offered) << i;
    EXPECT_EQ(rewards->allRewards[i].notClaimedObj->activeSelf(), i >= GetParam().offered) << i;
  }
  rewards->OnClaimClick();
  // The stored time is that of the claim, not the last one plus a day: three days late stores
  // `At(72)`. Being late neither skips a day nor restarts the cycle.
  EXPECT_EQ(State(), lobby::DailyRewardStateText(GetParam().next, At(GetParam().hoursLater)));
}

// Day 6 is the last of the seven, so its claim wraps to day 0. Tests are named by index because
// the case names hold spaces, which gtest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Cycle, RewardDay,
                         ::testing::Values(DayCase{"next day", 1, 24, 1, 2}, DayCase{"day six", 6, 25, 6, 0},
                                           DayCase{"three days late", 3, 72, 3, 4}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(DailyReward, TheVideoClaimPaysThePlainAmountOnceAndReplacesTheReminder) {
  StoreState(2, At(0));
  ServerAt(At(30));
  rewards->CheckDailyReward();
  // This only requests the video. The fake records the placement and plays nothing, so the test
  // calls `ClaimAfterVideo` itself.
  rewards->Claim2XClick();
  ASSERT_EQ(ads->videos.size(), 1u);
  EXPECT_EQ(ads->videos[0], lobby::kDailyRewardVideoPlacement);
  // The planted reminder has the reward's own title but another body, so the body shows which one
  // is left after the claim.
  lobby::NotificationConsole::inst->ScheduleLocalNotification(std::string(lobby::kDailyRewardReminderTitle),
                                                              "An old daily reward reminder", At(48), std::nullopt, false);
  rewards->ClaimAfterVideo();
  rewards->ClaimAfterVideo();
  rewards->OnClaimClick();
  EXPECT_EQ(CoinsPaid(), rewards->allRewards[2].coinsReward);
  ASSERT_EQ(Reminders().size(), 1u) << "the old reminder was cancelled";
  EXPECT_EQ(Reminders().front().notification.body, lobby::kDailyRewardReminderBody);
}

TEST_F(DailyReward, ANewCycleForAnExistingAccountOffersDayOneADayAfterMidnight) {
  ServerAt(At(10));
  rewards->StartRewardCycle();
  // `At(0)` lies 9 h 20 min past a day boundary, so `At(10)` is 19 h 20 min past it and the stored
  // time is that much earlier than the start. Day 1 therefore falls due only 4 h 40 min after the
  // cycle began.
  const auto midnight = std::chrono::floor<std::chrono::days>(At(10));
  EXPECT_EQ(State(), lobby::DailyRewardStateText(1, midnight));
  ServerAt(midnight + std::chrono::hours(23));
  rewards->CheckDailyReward();
  EXPECT_FALSE(Showing());
  ServerAt(midnight + std::chrono::hours(24));
  rewards->CheckDailyReward();
  EXPECT_TRUE(Showing());
  EXPECT_EQ(rewards->currentCoinReward, rewards->allRewards[1].coinsReward);
}

TEST(DailyRewardState, AnUnreadableOrBackwardStateNeverOffersMoreThanItShould) {
  // No scene is needed, as the decision depends on the text and the time alone. Unreadable text
  // and day 9, beyond the seven, both fall back to day 0. A claim at hour 120 seen from hour 100
  // is not due.
  const core::DateTime now = At(100);
  EXPECT_TRUE(lobby::DailyRewardDueAt("garbage", now).due);
  EXPECT_EQ(lobby::DailyRewardDueAt("garbage", now).day, 0);
  EXPECT_EQ(lobby::DailyRewardDueAt(lobby::DailyRewardStateText(9, At(0)), now).day, 0);
  EXPECT_FALSE(lobby::DailyRewardDueAt(lobby::DailyRewardStateText(3, At(120)), now).due)
      << "a clock behind the last claim";
}

}  // namespace
