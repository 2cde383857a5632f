// The card replay viewer: a recorded card match played back move by move on
// the card match screen, each move after the time its mover took, with the
// turn's emotes, the sequences and the card of every move.
#include "cardmode/card_replay.h"

#include <algorithm>
#include <string>

#include "cardmode/board_socket_data.h"
#include "cardmode/card_game_manager.h"
#include "cardmode/chip_pulse.h"
#include "core/board/cell_tap.h"
#include "core/camera_grid_fit.h"
#include "core/cards/card_face_view.h"
#include "core/emot_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace cardmode {

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

constexpr int kMaxReplaySpeed = 8;

std::string LocalId() {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

// Lets callers pass scene references that may be unset: a null object is skipped.
void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

}  // namespace

// ------------------------------------------------------------ shared pieces

int NextReplaySpeed(int speed) {
  // 4 gives 8, while 8 doubles to 16, passes the cap and wraps to 1. Zero and negative speeds
  // double to less than 2 and also give 1.
  const int next = speed * 2;
  return next > kMaxReplaySpeed || next < 2 ? 1 : next;
}

int LitReplayDots(int speed) {
  int lit = 1;
  // Counts the doublings needed to reach the speed: for 4, s runs through 1 and 2 and lit ends at
  // 3. The cap of 4 also ends the loop for larger speeds, so s cannot overflow.
  for (int s = 1; s < speed && lit < 4; s *= 2) ++lit;
  return lit;
}

void ShowReplaySpeed(const std::vector<engine::Ref<ui::Image>>& dots, const std::vector<engine::Color>& colors,
                     ui::Text* text, int speed) {
  const int lit = LitReplayDots(speed);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    // A missing dot still takes up its position, so the dots after it light as if it were there.
    if (!dots[i]) continue;
    const std::size_t pick = static_cast<int>(i) < lit ? 1 : 0;
    // With fewer than two colours, a dot whose colour is missing keeps the one it has.
    if (pick < colors.size()) dots[i]->color = colors[pick];
  }
  if (text) text->text = std::to_string(speed) + std::string(kReplaySpeedSuffix);
}

bool IsReplayPlayer(int index, const std::vector<core::HistoryPlayer>& players) {
  return index >= 0 && static_cast<std::size_t>(index) < players.size();
}

std::string CheckReplayPlayers(const std::vector<core::HistoryPlayer>& players, int avatarCount) {
  // StartReplay picks the opponent as players[0] or players[1] without a bounds check, so exactly
  // two must be present.
  if (players.size() != 2) return "it has " + std::to_string(players.size()) + " players, not 2";
  // Only the upper bound is tested, because StartReplay gives a negative profile the computer's
  // sprite and never uses it as an index. An avatarCount of 0 refuses every other profile.
  for (const auto& player : players)
    if (player.profile >= avatarCount) return "avatar index " + std::to_string(player.profile) + " is out of range";
  return {};
}

std::string CheckReplaySequencesAndEmotes(const std::vector<core::SequenceIndexes>& sequences,
                                          const std::vector<core::HistoryEmoteData>& emotes,
                                          const std::vector<core::HistoryPlayer>& players, int cellCount) {
  for (const auto& sequence : sequences)
    for (const int n : sequence.indexes)
      if (n < 0 || n >= cellCount) return "a sequence names cell " + std::to_string(n);
  for (const auto& record : emotes)
    for (const auto& item : record.items)
      if (!IsReplayPlayer(item.id, players)) return "an emote names player " + std::to_string(item.id);
  return {};
}

// Returns the first problem found. The playback code indexes players by turn.id and item.id, and
// allCards by cell number, without testing them again, so every index it uses has to be covered
// here. A record with no turns passes.
std::string CheckCardReplay(const core::GameHistoryDataCard& record, int cellCount, int avatarCount) {
  if (std::string why = CheckReplayPlayers(record.players, avatarCount); !why.empty()) return why;
  for (std::size_t i = 0; i < record.turns.size(); ++i) {
    const auto& turn = record.turns[i];
    if (!IsReplayPlayer(turn.id, record.players))
      return "turn " + std::to_string(i) + " names player " + std::to_string(turn.id);
    // Declared inside the loop, so no turn sees values parsed for the one before it.
    core::CardMove move;
    if (!core::ParseCardMove(turn.bci, move)) return "turn " + std::to_string(i) + " has the cell text \"" + turn.bci + "\"";
    if (move.cell < 0 || move.cell >= cellCount)
      return "turn " + std::to_string(i) + " names cell " + std::to_string(move.cell);
  }
  return CheckReplaySequencesAndEmotes(record.sequences, record.emotes, record.players, cellCount);
}

