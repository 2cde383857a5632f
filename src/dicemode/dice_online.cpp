// The dice-match controller's online side: the opponent-away and -back
// banners, the add-friend button, the opponent's relayed moves and the
// rebuild of a running match after a lost connection.
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/board/cell_tap.h"
#include "core/bording_handler.h"
#include "core/camera_grid_fit.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/match/game_manager.h"
#include "core/match/match_surroundings.h"
#include "core/match/reconnect_rebuild.h"
#include "core/match/turn_display.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "dicemode/dice_match_steps.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/wire_texts.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"

namespace dicemode {

namespace {

using core::BordCard;
using core::GameManager;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

// Counted from the moment the timer starts, so the time the banner takes to slide in is part of
// these seconds.
constexpr double kReconnectBannerSeconds = 2;

// Empty when there is no player data. Comparisons with the side to move test for that first, since
// an empty id would equal an empty turn field and hand us the turn.
std::string MyUserId() {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

// A match already won or lost does not count as running, so a relayed move that arrives late
// cannot put a chip on a decided board.
bool OnlineDiceMatchRunning(const GameManager& match) {
  return match.currentOpponentType == OpponentType::vsPlayer && match.gameType == GameType::Dice &&
         match.Status != GameStatus::WIN && match.Status != GameStatus::OVER;
}

// A relayed record read and checked against the board; false (logged) when
// it is to be dropped.
bool ReadRelayed(const std::string& text, std::size_t cellCount, const char* what, DiceBoardSaveData& record) {
  // Parsing comes first, because the board check needs a filled record. Callers index allCards
  // with lastPutCard after testing only its sign, so they rely on this function having returned
  // true.
  if (!online::ReadRecord(text, record)) {
    util::LogWarning("DiceGameManager: ", what, " whose record does not read was dropped");
    return false;
  }
  // The check answers with the reason for refusal as text; an empty text means the record is
  // accepted.
  if (const std::string why = CheckBoardRecord(record, cellCount); !why.empty()) {
    util::LogWarning("DiceGameManager: ", what, " was dropped: ", why);
    return false;
  }
  return true;
}

// Stricter than IsDicePair, which looks only at the first two values: {} and {3, 5} pass, while
// {3}, {0, 5} and {3, 5, 1} do not. Empty is allowed because a side may have no dice yet.
bool IsEmptyOrDicePair(const std::vector<int>& dice) { return dice.empty() || (dice.size() == 2 && IsDicePair(dice)); }

// Shows each die in the face it had. The trigger is the face number followed by the suffix, so {3,
// 5} sends a "3" trigger to the first die and a "5" trigger to the second. With fewer faces than
// dice, a die is still shown but gets no trigger.
void ReshowDice(engine::Animator* die1, engine::Animator* die2, const std::vector<int>& faces) {
  engine::Animator* dice[] = {die1, die2};
  for (std::size_t i = 0; i < 2; ++i) {
    if (!dice[i]) continue;
    dice[i]->gameObject()->SetActive(true);
    if (i < faces.size()) dice[i]->SetTrigger(std::to_string(faces[i]) + std::string(kReshowTriggerSuffix));
  }
}

void HideDicePair(engine::Animator* die1, engine::Animator* die2) {
  for (engine::Animator* die : {die1, die2})
    if (die) die->gameObject()->SetActive(false);
}

}  // namespace

// ------------------------------------------------------------ banners and the add-friend button

void DiceGameManager::ShowConnectionBanner(bool isDisconnect, bool show, bool animate) {
  // The callback can run after the slide, when this controller may be gone, so it holds a Ref and
  // tests it instead of capturing a bare this.
  engine::Ref<DiceGameManager> self(this);
  // The first banner is the one to show or hide and the second is its counterpart; isDisconnect
  // swaps the two, and the callback has to pick the same banner as the first argument.
  core::ShowConnectionBanner(isDisconnect ? opponentDisconnectRt.get() : opponentReconnectRt.get(),
                             isDisconnect ? opponentReconnectRt.get() : opponentDisconnectRt.get(), show, animate,
                             {kBannerHidden, kBannerShown, kBannerSlideSeconds}, [self, isDisconnect] {
                               if (!self) return;
                               if (isDisconnect)
                                 self->HideDisconnectBanner();
                               else
                                 self->HideReconnectBanner();
                             });
}

void DiceGameManager::HideDisconnectBanner() { core::HideBanner(opponentDisconnectRt.get()); }

void DiceGameManager::HideReconnectBanner() { core::HideBanner(opponentReconnectRt.get()); }

void DiceGameManager::ShowAddFriendButton(bool show) { core::ShowAddFriendButton(opponentAddFriendObj.get(), show); }

void DiceGameManager::ShowFriendRequestSent() { core::ShowFriendRequestSent(opponentAddFriendObj.get()); }

// Stopping the earlier timer first gives a second return its full time; otherwise the older timer
// would hide the banner too soon.
void DiceGameManager::ScheduleReconnectBannerHide() {
  StopCoroutine(bannerHideRoutine);
  bannerHideRoutine = StartCoroutine(ReconnectBannerHideRoutine());
}

engine::Routine DiceGameManager::ReconnectBannerHideRoutine() {
  co_await engine::Wait(kReconnectBannerSeconds);
  ShowConnectionBanner(false, false, true);
}

// A move or roll from the opponent is taken as proof that it is back. Nothing happens unless the
// away banner is on screen, so ordinary moves do not raise the back banner.
void DiceGameManager::OpponentActed() {
  if (!opponentDisconnectRt || !opponentDisconnectRt->gameObject()->activeSelf()) return;
  ShowConnectionBanner(false, true, true);
  ScheduleReconnectBannerHide();
}

// ------------------------------------------------------------ relayed moves

void DiceGameManager::ApplyTurnMessage(const online::TurnReceiveData& message) {
  GameManager* match = GameManager::instance;
  if (!match || !diceBoard) return;
  if (!OnlineDiceMatchRunning(*match)) {
    util::LogWarning("DiceGameManager: a relayed turn arrived while no online dice match runs; dropped");
    return;
  }
  // The record is read and checked before any match field changes, so a dropped message leaves
  // turn, clocks and board as they were.
  DiceBoardSaveData record;
  if (!ReadRelayed(message.gameData, diceBoard->allCards.size(), "a relayed turn", record)) return;

  const std::string myId = MyUserId();
  // The message names the side to move next. If that is us, the opponent has just moved and the
  // record holds its move; if not, this is the echo of our own turn, whose chip is already on the
  // board.
  match->isMyTurn = !myId.empty() && message.turn == myId;
  // The echo of our own turn names the opponent and applies nothing.
  if (match->isMyTurn) {
    // A pass carries -1 here (see SendNoMove), so it changes no cell but still hands over the
    // turn.
    if (record.lastPutCard >= 0) {
      BordCard* cell = diceBoard->allCards[static_cast<std::size_t>(record.lastPutCard)].get();
      if (record.isRemoveCard) {
        PlayClip(&core::SoundManager::clipDestroyAny);
        // The last argument marks the move as remote. isMyTurn is already true at this point, so
        // without it the removal would be taken for our own and sent back as a new turn. PlaceChip
        // below needs it for the same reason.
        RemoveChip(cell, true);
      } else {
        PlayClip(&core::SoundManager::clipPutCard);
        PlaceChip(cell, false, true);
      }
    }
    OpponentActed();
  }
  // Kept for the echo as well as for the opponent's move, because the next RollDice copies the
  // last cell and the turn time from it.
  lastBoardSave = record;
  if (auto* emotes = core::EmotManager::instance) emotes->ResetEmoteHistory();
  // Both clocks are refilled before the indicators and OnTurnChanged run, so the new turn does not
  // start on what the previous one left over.
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;
  RefreshTurnIndicators();
  match->OnTurnChanged();
}

void DiceGameManager::ApplyOpponentBonusMove(const std::string& gameData) {
  GameManager* match = GameManager::instance;
  if (!match || !diceBoard) return;
  if (!OnlineDiceMatchRunning(*match)) {
    util::LogWarning("DiceGameManager: an opponent bonus move arrived while no online dice match runs; dropped");
    return;
  }
  DiceBoardSaveData record;
  if (!ReadRelayed(gameData, diceBoard->allCards.size(), "an opponent bonus move", record)) return;
  // A bonus move has to put a chip on a cell, so a pass (-1) or a removal is refused here. This
  // also keeps the index below from being negative.
  if (record.lastPutCard < 0 || record.isRemoveCard) {
    util::LogWarning("DiceGameManager: an opponent bonus move without a placement was dropped");
    return;
  }
  lastBoardSave = record;
  PlayClip(&core::SoundManager::clipPutCard);
  // Here isMyTurn is left alone, unlike in ApplyTurnMessage: the opponent keeps the turn and only
  // its chip is added.
  PlaceChip(diceBoard->allCards[static_cast<std::size_t>(record.lastPutCard)].get(), false, true);
  OpponentActed();
  // The opponent rolls again: its clocks start afresh, the turn stays.
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;
  UpdateTurnTimer(GameManager::kMainTurnSeconds, true);
}

// ------------------------------------------------------------ reconnect

void DiceGameManager::RestoreAfterReconnect(const online::ReconnectData& data) {
  GameManager* match = GameManager::instance;
  auto* store = core::PlayerDataManager::Instance;
  if (!match || !diceBoard) {
    util::LogError("DiceGameManager: a reconnect without a match state or a board");
    return;
  }
  // Zero also stands for "no player data". The upper limit on the avatar number is then not
  // tested, and the sprite lookup further down is skipped on the same condition.
  const std::size_t avatars = store ? store->allProfileSprites.size() : 0;
  // Both sides are checked whichever of them is ours, since the sides are sorted out only in step
  // 5.
  for (const core::PlayerData* side : {&data.player, &data.opponent}) {
    if (!IsEmptyOrDicePair(side->diceValues) || side->profile < 0 ||
        (avatars > 0 && static_cast<std::size_t>(side->profile) >= avatars)) {
      util::LogWarning("DiceGameManager: a reconnect record was dropped: a side's dice or avatar is out of range");
      return;
    }
  }
  // Left unset when the server holds no dice message, which is a valid state handled in step 7.
  // Text that is present but does not read drops the whole reconnect instead.
  std::optional<DiceBoardSaveData> record;
  if (!data.gameData.empty()) {
    record.emplace();
    if (!ReadRelayed(data.gameData, diceBoard->allCards.size(), "a reconnect record", *record)) return;
  }
  auto* screens = lobby::UiManager::instance;
  const std::string myId = MyUserId();
  // From here on the match state is overwritten. The checks that can refuse the data stand above
  // this line, so a refused reconnect does not leave a half-reset match.
  ResetMatchValues();
  util::LogInfo("DiceGameManager: match ", data.gameId, " resumed after a reconnect");

  // 1, 2. The kind of match, its table and its emblem (no experience again).
  match->gameType = GameType::Dice;
  match->currentOpponentType = OpponentType::vsPlayer;
  match->isPlayingWithFriend = data.matchType == core::kFriendMatchTypeText;
  // Emptied so that step 10 judges only the sequences RestoreBoard finds on the rebuilt board, not
  // ones left from before the break.
  match->mySequences = {};
  match->opponentSequences = {};
  if (store) {
    store->currentLobby = data.lobby;
    store->currentGameid = data.gameId;
  }
  if (lobbyImage) {
    // Hidden first, so an unknown lobby shows no emblem rather than the previous one.
    lobbyImage->gameObject()->SetActive(false);
    const auto* surroundings = core::MatchScreens::instance;
    if (surroundings && !surroundings->IsLobbyUnknown()) {
      lobbyImage->sprite = surroundings->GetCurrentLobby().lobbyCityIcon;
      lobbyImage->gameObject()->SetActive(true);
    }
  }

  // 3. The dice match screen in front.
  SetActive(rollButton, false);
  if (screens) {
    SetActive(screens->homeScreen, false);
    SetActive(screens->headerObject, false);
    SetActive(screens->gameplayCardScreen, false);
    SetActive(screens->gameplayDiceScreen, true);
  }
  if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board)
    cards->board->gameObject()->SetActive(false);
  if (auto* fit = core::CameraGridFit::Instance) fit->FitCamera(GameType::Dice);
  // A layout routine still running from before would work on the same screen as the new one, so it
  // is stopped first.
  StopCoroutine(layoutRoutine_);
  layoutRoutine_ = StartCoroutine(RestoreDiceLayout());
  if (auto* popup = core::CommenPopup::Instance) popup->HidePopup();
  diceBoard->gameObject()->SetActive(true);

