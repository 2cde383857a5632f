/*
 * Counts code sends per UTC day in stored preferences. A caller asks GetTodayOtpSends and
 * CanSendOtpTo before a send and calls RecordOtpSend after the server accepts it; a new day is
 * noticed by comparing date stamps, with no timer.
 */
#include "online/signin/otp_send_limiter.h"

#include <ctime>

#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace online {

namespace {

constexpr const char* kDayStampSuffix = "_otpDay";
constexpr const char* kCountSuffix = "_otpCount";
constexpr const char* kTotalSuffix = "_otpTotal";
constexpr const char* kDayFormat = "%Y-%m-%d";

}  // namespace

std::string OtpSendLimiter::Today() const {
  const auto* data = core::PlayerDataManager::Instance;
  const core::DateTime now = data ? data->GetServerNow() : core::PlayerDataManager::deviceClock().UtcNow();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  // Formatted in UTC, so time zones do not move the day: 00:30 on the 31st at UTC+2 still gives
  // the 30th.
  gmtime_r(&seconds, &utc);
  char text[16];
  std::strftime(text, sizeof text, kDayFormat, &utc);
  return text;
}

int OtpSendLimiter::GetTodayOtpSends() const { return scene().prefs().GetInt(Today() + kTotalSuffix, 0); }

bool OtpSendLimiter::CanSendOtpTo(const std::string& address) {
  auto& prefs = scene().prefs();
  const std::string today = Today();
  if (prefs.GetString(address + kDayStampSuffix) != today) {
    prefs.SetString(address + kDayStampSuffix, today);
    prefs.SetInt(address + kCountSuffix, 0);
    prefs.Save();
  }
  // Three recorded sends refuse the fourth: 2 < 3 passes, 3 < 3 does not.
  return prefs.GetInt(address + kCountSuffix, 0) < kMaxSendsPerAddress;
}

void OtpSendLimiter::RecordOtpSend(const std::string& address) {
  auto& prefs = scene().prefs();
  // Read once, so the stamp and the total cannot land on different days.
  const std::string today = Today();
  // An answer that arrives after midnight starts the new day's count.
  if (prefs.GetString(address + kDayStampSuffix) != today) prefs.SetInt(address + kCountSuffix, 0);
  prefs.SetString(address + kDayStampSuffix, today);
  prefs.SetInt(today + kTotalSuffix, prefs.GetInt(today + kTotalSuffix, 0) + 1);
  prefs.SetInt(address + kCountSuffix, prefs.GetInt(address + kCountSuffix, 0) + 1);
  prefs.Save();
}

}  // namespace online