// ------------------------------------------------------------ the viewer

bool CardGameManager::CallMethod(std::string_view name, bool dryRun) {
  // The replay controls serve both viewers; each answers for its own mode only.
  const auto* match = GameManager::instance;
  // Decides only whether the click is acted on. A known name returns true even on a dry run or in
  // the other mode, so the result tells whether the method exists, not whether it ran.
  const bool ours = match && match->gameType == core::GameType::Cards;
  if (name == "GamePlayReplayPauseClick") {
    if (!dryRun && ours) GamePlayReplayPauseClick();
    return true;
  }
  if (name == "GamePlayReplaySpeedButtonClick") {
    if (!dryRun && ours) GamePlayReplaySpeedButtonClick();
    return true;
  }
  return false;
}

// ReplayTurnRoutine asks this after every frame it waits, so changing the opponent type or the
// game type is enough to make a waiting turn end itself.
bool CardGameManager::Replaying() const {
  const auto* match = GameManager::instance;
  return match && match->currentOpponentType == OpponentType::Replay && match->gameType == core::GameType::Cards;
}

// Checks everything before it changes anything: on a refusal the toast is shown, false is
// returned, and the match, board and running coroutines stay as they were.
bool CardGameManager::StartReplay(const std::string& json) {
  GameManager* match = GameManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  core::GameHistoryDataCard record;
  std::string why;
  if (!match || !board) {
    why = "no match state or board";
  } else if (!core::RecordFromText(json, record, "card replay")) {
    why = "it is not a card match record";
  } else {
    // The board is known to exist here, as the first branch caught a null one. Without player data
    // the avatar count is 0, so only records whose players all have negative profiles pass, and
    // those need no entry of allProfileSprites.
    why = CheckCardReplay(record, static_cast<int>(board->allCards.size()),
                          data ? static_cast<int>(data->allProfileSprites.size()) : 0);
  }
  if (!why.empty()) {
    util::LogWarning("CardGameManager: refused a replay: ", why);
    if (auto* toast = core::NotificationHandler::Instance) toast->ShowToast(std::string(kUnplayableReplayToast));
    return false;
  }
  // Must come before the board and the record are replaced, or a turn still waiting from an
  // earlier replay could play its move into the new one.
  StopCoroutine(replayRoutine_);
  StopCoroutine(countdownRoutine_);
  auto* screens = lobby::UiManager::instance;

  // 1. Controls at speed replaySpeed, nothing made yet.
  match->mySequences = {};
  match->opponentSequences = {};
  if (gameplayReplayPauseImg) gameplayReplayPauseImg->sprite = replayPauseSp;
  SetActive(gameContainerObject, false);
  SetActive(replayContainerObject, true);
  ShowReplaySpeed(replyDots, replyDotColor, replaySpeedText.get(), match->replaySpeed);
  if (playerSequenceText) playerSequenceText->text = "0";
  if (opponentSequenceText) opponentSequenceText->text = "0";

  // 2.
  currentGameHistoryData = std::move(record);
  const auto& players = currentGameHistoryData->players;
  const std::string myId = LocalId();
  const auto mine = std::find_if(players.begin(), players.end(), [&myId](const auto& p) { return p.id == myId; });
  // Stays -1 when the local player is not in the record, as when watching a match between two
  // others.
  const int localIndex = mine == players.end() ? -1 : static_cast<int>(mine - players.begin());

  // 3. An empty board on the card screen; no hand, nothing of another match.
  board->gameObject()->SetActive(true);
  board->ResetBoard();
  // SettleNewestChip returns early on null, so the first move of the replay does not touch a chip
  // left from another match.
  match->lastPutPuck = nullptr;
  if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceTable();
  if (auto* emotes = core::EmotManager::instance) emotes->ClearEmotes();
  if (screens) {
    SetActive(screens->homeScreen, false);
    SetActive(screens->gameplayDiceScreen, false);
    SetActive(screens->gameplayCardScreen, true);
  }
  if (auto* fit = core::CameraGridFit::Instance) fit->FitCamera(core::GameType::Cards);
  for (const auto& card : playerHandCards)
    if (card) scene().Destroy(card->gameObject());
  playerHandCards = {};

  // 4.
  match->currentOpponentType = OpponentType::Replay;
  match->Status = GameStatus::PLAYING;
  match->gameType = core::GameType::Cards;
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;
  // This is how the speed reaches the turns: the routine adds up deltaTime and has no speed factor
  // of its own.
  scene().time().timeScale = static_cast<float>(match->replaySpeed);
  if (auto* socket = online::WebSocketHandler::instance) socket->CloseAndStopWatchdog();

  // 5. The other player is shown as the opponent.
  match->isMyTurn = localIndex == 0;
  const core::HistoryPlayer& shown = players[match->isMyTurn ? 1 : 0];
  if (data) {
    data->opponentName = shown.name;
    data->opponentLevel = shown.level;
    // The index was checked against the size of this list by CheckCardReplay, and the negative
    // case is split off before the cast.
    data->opponentSprite = shown.profile < 0 ? data->opponentComputerSprite
                                             : data->allProfileSprites[static_cast<std::size_t>(shown.profile)];
  }
  if (screens) {
    SetActive(screens->opponentInfoBtnCardObj, false);
    screens->ShowOpponentInfo();
  }
  ShowAddFriendButton(false);
  ShowConnectionBanner(true, false, false);
  ShowConnectionBanner(false, false, false);

  // 6.
  util::LogInfo("card replay of ", currentGameHistoryData->turns.size(), " turns");
  replyTurnIndex = 0;
  PlayNextReplayTurn();
  return true;
}

