#pragma once
// The single state of the running match: whose turn it is, the kind of match
// and opponent, the two turn clocks, the sequences made and the match-start
// record. Every subsystem reads and writes it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/sequence_indexes.h"
#include "core/match/game_enums.h"
#include "core/match/match_events.h"
#include "core/match/match_mode.h"
#include "core/records/game_initiate_data.h"
#include "platform/engine/game_object.h"

namespace core {

// Preference keys of the per-match values.
inline constexpr std::string_view kMatchMoveCountKey = "matchMoveCount";
inline constexpr std::string_view kEmoteChallengeCountedKey = "emoteChallengeCounted";

class GameManager : public engine::Component {
 public:
  static GameManager* instance;
  // A turn has 15 s on the main clock, then 60 s on the extra clock.
  static constexpr float kMainTurnSeconds = 15;
  static constexpr float kExtraTurnSeconds = 60;

  const char* TypeName() const override { return "GameManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("isLogEnable", isLogEnable);
    r.Field("maxTurnTime", maxTurnTime);
    r.Field("playerPuk", playerPuk);
    r.Field("opponentPuk", opponentPuk);
    r.Field("putParticle", putParticle);
    r.Field("removeParticle", removeParticle);
    r.Field("SelectedCardColor", SelectedCardColor);
    r.Field("replayMatchStringRef", replayMatchStringRef);
    r.Field("replayDiceMatchStringRef", replayDiceMatchStringRef);
  }
  void Awake() override;
  void OnDestroy() override;
  // The turn clock.
  void Update() override;

  bool isLogEnable = true;
  GameStatus Status = GameStatus::START;
  OpponentType currentOpponentType = OpponentType::None;
  GameType gameType = GameType::None;
  bool isMyTurn = true;
  // Online: the local player is the record's player side (owner code 1).
  bool isThisPlayer = false;
  // Online: the local move of this turn is made and waits for the server.
  bool isWePlacedCard = false;
  bool isPlayingWithFriend = false;
  std::vector<SequenceIndexes> mySequences;
  std::vector<SequenceIndexes> opponentSequences;
  float dummyTime = 0;    // the main clock
  float bufferTime = kExtraTurnSeconds;  // the extra clock, after the main one
  float maxTurnTime = kMainTurnSeconds;  // configuration only; the clock keeps 15 s
  std::optional<GameInitiateData> gameInitiateData;  // the running online match's
  engine::Ref<engine::GameObject> playerPuk;    // chip templates of the two sides
  engine::Ref<engine::GameObject> opponentPuk;
  engine::Ref<engine::GameObject> putParticle;  // effects for placing and removing a chip
  engine::Ref<engine::GameObject> removeParticle;
  engine::Ref<engine::GameObject> lastPutPuck;
  engine::Color SelectedCardColor;
  int replaySpeed = 1;
  // The recorded matches the replay viewers play: a card match, and a dice
  // match for the replay after a dice match.
  std::string replayMatchStringRef;
  std::string replayDiceMatchStringRef;
  // What happens in the match, for the subsystems that report on it.
  MatchEventHub events;

  // Offline: hands the turn to the other side (only while PLAYING).
  void PassTurnLocally();
  // Sets up an online match from the server's match-start record.
  void StartOnlineMatch(const GameInitiateData& record);
  // Seats the computer in place of an online player; the caller sets gameType.
  void StartVsAiMatch();
  void StartFriendMatch();
  // Asks the server whether the opponent may be offered a friend request.
  void CheckOpponentFriendStatus();
  void RequestFriendStatus(std::function<void(bool show)> onChecked);
  void OnFriendStatusChecked(bool show);
  // Destroys a played hand card's view and draws the next card.
  void RemoveUsedHandCard(engine::Component* card);
  void OnTurnChanged() {}

  // The mode controllers install themselves in Awake and leave in OnDestroy.
  void InstallCardMode(CardMatchMode* mode, engine::Component* owner);
  void InstallDiceMode(MatchMode* mode, engine::Component* owner);
  void RemoveMode(const engine::Component* owner);
  // The installed controller of type (Dice, else Cards), or null.
  MatchMode* Mode(GameType type) const;
  CardMatchMode* CardMode() const;
  // The computer opponent installs itself the same way.
  void InstallComputer(ComputerOpponent* computer, engine::Component* owner);
  void RemoveComputer(const engine::Component* owner);

  // Ends the match with WIN or OVER. True only for the first decision of a
  // match, so a caller that may run again for the same match (the end check
  // runs once per recorded sequence) shows the result only on true.
  bool EndMatch(GameStatus result);

  // Stored per-match values: the local player's board taps and whether the
  // emote challenge was counted (0 or 1).
  int GetMatchMoveCount() const;
  void SetMatchMoveCount(int count);
  int GetEmoteChallengeCounted() const;
  void SetEmoteChallengeCounted(int counted);

  // Card-history questions; 0 outside card mode. The player index is the
  // signed-in player's (own) or the other one's; before the history has
  // players it is 0 for own and 1 for the other, and own is -1 when the
  // signed-in player is not among them.
  int GetHistoryPlayerIndex(bool own) const;
  int GetHistoryTurnCount() const;
  // Seconds used of the current turn: 75 less both clocks, rounded to two
  // decimals with ties to even.
  double GetElapsedTurnTime() const;

 private:
  bool ClockHeldByTutorial() const;
  void RedrawRing(float time, bool mainPhase) const;
  void StartTimerSound(bool fast);
  void StopTimerSound();
  void ExpireTurn();
  void HideAddFriendButtons() const;

  // Which timer clip is playing; at most one of them.
  // Each with the component that installed it, which reads null once gone.
  CardMatchMode* cardMode_ = nullptr;
  engine::Ref<engine::Component> cardModeOwner_;
  MatchMode* diceMode_ = nullptr;
  engine::Ref<engine::Component> diceModeOwner_;
  ComputerOpponent* computer_ = nullptr;
  engine::Ref<engine::Component> computerOwner_;

  bool slowTickStarted_ = false;
  bool fastTickStarted_ = false;
};

// 75 less both clocks, rounded to two decimals with ties to even. Each clock
// is taken as the decimal number its float stands for (the shortest text
// that reads back as it), so a value like 59.985 is a tie, not a hair below.
double ElapsedTurnSeconds(float mainClock, float extraClock);

}  // namespace core
