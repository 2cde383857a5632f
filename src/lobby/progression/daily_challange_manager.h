#pragma once
// Today's four daily challenges: the draw, the day on the server clock with
// its countdown, the rows with their stored progress, and the claims.
#include <string>
#include <string_view>
#include <vector>

#include "core/match/game_enums.h"
#include "core/player_data/date_time.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/slider.h"
#include "platform/util/json_util.h"

namespace util {
class Random;
}

namespace lobby {

// The daily-challenge types; the value names are also texts of stored keys.
enum class ChallangeType : int {
  None = 0,
  JokerRush = 1,
  SequenceSpecial = 2,
  BeTheKing = 3,
  JockerSequence = 4,
  FiveGameGlory = 5,
  BattleWithFriend = 6,
  FindTheFriend = 7,
  ExploreEmotions = 8,
  MasterOfSequence = 9,
  QuickSequence = 10,
  BlockMaster = 11,
  BonusHunter = 12,
  LobbyChampion = 13,
  DoubleSequenceShot = 14,
};
std::string_view ChallangeTypeName(ChallangeType type);

inline constexpr std::string_view kChallengeSetKey = "dailyChallengeSet";
inline constexpr std::string_view kChallengeStartKey = "dailyChallengeStart";
inline constexpr std::string_view kChallengePointsKey = "dailyChallengePoints";
inline constexpr std::string_view kChallengeClaimedSeparator = "_claimed_";
inline constexpr std::string_view kChallengeCountdownPrefix = "New challenges in ";
inline constexpr std::string_view kChallengeProgressPrefix = "Progress: ";
inline constexpr std::string_view kChallengeVideoPlacement = "challengeDoubleReward";
inline constexpr int kChallengesPerDay = 4;
inline constexpr int kChallengePointsPerClaim = 25;
inline constexpr double kChallengeDaySeconds = 24 * 3600.0;
inline constexpr float kChallengeXpDelay = 1.5f;

struct ChallangeData {
  ChallangeType type = ChallangeType::None;
  core::GameType gameType = core::GameType::None;
  std::string challangeTitle;
  int rewardCoin = 0;
  int rewardXp = 0;
  std::string description;
  int targetInt = 1;
  int currentInt = 0;

  void Reflect(engine::Reflector& r);
  void FromJson(const util::Json& j);
  void ToJson(util::Json& j) const;
};

struct CurrentChallanges {
  std::vector<ChallangeData> currentChallanges;
  static constexpr auto Members() {
    return util::Members(util::Member("currentChallanges", &CurrentChallanges::currentChallanges));
  }
};

// Stored keys of a challenge type's generation.
std::string ChallengeProgressKey(ChallangeType type, int generation);
std::string ChallengeClaimedKey(ChallangeType type, int generation);

// Where the challenge day stands at `now`. A clock behind the start counts as
// no time passed, so the countdown never exceeds a day.
struct ChallengeDayStep {
  bool rollOver = false;
  core::DateTime start{};  // the day's start, advanced by whole days on a roll-over
  double timeLeft = 0;     // seconds to the next roll-over
};
ChallengeDayStep ChallengeDayAt(core::DateTime start, core::DateTime now);

// Four distinct indices of a list of `count` (at least four), in draw order.
std::vector<int> DrawChallengeIndices(util::Random& random, int count);

// "5h 07m" from an hour up, "07m 09s" below it.
std::string FormatTimeLeft(double seconds);

class DailyChallengeItemView;

class DailyChallangeManager : public engine::Component {
 public:
  static DailyChallangeManager* instance;
  const char* TypeName() const override { return "DailyChallangeManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // One step of progress for the first of today's challenges of this type;
  // nothing when the type is not among them or no set is loaded.
  virtual void AddProgressByType(ChallangeType type);
  // Today's challenge of this type, if drawn, back to 0 unless completed.
  virtual void ResetProgressByType(ChallangeType type);
  // Loads or draws the day's set and rebuilds the rows.
  virtual void RefreshChallenges();
  // Whether a challenge of this type is among today's.
  virtual bool HasChallengeToday(ChallangeType type) const;

  void AddChallengePoints();
  void StartRefreshCountdown(double timeLeft);
  int GetChallengeGeneration(ChallangeType type) const;
  int NextChallengeGeneration(ChallangeType type);
  // The badge shows while a completed row waits to be claimed.
  void RefreshBadge();
  // The row of the set's index; null before the rows are built.
  DailyChallengeItemView* RowAt(int index) const;
  void OpenScreenClick();
  void CloseScreenClick();

  std::vector<ChallangeData> allChallangeData;
  engine::Ref<engine::GameObject> challangePregab;
  engine::Ref<engine::Transform> challangeContainer;
  engine::Ref<engine::Transform> descriptionTextForNextDayTransform;
  engine::Ref<engine::GameObject> dailyChallangeScreen;
  engine::Ref<engine::GameObject> dailyChallangeNotificationObj;

  CurrentChallanges currentChallanges;
  bool loaded = false;
  bool wasPaused = false;
  engine::RoutineHandle countdownRoutine;

 private:
  void DrawFour();
  void StoreSet();
  void RebuildRows();
  void ShowCountdown(double timeLeft);
  engine::Routine ChallengeCountdownRoutine(double timeLeft);
};

// One challenge row.
class DailyChallengeItemView : public engine::Component {
 public:
  const char* TypeName() const override { return "DailyChallengeItemView"; }
  void Reflect(engine::Reflector& r) override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void Bind(const ChallangeData& challenge);
  void AddProgress(int amount);
  void UpdateProgress(bool add, int amount);
  void ResetProgress();
  bool GetClaimed() const;
  void SetClaimed(bool flag);
  int StoredProgress() const;

  // Each pays once, and only once the target is reached; a second tap, a
  // second video reward or a twin row of the same type is refused.
  void ClaimReward();
  void Claim2XClick();
  virtual void ClaimDoubleReward();

  ChallangeData data;
  bool isCompleted = false;
  engine::Ref<ui::Text> titleText, rewardCoinText, rewardXpText, descriptionText, progressText;
  engine::Ref<ui::Slider> progressSlider;
  engine::Ref<engine::GameObject> claimObj, claimedObj;
  // Shown until the target is reached.
  engine::Ref<engine::GameObject> lockedObj;

 private:
  void Claim(int multiplier);
  void ShowProgress(int progress);
  void ShowClaimState();
  std::string ProgressKey() const;
  std::string ClaimedKey() const;
};

}  // namespace lobby
