#pragma once
// The card-mode match controller: the start of a card match (draw pile,
// hands, tutorial deal, clocks, countdown) and the turn display of the card
// match screen (shine and clock ring of the side to move, sequence counters,
// connection banners, add-friend button).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardmode/board_socket_data.h"
#include "cardmode/ui_card_property.h"
#include "core/board/game_board.h"
#include "core/match/game_enums.h"
#include "core/match/match_events.h"
#include "core/match/match_mode.h"
#include "core/records/match_records.h"
#include "online/messages/socket_receive_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"

namespace cardmode {

// The countdown's closing texts and the trigger its animator gets per step.
inline constexpr const char* kYourTurnText = "Your turn";
inline constexpr const char* kOpponentTurnText = "Their turn";
inline constexpr const char* kCountdownTrigger = "Count";

// Operations other subsystems call are virtual so tests can observe them.
class CardGameManager : public engine::Component, public core::CardMatchMode {
 public:
  static CardGameManager* instance;
  // Anchored positions of a connection banner put away and shown.
  static constexpr engine::Vec2 kBannerHidden{190, 35};
  static constexpr engine::Vec2 kBannerShown{190, 90};
  static constexpr float kBannerSlideSeconds = 0.5f;
  static constexpr double kReconnectBannerSeconds = 2;

  const char* TypeName() const override { return "CardGameManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("board", board);
    r.Field("singleEyeCardIndexes", singleEyeCardIndexes);
    r.Field("doubleEyeCardIndex", doubleEyeCardIndex);
    r.Field("playerShineImage", playerShineImage);
    r.Field("opponentShineImage", opponentShineImage);
    r.Field("playerTimerImage", playerTimerImage);
    r.Field("opponentTimerImage", opponentTimerImage);
    r.Field("playerSequenceText", playerSequenceText);
    r.Field("opponentSequenceText", opponentSequenceText);
    r.Field("opponentDisconnectRt", opponentDisconnectRt);
    r.Field("opponentReconnectRt", opponentReconnectRt);
    r.Field("opponentAddFriendObj", opponentAddFriendObj);
    r.Field("lobbyImage", lobbyImage);
    r.Field("gameContainerObject", gameContainerObject);
    r.Field("replayContainerObject", replayContainerObject);
    r.Field("gameplayReplayPauseImg", gameplayReplayPauseImg);
    r.Field("replayPauseSp", replayPauseSp);
    r.Field("replayResumeSp", replayResumeSp);
    r.Field("replyDots", replyDots);
    r.Field("replyDotColor", replyDotColor);
    r.Field("replaySpeedText", replaySpeedText);
  }
  // The replay controls' buttons.
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void Awake() override;
  void OnDestroy() override;

  // Scene configuration.
  engine::Ref<core::GameBoard> board;
  std::vector<int> singleEyeCardIndexes;  // face numbers of the one-eyed jacks
  std::vector<int> doubleEyeCardIndex;    // face numbers of the two-eyed jacks
  engine::Ref<ui::Image> playerShineImage, opponentShineImage;  // glow of the side to move
  engine::Ref<ui::Image> playerTimerImage, opponentTimerImage;  // filled clock rings
  engine::Ref<ui::Text> playerSequenceText, opponentSequenceText;
  engine::Ref<engine::Transform> opponentDisconnectRt, opponentReconnectRt;
  // Child 0 is its send state, child 1 its request-sent state.
  engine::Ref<engine::GameObject> opponentAddFriendObj;
  engine::Ref<ui::Image> lobbyImage;  // the stake table's emblem
  // Exactly one of them is active.
  engine::Ref<engine::GameObject> gameContainerObject, replayContainerObject;
  // Replay controls: the pause button's image and its two sprites, the speed
  // dots with their unlit [0] and lit [1] colours, the speed text.
  engine::Ref<ui::Image> gameplayReplayPauseImg;
  std::string replayPauseSp, replayResumeSp;
  std::vector<engine::Ref<ui::Image>> replyDots;
  std::vector<engine::Color> replyDotColor;
  engine::Ref<ui::Text> replaySpeedText;

  // Match state.
  core::JokerState jokerStatus = core::JokerState::None;
  std::vector<int> deskCards;  // the draw pile: card numbers in no hand
  std::vector<engine::Ref<UiCardProperty>> playerHandCards;  // in creation order
  std::vector<int> opponentHandCards;  // online: the opponent's hand as last received
  int currentClickedCardIndex = 0;     // face number of the hand card tapped last
  bool isCardDead = false;
  // The record of the running match; none before the first StartGame.
  std::optional<core::GameHistoryDataCard> currentGameHistoryData;
  engine::RoutineHandle bannerHideRoutine;
  int replyTurnIndex = 0;  // the turn record being replayed

