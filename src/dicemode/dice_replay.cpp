// The dice replay viewer: a recorded dice match played back event by event,
// the first-turn throws, then every throw and move at the time of its turn
// at which it happened, with the turn's emotes and the sequences.
#include "dicemode/dice_replay.h"

#include <algorithm>
#include <string>

#include "cardmode/card_game_manager.h"
#include "cardmode/card_replay.h"
#include "core/board/cell_tap.h"
#include "core/camera_grid_fit.h"
#include "core/emot_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "dicemode/dice_match_steps.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace dicemode {

namespace {

using core::GameManager;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

// An empty id stands for missing player data. Callers compare the result with the ids in the
// record to tell the local side from the opponent.
std::string LocalId() {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

// Returns the reason an event cannot be played, worded to follow "event N is" in CheckDiceReplay,
// or an empty string. Once every event has passed, ReplayTurnRoutine reads them and indexes the
// board without testing again.
std::string CheckEvent(const core::TurnHistoryDataDice& event, int cellCount) {
  if (event.IsMove()) {
    core::HistoryDataDiceMove move;
    core::DiceMove cell;
    if (!event.ReadMove(move) || !core::ParseDiceMove(move.bci, cell)) return "an unreadable move";
    if (cell.cell < 0 || cell.cell >= cellCount) return "a move on cell " + std::to_string(cell.cell);
    return {};
  }
  core::HistoryDataDiceThrow diceThrow;
  if (!event.ReadThrow(diceThrow) || !IsDicePair(diceThrow.r) || diceThrow.r.size() != 2)
    return "a throw that is not two dice 1 to 6";
  return {};
}

}  // namespace

// Stops at the first problem and returns its text. The players come first because the ids of the
// events are then tested against them.
std::string CheckDiceReplay(const core::GameHistoryDataDice& record, int cellCount, int avatarCount) {
  if (std::string why = cardmode::CheckReplayPlayers(record.players, avatarCount); !why.empty()) return why;
  if (record.turnDecide.size() != 2) return "it has " + std::to_string(record.turnDecide.size()) + " first-turn throws";
  for (const auto& diceThrow : record.turnDecide)
    if (!IsDicePair(diceThrow.r) || diceThrow.r.size() != 2) return "a first-turn throw is not two dice 1 to 6";
  // Events count from 0 in the message: an unreadable move in the third event gives "event 2 is an
  // unreadable move".
  for (std::size_t i = 0; i < record.turns.size(); ++i) {
    const auto& event = record.turns[i];
    if (!cardmode::IsReplayPlayer(event.id, record.players))
      return "event " + std::to_string(i) + " names player " + std::to_string(event.id);
    if (std::string why = CheckEvent(event, cellCount); !why.empty()) return "event " + std::to_string(i) + " is " + why;
  }
  return cardmode::CheckReplaySequencesAndEmotes(record.sequences, record.emotes, record.players, cellCount);
}

// Both fields must match, so a card replay or a live dice match gives false. If either changes
// during playback, the waiting routine ends at its next frame.
bool DiceGameManager::Replaying() const {
  const auto* match = GameManager::instance;
  return match && match->currentOpponentType == OpponentType::Replay && match->gameType == GameType::Dice;
}

// Parses and checks the whole record before it changes match or screen state, so a refused record
// costs only a log line and a toast. True means that playback was set up; the events then run in a
// coroutine. A record without events also gives true and leaves the roll-off on show.
bool DiceGameManager::StartReplay(const std::string& json) {
  GameManager* match = GameManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  core::GameHistoryDataDice record;
  std::string why;
  if (!match || !diceBoard) {
    why = "no match state or board";
  } else if (!core::RecordFromText(json, record, "dice replay")) {
    why = "it is not a dice match record";
  } else {
    // The limits are the sizes of the same containers that are indexed during playback.
    why = CheckDiceReplay(record, static_cast<int>(diceBoard->allCards.size()),
                          data ? static_cast<int>(data->allProfileSprites.size()) : 0);
  }
  if (!why.empty()) {
    util::LogWarning("DiceGameManager: refused a replay: ", why);
    if (auto* toast = core::NotificationHandler::Instance)
      toast->ShowToast(std::string(cardmode::kUnplayableReplayToast));
    return false;
  }
  // Nothing of a match before it: its roll-off, pending highlight, bonus roll.
  ResetMatchValues();
  // A routine left from an earlier replay would go on advancing replyTurnIndex, now against the
  // new record.
  StopCoroutine(replayRoutine);
  auto* screens = lobby::UiManager::instance;

  // 1.
  match->mySequences = {};
  match->opponentSequences = {};
  match->lastPutPuck = nullptr;
  if (gameplayReplayPauseImg) gameplayReplayPauseImg->sprite = replayPauseSp;
  SetActive(gameContainerObject, false);
  SetActive(replayContainerObject, true);
  SetActive(rollButton, false);
  if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board)
    cards->board->gameObject()->SetActive(false);
  if (screens) {
    SetActive(screens->gameplayCardScreen, false);
    SetActive(screens->gameplayDiceScreen, true);
  }
  // No player has index -1, so the first event counts as a new turn whoever acts.
  replayLastTurnPlayer = -1;

