#pragma once
// The dice-mode match controller: the start of a dice match with its
// first-turn roll-off, the turn display, the dice holders and faces, the
// roll and the rules that turn a roll into the cells that may be taken,
// chip moves for every side, bonus rolls and the end at the first sequence.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/game_board.h"
#include "core/match/game_enums.h"
#include "core/match/match_events.h"
#include "core/match/match_mode.h"
#include "core/records/match_records.h"
#include "dicemode/dice_board_save_data.h"
#include "online/messages/socket_receive_data.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"

namespace dicemode {

// The kind of the roll being played: a 10 removes an opponent chip.
enum class DiceType : int { None = 0, Dice10 = 1 };

// Why the dice are hidden: the emote panel keeps the board in view, leaving
// the match (pause screen, leave confirmation) hides it too.
inline constexpr std::string_view kEmoteOverlayReason = "emote";
inline constexpr std::string_view kLeaveOverlayReason = "leave";
// Stored holder positions, "x_y_z" each; written by the first dice match.
inline constexpr std::string_view kPlayerDicePositionKey = "dicePlayerHolderPosition";
inline constexpr std::string_view kOpponentDicePositionKey = "diceOpponentHolderPosition";
// A die's animator rolls to face n on trigger "n" and shows it again without
// a roll on "n" followed by this suffix.
inline constexpr std::string_view kReshowTriggerSuffix = "Show";
// The state a legal target's cell animator plays.
inline constexpr std::string_view kCellHighlightState = "highlight";
// Who wrote a dice board record: the match data's player side or the other.
inline constexpr std::string_view kPlayerRoleText = "player";
inline constexpr std::string_view kOpponentRoleText = "opponent";
// Toasts of a roll without a cell to take.
inline constexpr std::string_view kNoFreeCellToast = "No empty cell left for your 11";
inline constexpr std::string_view kNoRemovableChipToast = "No opponent chip to remove with your 10";
inline constexpr std::string_view kNoCellForNumberToast = "No cell left for that number";

inline constexpr float kChipRestScale = 1.2f;
inline constexpr float kChipPulseScale = 1.5f;
inline constexpr double kHighlightDelaySeconds = 1.8;

// The dice tutorial step to follow. The stored step while a tutorial overlay
// is in the scene; without one there is nothing to guide the player through,
// and the tutorial counts as finished.
int DiceTutorialStep();

// The practice opponent's name.
inline constexpr std::string_view kPracticeOpponentName = "Computer";

// The match part of the home screen's practice button: the match state of a
// practice match against the computer, the computer as the opponent, then
// StartGame. False when the scene has no match state or dice controller.
bool StartPracticeMatch();

// Operations other subsystems call are virtual so tests can observe them.
class DiceGameManager : public engine::Component, public core::MatchMode {
 public:
  static DiceGameManager* instance;
  const char* TypeName() const override { return "DiceGameManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("diceBoard", diceBoard);
    r.Field("rollButton", rollButton);
    r.Field("playerShineImage", playerShineImage);
    r.Field("opponentShineImage", opponentShineImage);
    r.Field("playerTimerImage", playerTimerImage);
    r.Field("opponentTimerImage", opponentTimerImage);
    r.Field("opponentDisconnectRt", opponentDisconnectRt);
    r.Field("opponentReconnectRt", opponentReconnectRt);
    r.Field("opponentAddFriendObj", opponentAddFriendObj);
    r.Field("lobbyImage", lobbyImage);
    r.Field("dicePlayerRefPos", dicePlayerRefPos);
    r.Field("diceOpponentRefPos", diceOpponentRefPos);
    r.Field("dicePlayer1", dicePlayer1);
    r.Field("dicePlayer2", dicePlayer2);
    r.Field("diceOpponent1", diceOpponent1);
    r.Field("diceOpponent2", diceOpponent2);
    r.Field("isTestDice", isTestDice);
    r.Field("dummyDiceList", dummyDiceList);
    r.Field("gameContainerObject", gameContainerObject);
    r.Field("replayContainerObject", replayContainerObject);
    r.Field("gameplayReplayPauseImg", gameplayReplayPauseImg);
    r.Field("replayPauseSp", replayPauseSp);
    r.Field("replayResumeSp", replayResumeSp);
    r.Field("replyDots", replyDots);
    r.Field("replyDotColor", replyDotColor);
    r.Field("replaySpeedText", replaySpeedText);
  }
  void Awake() override;
  void OnDestroy() override;
  // "RollDice", the roll button's handler, and the replay controls' buttons.
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Anchored positions of a connection banner put away and shown.
  static constexpr engine::Vec2 kBannerHidden{190, 35};
  static constexpr engine::Vec2 kBannerShown{190, 90};
  static constexpr float kBannerSlideSeconds = 0.5f;

