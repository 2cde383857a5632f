// Daily challenges on the shipped scene and a fake server clock: the draw of
// four, the day and its roll-over, progress by type, and claims that pay once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "lobby/notify/analytics_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphics.h"
#include "test_daily_world.h"
#include "test_notify_world.h"

namespace {

using dailytest::At;
using lobby::ChallangeData;
using lobby::ChallangeType;
using lobby::DailyChallangeManager;
using lobby::DailyChallengeItemView;

// The title is taken from the type's name, so two entries of one type also share their title.
// Tests that care about the payment change the coins and experience, or count on the defaults of
// 100 and 20.
ChallangeData Entry(ChallangeType type, int target, int coins = 100, int xp = 20) {
  ChallangeData c;
  c.type = type;
  c.challangeTitle = std::string(lobby::ChallangeTypeName(type));
  c.description = "do it";
  c.targetInt = target;
  c.rewardCoin = coins;
  c.rewardXp = xp;
  return c;
}

class Challenges : public dailytest::DailyWorld {
 protected:
  // The base class must set up first, because the manager's instance is read from the world it
  // builds.
  void SetUp() override {
    DailyWorld::SetUp();
    manager = DailyChallangeManager::instance;
    ASSERT_NE(manager, nullptr);
  }
  // Four entries, so every draw takes all of them.
  void UseFour(ChallangeType a, ChallangeType b, ChallangeType c, ChallangeType d, int target = 3) {
    // Replaces the whole list, so it has to be called before RefreshChallenges draws from it. The
    // order of the rows is not promised, which is why tests look them up by type.
    manager->allChallangeData = {Entry(a, target), Entry(b, target), Entry(c, target), Entry(d, target)};
  }
  // Rows that do not exist yet are skipped, and the result is null when the type is not in today's
  // set. With two rows of one type it finds the first, so the test about twins walks the rows
  // itself.
  DailyChallengeItemView* RowOf(ChallangeType type) const {
    for (int i = 0; i < 4; ++i)
      if (auto* row = manager->RowAt(i); row && row->data.type == type) return row;
    return nullptr;
  }
  std::string Countdown() const {
    return manager->descriptionTextForNextDayTransform->gameObject()->GetComponent<ui::Text>()->text;
  }
  bool Badge() const { return manager->dailyChallangeNotificationObj->activeSelf(); }
  std::set<ChallangeType> Today() const {
    std::set<ChallangeType> types;
    for (const auto& c : manager->currentChallanges.currentChallanges) types.insert(c.type);
    return types;
  }

