#pragma once
// The seven-day daily reward: the day due on the server clock, the claim
// (plain or after a video), the e-mail prompt and the reminder.
#include <string>
#include <string_view>
#include <vector>

#include "core/player_data/date_time.h"
#include "platform/engine/game_object.h"

namespace lobby {

inline constexpr std::string_view kDailyRewardStateKey = "dailyRewardState";
inline constexpr std::string_view kDailyRewardCheckCountKey = "dailyRewardChecks";
inline constexpr std::string_view kDailyRewardVideoPlacement = "dailyRewardVideo";
// The reminder is found again by its key in its lower-cased body.
inline constexpr std::string_view kDailyRewardReminderKey = "daily reward";
inline constexpr std::string_view kDailyRewardReminderTitle = "Daily reward waiting";
inline constexpr std::string_view kDailyRewardReminderBody = "Your next daily reward is ready. Come and collect it!";
inline constexpr int kDailyRewardDays = 7;
inline constexpr int kDailyRewardXp = 5;
inline constexpr float kDailyRewardXpDelay = 1.5f;

// One day of the cycle.
struct DailyRewardItem {
  engine::Ref<engine::GameObject> claimedObj, notClaimedObj, bgImage;
  int coinsReward = 0;
  void Reflect(engine::Reflector& r) {
    r.Field("claimedObj", claimedObj);
    r.Field("notClaimedObj", notClaimedObj);
    r.Field("bgImage", bgImage);
    r.Field("coinsReward", coinsReward);
  }
};

// What a check finds.
struct DailyRewardDue {
  bool due = false;
  int day = 0;      // the day to show
  int nextDay = 1;  // the day stored by its claim
};
// From the stored state text ("day_date-time") and now. A text that cannot be
// read offers day 0; a day outside the cycle is taken as day 0.
DailyRewardDue DailyRewardDueAt(const std::string& state, core::DateTime now);
std::string DailyRewardStateText(int day, core::DateTime at);

class DailyRewardManager : public engine::Component {
 public:
  static DailyRewardManager* instance;
  const char* TypeName() const override { return "DailyRewardManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Starts the cycle for an existing account on a new installation.
  virtual void StartRewardCycle();
  // Opens the daily reward when one is due.
  virtual void CheckDailyReward();
  // Each pays once per offer: a second tap or video reward is refused.
  void OnClaimClick();
  void Claim2XClick();
  void ClaimAfterVideo();

  std::vector<DailyRewardItem> allRewards;
  engine::Ref<engine::GameObject> dailyRewardScreen;
  int currentCoinReward = 0;
  int nextDayIndex = 0;
  // A reward is on offer and not yet claimed.
  bool offerOpen = false;

 private:
  bool Claim();
  void MaybeAskForEmail() const;
};

}  // namespace lobby