  // Scene configuration.
  engine::Ref<core::GameBoard> diceBoard;  // cells numbered 2 to 12, 0 for the free corners
  engine::Ref<engine::GameObject> rollButton;
  engine::Ref<ui::Image> playerShineImage, opponentShineImage;  // shown by activating their objects
  engine::Ref<ui::Image> playerTimerImage, opponentTimerImage;  // shown by enabling the image
  engine::Ref<engine::Transform> opponentDisconnectRt, opponentReconnectRt;
  // Child 0 is its send state, child 1 its request-sent state.
  engine::Ref<engine::GameObject> opponentAddFriendObj;
  engine::Ref<ui::Image> lobbyImage;
  engine::Ref<engine::Transform> dicePlayerRefPos, diceOpponentRefPos;
  // A side's dice holder is the parent of the parent of its first die.
  engine::Ref<engine::Animator> dicePlayer1, dicePlayer2, diceOpponent1, diceOpponent2;
  bool isTestDice = false;
  std::vector<int> dummyDiceList;  // every local roll in test mode
  // Replay controls: match controls and replay controls (one of them active),
  // the pause button's image and its two sprites, the speed dots with their
  // unlit [0] and lit [1] colours, the speed text.
  engine::Ref<engine::GameObject> gameContainerObject, replayContainerObject;
  engine::Ref<ui::Image> gameplayReplayPauseImg;
  std::string replayPauseSp, replayResumeSp;
  std::vector<engine::Ref<ui::Image>> replyDots;
  std::vector<engine::Color> replyDotColor;
  engine::Ref<ui::Text> replaySpeedText;

  // Match state.
  std::vector<int> currentRoll;  // the local player's two dice
  DiceType currentDiceType = DiceType::None;
  bool bonusRollPending = false;  // the roll being played was 2 or 12
  core::GameHistoryDataDice currentGameHistoryData;
  std::vector<engine::Ref<engine::GameObject>> hiddenDiceObjects;
  std::vector<int> playerShownDice, opponentShownDice;
  // The tutorial popup over the roll-off is open; its OK button clears it.
  bool isTurnDecideBordingShow = false;
  engine::RoutineHandle bannerHideRoutine;
  std::optional<DiceBoardSaveData> lastBoardSave;  // the last record received
  int replyTurnIndex = 0;         // the replayed event
  int replayLastTurnPlayer = -1;  // who acted in the event before
  engine::RoutineHandle replayRoutine;

  // Sets up a dice match with what the caller put into GameManager and
  // starts the roll-off.
  void StartGame() override;
  // The roll-off routine: shows the two pairs, the higher one on the side
  // that begins, then hands over to FinishTurnDecide. A pair that is not
  // two dice of 1 to 6 (a bad match-start record) is not shown.
  engine::Routine DecideFirstTurn(std::vector<int> firstPair, std::vector<int> secondPair, bool localStarts);
  // Starts play 3 s after the roll-off dice appear.
  engine::Routine FinishTurnDecide(bool localStarts);
  // Roll button, glow and clock ring for the side to move; starts the
  // computer's turn when it is the computer's.
  void RefreshTurnIndicators() override;
  // Redraws the clock ring of the side to move: the main clock (of 15 s)
  // when mainPhase, else the extra clock (of 60 s).
  void UpdateTurnTimer(float time, bool mainPhase) override;
  // Puts both dice holders where the first dice match stored them.
  engine::Routine RestoreDiceLayout();
  std::string LoadPlayerDicePosition() const;
  void SavePlayerDicePosition(const std::string& text);
  std::string LoadOpponentDicePosition() const;
  void SaveOpponentDicePosition(const std::string& text);
  // Hides the visible dice for an overlay panel, and the board too for the leave reason.
  virtual void HideDiceForOverlay(std::string_view reason);
  // Shows the dice hidden last at their last faces again, and the board.
  virtual void RestoreDiceAfterOverlay();
  virtual void HideDiceTable();

