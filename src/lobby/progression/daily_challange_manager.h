#pragma once
#include "platform/engine/game_object.h"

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

// Today's four daily challenges and their progress.
// Operations other subsystems call are virtual so tests can observe them.
class DailyChallangeManager : public engine::Component {
 public:
  static DailyChallangeManager* instance;
  const char* TypeName() const override { return "DailyChallangeManager"; }
  void Awake() override;
  void OnDestroy() override;

  // One step of progress for the first of today's challenges of this type;
  // nothing when the type is not among them or no set is loaded.
  virtual void AddProgressByType(ChallangeType type);
  // Today's challenge of this type, if drawn, back to 0 unless completed.
  virtual void ResetProgressByType(ChallangeType type);
  // Loads or draws the day's set and rebuilds the rows.
  virtual void RefreshChallenges();
  // Whether a challenge of this type is among today's.
  virtual bool HasChallengeToday(ChallangeType type) const;
};

}  // namespace lobby