// Prepares the turn at replyTurnIndex and starts its routine, which calls back here once its move
// is made. Past the last turn it returns without starting another, so playback ends with the final
// move on the board.
void CardGameManager::PlayNextReplayTurn() {
  GameManager* match = GameManager::instance;
  if (!match || !currentGameHistoryData || !Replaying()) return;
  const auto& record = *currentGameHistoryData;
  if (replyTurnIndex < 0 || static_cast<std::size_t>(replyTurnIndex) >= record.turns.size()) return;
  const core::TurnHistoryDataCard& turn = record.turns[static_cast<std::size_t>(replyTurnIndex)];
  // turn.id is a position in players, not a player's id, so it is looked up before the comparison.
  // If the local player is not in the record, every turn counts as the opponent's.
  match->isMyTurn = record.players[static_cast<std::size_t>(turn.id)].id == LocalId();
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;
  RefreshTurnIndicators();
  UpdateTurnTimer(GameManager::kMainTurnSeconds, true);
  // -1 tells the routine that the turn has no emotes. An index is passed because the routine
  // removes items from the stored record as it plays them.
  int emoteRecord = -1;
  for (std::size_t i = 0; i < record.emotes.size(); ++i) {
    if (IsReplayTurnEmote(record.emotes[i])) {
      emoteRecord = static_cast<int>(i);
      break;
    }
  }
  ReplayTurn(turn, emoteRecord);
}

void CardGameManager::ReplayTurn(const core::TurnHistoryDataCard& turn, int emoteRecord) {
  // Keeps a single turn running, so two routines cannot both advance replyTurnIndex.
  StopCoroutine(replayRoutine_);
  replayRoutine_ = StartCoroutine(ReplayTurnRoutine(turn, emoteRecord));
}

bool CardGameManager::IsReplayTurnEmote(const core::HistoryEmoteData& record) const {
  return record.turnIndex == replyTurnIndex;
}

bool CardGameManager::IsReplayTurnSequence(const core::SequenceIndexes& record) const {
  return record.turnIndex == replyTurnIndex;
}