  DailyChallangeManager* manager = nullptr;
};

TEST_F(Challenges, TheFirstDayDrawsFourDistinctEntriesAndARestartKeepsThemWithTheirProgress) {
  manager->RefreshChallenges();
  game.Advance(0.1f);
  const auto& set = manager->currentChallanges.currentChallanges;
  ASSERT_EQ(set.size(), 4u);
  std::set<std::string> titles;
  for (const auto& c : set) titles.insert(c.challangeTitle);
  EXPECT_EQ(titles.size(), 4u) << "the four are distinct entries of the list";
  EXPECT_EQ(Countdown(), "New challenges in 24h 00m");
  for (int i = 0; i < 4; ++i) ASSERT_NE(manager->RowAt(i), nullptr) << i;
  // The four rows hold places 0 to 3, so the label has to be at 4 to stay below them.
  EXPECT_EQ(manager->descriptionTextForNextDayTransform->GetSiblingIndex(), 4) << "the label follows the rows";

  const ChallangeType first = set[0].type;
  manager->AddProgressByType(first);
  // Five hours into the day the set must stay, and 24 - 5 leaves the 19 hours checked below.
  ServerAt(At(5));
  manager->RefreshChallenges();
  game.Advance(0.1f);
  ASSERT_EQ(manager->currentChallanges.currentChallanges.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->currentChallanges.currentChallanges[i].challangeTitle, set[i].challangeTitle);
  EXPECT_EQ(manager->RowAt(0)->StoredProgress(), 1);
  EXPECT_EQ(Countdown(), "New challenges in 19h 00m");
}

// The start moves on by whole days and not to the moment of the refresh: 50 hours hold two full
// days, so the new start is hour 48, the day is two hours old and 22 hours are left. The target of
// 1 lets one report complete the row, so there is both progress and a claim to be cleared.
TEST_F(Challenges, FiftyHoursLaterANewSetStartsTwoDaysOnWithTwentyTwoHoursLeft) {
  UseFour(ChallangeType::JokerRush, ChallangeType::BeTheKing, ChallangeType::BlockMaster, ChallangeType::BonusHunter, 1);
  manager->RefreshChallenges();
  manager->AddProgressByType(ChallangeType::JokerRush);
  RowOf(ChallangeType::JokerRush)->ClaimReward();
  ASSERT_TRUE(RowOf(ChallangeType::JokerRush)->GetClaimed());

  ServerAt(At(50));
  manager->RefreshChallenges();
  game.Advance(0.1f);
  core::DateTime start{};
  ASSERT_TRUE(core::ParseDateTime(game.prefs().GetString(lobby::kChallengeStartKey), start));
  EXPECT_EQ(start, At(48));
  EXPECT_EQ(Countdown(), "New challenges in 22h 00m");
  EXPECT_EQ(manager->GetChallengeGeneration(ChallangeType::JokerRush), 2);
  // Looked up again after the refresh instead of reusing the first day's row. The same type is in
  // the new set, so any progress or claim stored for the old day would show here.
  auto* fresh = RowOf(ChallangeType::JokerRush);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->StoredProgress(), 0);
  EXPECT_FALSE(fresh->GetClaimed());
  EXPECT_FALSE(fresh->isCompleted);
  EXPECT_FALSE(Badge());
}

// The hour and minute are counted from the start of the first day and may be negative or run past
// 24.
struct ClockCase {
  const char* name;
  int refreshHour, refreshMinute;
  const char* label;
};

class ChallengeClock : public Challenges, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ChallengeClock, TheCountdownShowsTheTimeLeftInTheDay) {
  manager->RefreshChallenges();
  ServerAt(At(GetParam().refreshHour, GetParam().refreshMinute));
  manager->RefreshChallenges();
  game.Advance(0.05f);
  EXPECT_EQ(Countdown(), GetParam().label) << GetParam().name;
}

