#pragma once
// The player data of the running app: the account record, the opponent of the
// running match, typed accessors over the stored preferences, and the server
// clock every time-based feature takes "now" from.
#include <string>
#include <string_view>
#include <vector>

#include "core/player_data/date_time.h"
#include "core/player_data/lobby_class.h"
#include "core/records/game_initiate_data.h"
#include "core/records/user_detail.h"
#include "platform/engine/game_object.h"

namespace core {

// Shown until the player has a name of their own.
inline constexpr std::string_view kDefaultPlayerName = "Player";
// A duration or time that is not there: no games yet, never seen.
inline constexpr std::string_view kMissingTimeText = "--";
// The test reminder; its key is part of its lower-cased body.
inline constexpr std::string_view kTestReminderKey = "test reminder";
inline constexpr std::string_view kTestReminderTitle = "Reminder check";
inline constexpr std::string_view kTestReminderBody = "This test reminder shows that reminders reach you.";

class PlayerDataManager : public engine::Component {
 public:
  static PlayerDataManager* Instance;
  const char* TypeName() const override { return "PlayerDataManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("opponentComputerSprite", opponentComputerSprite);
    r.Field("allProfileSprites", allProfileSprites);
    r.Field("lobbyList", lobbyList);
  }
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Run-time state, not stored.
  UserDetail userDetailData;  // the signed-in account record
  bool isVersionUpToDate = false;
  PlayerData opponentData;  // the opponent side of the match-start record
  std::string opponentName;
  int opponentLevel = 0;
  std::string opponentSprite;  // sprite name
  std::string currentLobby;    // the stake table of the running match, by name
  std::string currentGameid;
  // The challenge row whose double-reward video is showing, so the reward reaches it.
  engine::Ref<engine::Component> currentDailyRewardItem;

  // Scene configuration.
  std::string opponentComputerSprite;  // the practice computer's avatar
  std::vector<std::string> allProfileSprites;  // an avatar index indexes this list
  std::vector<LobbyClass> lobbyList;           // the stake tables in button order

  // Stored values; an absent key reads as its default. Flags are 0 or 1.
  int GetCoins() const;
  void SetCoins(int value);
  int GetIsLoggedIn() const;
  void SetIsLoggedIn(int value);
  // The sign-in credential: kept only in the preference file, never logged.
  std::string GetAccessToken() const;
  void SetAccessToken(const std::string& value);
  std::string GetPlayerName() const;
  void SetPlayerName(const std::string& value);
  std::string GetUsername() const;
  void SetUsername(const std::string& value);
  int GetAvatarIndex() const;
  void SetAvatarIndex(int value);
  int GetSoundOn() const;
  void SetSoundOn(int value);
  int GetVibrationOn() const;
  void SetVibrationOn(int value);
  int GetEmotesOn() const;
  void SetEmotesOn(int value);
  int GetNoAdsPurchased() const;
  void SetNoAdsPurchased(int value);
  int GetWelcomeBonusClaimed() const;
  void SetWelcomeBonusClaimed(int value);
  int GetHasRated() const;
  void SetHasRated(int value);
  // The server-clock start of the running online card match; empty outside one.
  std::string GetTurnTime() const;
  void SetTurnTime(const std::string& value);
  int GetSequencesMade() const;
  void SetSequencesMade(int value);
  int GetPendingXp() const;
  void SetPendingXp(int value);
  int GetLocalGamesPlayed() const;
  void SetLocalGamesPlayed(int value);
  int GetLocalWins() const;
  void SetLocalWins(int value);
  int GetLocalLosses() const;
  void SetLocalLosses(int value);
  int GetGamesQuit() const;
  void SetGamesQuit(int value);

  // Forgets the sign-in, the name, the avatar, the welcome bonus and the
  // no-ads flag; balance, settings and local counts stay.
  void DeleteAllPrefs();

  // Replaces any pending test reminder with one two minutes from the
  // device's local now. Nothing happens before a scheduler is installed.
  void SendNotificationAfterMinute();

  // The server time of the latest account record; from then on the clock
  // runs on the device's monotonic time, so changing the device clock does
  // not move it.
  void SetServerTime(DateTime serverTime);
  // The server's now; before the first account record the device's UTC time
  // (and an error line).
  DateTime GetServerNow() const;

  // "<minutes>m <seconds>s"; the missing-time text for zero or less.
  static std::string FormatDuration(double seconds);
  // How long ago a date-time text was, in minutes (at least 1), hours or days.
  static std::string FormatTimeAgo(const std::string& timestamp);
  // False with one of the e-mail error texts when the address is refused.
  static bool ValidateEmail(const std::string& address, std::string& error);
  static bool IsAllowedEmailDomain(std::string_view address);

  // The device's clocks; null puts the machine's own back.
  static void SetDeviceClock(DeviceClock* clock);
  static DeviceClock& deviceClock();

 private:
  DateTime serverBaseTime_{};
  double serverBaseReading_ = 0;
  bool serverTimeSet_ = false;
};

}  // namespace core
