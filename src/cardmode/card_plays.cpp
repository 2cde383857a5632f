// Card selection and chip moves of a card match: which cells a hand card may
// take, placing a chip with a card or a two-eyed jack, removing one with a
// one-eyed jack, the discard and redraw, and the hand-over of the turn.
#include <string>
#include <string_view>
#include <vector>

#include "cardmode/board_socket_data.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "cardmode/card_highlights.h"
#include "cardmode/chip_pulse.h"
#include "core/board/cell_tap.h"
#include "core/bording_handler.h"
#include "core/cards/card_value_table.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace cardmode {

namespace {

using core::BordCard;
using core::GameManager;
using core::GameStatus;
using core::JokerState;
using core::OpponentType;

// The animator state of a legal target.
constexpr const char* kCellHighlightState = "highlight";
constexpr engine::Color kDoubleEyeTargetColor = engine::Color::Green();
constexpr engine::Color kSingleEyeTargetColor = engine::Color::Red();
constexpr double kEffectSeconds = 2;

// The block statistic, shared with dice mode's counter on the server.

// The tutorial's tips of a card selection and of the first own chip.
constexpr const char* kCellTipTitle = "Play your card";
constexpr const char* kCellTipBody = "Tap a glowing cell to put your chip on it.";
constexpr const char* kPlacedTipTitle = "Chip placed";
constexpr const char* kPlacedTipBody = "Five chips in a row make a sequence. Two sequences win the match.";
constexpr const char* kTipOkLabel = "OK";
constexpr engine::Vec2 kCellTipAt{0, 780};
constexpr engine::Vec2 kPlacedTipAt{0, 200};
constexpr int kPlacedTipBackdropOrder = 4;
// InTutorial holds up to and including this step. The two tips set steps 2 and 3, so showing
// either one does not end the tutorial.
constexpr int kLastTutorialDealStep = 4;
constexpr int kCellTipStep = 2;
constexpr int kPlacedTipStep = 3;

// Online the local side's owner code is 1 when it is the match-start
// record's player side; offline the local player is always 1.
int LocalCode(const GameManager& match) {
  return match.currentOpponentType == OpponentType::vsPlayer && !match.isThisPlayer ? 2 : 1;
}

// Follows from LocalCode: offline it is 2, and online it is 1 when the local side holds 2.
int OtherCode(const GameManager& match) { return LocalCode(match) == 1 ? 2 : 1; }

void SetCellColor(BordCard& cell, engine::Color color) {
  if (auto* sprite = cell.GetSpriteRenderer()) sprite->color = color;
}

void SetAnimator(BordCard& cell, bool on) {
  if (cell.anim) cell.anim->SetEnabled(on);
}

void SetHint(BordCard& cell, bool on) {
  if (cell.particleHint) cell.particleHint->SetActive(on);
}

// A legal target of a jack: its animator starts the highlight afresh.
void MarkJackTarget(BordCard& cell, engine::Color color) {
  SetCellColor(cell, color);
  if (!cell.anim) return;
  // The enabled animator is more than a visual effect: IsLegalJackTarget reads it as the mark that
  // a jack may be played on this cell.
  cell.anim->SetEnabled(true);
  cell.anim->Play(kCellHighlightState);
}

// A legal target of a normal card: its animator goes on without a restart.
void MarkCardTarget(BordCard& cell, engine::Color color) {
  SetCellColor(cell, color);
  // TapBoardCell reads this flag as leave to place a normal card here. It stands for a legal
  // target whatever colour was passed in.
  cell.isColorBlue = true;
  SetHint(cell, true);
  if (!cell.anim) return;
  cell.anim->SetEnabled(true);
  // Playing the state again would start the animation over, so a cell already in it is left
  // running.
  if (cell.anim->CurrentState() != kCellHighlightState) cell.anim->Play(kCellHighlightState);
}

bool Contains(const std::vector<int>& list, int value) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

bool InTutorial(const GameManager& match) {
  const auto* tutorial = core::BordingHandler::instance;
  return tutorial && tutorial->GetCardTutorialStep() <= kLastTutorialDealStep &&
         match.currentOpponentType != OpponentType::vsPlayer;
}

void ShowTip(engine::GameObject* popup) {
  auto* tutorial = core::BordingHandler::instance;
  // Does nothing without a tutorial object, so a popup is not left open with nothing to close it.
  if (!popup || !tutorial) return;
  popup->SetActive(true);
  if (tutorial->blackBg) {
    tutorial->blackBg->gameObject()->SetActive(true);
    tutorial->blackBg->sortingOrder = 0;
  }
}

bool TipShowing(const engine::Ref<engine::GameObject>& popup) { return popup && popup->activeSelf(); }

void ShowBackdrop(core::BordingHandler& tutorial, int order) {
  if (!tutorial.blackBg) return;
  tutorial.blackBg->gameObject()->SetActive(true);
  tutorial.blackBg->sortingOrder = order;
}

// Selection and tap meet here: SelectHandCard switches the animators of all legal cells on and
// those of the others off. Code that enables an animator for another reason would also make the
// cell playable.
bool IsLegalJackTarget(const BordCard& cell) { return cell.anim && cell.anim->enabled(); }

void PlayEffect(const std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

void ShowPlayedCard(int n) {
  if (auto* screens = lobby::UiManager::instance)
    if (auto* display = screens->_playerCardDataScript.get()) display->ShowCard(n);
}

// Moves made while this marker is up are kept out of the challenge and statistics counts in
// PlaceChip.
bool PracticeMarkerShown() {
  const auto* screens = lobby::UiManager::instance;
  return screens && screens->winVsComputerContainer && screens->winVsComputerContainer->activeSelf();
}

bool PauseOpen() {
  const auto* screens = lobby::UiManager::instance;
  return screens && screens->IsPauseOpen();
}

void SpawnEffect(engine::Scene& scene, const engine::Ref<engine::GameObject>& effect, engine::Vec3 at) {
  if (!effect) return;
  if (engine::GameObject* fx = scene.Instantiate(effect.get(), nullptr, at)) scene.Destroy(fx, kEffectSeconds);
}

void SendSnapshot(const CardGameManager& cards, int lastPutCard, bool joker) {
  // The snapshot is built from the controller as it stands now, so the cell, hand and pile must be
  // updated before this call. lastPutCard is negative for a removal, which is how the receiver
  // tells the two moves apart.
  const util::Json j = util::WriteObject(BuildTurnSnapshot(cards, lastPutCard, joker));
  if (auto* socket = online::WebSocketHandler::instance)
    socket->SendTurn(j.dump());
  else
    util::LogError("CardGameManager: no socket client; the move is not sent");
}

// The shine and the clock ring of the side to move, leaving isWePlacedCard alone.
void ShowSideToMove(CardGameManager& cards, const GameManager& match) {
  const bool mine = match.isMyTurn;
  if (cards.playerShineImage) cards.playerShineImage->gameObject()->SetActive(mine);
  if (cards.opponentShineImage) cards.opponentShineImage->gameObject()->SetActive(!mine);
  if (cards.playerTimerImage) cards.playerTimerImage->SetEnabled(mine);
  if (cards.opponentTimerImage) cards.opponentTimerImage->SetEnabled(!mine);
}

}  // namespace

// ------------------------------------------------------------ selection

void CardGameManager::SelectHandCard(int n) {
  const GameManager* match = GameManager::instance;
  if (!match || !board) {
    util::LogError("CardGameManager: a card was selected without a match state or a board");
    return;
  }
  // The board's plain data decides the targets; the rest of the method only shows them and records
  // what kind of card is selected.
  const CardTargets targets = TargetsForCard(board->Cells(), n, doubleEyeCardIndex, singleEyeCardIndexes,
                                             OtherCode(*match), match->isMyTurn);
  // Target numbers are positions in Cells() and are used here as positions in allCards, so the two
  // must keep the same order.
  const auto cellAt = [this](int number) { return board->allCards[static_cast<std::size_t>(number)].get(); };
  isCardDead = targets.dead;
  for (const auto& ref : board->allCards) {
    BordCard* cell = ref.get();
    // Cells in a sequence are skipped so that they keep the colour that marks them.
    if (!cell || cell->isUsedInSequance) continue;
    SetCellColor(*cell, engine::Color::White());
    // Flag and animator both have to be cleared, as they are the marks a tap is checked against.
    // Without this, the previous card's cells would stay playable with the new card.
    cell->isColorBlue = false;
    SetAnimator(*cell, false);
    SetHint(*cell, false);
  }
  auto* tutorial = core::BordingHandler::instance;

  if (targets.kind == CardTargetKind::DoubleEye) {
    for (int number : targets.cells) MarkJackTarget(*cellAt(number), kDoubleEyeTargetColor);
    // Sends the next tap into the two-eyed branch of TapBoardCell.
    jokerStatus = JokerState::DoubleEye;
    if (tutorial && !tutorial->GetDoubleEyeTipSeen()) ShowTip(tutorial->cardDoubleEyeJokerPopUp.get());
    return;
  }

  if (targets.kind == CardTargetKind::SingleEye) {
    // The reset above passed over cells in sequences. Their animators are switched off here too,
    // because an enabled one counts as a legal jack target.
    for (const auto& ref : board->allCards)
      if (BordCard* cell = ref.get()) SetAnimator(*cell, false);
    for (int number : targets.cells) MarkJackTarget(*cellAt(number), kSingleEyeTargetColor);
    jokerStatus = JokerState::SingleEye;
    // The tip is held back while the opponent has no chip to take, since there would be nothing to
    // point the player to; the jack stays selected all the same.
    if (!targets.cells.empty() && tutorial && !tutorial->GetSingleEyeTipSeen())
      ShowTip(tutorial->cardSingleEyeJokerPopUp.get());
    return;
  }

  // Clears a jack chosen before, so that taps are judged by isColorBlue again.
  jokerStatus = JokerState::None;
  std::vector<BordCard*> matching;
  for (int number : targets.cells) matching.push_back(cellAt(number));
  for (BordCard* cell : matching) MarkCardTarget(*cell, match->SelectedCardColor);
  // The tip points at the first two matching cells, or at the only one; a
  // dead card has nothing to point at and is replaced instead.
  if (tutorial && InTutorial(*match) && !matching.empty()) {
    std::vector<engine::Vec3> at;
    // The bound covers one or two targets alike, so a card with a single free cell gets one
    // pointer.
    for (std::size_t i = 0; i < matching.size() && i < 2; ++i) at.push_back(matching[i]->transform().position());
    tutorial->ShowTutorialPopup(kCellTipTitle, kCellTipBody, false, kTipOkLabel);
    tutorial->MoveTutorialPopup(kCellTipAt.x, kCellTipAt.y);
    ShowBackdrop(*tutorial, 0);
    tutorial->ShowHandPointers(at);
    tutorial->SetCardTutorialStep(kCellTipStep);
    tutorial->UpdateCardTutorialLayers(GameStatus::PLAYING);
    // Set again after the layer update, so the backdrop ends at order 0 whatever that call did to
    // it.
    if (tutorial->blackBg) tutorial->blackBg->sortingOrder = 0;
  }
}

// ------------------------------------------------------------ placing

void CardGameManager::PlaceChip(BordCard* cell, int owner) {
  GameManager* match = GameManager::instance;
  if (!match || !cell || !board) {
    util::LogError("CardGameManager: a chip move without a match state, a cell or a board");
    return;
  }
  const bool online = match->currentOpponentType == OpponentType::vsPlayer;
  if (online) {
    const auto* socket = online::WebSocketHandler::instance;
    // Returns before this method changes anything, so without a connection the board, hand and
    // turn stay in step with the server.
    if (!socket || !socket->isSocketConnected) return;
  }
  // Turn and status are read now because the scan can end the match and PassTurnLocally can hand
  // over the turn before they are needed below.
  const bool mine = match->isMyTurn;
  const GameStatus statusBefore = match->Status;

  // 2-4. The chip.
  SettleNewestChip(*match);
  cell->isUsed = true;
  // Online, the owner argument gives way to this side's code in the match record. A tap passes 1,
  // yet the cell gets 2 when the local side is the record's opponent. Offline the argument is used
  // as it is.
  cell->SetOwner(online ? LocalCode(*match) : owner);
  // Online this method handles the local side's moves; the opponent's arrive through
  // ApplyTurnMessage and are drawn there.
  const bool localChip = online || owner == 1;
  const engine::Ref<engine::GameObject>& chipTemplate = localChip ? match->playerPuk : match->opponentPuk;
  if (chipTemplate) {
    engine::GameObject* chip = scene().Instantiate(chipTemplate.get(), cell->gameObject());
    chip->name = std::string(localChip ? core::kPlayerChipName : core::kOtherChipName);
    chip->SetActive(true);
    chip->transform().localPosition = kChipLocalPosition;
    GrowThenPulse(chip->transform());
    cell->coin = chip;
    // Remembered so that the next move can settle this chip before its own starts to pulse.
    match->lastPutPuck = chip;
  } else {
    util::LogError("CardGameManager: no chip template; the chip is not shown");
  }

  // 5, 6. The move's joker state and card; the local player's card goes.
  const JokerState joker = jokerStatus;
  // Cleared once the local copy is taken. The event, the move record, the snapshot and the
  // tutorial below still need to know whether a jack was played.
  jokerStatus = JokerState::None;
  // Done before the snapshot is built, so the hand and pile sent are those after the discard and
  // redraw. Moves of the other side offline leave the local hand alone.
  if (mine) DiscardPlayedCard();

  // 7.
  SetAnimator(*cell, false);
  // The cell is taken now, so all marks that made it a legal target go, not just the visible ones.
  SetHint(*cell, false);
  cell->isColorBlue = false;

  // 8. Challenges and statistics hear of the local player's moves outside practice.
  const bool counts = owner == 1 && !PracticeMarkerShown();
  // Emitted before the scan, while the board holds the new chip but its sequences are not yet
  // recorded. The block test runs only for moves that count.
  match->events.Emit(core::ChipPlacedEvent{core::GameType::Cards, match->currentOpponentType,
                                           board->CellNumberOf(cell), counts, joker,
                                           counts && board->BlocksOpponentFour(cell)});

  // 9. The scan records each new sequence and runs the end check after it.
  const std::size_t ownBefore = match->mySequences.size();
  // RecordMove is given the sizes from before the scan. If our list grows from 1 to 2 during the
  // scan, the entry at index 1 belongs to this move; sizes read afterwards would hide that.
  const std::size_t otherBefore = match->opponentSequences.size();
  board->ScanSequences();

  // 10.
  if (!PauseOpen()) {
    const engine::Vec3 at = cell->coin ? cell->coin->transform().position() : cell->transform().position();
    SpawnEffect(scene(), match->putParticle, at);
  }
  if (auto* haptics = core::HapticsManager::Instance) haptics->PlaySoftImpact();

  // 11, 12. Hand-over.
  const int number = board->CellNumberOf(cell);
  // The fields are the cell, whether it is a removal and whether a jack was used.
  const core::CardMove move{number, false, joker != JokerState::None};
  if (online) {
    // Online the turn does not pass here: isMyTurn changes when the server's echo reaches
    // ApplyTurnMessage. Until then this flag records that our move is already made.
    if (mine) match->isWePlacedCard = true;
    RecordMove(move, true, ownBefore, otherBefore);
    SendSnapshot(*this, number, move.joker);
  } else {
    RecordMove(move, mine, ownBefore, otherBefore);
    // Comes after RecordMove, so the move is filed before the other side takes over.
    match->PassTurnLocally();
  }

  // 13, 14.
  board->ClearHighlights();
  auto* tutorial = core::BordingHandler::instance;
  // The tip is closed through its own OK handler, as though the player had confirmed it, and only
  // if it is still open.
  if (tutorial && joker != JokerState::None && TipShowing(tutorial->cardDoubleEyeJokerPopUp))
    tutorial->CardDoubleOkClick();

  // 15. The first own chip of the tutorial.
  if (tutorial && owner == 1 && InTutorial(*match)) {
    tutorial->ShowTutorialPopup(kPlacedTipTitle, kPlacedTipBody, true, kTipOkLabel);
    tutorial->MoveTutorialPopup(kPlacedTipAt.x, kPlacedTipAt.y);
    ShowBackdrop(*tutorial, kPlacedTipBackdropOrder);
    tutorial->SetCardTutorialStep(kPlacedTipStep);
  }

  // 16. Only the move that won tells the server, once.
  if (online && statusBefore != GameStatus::WIN && match->Status == GameStatus::WIN) {
    if (auto* socket = online::WebSocketHandler::instance) {
      const auto* data = core::PlayerDataManager::Instance;
      socket->SendGameOver(data ? data->userDetailData.id : std::string());
    }
  }

  // 17.
  match->bufferTime = GameManager::kExtraTurnSeconds;
  // Offline the turn has already passed, so the other side lights up. Online the mover stays lit
  // until the echo arrives.
  ShowSideToMove(*this, *match);
}

// ------------------------------------------------------------ removing

void CardGameManager::RemoveChip(engine::GameObject* cellObject) {
  GameManager* match = GameManager::instance;
  // A null object and an object without a cell component both end as a null cell and leave through
  // the logged return below.
  BordCard* cell = cellObject ? cellObject->GetComponent<BordCard>() : nullptr;
  if (!match || !cell || !board) {
    util::LogError("CardGameManager: a chip removal without a match state, a cell or a board");
    return;
  }
  const bool online = match->currentOpponentType == OpponentType::vsPlayer;
  const bool mine = match->isMyTurn;

  cell->isJokerPlaced = false;
  cell->isUsed = false;
  // Owner 0 makes the cell a target again for later cards, since TargetsForCard looks for unowned
  // cells.
  cell->SetOwner(0);
  if (!PauseOpen()) SpawnEffect(scene(), match->removeParticle, cell->transform().position());
  if (engine::GameObject* chip = cell->coin.get()) {
    // lastPutPuck is released before the chip is destroyed, or the next move would try to settle a
    // chip that is gone.
    if (match->lastPutPuck.get() == chip) match->lastPutPuck = nullptr;
    scene().Destroy(chip);
  }
  cell->coin = nullptr;

  // Unlike in PlaceChip, no copy is kept: a removal is by definition a one-eyed jack, so the event
  // and the record below name it directly.
  jokerStatus = JokerState::None;
  if (mine) DiscardPlayedCard();
  if (auto* haptics = core::HapticsManager::Instance) haptics->PlayFailure();
  board->ClearHighlights();
  // Matches PlaceChip: the turn itself waits for the server's echo, and this flag marks our move
  // as made.
  if (online && mine) match->isWePlacedCard = true;
  if (mine) {
    auto* tutorial = core::BordingHandler::instance;
    if (tutorial && TipShowing(tutorial->cardSingleEyeJokerPopUp)) tutorial->CardSingleOkClick();
  }
  // Challenges hear of the local player's jack outside practice.
  match->events.Emit(core::ChipRemovedEvent{core::GameType::Cards, match->currentOpponentType,
                                            board->CellNumberOf(cell),
                                            mine && match->currentOpponentType != OpponentType::vsComputer,
                                            JokerState::SingleEye});

  const int number = board->CellNumberOf(cell);
  const core::CardMove move{number, true, true};
  // No scan runs after a removal, so the current sizes are also the sizes before the move, and
  // RecordMove sees no new sequence.
  const std::size_t own = match->mySequences.size(), other = match->opponentSequences.size();
  if (online) {
    RecordMove(move, true, own, other);
    // The minus sign marks the removal. For cell 37 this sends -37, which the receiver turns back
    // into cell 37 and clears.
    SendSnapshot(*this, -number, true);
  } else {
    RecordMove(move, mine, own, other);
    match->PassTurnLocally();
  }
}

// ------------------------------------------------------------ taps

void CardGameManager::TapBoardCell(BordCard& cell) {
  GameManager* match = GameManager::instance;
  if (!match) return;
  // SelectHandCard has set jokerStatus and the marks on the cells. Each branch tests the mark for
  // its kind of card and ignores a tap on any other cell.
  switch (jokerStatus) {
    case JokerState::DoubleEye:
      if (cell.isUsed || !IsLegalJackTarget(cell)) return;
      // The first listed face stands for both two-eyed jacks on the display, whichever one was in
      // the hand.
      if (!doubleEyeCardIndex.empty()) ShowPlayedCard(doubleEyeCardIndex.front());
      // Set before the call because PlaceChip does not set it and has already recorded and sent
      // the move when it returns.
      cell.isJokerPlaced = true;
      PlayEffect(&core::SoundManager::clipPutAnywhere);
      PlaceChip(&cell, 1);
      // The computer's emotes and the statistics hear of the jack.
      match->events.Emit(core::JackPlayedEvent{match->currentOpponentType, JokerState::DoubleEye});
      return;
    case JokerState::SingleEye:
      // The target is a cell in use, so isUsed is no bar here; a chip that belongs to a sequence
      // is.
      if (cell.isUsedInSequance || !IsLegalJackTarget(cell)) return;
      if (!singleEyeCardIndexes.empty()) ShowPlayedCard(singleEyeCardIndexes.front());
      PlayEffect(&core::SoundManager::clipDestroyAny);
      RemoveChip(cell.gameObject());
      match->events.Emit(core::JackPlayedEvent{match->currentOpponentType, JokerState::SingleEye});
      return;
    case JokerState::None:
      if (!cell.isColorBlue) return;
      // Shows the cell's own number, not the hand card's face: a card of face 8 played on its copy
      // cell shows 60.
      ShowPlayedCard(cell.CardIndex);
      PlayEffect(&core::SoundManager::clipPutCard);
      PlaceChip(&cell, 1);
      return;
  }
}

// ------------------------------------------------------------ discard

std::string CardGameManager::FaceSprite(int face) const {
  const auto* screens = lobby::UiManager::instance;
  // Jacks are looked up first because they have pictures of their own; without a screens object
  // they fall through to the suit picture like other cards.
  if (screens && Contains(doubleEyeCardIndex, face)) return screens->doubleEyeJoker;
  if (screens && Contains(singleEyeCardIndexes, face)) return screens->singleEyeJoker;
  const auto* row = BottomCard::instance;
  const int suit = core::CardValueTable::SuitOf(face);
  // The range test covers a face without a valid suit and a sprite list shorter than the suits;
  // both give the empty string.
  if (row && suit >= 0 && suit < static_cast<int>(row->CardTypeSprite.size()))
    return row->CardTypeSprite[static_cast<size_t>(suit)];
  return {};
}

void CardGameManager::DrawCardToHand() {
  if (auto* row = BottomCard::instance) row->DrawCardToHand();
}

void CardGameManager::DiscardPlayedCard() {
  for (auto it = playerHandCards.begin(); it != playerHandCards.end(); ++it) {
    UiCardProperty* view = it->get();
    // Stops at the first view with the clicked face, so when the hand holds both copies of a card,
    // one of them stays.
    if (!view || view->CardIndex != currentClickedCardIndex) continue;
    scene().Destroy(view->gameObject());
    // Erasing invalidates the iterator, which is why the method returns from inside the loop. The
    // draw comes after it, when the played card has already left the hand.
    playerHandCards.erase(it);
    if (auto* row = BottomCard::instance) row->DrawCardToHand();
    return;
  }
  // Without a discard there is no draw either, so the hand cannot grow beyond its size.
  util::LogWarning("CardGameManager: the card played (face ", currentClickedCardIndex,
                   ") is in no hand view; nothing is drawn");
}

}  // namespace cardmode