// A clock behind the start shows a full day and not 29 hours. At 23:59 sixty seconds remain, so
// the label changes to minutes and seconds. At 72:30 three whole days have gone and the fourth is
// half an hour old, which leaves 23h 30m. The tests are named by index because the names contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Day, ChallengeClock,
    ::testing::Values(ClockCase{"a clock five hours behind the start", -5, 0, "New challenges in 24h 00m"},
                      ClockCase{"one minute left", 23, 59, "New challenges in 01m 00s"},
                      ClockCase{"just past three days", 72, 30, "New challenges in 23h 30m"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(Challenges, TheLabelTicksEverySecondAndTheDayRollsOverAtZero) {
  manager->RefreshChallenges();
  const std::string before = manager->currentChallanges.currentChallanges[0].challangeTitle;
  ServerAt(At(23, 59));
  manager->RefreshChallenges();
  // Sixty seconds were left at the refresh, so a little over one second brings the label to 59.
  game.Advance(1.02f);
  EXPECT_EQ(Countdown(), "New challenges in 00m 59s");
  // The server clock is moved to the new day before the countdown runs out, because the game's own
  // clock and the server's are advanced separately here. No refresh is called by the test:
  // reaching zero has to do it.
  ServerAt(At(24));
  game.Advance(60);
  core::DateTime start{};
  ASSERT_TRUE(core::ParseDateTime(game.prefs().GetString(lobby::kChallengeStartKey), start));
  EXPECT_EQ(start, At(24)) << "the routine's end draws the next day";
}

TEST_F(Challenges, ATargetOfThreeReportedFiveTimesStopsAtThreeWithTheClaimAndTheBadge) {
  UseFour(ChallangeType::JokerRush, ChallangeType::BeTheKing, ChallangeType::BlockMaster, ChallangeType::BonusHunter);
  manager->AddProgressByType(ChallangeType::BlockMaster);  // before any set: nothing
  manager->RefreshChallenges();
  auto* row = RowOf(ChallangeType::BlockMaster);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->StoredProgress(), 0);
  manager->AddProgressByType(ChallangeType::QuickSequence);  // not today
  // Two reports more than the target: the stored value must stop at 3, or the text would read 5 /
  // 3 and the slider would pass its end.
  for (int i = 0; i < 5; ++i) manager->AddProgressByType(ChallangeType::BlockMaster);
  EXPECT_EQ(row->StoredProgress(), 3);
  EXPECT_EQ(row->progressText->text, "Progress: 3 / 3");
  EXPECT_FLOAT_EQ(row->progressSlider->value, 1.0f);
  EXPECT_TRUE(row->isCompleted);
  EXPECT_TRUE(row->claimObj->activeSelf());
  EXPECT_FALSE(row->claimedObj->activeSelf());
  EXPECT_TRUE(Badge());
  EXPECT_EQ(RowOf(ChallangeType::JokerRush)->StoredProgress(), 0);

  // A reset has to leave a completed row alone, or the player would lose a claim already earned.
  // The unfinished row after it, with one of three reported, does go back to 0.
  manager->ResetProgressByType(ChallangeType::BlockMaster);
  EXPECT_EQ(row->StoredProgress(), 3) << "a completed row is not reset";
  manager->AddProgressByType(ChallangeType::BeTheKing);
  manager->ResetProgressByType(ChallangeType::BeTheKing);
  EXPECT_EQ(RowOf(ChallangeType::BeTheKing)->StoredProgress(), 0);
}

struct ClaimCase {
  const char* name;
  bool doubled;
  int coins, xp;
};

class ChallengeClaim : public Challenges, public ::testing::WithParamInterface<ClaimCase> {};

// Runs once for each way of claiming. With 150 coins and 20 experience on the row, the single
// claim pays those amounts and the double claim pays 300 and 40.
TEST_P(ChallengeClaim, PaysCoinsNowAndExperienceLaterOnceHoweverOftenItIsCalled) {
  UseFour(ChallangeType::JokerRush, ChallangeType::BeTheKing, ChallangeType::BlockMaster, ChallangeType::BonusHunter, 1);
  // Changed in the list before the draw, so that the row drawn from it carries these rewards.
  manager->allChallangeData[0].rewardCoin = 150;
  manager->allChallangeData[0].rewardXp = 20;
  manager->RefreshChallenges();
  auto* row = RowOf(ChallangeType::JokerRush);
  ASSERT_NE(row, nullptr);
  notifytest::SignIn(*data);
  // Analytics must be ready before the claim, so that the completion event can be found among the
  // recorded ones at the end.
  ASSERT_TRUE(notifytest::WaitForAnalytics(game));
  row->ClaimReward();
  EXPECT_TRUE(api->coinChanges.empty()) << "nothing is paid before the target";

  manager->AddProgressByType(ChallangeType::JokerRush);
  auto claim = [&] {
    if (GetParam().doubled)
      row->ClaimDoubleReward();
    else
      ASSERT_TRUE(row->CallMethod("ClaimReward"));
  };
  // Called twice in a row, before the delayed experience has arrived, and a third time after it.
  // The three calls cover both moments at which a second payment could slip in.
  claim();
  claim();
  EXPECT_EQ(CoinsPaid(), GetParam().coins);
  EXPECT_EQ(data->GetCoins(), 1000 + GetParam().coins);
  // Coins are paid at once, while experience is still missing here and turns up within the next
  // 1.6 s.
  EXPECT_TRUE(xp->added.empty());
  game.Advance(1.6f);
  claim();
  game.Advance(1.6f);
  EXPECT_EQ(XpAdded(), GetParam().xp);
  EXPECT_EQ(CoinsPaid(), GetParam().coins);
  EXPECT_TRUE(row->claimedObj->activeSelf());
  EXPECT_FALSE(row->claimObj->activeSelf());
  EXPECT_FALSE(Badge());
  // The points and the single completion event are the same for both kinds of claim: doubling
  // touches coins and experience, not these.
  EXPECT_EQ(game.prefs().GetInt(lobby::kChallengePointsKey), 25);
  const auto completed = notifytest::Recorded(std::string(lobby::kChallengeCompletedEventName));
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0]["parameters"][std::string(lobby::kChallengeTypeParameter)], "JokerRush");
}

