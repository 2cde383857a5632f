/*
 * Switches the wheel screen between a waiting free spin and a countdown, judged by the stored time
 * of the last spin. RefreshSpinState compares that time with the server clock and either enters
 * FreeState or starts DeductTime once a second. SpinStart hands a free spin to the wheel, which
 * calls StartSpinCooldown when it pays out; that stores the new time and refreshes again. The flag
 * isFreeSpinAvailable ties these paths together and also drives the home icon.
 */
#include "lobby/progression/spin_wheel_manager.h"

#include <chrono>
#include <cstdio>

#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/notification_console.h"
#include "lobby/progression/wheel_controller.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

constexpr const char* kDeductTimeCall = "DeductTime";

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

}  // namespace

// Fractions are cut off and a negative time counts as zero: 5399.9 becomes 5399 and reads
// "1:29:59", while -3 reads "00:00".
std::string FormatSpinCountdown(double seconds) {
  const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
  char buf[32];
  if (total >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
  return buf;
}

SpinWheelManager* SpinWheelManager::instance = nullptr;

void SpinWheelManager::Reflect(engine::Reflector& r) {
  r.Field("spinScript", spinScript);
  r.Field("homeSpinRotator", homeSpinRotator);
  r.Field("freeSpinBtn", freeSpinBtn);
  r.Field("videoSpinBtn", videoSpinBtn);
  r.Field("timerObj", timerObj);
  r.Field("timerText2", timerText2);
  r.Field("freeSpinMinutes", freeSpinMinutes);
}

void SpinWheelManager::Awake() { instance = this; }

// timerText is not among the reflected fields; it is taken from the timer object's first child and
// stays empty if there is none.
void SpinWheelManager::Start() {
  if (auto* timer = timerObj.get(); timer && timer->transform().childCount() > 0)
    timerText = timer->transform().GetChild(0)->gameObject()->GetComponent<ui::Text>();
}

void SpinWheelManager::OnDestroy() {
  // Cleared only if it still points here, so a newer manager that has taken the place is kept.
  if (instance == this) instance = nullptr;
}

// Returns whether the name is known; a dry run answers that without running the method.
bool SpinWheelManager::CallMethod(std::string_view name, bool dryRun) {
  if (name == "SpinStart") {
    if (!dryRun) SpinStart();
    return true;
  }
  if (name == "OnVideoCLick") {
    if (!dryRun) OnVideoCLick();
    return true;
  }
  if (name == "SpinCloseClick") {
    if (!dryRun) SpinCloseClick();
    return true;
  }
  return false;
}

bool SpinWheelManager::IsFreeSpinAvailable() const { return isFreeSpinAvailable; }

void SpinWheelManager::ShowTimerText2Parent(bool on) {
  if (auto* text = timerText2.get(); text && text->transform().parent())
    text->transform().parent()->gameObject()->SetActive(on);
}

void SpinWheelManager::FreeState() {
  isFreeSpinAvailable = true;
  SetShown(freeSpinBtn, true);
  SetShown(videoSpinBtn, false);
  SetShown(timerObj, false);
}

// With no player data, no stored time or one that cannot be read, the spin is free. Otherwise 120
// minutes give a wait of 7200 seconds: 1800 seconds after the last spin, 5400 remain and the
// labels read "1:30:00".
void SpinWheelManager::RefreshSpinState() {
  auto* data = core::PlayerDataManager::Instance;
  core::DateTime last{};
  const std::string stored = scene().prefs().GetString(kLastSpinKey);
  double elapsed = 0;
  const bool known = data && !stored.empty() && core::ParseDateTime(stored, last);
  if (known) elapsed = std::chrono::duration<double>(data->GetServerNow() - last).count();
  const double wait = freeSpinMinutes * 60.0;
  if (!known || elapsed >= wait) {
    util::LogInfo("SpinWheelManager: a free spin is available");
    FreeState();
    ShowTimerText2Parent(false);
    return;
  }
  // A clock behind the last spin waits at most one full cooldown.
  if (elapsed < 0) elapsed = 0;
  util::LogInfo("SpinWheelManager: next free spin in ", FormatSpinCountdown(wait - elapsed));
  SetShown(freeSpinBtn, false);
  SetShown(videoSpinBtn, true);
  isFreeSpinAvailable = false;
  ShowTimerText2Parent(true);
  remainingTime = wait - elapsed;
  SetShown(timerObj, true);
  const std::string text = FormatSpinCountdown(remainingTime);
  if (auto* t = timerText.get()) t->text = text;
  if (auto* t = timerText2.get()) t->text = text;
  // The old repeating call goes first, since a second refresh would otherwise leave two of them
  // running and the countdown would lose two seconds per second.
  CancelInvoke(kDeductTimeCall);
  InvokeRepeating(kDeductTimeCall, 0, 1, [this] { DeductTime(); });
}

// Counts down locally without asking the server clock again; the labels and buttons are set on
// each tick, so the screen follows remainingTime alone.
void SpinWheelManager::DeductTime() {
  remainingTime -= 1;
  if (remainingTime <= 0) {
    FreeState();
    ShowTimerText2Parent(false);
    return;
  }
  isFreeSpinAvailable = false;
  SetShown(timerObj, true);
  const std::string text = FormatSpinCountdown(remainingTime);
  if (auto* t = timerText.get()) t->text = text;
  if (auto* t = timerText2.get()) t->text = text;
  SetShown(freeSpinBtn, false);
  SetShown(videoSpinBtn, true);
}

void SpinWheelManager::StartSpinCooldown() {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  util::LogInfo("SpinWheelManager: the free spin cools down");
  // The time must be stored before RefreshSpinState, which reads it back from the preferences to
  // work out the wait.
  scene().prefs().SetString(kLastSpinKey, core::FormatDateTime(data->GetServerNow()));
  scene().prefs().Save();
  RefreshSpinState();
  auto* reminders = NotificationConsole::inst;
  if (!reminders) return;
  // The previous wheel reminder is cancelled first so that repeated spins don't pile up reminders.
  reminders->CancelNotificationsContaining(std::string(kWheelReminderKey));
  // The explicit cast is needed because a duration in fractional seconds does not convert by
  // itself to the clock's whole ticks.
  const auto wait = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(freeSpinMinutes * 60.0));
  reminders->ScheduleLocalNotification(std::string(kWheelReminderTitle), std::string(kWheelReminderBody),
                                       core::PlayerDataManager::deviceClock().UtcNow() + wait, std::nullopt, false);
}