// The turn is taken by value: the coroutine outlives the call that starts it, and its own copy
// lasts across the waits.
engine::Routine CardGameManager::ReplayTurnRoutine(core::TurnHistoryDataCard turn, int emoteRecord) {
  // 1, 2. Time is added on every second frame only, so a turn plays back in
  // twice its recorded time at speed 1.
  double elapsed = 0;
  // A turn whose t is 0 or less skips the loop, so it makes its move without waiting and shows no
  // emotes.
  while (elapsed < turn.t) {
    co_await engine::EndOfFrame();
    // The replay may have ended during the wait, so this is tested after each one, before the
    // match or the record is used.
    if (!Replaying()) co_return;
    // While paused the loop keeps waiting frame by frame but adds nothing to elapsed, so the turn
    // resumes where it stopped.
    if (GameManager::instance->Status != GameStatus::PLAYING) continue;
    co_await engine::EndOfFrame();
    if (!Replaying()) co_return;
    elapsed += scene().time().deltaTime;
    if (emoteRecord < 0) continue;
    auto& items = currentGameHistoryData->emotes[static_cast<std::size_t>(emoteRecord)].items;
    // Only the front item is looked at, so items play in stored order, at most one per counted
    // frame. An item with t 1.5 waits until elapsed is above 1.5, and items not reached before the
    // turn ends are not shown.
    if (items.empty() || items.front().t >= elapsed) continue;
    // Copied first, because the erase below would leave a reference to the front item pointing at
    // something else.
    const core::HistoryEmoteItem item = items.front();
    items.erase(items.begin());
    const bool local = currentGameHistoryData->players[static_cast<std::size_t>(item.id)].id == LocalId();
    if (auto* emotes = core::EmotManager::instance) emotes->ReplayEmote(item.es, local);
  }
  GameManager* match = GameManager::instance;

  // 3.
  SettleNewestChip(*match);

  // 4. The record was checked when the replay started.
  core::CardMove move;
  core::ParseCardMove(turn.bci, move);
  core::BordCard* cell = board ? board->allCards[static_cast<std::size_t>(move.cell)].get() : nullptr;
  // Owner numbers follow from this: 1 is the local player and 2 the opponent, both for the chip
  // and for sequence cells.
  const bool mine = match->isMyTurn;
  if (cell) core::PlaceOrRemovePuck(*cell, mine ? 1 : 2, move.removal);

  // 5.
  const auto& sequences = currentGameHistoryData->sequences;
  const auto sequence = std::find_if(sequences.begin(), sequences.end(),
                                     [this](const auto& s) { return IsReplayTurnSequence(s); });
  // The record says which turn completed a sequence; nothing is worked out from the chips on the
  // board.
  if (sequence != sequences.end() && board) {
    (mine ? match->mySequences : match->opponentSequences).push_back(*sequence);
    for (const int n : sequence->indexes) {
      core::BordCard* member = board->allCards[static_cast<std::size_t>(n)].get();
      // Cells with CardIndex 0 get no colour or owner, but the sequence still counts in the totals
      // below.
      if (!member || member->CardIndex == 0) continue;
      if (auto* sprite = member->GetSpriteRenderer()) sprite->color = mine ? engine::Color::Green() : engine::Color::Red();
      member->SetOwner(mine ? 1 : 2);
      member->isUsedInSequance = true;
    }
  }
  if (playerSequenceText) playerSequenceText->text = std::to_string(match->mySequences.size());
  if (opponentSequenceText) opponentSequenceText->text = std::to_string(match->opponentSequences.size());

  // 6. The card of the move on the mover's display.
  int shownCard = cell ? cell->CardIndex : 0;
  if (move.removal && !singleEyeCardIndexes.empty())
    shownCard = singleEyeCardIndexes[0];
  else if (!move.removal && move.joker && !doubleEyeCardIndex.empty())
    shownCard = doubleEyeCardIndex[0];
  if (mine) {
    if (auto* screens = lobby::UiManager::instance; screens && screens->_playerCardDataScript)
      screens->_playerCardDataScript->ShowCard(shownCard);
  } else if (auto* face = core::CardFaceView::Instance) {
    face->ShowCard(shownCard);
  }

  // 7.
  ++replyTurnIndex;
  PlayNextReplayTurn();
}

void CardGameManager::GamePlayReplayPauseClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  GameManager* match = GameManager::instance;
  if (!match) return;
  // Any status other than PLAYING turns into PLAYING. The routine is not stopped: it reads Status
  // each frame and holds its time.
  const bool pause = match->Status == GameStatus::PLAYING;
  match->Status = pause ? GameStatus::PAUSE : GameStatus::PLAYING;
  // The button shows what the next click will do, so it carries the resume sprite while paused.
  if (gameplayReplayPauseImg) gameplayReplayPauseImg->sprite = pause ? replayResumeSp : replayPauseSp;
}

void CardGameManager::GamePlayReplaySpeedButtonClick() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  // Kept on the match, where StartReplay reads it, so a later replay begins at the speed chosen
  // here. The turn in progress keeps its elapsed time and goes on at the new scale.
  match->replaySpeed = NextReplaySpeed(match->replaySpeed);
  ShowReplaySpeed(replyDots, replyDotColor, replaySpeedText.get(), match->replaySpeed);
  scene().time().timeScale = static_cast<float>(match->replaySpeed);
}

void CardGameManager::QuitReplay() {
  StopCoroutine(replayRoutine_);
  // The scale belongs to the whole scene, so without this whatever follows the replay would still
  // run at its speed.
  scene().time().timeScale = 1;
  SetActive(replayContainerObject, false);
  SetActive(gameContainerObject, true);
}

}  // namespace cardmode
