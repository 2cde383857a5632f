/*
 * Checks the player data component, its static text helpers and the date-time reader and writer,
 * mostly by running tables of cases. The stored values are listed as pairs of getter and setter
 * pointers, so the default, persistence and delete tests loop over the same rows. The fixture
 * joins an in-memory preference store, a scene and a fake device clock. That clock is installed
 * through a static setter, so whoever sets it must put null back before the fake goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/player_data/date_time.h"
#include "core/player_data/email_rules.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace {

using core::DateTime;
using core::PlayerDataManager;
using namespace std::chrono_literals;

// Wall time and monotonic time are separate fields, so a test can move one without the other, as a
// player does by changing the device's clock.
class FakeDeviceClock final : public core::DeviceClock {
 public:
  DateTime UtcNow() const override { return utc; }
  double MonotonicSeconds() const override { return monotonic; }
  DateTime utc{};
  // Starts well away from zero, so code that used the raw reading instead of the difference from
  // its base would be 1000 seconds off.
  double monotonic = 1000;
};

// Uses EXPECT because the fatal ASSERT macros do not compile in a function that returns a value.
// After a bad text it returns the epoch.
DateTime At(const char* text) {
  DateTime t{};
  EXPECT_TRUE(core::ParseDateTime(text, t)) << text;
  return t;
}

class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prefs.OpenInMemory());
    clock.utc = At("2024-03-10T12:00:00Z");
    // Installed before the manager is created, so any time read during its set-up already comes
    // from the fake.
    PlayerDataManager::SetDeviceClock(&clock);
    scene = std::make_unique<engine::Scene>(engine::SceneServices{nullptr, &prefs, nullptr});
    data = NewManager();
  }
  void TearDown() override {
    // Objects are destroyed while the fake clock is still installed; the clock is taken out last,
    // before the fixture that owns it goes.
    DestroyAll();
    util::Log::ResetSink();
    PlayerDataManager::SetDeviceClock(nullptr);
  }
  // The scene's own end runs no OnDestroy: destroy every object first, so no
  // static accessor outlives the scene into the next test.
  void DestroyAll() {
    // Objects hang under two roots, and clearing only one would leave the others alive. Destroy is
    // deferred to the Tick below, so the child lists do not change while they are being walked.
    for (engine::GameObject* root : {scene->Root(), scene->PersistentRoot()})
      for (const auto& child : root->children()) scene->Destroy(child.get());
    scene->Tick(0);
  }
  // The scene owns the component; the returned pointer dangles once its object is destroyed and
  // the frame has ended.
  PlayerDataManager* NewManager() {
    return scene->CreateObject("PlayerData")->AddComponent<PlayerDataManager>();
  }

  // The store and the clock are declared before the scene, so they outlive it when the members are
  // destroyed in reverse order.
  storage::PreferenceStore prefs;
  FakeDeviceClock clock;
  std::unique_ptr<engine::Scene> scene;
  PlayerDataManager* data = nullptr;
};

// One stored number: the accessor pair as member pointers, the value read from an empty store, and
// whether DeleteAllPrefs resets it.
struct IntValue {
  const char* name;
  int (PlayerDataManager::*get)() const;
  void (PlayerDataManager::*set)(int);
  int byDefault;
  bool clearedByDeleteAll;
};

// Sign-in, avatar and purchase flags are cleared, while coins, settings and local tallies stay.
// The position of a row decides its test value, so Coins gets 100 and IsLoggedIn 107.
const IntValue kIntValues[] = {
    {"Coins", &PlayerDataManager::GetCoins, &PlayerDataManager::SetCoins, 0, false},
    {"IsLoggedIn", &PlayerDataManager::GetIsLoggedIn, &PlayerDataManager::SetIsLoggedIn, 0, true},
    {"AvatarIndex", &PlayerDataManager::GetAvatarIndex, &PlayerDataManager::SetAvatarIndex, 0, true},
    {"SoundOn", &PlayerDataManager::GetSoundOn, &PlayerDataManager::SetSoundOn, 1, false},
    {"VibrationOn", &PlayerDataManager::GetVibrationOn, &PlayerDataManager::SetVibrationOn, 1,
     false},
    {"EmotesOn", &PlayerDataManager::GetEmotesOn, &PlayerDataManager::SetEmotesOn, 1, false},
    {"NoAdsPurchased", &PlayerDataManager::GetNoAdsPurchased,
     &PlayerDataManager::SetNoAdsPurchased, 0, true},
    {"WelcomeBonusClaimed", &PlayerDataManager::GetWelcomeBonusClaimed,
     &PlayerDataManager::SetWelcomeBonusClaimed, 0, true},
    {"HasRated", &PlayerDataManager::GetHasRated, &PlayerDataManager::SetHasRated, 0, false},
    {"SequencesMade", &PlayerDataManager::GetSequencesMade, &PlayerDataManager::SetSequencesMade,
     0, false},
    {"PendingXp", &PlayerDataManager::GetPendingXp, &PlayerDataManager::SetPendingXp, 0, false},
    {"LocalGamesPlayed", &PlayerDataManager::GetLocalGamesPlayed,
     &PlayerDataManager::SetLocalGamesPlayed, 0, false},
    {"LocalWins", &PlayerDataManager::GetLocalWins, &PlayerDataManager::SetLocalWins, 0, false},
    {"LocalLosses", &PlayerDataManager::GetLocalLosses, &PlayerDataManager::SetLocalLosses, 0,
     false},
    {"GamesQuit", &PlayerDataManager::GetGamesQuit, &PlayerDataManager::SetGamesQuit, 0, false},
};

// The text counterpart of IntValue. The default is a std::string, so a row can be built from a
// constant as well as from a literal.
struct TextValue {
  const char* name;
  std::string (PlayerDataManager::*get)() const;
  void (PlayerDataManager::*set)(const std::string&);
  std::string byDefault;
  bool clearedByDeleteAll;
};

// PlayerName and Username behave differently: the first falls back to the default name on
// deletion, the second keeps what was stored.
const TextValue kTextValues[] = {
    {"AccessToken", &PlayerDataManager::GetAccessToken, &PlayerDataManager::SetAccessToken, "",
     true},
    {"PlayerName", &PlayerDataManager::GetPlayerName, &PlayerDataManager::SetPlayerName,
     std::string(core::kDefaultPlayerName), true},
    {"Username", &PlayerDataManager::GetUsername, &PlayerDataManager::SetUsername, "", false},
    {"TurnTime", &PlayerDataManager::GetTurnTime, &PlayerDataManager::SetTurnTime, "", false},
};

// Distinct values per accessor, so two accessors sharing a key would show.
int ValueFor(size_t i) { return 100 + static_cast<int>(i) * 7; }
std::string TextFor(size_t i) { return "value-" + std::to_string(i); }

// Writes every row before anything is read. If Coins and IsLoggedIn shared an entry, the later 107
// would replace the 100 and Coins would read back wrong.
void SetEverything(PlayerDataManager& d) {
  for (size_t i = 0; i < std::size(kIntValues); ++i) (d.*kIntValues[i].set)(ValueFor(i));
  for (size_t i = 0; i < std::size(kTextValues); ++i) (d.*kTextValues[i].set)(TextFor(i));
}

TEST_F(PlayerDataTest, StoredValuesStartAtTheirDefaults) {
  for (const auto& v : kIntValues) EXPECT_EQ((data->*v.get)(), v.byDefault) << v.name;
  for (const auto& v : kTextValues) EXPECT_EQ((data->*v.get)(), v.byDefault) << v.name;
}

TEST_F(PlayerDataTest, EachValueKeepsItsOwnEntryAndOutlivesTheComponent) {
  SetEverything(*data);
  scene->Destroy(data->gameObject());
  // Ends the frame so that the old component is really gone before the new one is created. From
  // here on data dangles and only next may be used.
  scene->Tick(1 / 60.f);
  PlayerDataManager* next = NewManager();
  ASSERT_EQ(PlayerDataManager::Instance, next);
  for (size_t i = 0; i < std::size(kIntValues); ++i)
    EXPECT_EQ((next->*kIntValues[i].get)(), ValueFor(i)) << kIntValues[i].name;
  for (size_t i = 0; i < std::size(kTextValues); ++i)
    EXPECT_EQ((next->*kTextValues[i].get)(), TextFor(i)) << kTextValues[i].name;
}

TEST_F(PlayerDataTest, DeleteAllPrefsForgetsOnlyTheSignInAndProfileValues) {
  SetEverything(*data);
  data->DeleteAllPrefs();
  for (size_t i = 0; i < std::size(kIntValues); ++i) {
    const auto& v = kIntValues[i];
    // The stored numbers start at 100 and the defaults are 0 or 1, so a kept value cannot pass for
    // a cleared one.
    EXPECT_EQ((data->*v.get)(), v.clearedByDeleteAll ? v.byDefault : ValueFor(i)) << v.name;
  }
  for (size_t i = 0; i < std::size(kTextValues); ++i) {
    const auto& v = kTextValues[i];
    EXPECT_EQ((data->*v.get)(), v.clearedByDeleteAll ? v.byDefault : TextFor(i)) << v.name;
  }
}

TEST_F(PlayerDataTest, ServerClockRunsOnRealTimeWhateverTheDeviceClockDoes) {
  const DateTime server = At("2024-06-01T08:00:00Z");
  data->SetServerTime(server);

  // The monotonic reading goes from 1000 to 1003, so the server clock shows 08:00:03 although the
  // wall clock went back five hours.
  clock.monotonic += 3;
  clock.utc -= 5h;  // the player turns the device clock back
  EXPECT_EQ(data->GetServerNow(), server + 3s);

  // Time adds up from the same base: 3 and 0.25 seconds give 08:00:03.250. The fraction must
  // survive, and the two-day jump must not count.
  clock.monotonic += 0.25;
  clock.utc += 48h;
  EXPECT_EQ(data->GetServerNow(), server + 3250ms);

  // A later account record resets the base.
  const DateTime later = At("2024-06-01T09:30:00Z");
  // Both the server time and the monotonic base must be replaced. Were the old base of 1000 kept,
  // the next reading would be 13.25 seconds after 09:30 and not 10.
  data->SetServerTime(later);
  clock.monotonic += 10;
  EXPECT_EQ(data->GetServerNow(), later + 10s);
}

TEST_F(PlayerDataTest, ServerClockBeforeAnyRecordIsTheDeviceClockWithAnErrorLine) {
  std::vector<std::string> errors;
  util::Log::SetSink([&](util::LogLevel level, const std::string& line) {
    // Only error lines are collected, so messages at other levels do not disturb the count of one.
    if (level == util::LogLevel::Error) errors.push_back(line);
  });
  // The wall clock stays put while the monotonic one moves, so the equality below shows that no
  // elapsed time is added to the device time.
  clock.monotonic += 42;
  EXPECT_EQ(data->GetServerNow(), clock.utc);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PlayerDataTest, AccessTokenNeverReachesTheLog) {
  const std::string token = "tok_9f8e7d6c5b4a";
  std::vector<std::string> lines;
  // Logging is switched on explicitly; with it off, the token's absence would prove nothing.
  util::Log::SetEnabled(true);
  util::Log::SetSink([&](util::LogLevel, const std::string& line) { lines.push_back(line); });

  data->SetAccessToken(token);
  EXPECT_EQ(data->GetAccessToken(), token);
  data->SetIsLoggedIn(1);
  data->GetServerNow();  // writes an error line: the sink is live
  data->DeleteAllPrefs();

  // An empty list would let the loop below pass without looking at a single line.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.find(token), std::string::npos) << line;
  EXPECT_EQ(data->GetAccessToken(), "");
}

TEST(FormatDuration, MinutesAndSecondsOrTheMissingText) {
  // Fractions are cut off, not rounded: 125.5 seconds give 2m 5s. Minutes do not roll over into
  // hours, so 3600 gives 60m. Zero and negative values count as missing, but 0.4 is above zero and
  // gives 0m 0s.
  const struct {
    double seconds;
    std::string expected;
  } cases[] = {
      {59.9, "0m 59s"},  {60, "1m 0s"},    {125.5, "2m 5s"},
      {3600, "60m 0s"},  {0.4, "0m 0s"},   {0, std::string(core::kMissingTimeText)},
      {-3, std::string(core::kMissingTimeText)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayerDataManager::FormatDuration(c.seconds), c.expected) << c.seconds;
}

TEST(FormatTimeAgo, MinutesHoursOrDaysBeforeTheDeviceNow) {
  FakeDeviceClock clock;
  clock.utc = At("2024-03-10T12:00:00Z");
  PlayerDataManager::SetDeviceClock(&clock);
  const std::string missing(core::kMissingTimeText);
  // Each unit is cut down to whole numbers, and the smallest result is one minute. 11:00:01 is 59
  // minutes 59 seconds ago and gives 59 min, while one second more gives 1 hr. The text with
  // +03:00 is 11:30 in universal time, so it gives 30 min. February 30 does not exist and counts
  // as unreadable.
  const struct {
    const char* timestamp;
    std::string expected;
  } cases[] = {
      {"2024-03-10T11:59:30Z", "1 min ago"},   // fresh
      {"2024-03-10T11:58:01Z", "1 min ago"},   // 1.98 minutes
      {"2024-03-10T11:57:30Z", "2 min ago"},
      {"2024-03-10T12:05:00Z", "1 min ago"},   // in the future
      {"2024-03-10T11:00:01Z", "59 min ago"},
      {"2024-03-10T11:00:00Z", "1 hr ago"},
      {"2024-03-09T12:00:01Z", "23 hr ago"},
      {"2024-03-09T12:00:00Z", "1 day ago"},
      {"2024-03-08T12:00:01Z", "1 day ago"},
      {"2024-03-07T12:00:00Z", "3 days ago"},
      {"2024-03-10T14:30:00+03:00", "30 min ago"},  // an offset counts
      {"2024-03-10 11:30:00", "30 min ago"},        // no zone: universal time
      {"", missing},
      {"yesterday", missing},
      {"2024-02-30T10:00:00Z", missing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayerDataManager::FormatTimeAgo(c.timestamp), c.expected) << c.timestamp;
  // The fake is local to this test, so the static pointer to it must be cleared before it goes out
  // of scope.
  PlayerDataManager::SetDeviceClock(nullptr);
}

TEST(ValidateEmail, EachRuleHasItsError) {
  const std::string ok;
  // The table also fixes how the input is prepared: outer blanks are trimmed before the rules run,
  // so a blank inside the address is a character error but blanks around it are accepted. The
  // domain is compared without regard to case.
  const struct {
    const char* address;
    std::string_view error;  // empty: accepted
  } cases[] = {
      {"", core::kEmailErrorEmpty},
      {"   \t", core::kEmailErrorEmpty},
      {"ann", core::kEmailErrorAtSign},
      {"@gmail.com", core::kEmailErrorAtSign},
      {"ann@", core::kEmailErrorAtSign},
      {" ann@ ", core::kEmailErrorAtSign},  // trimmed first: the at sign is last
      {".ann@gmail.com", core::kEmailErrorSeparator},
      {"ann.@gmail.com", core::kEmailErrorSeparator},
      {"a..nn@gmail.com", core::kEmailErrorSequence},
      {"an n@gmail.com", core::kEmailErrorCharacters},
      {"ann!@gmail.com", core::kEmailErrorCharacters},
      {"ann@unknown-mail.org", core::kEmailErrorDomain},
      {"ann@gmail.com@gmail.com", core::kEmailErrorDomain},
      {"ann@gmail", core::kEmailErrorDomain},
      {"ann@GMAIL.COM", ok},
      {"  ann.lee+games_1@outlook.com  ", ok},
      {"a%b-c@icloud.com", ok},
  };
  for (const auto& c : cases) {
    // Starts with old text, so an accepted address passes only if the call empties the error.
    std::string error = "left over";
    const bool accepted = PlayerDataManager::ValidateEmail(c.address, error);
    EXPECT_EQ(accepted, c.error.empty()) << c.address;
    EXPECT_EQ(error, c.error) << c.address;
  }
}

TEST(IsAllowedEmailDomain, OnlyTheListedDomainsInAnyCase) {
  // The part after the at sign must equal a listed domain. A subdomain, a trailing dot, a doubled
  // dot or a second at sign is refused, and so is an empty name before the at sign.
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"ann@gmail.com", true},      {"ann@Yahoo.Com", true},     {"ann@b@gmail.com", false},
      {"ann@gmailcom", false},      {"ann@.com", false},         {"@gmail.com", false},
      {"ann@", false},              {"ann@mail.gmail.com", false}, {"ann@gmail.com.", false},
      {"ann@gmail..com", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayerDataManager::IsAllowedEmailDomain(c.address), c.allowed) << c.address;
  // Pins the length of the list, so adding or removing a domain means changing this number. The
  // loop then feeds each entry back through the check.
  EXPECT_EQ(core::AllowedEmailDomains().size(), 7u);
  for (const auto& domain : core::AllowedEmailDomains())
    EXPECT_TRUE(PlayerDataManager::IsAllowedEmailDomain("x@" + domain)) << domain;
}

TEST(DateTime, ReadsIsoTextsAndWritesThemBackExactly) {
  // Offsets are turned into universal time and may change the date: 01:30 at +02:00 is 23:30 the
  // day before, and 23:00 at -0130 is 00:30 the day after. Digits past the milliseconds are cut,
  // so .9999 stays in the old year instead of rounding into the next.
  const struct {
    const char* text;
    const char* utc;  // null: not a date-time
  } cases[] = {
      {"2024-05-01T12:34:56.789Z", "2024-05-01T12:34:56.789Z"},
      {"2024-05-01T12:34:56Z", "2024-05-01T12:34:56.000Z"},
      {"2024-05-01 12:34", "2024-05-01T12:34:00.000Z"},
      {"2024-05-01", "2024-05-01T00:00:00.000Z"},
      {"2024-05-01T01:30:00+02:00", "2024-04-30T23:30:00.000Z"},
      {"2024-05-01T23:00:00-0130", "2024-05-02T00:30:00.000Z"},
      {"2024-12-31T23:59:59.9999Z", "2024-12-31T23:59:59.999Z"},
      {"2024-13-01T00:00:00Z", nullptr},
      {"2024-05-01T24:00:00Z", nullptr},
      {"2024-05-01T12:34:56Zjunk", nullptr},
      {"2024-5-1", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    DateTime t{};
    const bool ok = core::ParseDateTime(c.text, t);
    EXPECT_EQ(ok, c.utc != nullptr) << c.text;
    // Tests both conditions, so a text wrongly accepted is reported above and the null expectation
    // is not used as a string.
    if (ok && c.utc) {
      EXPECT_EQ(core::FormatDateTime(t), c.utc) << c.text;
    }
  }
}

// The clock counts nanoseconds from 1970 in 64 bits, so it holds about
// 1677-09-21 to 2262-04-11; a date past either end must not wrap into a
// wrong one that reads as valid.
TEST(DateTime, DatesBeyondTheClockAreUnreadableAndLeaveTheTimeAlone) {
  // The rows sit close to both ends. The first day begins before the clock's range does, so its
  // midnight is refused and the next day is accepted. The offset is applied before the range is
  // judged: 01:00 on April 12 at +02:00 is 23:00 on April 11, which still fits.
  const struct {
    const char* text;
    const char* utc;  // null: refused
  } cases[] = {
      {"2300-01-01T00:00:00Z", nullptr},
      {"9999-12-31T23:59:59Z", nullptr},
      {"1600-01-01", nullptr},
      {"0000-01-01", nullptr},
      {"2262-04-12", nullptr},
      {"1677-09-21T00:00:00Z", nullptr},
      {"2262-04-11T23:00:00Z", "2262-04-11T23:00:00.000Z"},
      {"2262-04-12T01:00:00+02:00", "2262-04-11T23:00:00.000Z"},
      {"1677-09-22", "1677-09-22T00:00:00.000Z"},
      {"2261-12-31T23:59:59Z", "2261-12-31T23:59:59.000Z"},
  };
  const DateTime before = At("2024-03-10T12:00:00Z");
  for (const auto& c : cases) {
    // Begins with a real date instead of zero, so a refused text that still wrote or reset the
    // output would be noticed.
    DateTime t = before;
    const bool ok = core::ParseDateTime(c.text, t);
    EXPECT_EQ(ok, c.utc != nullptr) << c.text;
    if (c.utc) {
      EXPECT_EQ(core::FormatDateTime(t), c.utc) << c.text;
    } else {
      EXPECT_EQ(t, before) << c.text;
    }
  }
}

}  // namespace