  // 2.
  cardmode::ShowReplaySpeed(replyDots, replyDotColor, replaySpeedText.get(), match->replaySpeed);
  // The scale applies to the whole scene, and QuitReplay sets it back to 1.
  scene().time().timeScale = static_cast<float>(match->replaySpeed);

  // 3.
  currentGameHistoryData = std::move(record);
  // Bound to the member, because record has just been moved from.
  const auto& players = currentGameHistoryData.players;
  const std::string myId = LocalId();
  const auto mine = std::find_if(players.begin(), players.end(), [&myId](const auto& p) { return p.id == myId; });
  // Stays -1 when the local player is not in the record; the replay then runs with the first
  // player shown as the opponent.
  const int localIndex = mine == players.end() ? -1 : static_cast<int>(mine - players.begin());

  // 4.
  diceBoard->gameObject()->SetActive(true);
  diceBoard->ResetBoard();
  if (screens) SetActive(screens->homeScreen, false);
  if (auto* emotes = core::EmotManager::instance) emotes->ClearEmotes();
  if (auto* fit = core::CameraGridFit::Instance) fit->FitCamera(GameType::Dice);
  StopCoroutine(layoutRoutine_);
  layoutRoutine_ = StartCoroutine(RestoreDiceLayout());
  // The opponent type and game type make Replaying() true, and without them PlayNextReplayTurn
  // returns at once. PLAYING lets the wait loop count time.
  match->currentOpponentType = OpponentType::Replay;
  match->Status = GameStatus::PLAYING;
  match->gameType = GameType::Dice;
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;
  if (auto* socket = online::WebSocketHandler::instance) socket->CloseAndStopWatchdog();

  // 5.
  match->isMyTurn = localIndex == 0;
  const core::HistoryPlayer& shown = players[match->isMyTurn ? 1 : 0];
  if (data) {
    data->opponentName = shown.name;
    data->opponentLevel = shown.level;
    // A negative profile takes the computer's sprite; any other value is an index into the sprite
    // list.
    data->opponentSprite = shown.profile < 0 ? data->opponentComputerSprite
                                             : data->allProfileSprites[static_cast<std::size_t>(shown.profile)];
  }
  if (screens) {
    SetActive(screens->opponentInfoBtnDiceObj, false);
    screens->ShowOpponentInfo();
  }
  ShowAddFriendButton(false);
  ShowConnectionBanner(true, false, false);
  ShowConnectionBanner(false, false, false);
  SetComponentEnabled(playerTimerImage, false);
  SetComponentEnabled(opponentTimerImage, false);
  SetObjectActive(playerShineImage, false);
  SetObjectActive(opponentShineImage, false);