  // Sets up and starts a card match with what the caller put into GameManager.
  void StartGame() override;
  // The 3-2-1 countdown that opens play.
  void StartCountdown();
  // The end check, run by the board after every recorded sequence, so a move
  // completing two sequences runs it twice. It refreshes the sequence
  // counters every time but ends the match only through GameManager::EndMatch,
  // which answers true for the first decision of a match alone: results are
  // shown only on that true, so after WIN or OVER a second call does nothing
  // further.
  virtual void CheckGameEnd();
  // Shine and clock ring for the side to move.
  void RefreshTurnIndicators() override;
  // Redraws the clock ring of the side to move: the main clock (of 15 s)
  // when mainPhase, else the extra clock (of 60 s).
  void UpdateTurnTimer(float time, bool mainPhase) override;
  // Slides the opponent-disconnected (isDisconnect) or -reconnected banner in or out.
  virtual void ShowConnectionBanner(bool isDisconnect, bool show, bool animate);
  // Hides the reconnected banner 2 s from now, restarting a pending hide.
  virtual void ScheduleReconnectBannerHide();
  void HideDisconnectBanner();
  void HideReconnectBanner();
  void ShowAddFriendButton(bool show) override;
  virtual void ShowFriendRequestSent();
  // Online: a move the server relayed, and the running match resumed after
  // a lost connection. A record with anything out of range is logged and
  // dropped whole; so is a turn while no online card match runs.
  virtual void ApplyTurnMessage(const online::TurnReceiveData& message);
  virtual void RestoreAfterReconnect(const online::ReconnectData& data);

  // Card selection and chip moves.
  virtual void SelectHandCard(int face);
  virtual void PlaceChip(core::BordCard* cell, int owner);
  virtual void RemoveChip(engine::GameObject* cellObject);
  // The hand card just played leaves the hand and one card is drawn in its
  // place; a play whose card is in no view draws nothing.
  void DiscardPlayedCard();
  // Appends one move to currentGameHistoryData (setting up its players at
  // the first move). The sequence counts are those from before the move's scan.
  void RecordMove(const core::CardMove& move, bool byLocalPlayer, std::size_t ownBefore, std::size_t otherBefore);

  // The replay viewer (card_replay.cpp). StartReplay refuses, with a log
  // line and a toast, a record it cannot play and then changes nothing.
  virtual bool StartReplay(const std::string& json);
  void PlayNextReplayTurn();
  void ReplayTurn(const core::TurnHistoryDataCard& turn, int emoteRecord);
  bool IsReplayTurnEmote(const core::HistoryEmoteData& record) const;
  bool IsReplayTurnSequence(const core::SequenceIndexes& record) const;
  void GamePlayReplayPauseClick();
  void GamePlayReplaySpeedButtonClick();
  // Stops the running replay turn and puts the time scale back to 1.
  virtual void QuitReplay();

  // Whether card number n is a jack of either kind.
  bool IsJack(int n) const;

  // A tap on a card cell: the jack in play, or a highlighted cell for the
  // card tapped last.
  void TapBoardCell(core::BordCard& cell) override;
  // The running match record's questions: the player index of the signed-in
  // player (own) or of the other one, and the number of turns recorded.
  int HistoryPlayerIndex(bool own) const override;
  int HistoryTurnCount() const override;
  void DrawCardToHand() override;
  std::string FaceSprite(int face) const override;

 private:
  engine::Routine StartCountdownRoutine(core::OpponentType opponent);
  engine::Routine ReconnectBannerHideRoutine();
  // The opponent's move of a relayed turn, on a cell the snapshot's checks passed.
  void ShowOpponentMove(core::BordCard& cell, const BoardSocketData& data);
  // Chips, sequences, pile and the last move of a checked snapshot on an empty board.
  void RestoreBoard(const BoardSocketData& snapshot);
  std::vector<int> DealOfflineHand(bool avoidJacks);

  // One turn record played after its recorded time; emoteRecord indexes the
  // record's emotes, -1 for none.
  engine::Routine ReplayTurnRoutine(core::TurnHistoryDataCard turn, int emoteRecord);
  bool Replaying() const;

  engine::RoutineHandle countdownRoutine_;
  engine::RoutineHandle replayRoutine_;
  core::MatchSubscriptions matchEvents_;
};

}  // namespace cardmode