void SpinWheelManager::ResetFreeSpin() {
  // The countdown has to stop before the spin is freed: a tick with time left would clear the flag
  // and bring the video button back.
  CancelInvoke();
  if (auto* reminders = NotificationConsole::inst)
    reminders->CancelNotificationsContaining(std::string(kWheelReminderKey));
  FreeState();
  ShowTimerText2Parent(false);
}

void SpinWheelManager::SpinStart() {
  if (!isFreeSpinAvailable) return;
  auto* wheel = spinScript.get();
  if (!wheel || wheel->IsSpinning()) return;
  // Cleared before the wheel starts, so a second tap is refused. The cooldown itself begins only
  // when the wheel grants the reward.
  isFreeSpinAvailable = false;
  wheel->StartSpin();
}

void SpinWheelManager::OnVideoCLick() {
  Click();
  if (auto* ads = MainAdManager::instance) ads->ShowRewardedVideo(std::string(kWheelVideoPlacement));
}

void SpinWheelManager::SpinCloseClick() {
  Click();
  if (auto* ui = UiManager::instance) {
    if (auto* spin = ui->spinScreen.get()) spin->SetActive(false);
    if (auto* home = ui->homeScreen.get()) home->SetActive(true);
  }
}

// The icon shows only while a spin is free and turns by elapsed time, not by frame: a frame of
// 0.02 seconds adds one degree.
void SpinWheelManager::Update() {
  auto* icon = homeSpinRotator.get();
  if (!icon) return;
  icon->gameObject()->SetActive(isFreeSpinAvailable);
  if (isFreeSpinAvailable)
    icon->localEulerAngles.z += kHomeIconDegreesPerSecond * static_cast<float>(scene().time().deltaTime);
}

}  // namespace lobby