  // 6. The roll-off on all four dice, the beginner's throw first in the record.
  replyTurnIndex = 0;
  const auto& decide = currentGameHistoryData.turnDecide;
  // If the local player went second, the own dice come from decide[1] and the opponent's from
  // decide[0].
  playerShownDice = decide[match->isMyTurn ? 0 : 1].r;
  opponentShownDice = decide[match->isMyTurn ? 1 : 0].r;
  ShowDice(dicePlayer1.get(), dicePlayer2.get(), playerShownDice);
  ShowDice(diceOpponent1.get(), diceOpponent2.get(), opponentShownDice);

  // 7.
  util::LogInfo("dice replay of ", currentGameHistoryData.turns.size(), " events");
  PlayNextReplayTurn();
  return true;
}

// Takes the event at replyTurnIndex, sets whose turn it is and starts the routine, which calls
// back here when the event is done. Past the last event it just returns, and the final board stays
// on show.
void DiceGameManager::PlayNextReplayTurn() {
  GameManager* match = GameManager::instance;
  if (!match || !Replaying()) return;
  const auto& record = currentGameHistoryData;
  if (replyTurnIndex < 0 || static_cast<std::size_t>(replyTurnIndex) >= record.turns.size()) return;
  const core::TurnHistoryDataDice& event = record.turns[static_cast<std::size_t>(replyTurnIndex)];
  // The event's id is an index into players, not an account id, so the comparison goes through the
  // player's own id.
  match->isMyTurn = record.players[static_cast<std::size_t>(event.id)].id == LocalId();
  int emoteRecord = -1;
  // The first emote record of this turn is used, and -1 tells the routine that there is none. An
  // index is passed on because the routine removes items from the stored record as it plays them.
  for (std::size_t i = 0; i < record.emotes.size(); ++i) {
    if (IsReplayTurnEmote(record.emotes[i])) {
      emoteRecord = static_cast<int>(i);
      break;
    }
  }
  ReplayTurn(event, emoteRecord);
}

void DiceGameManager::ReplayTurn(const core::TurnHistoryDataDice& event, int emoteRecord) {
  // Playback is held in this one handle, so StartReplay and QuitReplay can stop it by stopping
  // replayRoutine.
  StopCoroutine(replayRoutine);
  replayRoutine = StartCoroutine(ReplayTurnRoutine(event, emoteRecord));
}

bool DiceGameManager::IsReplayTurnEmote(const core::HistoryEmoteData& record) const {
  return record.turnIndex == replyTurnIndex;
}

bool DiceGameManager::IsReplayTurnSequence(const core::SequenceIndexes& record) const {
  return record.turnIndex == replyTurnIndex;
}

