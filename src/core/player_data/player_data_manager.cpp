/*
 * Reads and writes the player's stored preferences, runs the server clock, and makes the time
 * texts and e-mail checks. The accessors keep no copy: each goes straight to the scene's
 * preference store under one of the keys below. The server clock pairs the last server time with a
 * monotonic reading taken at that moment, and GetServerNow adds what has elapsed since. Time
 * readings go through deviceClock, so one SetDeviceClock call redirects them all. ValidateEmail
 * runs its checks in turn and leaves the domain to IsAllowedEmailDomain.
 */
#include "core/player_data/player_data_manager.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>

#include "core/player_data/email_rules.h"
#include "core/player_data/reminder_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace core {

// Awake points this at the newest component, and OnDestroy clears it only if it still points at
// the one going away; before and after that it is null.
PlayerDataManager* PlayerDataManager::Instance = nullptr;

namespace {

// These strings name the values in the player's stored preferences. Renaming one leaves the old
// value behind unread, and the getter falls back to its default.
constexpr const char* kCoinsKey = "coins";
constexpr const char* kIsLoggedInKey = "isLoggedIn";
constexpr const char* kAccessTokenKey = "accessToken";
constexpr const char* kPlayerNameKey = "playerName";
constexpr const char* kUsernameKey = "username";
constexpr const char* kAvatarIndexKey = "avatarIndex";
constexpr const char* kSoundOnKey = "soundOn";
constexpr const char* kVibrationOnKey = "vibrationOn";
constexpr const char* kEmotesOnKey = "emotesOn";
constexpr const char* kNoAdsPurchasedKey = "noAdsPurchased";
constexpr const char* kWelcomeBonusClaimedKey = "welcomeBonusClaimed";
constexpr const char* kHasRatedKey = "hasRated";
constexpr const char* kTurnTimeKey = "turnTime";
constexpr const char* kSequencesMadeKey = "sequencesMade";
constexpr const char* kPendingXpKey = "pendingXp";
constexpr const char* kLocalGamesPlayedKey = "localGamesPlayed";
constexpr const char* kLocalWinsKey = "localWins";
constexpr const char* kLocalLossesKey = "localLosses";
constexpr const char* kGamesQuitKey = "gamesQuit";

// Borrowed, not owned: whoever sets it must keep the clock alive until it is replaced or set back
// to null.
DeviceClock* gDeviceClock = nullptr;

// The result is cut at 63 characters without an error; the texts made below stay under that.
// Arguments must match the pattern's conversions, hence the long long casts for %lld at the
// callers.
template <typename... Args>
std::string Format(const char* pattern, Args... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, args...);
  return buf;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Returns a view into the caller's text, which must outlive the result.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Empty parts are kept and there is at least one part: "a@@b" gives "a", "" and "b", and an empty
// text gives one empty part. The parts are views into s.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Running one step past the last character lets the final part be pushed by the same branch as
  // the others.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

// ---------------------------------------------------------------- stored values

int PlayerDataManager::GetCoins() const { return scene().prefs().GetInt(kCoinsKey, 0); }
// Stores the value as given, with no range check; a caller that adds to the balance has to read,
// add and write back.
void PlayerDataManager::SetCoins(int value) { scene().prefs().SetInt(kCoinsKey, value); }

int PlayerDataManager::GetIsLoggedIn() const { return scene().prefs().GetInt(kIsLoggedInKey, 0); }
void PlayerDataManager::SetIsLoggedIn(int value) { scene().prefs().SetInt(kIsLoggedInKey, value); }

std::string PlayerDataManager::GetAccessToken() const {
  return scene().prefs().GetString(kAccessTokenKey);
}
void PlayerDataManager::SetAccessToken(const std::string& value) {
  scene().prefs().SetString(kAccessTokenKey, value);
}

std::string PlayerDataManager::GetPlayerName() const {
  return scene().prefs().GetString(kPlayerNameKey, std::string(kDefaultPlayerName));
}
void PlayerDataManager::SetPlayerName(const std::string& value) {
  scene().prefs().SetString(kPlayerNameKey, value);
}

std::string PlayerDataManager::GetUsername() const { return scene().prefs().GetString(kUsernameKey); }
void PlayerDataManager::SetUsername(const std::string& value) {
  scene().prefs().SetString(kUsernameKey, value);
}

int PlayerDataManager::GetAvatarIndex() const { return scene().prefs().GetInt(kAvatarIndexKey, 0); }
void PlayerDataManager::SetAvatarIndex(int value) { scene().prefs().SetInt(kAvatarIndexKey, value); }

// Sound, vibration and emotes default to 1, so they are on until switched off; the other flags
// default to 0.
int PlayerDataManager::GetSoundOn() const { return scene().prefs().GetInt(kSoundOnKey, 1); }
void PlayerDataManager::SetSoundOn(int value) { scene().prefs().SetInt(kSoundOnKey, value); }

int PlayerDataManager::GetVibrationOn() const { return scene().prefs().GetInt(kVibrationOnKey, 1); }
void PlayerDataManager::SetVibrationOn(int value) { scene().prefs().SetInt(kVibrationOnKey, value); }

int PlayerDataManager::GetEmotesOn() const { return scene().prefs().GetInt(kEmotesOnKey, 1); }
void PlayerDataManager::SetEmotesOn(int value) { scene().prefs().SetInt(kEmotesOnKey, value); }

int PlayerDataManager::GetNoAdsPurchased() const {
  return scene().prefs().GetInt(kNoAdsPurchasedKey, 0);
}
void PlayerDataManager::SetNoAdsPurchased(int value) {
  scene().prefs().SetInt(kNoAdsPurchasedKey, value);
}

int PlayerDataManager::GetWelcomeBonusClaimed() const {
  return scene().prefs().GetInt(kWelcomeBonusClaimedKey, 0);
}
void PlayerDataManager::SetWelcomeBonusClaimed(int value) {
  scene().prefs().SetInt(kWelcomeBonusClaimedKey, value);
}

int PlayerDataManager::GetHasRated() const { return scene().prefs().GetInt(kHasRatedKey, 0); }
void PlayerDataManager::SetHasRated(int value) { scene().prefs().SetInt(kHasRatedKey, value); }

std::string PlayerDataManager::GetTurnTime() const { return scene().prefs().GetString(kTurnTimeKey); }
void PlayerDataManager::SetTurnTime(const std::string& value) {
  scene().prefs().SetString(kTurnTimeKey, value);
}

int PlayerDataManager::GetSequencesMade() const {
  return scene().prefs().GetInt(kSequencesMadeKey, 0);
}
void PlayerDataManager::SetSequencesMade(int value) {
  scene().prefs().SetInt(kSequencesMadeKey, value);
}

int PlayerDataManager::GetPendingXp() const { return scene().prefs().GetInt(kPendingXpKey, 0); }
void PlayerDataManager::SetPendingXp(int value) { scene().prefs().SetInt(kPendingXpKey, value); }

int PlayerDataManager::GetLocalGamesPlayed() const {
  return scene().prefs().GetInt(kLocalGamesPlayedKey, 0);
}
void PlayerDataManager::SetLocalGamesPlayed(int value) {
  scene().prefs().SetInt(kLocalGamesPlayedKey, value);
}

int PlayerDataManager::GetLocalWins() const { return scene().prefs().GetInt(kLocalWinsKey, 0); }
void PlayerDataManager::SetLocalWins(int value) { scene().prefs().SetInt(kLocalWinsKey, value); }

int PlayerDataManager::GetLocalLosses() const { return scene().prefs().GetInt(kLocalLossesKey, 0); }
void PlayerDataManager::SetLocalLosses(int value) {
  scene().prefs().SetInt(kLocalLossesKey, value);
}

int PlayerDataManager::GetGamesQuit() const { return scene().prefs().GetInt(kGamesQuitKey, 0); }
void PlayerDataManager::SetGamesQuit(int value) { scene().prefs().SetInt(kGamesQuitKey, value); }

void PlayerDataManager::DeleteAllPrefs() {
  auto& prefs = scene().prefs();
  // Keys are removed rather than zeroed, so each getter is back at its own default. In-memory
  // state such as userDetailData is not touched, and a key added for new account data goes only if
  // it is listed here.
  for (const char* key : {kIsLoggedInKey, kAccessTokenKey, kPlayerNameKey, kAvatarIndexKey,
                          kWelcomeBonusClaimedKey, kNoAdsPurchasedKey}) {
    prefs.DeleteKey(key);
  }
}

// ---------------------------------------------------------------- server clock

void PlayerDataManager::SetDeviceClock(DeviceClock* clock) { gDeviceClock = clock; }

DeviceClock& PlayerDataManager::deviceClock() {
  return gDeviceClock ? *gDeviceClock : SystemDeviceClock();
}

void PlayerDataManager::SetServerTime(DateTime serverTime) {
  serverBaseTime_ = serverTime;
  // Belongs to the same moment as the base time. Later readings are compared with this one, so
  // they must come from the same clock.
  serverBaseReading_ = deviceClock().MonotonicSeconds();
  serverTimeSet_ = true;
}

DateTime PlayerDataManager::GetServerNow() const {
  if (!serverTimeSet_) {
    util::LogError("server time asked for before any account record; using the device clock");
    return deviceClock().UtcNow();
  }
  // With a base of 12:00:00 taken at reading 100.0, a reading of 130.5 gives 12:00:30.5.
  const std::chrono::duration<double> elapsed(deviceClock().MonotonicSeconds() - serverBaseReading_);
  return serverBaseTime_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

// ---------------------------------------------------------------- texts

void PlayerDataManager::SendNotificationAfterMinute() {
  ReminderScheduler* scheduler = ReminderScheduler::Installed();
  if (!scheduler) {
    util::LogWarning("PlayerDataManager: no reminder scheduler; the test reminder is not sent");
    return;
  }
  // Cancelling comes first: after scheduling, it would also match the new reminder, whose body
  // contains the key.
  scheduler->CancelNotificationsContaining(std::string(kTestReminderKey));
  scheduler->ScheduleLocalNotification(std::string(kTestReminderTitle), std::string(kTestReminderBody),
                                       deviceClock().UtcNow() + std::chrono::minutes(2), std::nullopt, false);
}

std::string PlayerDataManager::FormatDuration(double seconds) {
  // Written as a negated test so that NaN, which fails every comparison, also gets the
  // missing-time text.
  if (!(seconds > 0)) return std::string(kMissingTimeText);
  const auto minutes = static_cast<long long>(std::floor(seconds / 60));
  // Fractions are dropped: 125.9 seconds reads 2m 5s, and 0.5 reads 0m 0s.
  const auto rest = static_cast<int>(std::floor(std::fmod(seconds, 60)));
  return Format("%lldm %ds", minutes, rest);
}

std::string PlayerDataManager::FormatTimeAgo(const std::string& timestamp) {
  DateTime then;
  if (timestamp.empty() || !ParseDateTime(timestamp, then)) return std::string(kMissingTimeText);
  // Local now minus the timestamp in local time is the same span as in UTC.
  const std::chrono::duration<double> ago = deviceClock().UtcNow() - then;
  const double totalMinutes = ago.count() / 60;
  if (totalMinutes < 60) {
    auto n = static_cast<long long>(std::floor(totalMinutes));
    // Covers the first two minutes and also a timestamp ahead of the device's clock, whose
    // negative age reads as 1 min ago.
    if (n < 2) n = 1;
    return Format("%lld min ago", n);
  }
  const double totalHours = totalMinutes / 60;
  if (totalHours < 24) return Format("%lld hr ago", static_cast<long long>(std::floor(totalHours)));
  // Whole 24-hour spans, not calendar days: 47 hours reads 1 day ago, 48 hours 2 days ago.
  const auto days = static_cast<long long>(std::floor(totalHours / 24));
  return Format("%lld day%s ago", days, days < 2 ? "" : "s");
}

bool PlayerDataManager::ValidateEmail(const std::string& address, std::string& error) {
  error.clear();
  const auto fail = [&error](std::string_view text) {
    error = text;
    return false;
  };
  // Outer spaces are ignored for the checks but stay in the caller's address.
  const std::string_view trimmed = Trim(address);
  if (trimmed.empty()) return fail(kEmailErrorEmpty);

  const size_t at = trimmed.find('@');
  if (at == std::string_view::npos || at == 0 || at == trimmed.size() - 1) {
    return fail(kEmailErrorAtSign);
  }
  const std::string_view local = trimmed.substr(0, at);
  if (local.starts_with(kEmailSeparator) || local.ends_with(kEmailSeparator)) {
    return fail(kEmailErrorSeparator);
  }
  if (local.find(kEmailForbiddenSequence) != std::string_view::npos) {
    return fail(kEmailErrorSequence);
  }
  // Static, so the pattern is compiled once, on the first address to get this far. It allows dots
  // anywhere, which is why the dot rules have their own checks above.
  static const std::regex localPart(kEmailLocalPartPattern);
  if (!std::regex_match(local.begin(), local.end(), localPart)) return fail(kEmailErrorCharacters);
  if (!IsAllowedEmailDomain(trimmed)) return fail(kEmailErrorDomain);
  return true;
}

bool PlayerDataManager::IsAllowedEmailDomain(std::string_view address) {
  const auto parts = Split(address, '@');
  if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) return false;
  const std::string_view domain = parts[1];
  if (domain.find(kEmailSeparator) == std::string_view::npos) return false;
  const auto labels = Split(domain, '.');
  // Labels past the second are not looked at, since the exact lookup below decides anyway.
  if (labels.size() < 2 || labels[0].empty() || labels[1].empty()) return false;
  std::string lower(domain);
  // The set holds lower-case names and compares exactly, so Gmail.com has to become gmail.com
  // first; a subdomain such as mail.gmail.com is not matched.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AllowedEmailDomains().contains(lower);
}

}  // namespace core