  // 4.
  diceBoard->ResetBoard();
  // The chips just destroyed must not be taken for the newest one or a cell's chip.
  match->lastPutPuck = nullptr;
  for (const auto& cell : diceBoard->allCards)
    if (cell) cell->coin = nullptr;
  if (auto* tutorial = core::BordingHandler::instance) tutorial->UpdateDiceTutorialLayers(GameStatus::PLAYING);
  // Both banners go at once, without a slide. Step 5 brings the away banner back if the opponent
  // is still offline.
  ShowConnectionBanner(true, false, false);
  ShowConnectionBanner(false, false, false);

  // 5. Sides and the opponent.
  match->isThisPlayer = data.player.userId == myId;
  // The data names its sides the same way for both clients, so isThisPlayer tells which half is
  // ours. It also fixes the chip codes: if we are data.opponent, OwnCode gives 2 and the other
  // side's chips are 1. RestoreBoard depends on it being set by now.
  const core::PlayerData& opponent = match->isThisPlayer ? data.opponent : data.player;
  const core::PlayerData& own = match->isThisPlayer ? data.player : data.opponent;
  if (store) {
    store->opponentData = opponent;
    store->opponentLevel = opponent.level;
    store->opponentName = opponent.name;
    if (avatars > 0) store->opponentSprite = store->allProfileSprites[static_cast<std::size_t>(opponent.profile)];
  }
  match->CheckOpponentFriendStatus();
  if (screens) screens->ShowOpponentInfo();
  if (opponent.status == online::kOfflineStatusText) ShowConnectionBanner(true, true, false);

