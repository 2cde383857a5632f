// The card-match controller's online side: the connection banners, the
// add-friend button, relayed turns and the rebuild of a running match after
// a lost connection.
#include <algorithm>
#include <string>
#include <vector>

#include "cardmode/board_socket_data.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "cardmode/chip_pulse.h"
#include "core/board/cell_tap.h"
#include "core/bording_handler.h"
#include "core/camera_grid_fit.h"
#include "core/cards/card_face_view.h"
#include "core/cards/card_value_table.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/match/match_surroundings.h"
#include "core/match/reconnect_rebuild.h"
#include "core/match/turn_display.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/wire_texts.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace cardmode {

namespace {

using core::BordCard;
using core::GameManager;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

// The opponent's card display after a removal and after a two-eyed jack.
constexpr int kRemovalFace = 24;
constexpr int kJackPlacementFace = 11;
constexpr double kEffectSeconds = 2;
// Decides whether a rebuilt board is already won or lost; during play the board scan runs the end
// check itself.
constexpr std::size_t kSequencesToWin = 2;

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Without a screens object this reads as not paused, so effects are still shown.
bool PauseOpen() {
  const auto* screens = core::MatchScreens::instance;
  return screens && screens->IsPauseOpen();
}

void SpawnEffect(engine::Scene& scene, const engine::Ref<engine::GameObject>& effect, engine::Vec3 at) {
  if (!effect) return;
  // The copy is scheduled for destruction as soon as it is made, so callers keep no reference to
  // it and have nothing to clean up.
  if (engine::GameObject* fx = scene.Instantiate(effect.get(), nullptr, at)) scene.Destroy(fx, kEffectSeconds);
}

// The clip is passed as a pointer to a member, so its name is read from the sound manager after
// the null test and callers need no test of their own.
void PlayEffect(const std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

// Empty when there is no player data. The turn comparisons test for that first, so an unknown id
// cannot match an empty turn field and hand this side the move.
std::string MyUserId() {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

// An online card match is set up and not yet decided.
bool OnlineCardMatchRunning(const GameManager& match) {
  return match.currentOpponentType == OpponentType::vsPlayer && match.gameType == GameType::Cards &&
         match.Status != GameStatus::WIN && match.Status != GameStatus::OVER;
}

// Takes the chip object off a cell, whichever side it was.
void DestroyChip(engine::Scene& scene, GameManager& match, BordCard& cell) {
  if (engine::GameObject* chip = cell.coin.get(); chip && !chip->IsDestroyed()) {
    // The match's newest-chip reference goes together with the chip it names; otherwise later
    // steps would settle or replace a chip that is already on its way out.
    if (match.lastPutPuck.get() == chip) match.lastPutPuck = nullptr;
    scene.Destroy(chip);
  }
  cell.coin = nullptr;
}

// Makes the chip a child of the cell and stores it in cell.coin. It sets no owner and does not
// remove an earlier chip, so callers do both first. With no template it returns null and leaves
// cell.coin as it was.
engine::GameObject* MakeChip(engine::Scene& scene, const GameManager& match, BordCard& cell, bool local) {
  const engine::Ref<engine::GameObject>& chipTemplate = local ? match.playerPuk : match.opponentPuk;
  if (!chipTemplate) {
    util::LogError("CardGameManager: no chip template; the chip is not shown");
    return nullptr;
  }
  engine::GameObject* chip = scene.Instantiate(chipTemplate.get(), cell.gameObject());
  chip->name = std::string(local ? core::kPlayerChipName : core::kOtherChipName);
  // Switched on explicitly, so a chip shows even when its template is kept inactive.
  chip->SetActive(true);
  chip->transform().localPosition = kChipLocalPosition;
  cell.coin = chip;
  return chip;
}

// An empty hand passes, since there is no number in it to refuse.
bool AllCardNumbers(const std::vector<int>& cards) {
  return std::all_of(cards.begin(), cards.end(), core::IsCardNumber);
}

// Why a reconnect record cannot rebuild the match; empty when it can.
std::string CheckReconnectRecord(const online::ReconnectData& data, std::size_t avatars, std::size_t cellCount,
                                 BoardSocketData& snapshot) {
  // Both sides are checked because either may turn out to be the opponent, whose profile later
  // indexes the avatar list. With 8 avatars, profile 7 passes and 8 is refused. With no avatars
  // loaded the upper bound is skipped, and the sprite lookup is skipped later too.
  for (const core::PlayerData* side : {&data.player, &data.opponent}) {
    if (!AllCardNumbers(side->cards)) return "a starting hand card is not a card number";
    if (side->profile < 0 || (avatars > 0 && static_cast<std::size_t>(side->profile) >= avatars))
      return "an avatar index is outside the avatars";
  }
  // No game data means that no move has been made yet, which is a valid record. The snapshot then
  // stays unfilled, so the caller must test gameData again before using it.
  if (data.gameData.empty()) return {};
  if (!online::ReadRecord(data.gameData, snapshot)) return "its snapshot does not read";
  // The same check that a relayed turn goes through; its text, when not empty, becomes the logged
  // reason.
  return CheckTurnSnapshot(snapshot, cellCount);
}

}  // namespace

// ------------------------------------------------------------ banners and the add-friend button

void CardGameManager::ShowConnectionBanner(bool isDisconnect, bool show, bool animate) {
  // The callback can run when the slide ends, by which time the controller may be gone, so it
  // holds a Ref that it can test instead of a bare this.
  engine::Ref<CardGameManager> self(this);
  // The banner to act on goes first and its counterpart second, so one call can deal with both and
  // the two need not overlap.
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

void CardGameManager::ScheduleReconnectBannerHide() {
  // An earlier timer is stopped first. If the opponent drops and returns twice in quick
  // succession, the first timer would otherwise hide the second banner too early.
  StopCoroutine(bannerHideRoutine);
  bannerHideRoutine = StartCoroutine(ReconnectBannerHideRoutine());
}

engine::Routine CardGameManager::ReconnectBannerHideRoutine() {
  co_await engine::Wait(kReconnectBannerSeconds);
  // The arguments pick the reconnect banner, hide it and animate the slide.
  ShowConnectionBanner(false, false, true);
}

void CardGameManager::HideDisconnectBanner() { core::HideBanner(opponentDisconnectRt.get()); }

void CardGameManager::HideReconnectBanner() { core::HideBanner(opponentReconnectRt.get()); }

void CardGameManager::ShowAddFriendButton(bool show) { core::ShowAddFriendButton(opponentAddFriendObj.get(), show); }

void CardGameManager::ShowFriendRequestSent() { core::ShowFriendRequestSent(opponentAddFriendObj.get()); }

// ------------------------------------------------------------ relayed turns

void CardGameManager::ApplyTurnMessage(const online::TurnReceiveData& message) {
  // Every check that can refuse the message comes before the first change, so a dropped turn
  // leaves board, hands, clocks and turn as they were.
  GameManager* match = GameManager::instance;
  if (!match || !board) return;
  if (!OnlineCardMatchRunning(*match)) {
    util::LogWarning("CardGameManager: a relayed turn arrived while no online card match runs; dropped");
    return;
  }
  BoardSocketData data;
  if (!online::ReadRecord(message.gameData, data)) {
    util::LogWarning("CardGameManager: a relayed turn whose snapshot does not read was dropped");
    return;
  }
  // Must stay ahead of the lookup below, which uses lastPutCard from the message as an index into
  // allCards.
  if (const std::string why = CheckTurnSnapshot(data, board->allCards.size()); !why.empty()) {
    util::LogWarning("CardGameManager: a relayed turn was dropped: ", why);
    return;
  }
  // The sign of lastPutCard tells the kind of move and its size tells the cell: 37 is a chip
  // placed on cell 37, -37 is a chip removed from cell 37.
  const std::size_t cellNumber = static_cast<std::size_t>(data.lastPutCard < 0 ? -data.lastPutCard : data.lastPutCard);
  BordCard* cell = board->allCards[cellNumber].get();
  const std::string myId = MyUserId();
  // message.turn names the side that moves next. Our own id there means the opponent has just
  // moved; another id means this is the echo of our move.
  const bool toMe = !myId.empty() && message.turn == myId;
  // Tested for the opponent's moves, which go on to dereference the cell; an echo does not touch
  // it, so it may pass.
  if (toMe && (!cell || (data.lastPutCard >= 0 && cell->CardIndex == 0))) {
    // Cell 0 is a free corner: no chip stands there, so no move names it.
    util::LogWarning("CardGameManager: a relayed turn was dropped: its cell cannot hold a chip");
    return;
  }

  // The echo of our own move changes no cell; the opponent's move is shown.
  if (toMe) ShowOpponentMove(*cell, data);

  deskCards = data.remainingDeckCards;
  // The snapshot names its hands by the sides of the match record, not by own and other, so
  // isThisPlayer picks the right one. An echo updates the pile and this hand as well.
  opponentHandCards = match->isThisPlayer ? data.opponentHandCards : data.playerHandCards;
  if (auto* emotes = core::EmotManager::instance) emotes->ResetEmoteHistory();
  match->isMyTurn = toMe;
  // Both clocks start full for whichever side is now to move, before the indicators are refreshed.
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;
  RefreshTurnIndicators();
}

void CardGameManager::ShowOpponentMove(BordCard& cell, const BoardSocketData& data) {
  GameManager* match = GameManager::instance;
  // Runs while lastPutPuck still names the previous chip; once the new chip takes that field, the
  // old one can no longer be reached through it.
  SettleNewestChip(*match);
  auto* face = core::CardFaceView::Instance;
  auto* haptics = core::HapticsManager::Instance;
  if (data.lastPutCard < 0) {
    cell.isJokerPlaced = false;
    cell.isUsed = false;
    cell.SetOwner(0);
    if (!PauseOpen()) SpawnEffect(scene(), match->removeParticle, cell.transform().position());
    if (face) face->ShowCard(kRemovalFace);
    DestroyChip(scene(), *match, cell);
    // A jack the local player had selected while waiting is dropped. TapBoardCell acts on
    // jokerStatus, so a leftover value would treat the next tap as a jack move.
    jokerStatus = core::JokerState::None;
    if (haptics) haptics->PlayFailure();
    PlayEffect(&core::SoundManager::clipDestroyAny);
  } else {
    // A two-eyed jack may land on any card's cell, so the cell cannot tell which card was played.
    // With isJokerUsed set, a chip on a cell with CardIndex 60 shows face 11; without it, 60 is
    // shown.
    if (face) face->ShowCard(data.isJokerUsed ? kJackPlacementFace : cell.CardIndex);
    // A chip already there (only a peer out of step sends that) gives way,
    // so no chip object is left behind under the new one.
    DestroyChip(scene(), *match, cell);
    cell.isUsed = true;
    cell.isJokerPlaced = data.isJokerUsed;
    // The opponent holds whichever of the codes 1 and 2 the local side does not. It is set before
    // the chip is made, so the scan below counts the move even when no chip object can be shown.
    cell.SetOwner(core::LocalOwnerCode(*match) == 1 ? 2 : 1);
    if (engine::GameObject* chip = MakeChip(scene(), *match, cell, false)) {
      GrowThenPulse(chip->transform());
      match->lastPutPuck = chip;
    }
    jokerStatus = core::JokerState::None;
    // The scan records the opponent's sequence and may end the match with OVER.
    board->ScanSequences();
    if (!PauseOpen()) {
      // Falls back to the cell's position when no template gave the cell a chip.
      const engine::Vec3 at = cell.coin ? cell.coin->transform().position() : cell.transform().position();
      SpawnEffect(scene(), match->putParticle, at);
      PlayEffect(&core::SoundManager::clipPutCard);
    }
    if (haptics) haptics->PlaySoftImpact();
  }
  board->ClearHighlights();
  // A move from the opponent proves that they are back, so a disconnect banner still on screen is
  // swapped for the reconnect banner, which then hides itself after a delay.
  if (opponentDisconnectRt && opponentDisconnectRt->gameObject()->activeSelf()) {
    ShowConnectionBanner(false, true, true);
    ScheduleReconnectBannerHide();
  }
}

// ------------------------------------------------------------ reconnect

void CardGameManager::RestoreAfterReconnect(const online::ReconnectData& data) {
  GameManager* match = GameManager::instance;
  auto* store = core::PlayerDataManager::Instance;
  if (!match || !board) {
    util::LogError("CardGameManager: a reconnect without a match state or a board");
    return;
  }
  BoardSocketData snapshot;
  const std::size_t avatars = store ? store->allProfileSprites.size() : 0;
  // Nothing has been changed up to here, so a refused record leaves the current match untouched.
  // The later steps index avatars and cells on the strength of this check.
  if (const std::string why = CheckReconnectRecord(data, avatars, board->allCards.size(), snapshot); !why.empty()) {
    util::LogWarning("CardGameManager: a reconnect record was dropped: ", why);
    return;
  }
  auto* screens = lobby::UiManager::instance;
  const std::string myId = MyUserId();
  // A countdown still on when the connection went has nothing left to open.
  StopCoroutine(countdownRoutine_);
  if (screens && screens->cardGameStartCounterText)
    if (engine::GameObject* holder = screens->cardGameStartCounterText->gameObject()->parent()) holder->SetActive(false);
  util::LogInfo("CardGameManager: match ", data.gameId, " resumed after a reconnect");

  // 1. The kind of match.
  match->gameType = GameType::Cards;
  // Both fields must be set for play to go on: OnlineCardMatchRunning drops each relayed turn
  // unless they name an online card match.
  match->currentOpponentType = OpponentType::vsPlayer;
  currentGameHistoryData = core::GameHistoryDataCard{};
  match->isPlayingWithFriend = data.matchType == core::kFriendMatchTypeText;

  // 2. The card match screen in front.
  if (screens) {
    SetActive(screens->homeScreen, false);
    SetActive(screens->headerObject, false);
    SetActive(screens->gameplayDiceScreen, false);
    SetActive(screens->gameplayCardScreen, true);
  }
  if (auto* dice = dicemode::DiceGameManager::instance; dice && dice->diceBoard)
    dice->diceBoard->gameObject()->SetActive(false);
  if (auto* fit = core::CameraGridFit::Instance) fit->FitCamera(GameType::Cards);
  if (auto* popup = core::CommenPopup::Instance) popup->HidePopup();
  SetActive(gameContainerObject, true);
  SetActive(replayContainerObject, false);

  // 3. No sequences yet; the table and its emblem (no experience again).
  match->mySequences = {};
  // Emptying both lists matters because RestoreBoard replaces a list only when the snapshot's is
  // not empty; sequences from before the break would otherwise survive.
  match->opponentSequences = {};
  if (store) {
    store->currentLobby = data.lobby;
    store->currentGameid = data.gameId;
  }
  if (lobbyImage) {
    // Hidden first and shown again only for a known lobby, so an emblem from an earlier table
    // cannot stay on screen.
    lobbyImage->gameObject()->SetActive(false);
    const auto* surroundings = core::MatchScreens::instance;
    if (surroundings && !surroundings->IsLobbyUnknown()) {
      lobbyImage->sprite = surroundings->GetCurrentLobby().lobbyCityIcon;
      lobbyImage->gameObject()->SetActive(true);
    }
  }

  // 4-7. Banners away, an empty board and hand.
  ShowConnectionBanner(true, false, false);
  // Both banners go at once without a slide; an opponent who is still offline gets the disconnect
  // banner back further down.
  ShowConnectionBanner(false, false, false);
  board->gameObject()->SetActive(true);
  board->ResetBoard();
  // The chips just destroyed must not be taken for the newest one or a cell's chip.
  match->lastPutPuck = nullptr;
  for (const auto& cell : board->allCards)
    if (cell) cell->coin = nullptr;
  if (auto* tutorial = core::BordingHandler::instance) tutorial->UpdateCardTutorialLayers(GameStatus::PLAYING);
  for (const auto& view : playerHandCards)
    if (view) scene().Destroy(view->gameObject());
  // Emptied after the views are destroyed, so DiscardPlayedCard cannot match one of them later.
  // The new hand comes from RestoreHand below.
  playerHandCards = {};

  // 8, 9. Sides and the opponent.
  match->isThisPlayer = data.player.userId == myId;
  // The record's two sides become own and other here. isThisPlayer has to be settled before
  // RestoreBoard, which uses it to choose sequences, hands and chip templates.
  const core::PlayerData& opponent = match->isThisPlayer ? data.opponent : data.player;
  const core::PlayerData& own = match->isThisPlayer ? data.player : data.opponent;
  if (store) {
    store->opponentData = opponent;
    store->opponentLevel = opponent.level;
    store->opponentName = opponent.name;
    // The index needs no test here, since CheckReconnectRecord has refused profiles outside the
    // avatars.
    if (avatars > 0) store->opponentSprite = store->allProfileSprites[static_cast<std::size_t>(opponent.profile)];
  }
  if (screens) screens->ShowOpponentInfo();
  match->CheckOpponentFriendStatus();
  if (opponent.status == online::kOfflineStatusText) ShowConnectionBanner(true, true, false);

  // 10.
  match->isMyTurn = !myId.empty() && data.turn == myId;
  // PlaceChip and RemoveChip set this flag after an online move of ours; with the turn back on our
  // side, that move is over.
  if (match->isMyTurn) match->isWePlacedCard = false;

  auto* row = BottomCard::instance;
  if (data.gameData.empty()) {
    // 11. Before the first move: the pile is every card in no starting hand.
    deskCards.clear();
    const auto inHand = [&data](int n) {
      const auto holds = [n](const std::vector<int>& cards) { return std::find(cards.begin(), cards.end(), n) != cards.end(); };
      return holds(data.player.cards) || holds(data.opponent.cards);
    };
    // The pile is built in ascending order. If 3 and 7 are the only ones of the first eight
    // numbers dealt, it begins 1, 2, 4, 5, 6, 8.
    for (int n = 1; n <= core::kCardNumberCount; ++n)
      if (!inHand(n)) deskCards.push_back(n);
    if (row) row->RestoreHand(own.cards);
    opponentHandCards = opponent.cards;
  } else {
    // Needs isThisPlayer and isMyTurn already set and the board already reset, as it adds chips
    // without removing earlier ones.
    RestoreBoard(snapshot);
    if (row) row->RestoreHand(match->isThisPlayer ? snapshot.playerHandCards : snapshot.opponentHandCards);
  }

  // Written after RestoreBoard, whose last step may still add a sequence that the snapshot's lists
  // did not hold.
  if (playerSequenceText) playerSequenceText->text = std::to_string(match->mySequences.size());
  if (opponentSequenceText) opponentSequenceText->text = std::to_string(match->opponentSequences.size());

  // 13, 14.
  RefreshTurnIndicators();
  const core::TurnClocks clocks = core::SplitRemainingTurnTime(data.remainingTimeMS);
  match->dummyTime = clocks.dummyTime;
  match->bufferTime = clocks.bufferTime;
  // The timer shows the main clock while mainPhase holds and the extra clock after it, so the
  // player resumes in the phase the remaining time falls into.
  UpdateTurnTimer(clocks.mainPhase ? clocks.dummyTime : clocks.bufferTime, clocks.mainPhase);

  // 15. A board that already holds the winning sequences stays decided; the
  // winner tells the server again, since it still runs the match.
  if (match->mySequences.size() >= kSequencesToWin) {
    match->EndMatch(GameStatus::WIN);
    if (auto* socket = online::WebSocketHandler::instance) socket->SendGameOver(myId);
  } else if (match->opponentSequences.size() >= kSequencesToWin) {
    match->EndMatch(GameStatus::OVER);
  } else {
    // Set only for an undecided board. A WIN or OVER left from before would make
    // OnlineCardMatchRunning refuse the relayed turns that follow.
    match->Status = GameStatus::PLAYING;
  }
}

void CardGameManager::RestoreBoard(const BoardSocketData& snapshot) {
  // The match and the board are used without null tests and the snapshot's numbers serve as
  // indexes, so the caller must have checked all three, as RestoreAfterReconnect does.
  GameManager* match = GameManager::instance;
  const int local = core::LocalOwnerCode(*match);

  // 1. Chips at rest.
  for (std::size_t i = 0; i < snapshot.boardPucks.size(); ++i) {
    BordCard* cell = board->allCards[i].get();
    if (!cell) continue;
    // Position i in boardPucks is the cell number and the value is its owner code, 0 for empty.
    // With local code 2, a value of 1 gets the opponent's chip.
    const int code = snapshot.boardPucks[i];
    cell->SetOwner(code);
    if (code == 0) continue;
    cell->isUsed = true;
    if (engine::GameObject* chip = MakeChip(scene(), *match, *cell, code == local))
      chip->transform().localScale = {kChipPulseScale, kChipPulseScale, kChipPulseScale};
  }

  // 2, 3. The sequences as the mover kept them, their cells marked.
  const auto& ownList = match->isThisPlayer ? snapshot.playerSequences : snapshot.opponentSequences;
  const auto& otherList = match->isThisPlayer ? snapshot.opponentSequences : snapshot.playerSequences;
  if (!ownList.empty()) match->mySequences = ownList;
  if (!otherList.empty()) match->opponentSequences = otherList;
  const auto mark = [this](const std::vector<core::SequenceIndexes>& sequences, engine::Color color) {
    for (const auto& sequence : sequences) {
      for (const int n : sequence.indexes) {
        // Free corners are passed over, both as index 0 and by CardIndex 0, so a corner that
        // completes a sequence is neither coloured nor flagged.
        BordCard* cell = n > 0 ? board->allCards[static_cast<std::size_t>(n)].get() : nullptr;
        if (!cell || cell->CardIndex == 0) continue;
        if (auto* sprite = cell->GetSpriteRenderer()) sprite->color = color;
        // This flag makes SelectHandCard leave the cell's colour alone and TapBoardCell refuse it
        // to a one-eyed jack.
        cell->isUsedInSequance = true;
      }
    }
  };
  mark(match->mySequences, engine::Color::Green());
  mark(match->opponentSequences, engine::Color::Red());

  // 4. The last move's chip pulses again.
  const std::size_t last = static_cast<std::size_t>(snapshot.lastPutCard < 0 ? -snapshot.lastPutCard : snapshot.lastPutCard);
  BordCard* lastCell = board->allCards[last].get();
  // After a removal such as -37, cell 37 normally holds no chip, so nothing pulses and lastPutPuck
  // stays null.
  if (last > 0 && lastCell && lastCell->coin) {
    GrowThenPulse(lastCell->coin->transform());
    match->lastPutPuck = lastCell->coin;
  }

  // 5. Pile and hands.
  deskCards = snapshot.remainingDeckCards;
  opponentHandCards = match->isThisPlayer ? snapshot.opponentHandCards : snapshot.playerHandCards;

  // 6. The last move's card on the display of the side that made it.
  if (lastCell) {
    // Follows the same choice as ShowOpponentMove, so the display after a reconnect matches what
    // the live move showed.
    const int shown = snapshot.lastPutCard < 0 ? kRemovalFace
                      : snapshot.isJokerUsed ? kJackPlacementFace
                                             : lastCell->CardIndex;
    // If it is our turn, the opponent made the last move and it belongs on their display;
    // otherwise it was ours.
    if (match->isMyTurn) {
      if (auto* face = core::CardFaceView::Instance) face->ShowCard(shown);
    } else if (auto* screens = lobby::UiManager::instance; screens && screens->_playerCardDataScript) {
      screens->_playerCardDataScript->ShowCard(shown);
    }
  }

  // 7. A sequence the lists missed is recorded without being reported again.
  core::RecordHeldSequences(*board, *match);
}

}  // namespace cardmode