INSTANTIATE_TEST_SUITE_P(Claims, ChallengeClaim,
                         ::testing::Values(ClaimCase{"single", false, 150, 20}, ClaimCase{"double", true, 300, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Challenges, TheVideoClaimRemembersTheRowAndAsksForTheChallengeVideo) {
  UseFour(ChallangeType::JokerRush, ChallangeType::BeTheKing, ChallangeType::BlockMaster, ChallangeType::BonusHunter, 1);
  manager->RefreshChallenges();
  auto* row = RowOf(ChallangeType::BeTheKing);
  // The target has not been reached, so this click must neither ask for a video nor count later.
  row->Claim2XClick();
  EXPECT_TRUE(ads->videos.empty()) << "no video for a row not yet completed";
  manager->AddProgressByType(ChallangeType::BeTheKing);
  ASSERT_TRUE(row->CallMethod("Claim2XClick"));
  ASSERT_EQ(ads->videos.size(), 1u);
  EXPECT_EQ(ads->videos[0], lobby::kChallengeVideoPlacement);
  // The row is kept in the player data so that the reward can find its way back to it after the
  // video.
  EXPECT_EQ(data->currentDailyRewardItem.get(), row);
}

// Progress and claims are kept by type and not by row, so twins share both. Two reports reach the
// target of 2 for both rows, and the first claim uses up the payment for the second as well.
TEST_F(Challenges, TwoRowsOfOneTypeArePaidOnceFromOneProgress) {
  UseFour(ChallangeType::JokerRush, ChallangeType::JokerRush, ChallangeType::BlockMaster, ChallangeType::BonusHunter, 2);
  manager->RefreshChallenges();
  std::vector<DailyChallengeItemView*> twins;
  for (int i = 0; i < 4; ++i)
    if (manager->RowAt(i)->data.type == ChallangeType::JokerRush) twins.push_back(manager->RowAt(i));
  ASSERT_EQ(twins.size(), 2u);
  manager->AddProgressByType(ChallangeType::JokerRush);
  manager->AddProgressByType(ChallangeType::JokerRush);
  manager->RefreshChallenges();  // both rows read the shared progress
  twins.clear();
  for (int i = 0; i < 4; ++i)
    if (manager->RowAt(i)->data.type == ChallangeType::JokerRush) twins.push_back(manager->RowAt(i));
  ASSERT_EQ(twins.size(), 2u);
  twins[0]->ClaimReward();
  // Neither the plain nor the double claim on the other twin may pay, so the total stays at one
  // default reward of 100. That row still has to show itself as claimed.
  twins[1]->ClaimReward();
  twins[1]->ClaimDoubleReward();
  EXPECT_EQ(CoinsPaid(), 100);
  EXPECT_TRUE(twins[1]->claimedObj->activeSelf());
  EXPECT_FALSE(twins[1]->claimObj->activeSelf());
}

struct FormatCase {
  double seconds;
  const char* text;
};

// The border belongs to the hours: 3600 reads 1h 00m, while 3599 is 59 minutes and 59 seconds.
// Fractions are dropped, so 61.9 gives 01m 01s, and negative time counts as zero. Hours do not
// wrap at a day: 30 hours and 125 seconds show 30h 02m, with the last five seconds left out.
TEST(ChallengeTimeLeft, HoursAndMinutesFromAnHourUpMinutesAndSecondsBelow) {
  for (const FormatCase& c : {FormatCase{24 * 3600.0, "24h 00m"}, FormatCase{3600, "1h 00m"},
                              FormatCase{3599, "59m 59s"}, FormatCase{61.9, "01m 01s"}, FormatCase{0, "00m 00s"},
                              FormatCase{-5, "00m 00s"}, FormatCase{30 * 3600 + 125, "30h 02m"}})
    EXPECT_EQ(lobby::FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

}  // namespace