  // 6. Whose turn it is.
  match->isMyTurn = !myId.empty() && data.turn == myId;
  // On our turn no chip has been placed yet, so a flag left from before the break must not stand.
  if (match->isMyTurn) match->isWePlacedCard = false;
  SetActive(rollButton, match->isMyTurn);
  SetObjectActive(playerShineImage, match->isMyTurn);
  SetObjectActive(opponentShineImage, !match->isMyTurn);
  SetComponentEnabled(playerTimerImage, match->isMyTurn);
  SetComponentEnabled(opponentTimerImage, !match->isMyTurn);

  if (!record) {
    // 7. No dice message yet: the record begins as at a match start, the
    // side to move counting as the one that began.
    currentGameHistoryData = core::GameHistoryDataDice{};
    // The roll-off's dice, if it was on when the connection went, are done with.
    HideDicePair(dicePlayer1.get(), dicePlayer2.get());
    HideDicePair(diceOpponent1.get(), diceOpponent2.get());
    // The throws are passed by who moves, not by who is local: with the opponent to move, its dice
    // come first and ours second.
    const std::vector<int>& mover = match->isMyTurn ? own.diceValues : opponent.diceValues;
    const std::vector<int>& other = match->isMyTurn ? opponent.diceValues : own.diceValues;
    RecordMatchStart(mover, other, match->isMyTurn);
  } else {
    RestoreBoard(*record);
  }