  // The local player's roll.
  virtual void RollDice();
  // Marks the cells the current roll may take, or passes the turn without one.
  virtual void HighlightMove();
  // A chip on cell: the local player's tap (isMine, not fromRemote), the
  // computer's move or a relayed opponent move (not isMine, fromRemote).
  virtual void PlaceChip(core::BordCard* cell, bool isMine, bool fromRemote);
  // Takes the chip off cell: a roll of 10.
  virtual void RemoveChip(core::BordCard* cell, bool fromRemote);
  // The local player's tap on a highlighted cell: a chip, or a removal for a 10.
  void TapBoardCell(core::BordCard& cell) override;
  // The emote panel over the match hides the dice while it is open.
  void SetOverlayOpen(bool open) override;
  // Online, a turn that found no cell to take.
  virtual void SendNoMove();
  // The owner code of every cell in board order.
  std::vector<int> SnapshotBoard() const;
  // The end check, run by the board after every recorded sequence, so a move
  // completing two sequences runs it twice. It ends the match only through
  // GameManager::EndMatch, which answers true for the first decision of a
  // match alone: results and the game-over message follow only that true, so
  // after WIN or OVER a second call does nothing further.
  virtual void CheckGameEnd();
  void PlaySpecialRollSound(int sum);
  // The opponent's dice with the given faces. A pair that is not two dice
  // of 1 to 6 is refused.
  virtual void ShowOpponentRoll(const std::vector<int>& dice, bool show);

  // The replay viewer (dice_replay.cpp). StartReplay refuses, with a log
  // line and a toast, a record it cannot play and then changes nothing.
  virtual bool StartReplay(const std::string& json);
  void PlayNextReplayTurn();
  void ReplayTurn(const core::TurnHistoryDataDice& event, int emoteRecord);
  bool IsReplayTurnEmote(const core::HistoryEmoteData& record) const;
  bool IsReplayTurnSequence(const core::SequenceIndexes& record) const;
  void GamePlayReplayPauseClick();
  void GamePlayReplaySpeedButtonClick();
  // Hides the board and the dice, stops the running event and puts the time
  // scale back to 1.
  virtual void QuitReplay();

  // Slides the opponent-away (isDisconnect) or -back banner in or out.
  virtual void ShowConnectionBanner(bool isDisconnect, bool show, bool animate);
  // Hides the opponent-back banner a little later, restarting a pending hide.
  virtual void ScheduleReconnectBannerHide();
  // Online: a move the server relayed, the opponent's move after a 2 or 12
  // (its board record as JSON text), and the running match resumed after a
  // lost connection. A record with anything out of range is logged and
  // dropped whole; so is a move while no online dice match runs.
  virtual void ApplyTurnMessage(const online::TurnReceiveData& message);
  virtual void ApplyOpponentBonusMove(const std::string& gameData);
  virtual void RestoreAfterReconnect(const online::ReconnectData& data);
  void HideDisconnectBanner();
  void HideReconnectBanner();
  void ShowAddFriendButton(bool show) override;
  virtual void ShowFriendRequestSent();

 private:
  engine::Routine SpecialRollSoundRoutine(int sum);
  // One event played at its recorded time; emoteRecord indexes the record's
  // emotes, -1 for none.
  engine::Routine ReplayTurnRoutine(core::TurnHistoryDataDice event, int emoteRecord);
  bool Replaying() const;
  engine::Routine ReconnectBannerHideRoutine();
  // The opponent did something while the away banner shows: it is back.
  void OpponentActed();
  // Chips, the last chip, the dice and the sequences of a checked record on an empty board.
  void RestoreBoard(const DiceBoardSaveData& record);

  void ResetMatchValues();
  void RecordMatchStart(const std::vector<int>& beginnerThrow, const std::vector<int>& otherThrow,
                        bool localStarts);
  void RecordTurn(const std::string& playerId, const core::TurnHistoryDataDice& turn);
  void RecordThrow(const std::string& playerId, const std::vector<int>& dice);
  void RecordMove(const std::string& playerId, int cell, bool removal);
  std::string LocalPlayerId() const;

  void ShowDice(engine::Animator* die1, engine::Animator* die2, const std::vector<int>& faces);
  void HideDice(engine::Animator* die1, engine::Animator* die2);
  void HighlightCell(core::BordCard& cell, engine::Color color);
  void PassWithoutMove(std::string_view toast);
  void RestLastChip();
  void PlayCellEffect(const engine::Ref<engine::GameObject>& effect, const core::BordCard& cell) const;
  DiceBoardSaveData MoveRecord(int cell, bool removal) const;
  std::string RoleText() const;

  // Online, our chip won: the game-over follows the move's message.
  bool gameOverAfterMove_ = false;
  engine::RoutineHandle turnDecideRoutine_, turnDecideFinishRoutine_, layoutRoutine_, specialSoundRoutine_;
  core::MatchSubscriptions matchEvents_;
};

}  // namespace dicemode