// The event is taken by value: a coroutine outlives the call that starts it, and a reference would
// point into a record that a new StartReplay replaces.
engine::Routine DiceGameManager::ReplayTurnRoutine(core::TurnHistoryDataDice event, int emoteRecord) {
  GameManager* match = GameManager::instance;
  const bool isMove = event.IsMove();
  core::HistoryDataDiceMove move;
  core::HistoryDataDiceThrow diceThrow;
  // The record was checked when the replay started.
  if (isMove)
    event.ReadMove(move);
  else
    event.ReadThrow(diceThrow);

  // 1. A new turn: the other side acts, or the same side rolls again after a 2 or 12.
  if (event.id != replayLastTurnPlayer || !isMove) {
    match->dummyTime = GameManager::kMainTurnSeconds;
    match->bufferTime = GameManager::kExtraTurnSeconds;
    RefreshTurnIndicators();
    // The roll button belongs to a match, not to a replay.
    SetActive(rollButton, false);
    UpdateTurnTimer(GameManager::kMainTurnSeconds, true);
  }
  const double target = isMove ? move.t : diceThrow.t;
  replayLastTurnPlayer = event.id;

  // 2. Scaled time, so the speed applies; a pause adds none.
  double elapsed = 0;
  while (elapsed < target) {
    co_await engine::EndOfFrame();
    // The replay may have ended during the wait. This test also proves that GameManager::instance
    // is not null before the next line uses it.
    if (!Replaying()) co_return;
    if (GameManager::instance->Status != GameStatus::PLAYING) continue;
    elapsed += scene().time().deltaTime;
    if (emoteRecord < 0) continue;
    auto& items = currentGameHistoryData.emotes[static_cast<std::size_t>(emoteRecord)].items;
    // At most one item plays per frame, and a front item that is not yet due holds back those
    // behind it, so the items need to be in time order.
    if (items.empty() || items.front().t >= elapsed) continue;
    // Copied before the erase, after which a reference to the front would name the next item or
    // nothing.
    const core::HistoryEmoteItem item = items.front();
    items.erase(items.begin());
    const bool local = currentGameHistoryData.players[static_cast<std::size_t>(item.id)].id == LocalId();
    if (auto* emotes = core::EmotManager::instance) emotes->ReplayEmote(item.es, local);
  }
  const bool mine = match->isMyTurn;

  if (!isMove) {
    // 3.
    if (mine) {
      HideDice(diceOpponent1.get(), diceOpponent2.get());
      ShowDice(dicePlayer1.get(), dicePlayer2.get(), diceThrow.r);
      playerShownDice = diceThrow.r;
    } else {
      HideDice(dicePlayer1.get(), dicePlayer2.get());
      ShowDice(diceOpponent1.get(), diceOpponent2.get(), diceThrow.r);
      opponentShownDice = diceThrow.r;
    }
  } else {
    // 4.
    RestLastChip();
    core::DiceMove cell;
    core::ParseDiceMove(move.bci, cell);
    core::BordCard* target = diceBoard ? diceBoard->allCards[static_cast<std::size_t>(cell.cell)].get() : nullptr;
    // Owner code 1 is the local player and 2 the opponent, as in the sequence marking below.
    if (target) core::PlaceOrRemovePuck(*target, mine ? 1 : 2, cell.removal);
    const auto& sequences = currentGameHistoryData.sequences;
    // Matched through replyTurnIndex, so the search has to come before the index moves on at the
    // end.
    const auto sequence = std::find_if(sequences.begin(), sequences.end(),
                                       [this](const auto& s) { return IsReplayTurnSequence(s); });
    if (!cell.removal && sequence != sequences.end() && diceBoard) {
      (mine ? match->mySequences : match->opponentSequences).push_back(*sequence);
      for (const int n : sequence->indexes) {
        core::BordCard* member = diceBoard->allCards[static_cast<std::size_t>(n)].get();
        // Free corners have CardIndex 0 and are skipped: they keep their colour and owner and
        // belong to neither side.
        if (!member || member->CardIndex <= 0) continue;
        if (auto* sprite = member->GetSpriteRenderer())
          sprite->color = mine ? engine::Color::Green() : engine::Color::Red();
        member->SetOwner(mine ? 1 : 2);
        member->isUsedInSequance = true;
      }
    }
  }

  // 5.
  ++replyTurnIndex;
  PlayNextReplayTurn();
}

// Pausing changes only Status and the button's picture. The wait loop adds no time until Status is
// PLAYING again, so the event resumes with the time it had left.
void DiceGameManager::GamePlayReplayPauseClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool pause = match->Status == GameStatus::PLAYING;
  match->Status = pause ? GameStatus::PAUSE : GameStatus::PLAYING;
  if (gameplayReplayPauseImg) gameplayReplayPauseImg->sprite = pause ? replayResumeSp : replayPauseSp;
}

// The new speed also applies to the event now waiting, since its loop adds scaled frame time. It
// is kept in the match state, and the next StartReplay begins with it.
void DiceGameManager::GamePlayReplaySpeedButtonClick() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  match->replaySpeed = cardmode::NextReplaySpeed(match->replaySpeed);
  cardmode::ShowReplaySpeed(replyDots, replyDotColor, replaySpeedText.get(), match->replaySpeed);
  scene().time().timeScale = static_cast<float>(match->replaySpeed);
}

void DiceGameManager::QuitReplay() {
  HideDiceTable();
  StopCoroutine(replayRoutine);
  // The scale is shared by the scene, so a replay speed left here would carry over to whatever
  // runs next.
  scene().time().timeScale = 1;
  SetActive(replayContainerObject, false);
  SetActive(gameContainerObject, true);
}

}  // namespace dicemode