  // 9. Clocks.
  const core::TurnClocks clocks = core::SplitRemainingTurnTime(data.remainingTimeMS);
  // The remaining milliseconds are split over the main and the extra clock; mainPhase then tells
  // which of the two the timer shows.
  match->dummyTime = clocks.dummyTime;
  match->bufferTime = clocks.bufferTime;
  UpdateTurnTimer(clocks.mainPhase ? clocks.dummyTime : clocks.bufferTime, clocks.mainPhase);

  // 10. A board that already holds a sequence stays decided; the winner
  // tells the server again, since it still runs the match.
  if (!match->mySequences.empty()) {
    // The sequence lists were emptied in step 1 and filled again by RestoreBoard, so this test has
    // to come after it. The roll button may have been switched on in step 6 and is taken away
    // again.
    SetActive(rollButton, false);
    match->EndMatch(GameStatus::WIN);
    if (auto* socket = online::WebSocketHandler::instance) socket->SendGameOver(myId);
  } else if (!match->opponentSequences.empty()) {
    SetActive(rollButton, false);
    match->EndMatch(GameStatus::OVER);
  } else {
    match->Status = GameStatus::PLAYING;
    // 8.4 The roll made before the break is played on, without the delay.
    if (match->isMyTurn && record && record->isRolled && IsDicePair(record->diceInts)) {
      // The roll is already made, so the button goes to prevent a second one. currentRoll has to
      // be set before HighlightMove, which reads the dice from there.
      SetActive(rollButton, false);
      currentRoll = {record->diceInts[0], record->diceInts[1]};
      HighlightMove();
    }
  }
}

void DiceGameManager::RestoreBoard(const DiceBoardSaveData& record) {
  GameManager* match = GameManager::instance;
  // The record stores owners as 0, 1 or 2, the same for both clients. Comparing with the local
  // code turns them into "mine" and "other" for the choice of chip.
  const int local = core::LocalOwnerCode(*match);

  // 8.1 Chips at rest.
  for (std::size_t i = 0; i < record.boardData.size(); ++i) {
    BordCard* cell = diceBoard->allCards[i].get();
    if (!cell) continue;
    const int code = record.boardData[i];
    // Set for free cells too, so that an owner from before the break does not survive on a cell
    // the record lists as 0.
    cell->SetOwner(code);
    if (code == 0) continue;
    cell->isUsed = true;
    const bool mine = code == local;
    const engine::Ref<engine::GameObject>& chipTemplate = mine ? match->playerPuk : match->opponentPuk;
    // Without a template the cell keeps its owner and used mark, so the rules still see it as
    // taken though no chip is drawn.
    if (!chipTemplate) continue;
    engine::GameObject* chip = scene().Instantiate(chipTemplate.get(), cell->gameObject());
    chip->name = std::string(mine ? core::kPlayerChipName : core::kOtherChipName);
    chip->transform().localPosition = {};
    chip->transform().localScale = {kChipRestScale, kChipRestScale, kChipRestScale};
    // Later replacements and removals destroy the chip through this reference, and the pulse below
    // finds it here too.
    cell->coin = chip;
  }

  // 8.2 The last chip placed pulses again.
  if (record.lastPutCard > 0 && !record.isRemoveCard) {
    // Neither -1, which is a pass, nor 0, which RollDice writes when no move is saved yet, selects
    // a chip to pulse.
    BordCard* cell = diceBoard->allCards[static_cast<std::size_t>(record.lastPutCard)].get();
    if (engine::GameObject* chip = cell ? cell->coin.get() : nullptr) {
      chip->transform().localScale = {kChipRestScale, kChipRestScale, kChipRestScale};
      engine::DOScale(chip->transform(), kChipPulseScale, 0.2f)
          ->SetEase(engine::Ease::InCubic)
          ->SetLoops(-1, engine::LoopType::Yoyo);
      // RestLastChip stops the endless pulse through this reference when the next move comes.
      match->lastPutPuck = chip;
    }
  }

  // 8.3 The dice of whoever wrote the record.
  const bool byLocal = record.lastTurnTakeBy == (match->isThisPlayer ? kPlayerRoleText : kOpponentRoleText);
  if (byLocal) {
    ReshowDice(dicePlayer1.get(), dicePlayer2.get(), record.diceInts);
    HideDicePair(diceOpponent1.get(), diceOpponent2.get());
    playerShownDice = record.diceInts;
  } else {
    ReshowDice(diceOpponent1.get(), diceOpponent2.get(), record.diceInts);
    HideDicePair(dicePlayer1.get(), dicePlayer2.get());
    opponentShownDice = record.diceInts;
  }

  // 8.5 The sequences the board holds, found again without being reported again.
  lastBoardSave = record;
  core::RecordHeldSequences(*diceBoard, *match);
}

}  // namespace dicemode
