/*
 * Offers one reward per 24 hours from a cycle of days and pays it on claim. A single preference
 * text holds the index of the day to offer next and the time the wait counts from.
 * CheckDailyReward reads it through DailyRewardDueAt, fills currentCoinReward and nextDayIndex and
 * opens the offer; Claim closes the offer, writes the next state and pays. A claim with no offer
 * opened by CheckDailyReward is ignored.
 */
#include "lobby/progression/daily_reward_manager.h"

#include <chrono>

#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/notification_console.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_manager.h"
#include "online/signin/email_confirmation_screen.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

constexpr double kDaySeconds = 24 * 3600.0;

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

// Accepts one or two digits, so the value lies in 0 to 99 and cannot be negative: "07" gives 7,
// while "", "-1" and "100" fail.
bool ParseDay(const std::string& text, int& day) {
  if (text.empty() || text.size() > 2) return false;
  day = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    day = day * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// An empty or unreadable state counts as due with the default days, so a damaged text does not
// lock the player out of rewards.
DailyRewardDue DailyRewardDueAt(const std::string& state, core::DateTime now) {
  DailyRewardDue result;
  result.due = true;
  if (state.empty()) return result;
  const auto cut = state.find('_');
  const auto cut2 = cut == std::string::npos ? std::string::npos : state.find('_', cut + 1);
  int day = 0;
  core::DateTime last{};
  if (cut == std::string::npos || !ParseDay(state.substr(0, cut), day) ||
      !core::ParseDateTime(state.substr(cut + 1, cut2 == std::string::npos ? std::string::npos : cut2 - cut - 1), last)) {
    util::LogWarning("DailyRewardManager: unreadable state \"", state, "\"; the cycle starts again");
    return result;
  }
  if (day >= kDailyRewardDays) day = 0;
  const double elapsed = std::chrono::duration<double>(now - last).count();
  // A clock behind the last claim is no day passed.
  if (elapsed < kDaySeconds) {
    result.due = false;
    return result;
  }
  result.day = day;
  // Wraps to 0 after the last day, so the stored index stays below kDailyRewardDays.
  result.nextDay = day + 1 < kDailyRewardDays ? day + 1 : 0;
  return result;
}

std::string DailyRewardStateText(int day, core::DateTime at) {
  return std::to_string(day) + "_" + core::FormatDateTime(at);
}

DailyRewardManager* DailyRewardManager::instance = nullptr;

void DailyRewardManager::Reflect(engine::Reflector& r) {
  r.Field("allRewards", allRewards);
  r.Field("dailyRewardScreen", dailyRewardScreen);
}

void DailyRewardManager::Awake() { instance = this; }

void DailyRewardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool DailyRewardManager::CallMethod(std::string_view name, bool dryRun) {
  if (name == "OnClaimClick") {
    if (!dryRun) OnClaimClick();
    return true;
  }
  if (name == "Claim2XClick") {
    if (!dryRun) Claim2XClick();
    return true;
  }
  return false;
}

// Stores index 1 with today's midnight, as if index 0 had just been claimed, so the next reward is
// due at the coming midnight: started at 15:00, it waits 9 hours rather than 24.
void DailyRewardManager::StartRewardCycle() {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const core::DateTime now = data->GetServerNow();
  const auto midnight = std::chrono::floor<std::chrono::days>(now);
  scene().prefs().SetString(kDailyRewardStateKey, DailyRewardStateText(1, midnight));
  scene().prefs().Save();
}

void DailyRewardManager::CheckDailyReward() {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  auto& prefs = scene().prefs();
  const DailyRewardDue due = DailyRewardDueAt(prefs.GetString(kDailyRewardStateKey), data->GetServerNow());
  if (!due.due) {
    SetShown(dailyRewardScreen, false);
    const int checks = prefs.GetInt(kDailyRewardCheckCountKey, 0) + 1;
    prefs.SetInt(kDailyRewardCheckCountKey, checks);
    // The count is kept in the store, so each third check without a due reward, the 3rd, the 6th
    // and so on, may ask for an email.
    if (checks % 3 == 0) MaybeAskForEmail();
    return;
  }
  // Returns before the offer is opened, so a day without an entry in allRewards puts nothing on
  // offer.
  if (due.day >= static_cast<int>(allRewards.size())) {
    util::LogError("DailyRewardManager: no reward configured for day ", due.day);
    return;
  }
  nextDayIndex = due.nextDay;
  currentCoinReward = allRewards[due.day].coinsReward;
  offerOpen = true;
  // Entries before today's look claimed and the rest do not: with index 2, entries 0 and 1 are
  // marked and the animator is enabled on 2 alone.
  for (int i = 0; i < static_cast<int>(allRewards.size()); ++i) {
    const DailyRewardItem& item = allRewards[i];
    SetShown(item.claimedObj, i < due.day);
    SetShown(item.notClaimedObj, i >= due.day);
    if (auto* bg = item.bgImage.get())
      if (auto* animator = bg->GetComponent<engine::Animator>()) animator->SetEnabled(i == due.day);
  }
  SetShown(dailyRewardScreen, true);
}

// Guests and players whose email passes ValidateEmail are left alone.
void DailyRewardManager::MaybeAskForEmail() const {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  std::string error;
  if (core::PlayerDataManager::ValidateEmail(data->userDetailData.email, error)) return;
  if (data->userDetailData.auth_type == online::kGuestAuthType) return;
  if (auto* prompt = online::EmailConfirmationScreen::instance) prompt->ShowEmailRequiredPrompt();
}

bool DailyRewardManager::Claim() {
  auto* data = core::PlayerDataManager::Instance;
  if (!offerOpen || !data) {
    util::LogInfo("DailyRewardManager: no daily reward on offer; the claim is ignored");
    return false;
  }
  // The offer is closed and the next state saved before anything is paid, so a repeated tap or a
  // late video callback finds no offer.
  offerOpen = false;
  scene().prefs().SetString(kDailyRewardStateKey, DailyRewardStateText(nextDayIndex, data->GetServerNow()));
  scene().prefs().Save();
  Click();
  util::LogInfo("DailyRewardManager: +", currentCoinReward, " coins");
  if (auto* vfx = VFX_Coins::Instance) vfx->PlayCoinBurst(data->GetCoins(), currentCoinReward);
  data->SetCoins(data->GetCoins() + currentCoinReward);
  if (auto* api = online::ApiManager::instance) api->ManageCoins(currentCoinReward, false);
  if (auto* screen = dailyRewardScreen.get()) {
    if (auto* fade = screen->GetComponent<core::FadeScreenScript>())
      fade->DisableScreen();
    else
      screen->SetActive(false);
  }
  if (auto* ui = UiManager::instance) ui->AddXpLater(kDailyRewardXp, kDailyRewardXpDelay);
  if (auto* reminders = NotificationConsole::inst) {
    // Earlier reminders are cancelled so that they do not pile up. The new time is on the device
    // clock, whereas the next reward is reckoned by the server's.
    reminders->CancelNotificationsContaining(std::string(kDailyRewardReminderKey));
    reminders->ScheduleLocalNotification(std::string(kDailyRewardReminderTitle), std::string(kDailyRewardReminderBody),
                                         core::PlayerDataManager::deviceClock().UtcNow() + std::chrono::hours(24),
                                         std::nullopt, false);
  }
  return true;
}

void DailyRewardManager::OnClaimClick() {
  if (Claim()) MaybeAskForEmail();
}

// The offer stays open while the video is requested, so a plain claim is still possible; whichever
// pays first closes it.
void DailyRewardManager::Claim2XClick() {
  Click();
  if (!offerOpen) return;
  if (auto* ads = MainAdManager::instance) ads->ShowRewardedVideo(std::string(kDailyRewardVideoPlacement));
}

// Unlike OnClaimClick, it does not ask for an email after paying.
void DailyRewardManager::ClaimAfterVideo() { Claim(); }

}  // namespace lobby
