// The dice-match controller's plays: the roll, the cells a roll may take,
// chip moves of every side, the opponent's roll, and the board record a move
// sends online.
#include <string>
#include <string_view>
#include <vector>

#include "core/board/cell_tap.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/date_time.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "dicemode/dice_match_steps.h"
#include "dicemode/dice_rules.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace dicemode {

namespace {

using core::GameManager;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

// Lets the dice be seen before the special sound gives the roll away.
constexpr double kSpecialSoundDelaySeconds = 0.8;
// How long a spawned cell effect lives before PlayCellEffect has it destroyed.
constexpr double kEffectSeconds = 1;

// The tutorial's texts of the highlighted cells and the placed chip.
constexpr const char* kHighlightTitle = "Pick a cell";
constexpr const char* kHighlightBody = "Put a chip on a glowing cell that shows the sum of your dice.";
constexpr const char* kPlacedTitle = "Well done";
constexpr const char* kPlacedBody = "Make a row of five chips across, down or diagonally to win.";

// Green marks cells to take. Every other kind of offer, removal included, uses the red below,
// since an existing chip goes.
constexpr engine::Color kTakeColor{0, 1, 0, 1};
constexpr engine::Color kReplaceColor{1, 0, 0, 1};

void ShowToast(std::string_view text) {
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(text));
}

// Holds back only the particles: the move itself goes through while the pause screen or the leave
// popup is open.
bool OverlayBlocksEffects() {
  if (auto* screens = lobby::UiManager::instance; screens && screens->IsPauseOpen()) return true;
  auto* popup = core::CommenPopup::Instance;
  return popup && popup->IsLeaveMatchPopupOpen();
}

}  // namespace

// ------------------------------------------------------------ the roll

void DiceGameManager::RollDice() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool online = IsOnline(*match);
  if (match->isMyTurn) {
    // Cleared with the roll and set again by PlaceChip or RemoveChip, so between the two it tells
    // that this turn's move is still to come.
    match->isWePlacedCard = false;
    util::Random& random = scene().random();
    const auto die = [&random] { return random.Range(1, 7); };
    if (isTestDice && dummyDiceList.size() >= 2) {
      // Test dice still pass through the tutorial filter below: {5, 5} makes 10, so offline at a
      // tutorial step up to 6 it is replaced by random dice.
      currentRoll = dummyDiceList;
    } else {
      if (isTestDice) util::LogWarning("DiceGameManager: test dice need two values; rolling instead");
      currentRoll = {die(), die()};
    }
    // The tutorial's rolls keep to plain numbers: no 2, 10, 11 or 12.
    if (!online && DiceTutorialStep() <= 6) {
      while (PairSum(currentRoll) == 2 || PairSum(currentRoll) > 9) currentRoll = {die(), die()};
    }
    // Taken after the tutorial's rerolls, so the sound matches the dice that are recorded and
    // shown.
    const int sum = PairSum(currentRoll);
    RecordThrow(LocalPlayerId(), currentRoll);
    ShowDice(dicePlayer1.get(), dicePlayer2.get(), currentRoll);
    playerShownDice = currentRoll;
    // Only one side's dice are on the table at a time; ShowOpponentRoll does the reverse.
    HideDice(diceOpponent1.get(), diceOpponent2.get());
    SetActive(rollButton, false);
    PlaySpecialRollSound(sum);
    // HighlightMove reads currentRoll when it fires, not now, so the roll has to stay unchanged
    // during the delay.
    Invoke(kHighlightInvoke, kHighlightDelaySeconds, [this] { HighlightMove(); });
    // The roll is sent before any chip is placed. A record with isRolled set is what lets
    // RestoreAfterReconnect play the same dice on instead of offering a new roll.
    if (online) {
      DiceBoardSaveData record;
      // A roll places nothing, so the last known cell is carried over, or 0 if there is none.
      record.lastPutCard = lastBoardSave ? lastBoardSave->lastPutCard : 0;
      record.isRolled = true;
      record.lastTurnTakeBy = RoleText();
      record.diceInts = currentRoll;
      record.boardData = SnapshotBoard();
      const auto* data = core::PlayerDataManager::Instance;
      // Taken from the last saved record if there is one, otherwise from the player data,
      // otherwise left empty.
      record.turnTime = lastBoardSave ? lastBoardSave->turnTime : data ? data->GetTurnTime() : std::string();
      if (auto* socket = online::WebSocketHandler::instance) socket->SendDiceRolled(core::RecordToText(record));
    }
  }
  // Clears the roll step's popup and pointers. The step number stays 3, because HighlightMove
  // waits for that value before it shows the next popup.
  if (!online && DiceTutorialStep() == 3) {
    if (auto* tutorial = core::BordingHandler::instance) {
      if (tutorial->blackBg) tutorial->blackBg->gameObject()->SetActive(false);
      tutorial->HideTutorialPopup();
      tutorial->HideHandPointers();
    }
  }
  PlayClip(&core::SoundManager::diceRollClip);
}

void DiceGameManager::PlaySpecialRollSound(int sum) {
  // A sound still waiting from an earlier roll is dropped, so it cannot play over the new one.
  StopCoroutine(specialSoundRoutine_);
  specialSoundRoutine_ = StartCoroutine(SpecialRollSoundRoutine(sum));
}

engine::Routine DiceGameManager::SpecialRollSoundRoutine(int sum) {
  co_await engine::Wait(kSpecialSoundDelaySeconds);
  // {5, 6} makes 11 and plays the clip after the delay; {4, 5} makes 9 and ends silently.
  if (sum == 2 || sum == 10 || sum == 11 || sum == 12) PlayClip(&core::SoundManager::specialDiceClip);
}

void DiceGameManager::HighlightCell(core::BordCard& cell, engine::Color color) {
  if (cell.anim) {
    // The animator is enabled before Play because PlaceChip and RemoveChip switch it off when a
    // cell stops being a target.
    cell.anim->SetEnabled(true);
    cell.anim->Play(std::string(kCellHighlightState));
  }
  // This flag, not the colour, makes the cell tappable: TapBoardCell ignores cells without it, and
  // it is set for green and red cells alike.
  cell.isColorBlue = true;
  if (auto* sprite = cell.GetSpriteRenderer()) sprite->color = color;
}

// Needs an existing match, which HighlightMove has checked. Offline the turn passes at once;
// online only the pass is sent, and isMyTurn changes when the server's turn message reaches
// ApplyTurnMessage.
void DiceGameManager::PassWithoutMove(std::string_view toast) {
  ShowToast(toast);
  GameManager* match = GameManager::instance;
  if (IsAgainstComputer(match->currentOpponentType)) {
    match->PassTurnLocally();
  } else {
    SendNoMove();
  }
}

void DiceGameManager::HighlightMove() {
  GameManager* match = GameManager::instance;
  // This can run from a delayed call, so the match may have changed since the roll and is tested
  // again.
  if (!match || match->gameType != GameType::Dice || !diceBoard) return;
  if (currentRoll.size() < 2) {
    util::LogWarning("DiceGameManager: no roll to play");
    return;
  }
  const int sum = PairSum(currentRoll);
  const DiceOffer offer = OfferForRoll(diceBoard->Cells(), sum, OpponentCode(*match));
  // Decides what a tap does next: with Dice10 TapBoardCell removes the chip, with None it places
  // one. It is set for each roll, so an earlier removal offer does not carry over.
  currentDiceType = offer.kind == OfferKind::Remove ? DiceType::Dice10 : DiceType::None;
  std::vector<engine::Vec3> positions;
  for (const int n : offer.cells) {
    core::BordCard* cell = diceBoard->allCards[static_cast<std::size_t>(n)].get();
    HighlightCell(*cell, offer.kind == OfferKind::Take ? kTakeColor : kReplaceColor);
    positions.push_back(cell->transform().position());
  }

  // 10 and 11 end here, with or without cells, so they touch neither the bonus roll nor the
  // tutorial popup below.
  if (sum == 11 || sum == 10) {
    if (positions.empty()) PassWithoutMove(sum == 11 ? kNoFreeCellToast : kNoRemovableChipToast);
    return;
  }
  if (offer.bonusRoll) bonusRollPending = true;
  if (positions.empty()) {
    // A bonus roll has to be earned by placing a chip. Left set, the flag would give the next
    // placement an extra roll it did not earn.
    bonusRollPending = false;
    PassWithoutMove(kNoCellForNumberToast);
  }

  if (!IsOnline(*match) && DiceTutorialStep() == 3) {
    ShowTutorialPopup(kHighlightTitle, kHighlightBody, false, 0, 700);
    SetDiceTutorialStep(4);
    ShowBackdrop(0);
    if (auto* tutorial = core::BordingHandler::instance) tutorial->ShowHandPointers(positions);
  }
}

// ------------------------------------------------------------ chip moves

void DiceGameManager::PlayCellEffect(const engine::Ref<engine::GameObject>& effect, const core::BordCard& cell) const {
  if (!effect) return;
  // Made without a parent, at the cell's position, so the effect does not depend on the chip being
  // destroyed or replaced.
  engine::GameObject* made = scene().Instantiate(effect.get(), nullptr, cell.transform().position());
  if (made) scene().Destroy(made, kEffectSeconds);
}

void DiceGameManager::RestLastChip() {
  GameManager* match = GameManager::instance;
  // A chip destroyed this frame still answers until the frame ends; it is
  // left alone all the same.
  engine::GameObject* last = match ? match->lastPutPuck.get() : nullptr;
  if (!last || last->IsDestroyed()) return;
  // The pulse loops without end, so it is killed before the scale is reset; otherwise it would go
  // on changing the scale.
  scene().tweens().KillTarget(&last->transform());
  last->transform().localScale = {kChipRestScale, kChipRestScale, kChipRestScale};
}

// isMine picks the owner code and the chip's look, while fromRemote marks a relayed move that must
// not be sent again. They are separate because ApplyTurnMessage sets isMyTurn before it places the
// opponent's chip.
void DiceGameManager::PlaceChip(core::BordCard* cell, bool isMine, bool fromRemote) {
  GameManager* match = GameManager::instance;
  if (!cell || !match || !diceBoard) return;
  const bool online = IsOnline(*match);

  // 1, 2. The cell stops being a target; a chip on it (a replacement) goes.
  if (cell->anim) cell->anim->SetEnabled(false);
  cell->isColorBlue = false;
  if (cell->particleHint) cell->particleHint->SetActive(false);
  if (engine::GameObject* old = cell->coin.get(); old && !old->IsDestroyed()) {
    PlayCellEffect(match->removeParticle, *cell);
    scene().Destroy(old);
  }
  cell->coin = nullptr;

  // 3. The new chip, pulsing.
  const int owner = isMine ? OwnCode(*match) : OpponentCode(*match);
  const engine::Ref<engine::GameObject>& chipTemplate = isMine ? match->playerPuk : match->opponentPuk;
  cell->SetOwner(owner);
  cell->isUsed = true;
  engine::GameObject* chip = chipTemplate ? scene().Instantiate(chipTemplate.get(), cell->gameObject()) : nullptr;
  if (chip) {
    chip->name = std::string(isMine ? core::kPlayerChipName : core::kOtherChipName);
    chip->transform().localPosition = {};
    chip->transform().localScale = {kChipRestScale, kChipRestScale, kChipRestScale};
    cell->coin = chip;
    engine::DOScale(chip->transform(), kChipPulseScale, 0.2f)
        ->SetEase(engine::Ease::InCubic)
        ->SetLoops(-1, engine::LoopType::Yoyo);
  } else {
    util::LogError("DiceGameManager: no chip template for owner ", owner);
  }

  // 4.
  RestLastChip();
  // Set only after RestLastChip has calmed the previous chip; the other way round the new chip
  // would lose its own pulse.
  match->lastPutPuck = chip;

  // 5.
  if (!OverlayBlocksEffects()) PlayCellEffect(match->putParticle, *cell);

  // 6. A sequence ends the match here, through CheckGameEnd.
  diceBoard->ScanSequences();
  diceBoard->ClearHighlights();
  // Read after the scan, because a sequence found there changes the status.
  const bool ended = match->Status == GameStatus::WIN || match->Status == GameStatus::OVER;
  const int cellNumber = diceBoard->CellNumberOf(cell);

  const bool localMove = match->isMyTurn && !fromRemote;
  if (localMove) {
    // 7. The local player's own move.
    RecordMove(isMine || online ? LocalPlayerId() : std::string(core::kComputerPlayerId), cellNumber, false);
    match->isWePlacedCard = true;
    // Built after SetOwner, so the board snapshot in the record already holds the new chip.
    const std::string record = online ? core::RecordToText(MoveRecord(cellNumber, false)) : std::string();
    auto* socket = online::WebSocketHandler::instance;
    // A winning chip ends the turn and the match: no bonus roll after it.
    if (bonusRollPending && !ended) {
      bonusRollPending = false;
      // The turn stays with the player for the bonus roll, so the clocks restart here without a
      // change of turn.
      match->dummyTime = GameManager::kMainTurnSeconds;
      match->bufferTime = GameManager::kExtraTurnSeconds;
      UpdateTurnTimer(GameManager::kMainTurnSeconds, true);
      if (online && socket) socket->SendBonusMove(record);
      SetActive(rollButton, true);
    } else {
      bonusRollPending = false;
      if (online) {
        if (socket) socket->SendTurn(record);
        // The game-over message follows the turn, so the winning move is sent before the end of
        // the match.
        if (gameOverAfterMove_ && socket) {
          const auto* data = core::PlayerDataManager::Instance;
          socket->SendGameOver(data ? data->userDetailData.id : std::string());
        }
        gameOverAfterMove_ = false;
      } else {
        match->PassTurnLocally();
      }
    }
  } else if (!online && !isMine && !match->isMyTurn) {
    // 8. The computer's move; its routine passes the turn.
    RecordMove(std::string(core::kComputerPlayerId), cellNumber, false);
  }
  // 9. Challenges and statistics hear of the chip; only the local player's
  // own move outside practice counts.
  const bool counts = localMove && match->currentOpponentType != OpponentType::vsComputer;
  match->events.Emit(core::ChipPlacedEvent{GameType::Dice, match->currentOpponentType, cellNumber, counts,
                                           core::JokerState::None, counts && diceBoard->BlocksOpponentFour(cell)});

  // 10.
  if (!online && DiceTutorialStep() == 4) {
    ShowTutorialPopup(kPlacedTitle, kPlacedBody, true, 0, 100);
    SetDiceTutorialStep(5);
    ShowBackdrop(4);
  }
  // 11.
  if (auto* haptics = core::HapticsManager::Instance) haptics->PlaySoftImpact();
}

void DiceGameManager::RemoveChip(core::BordCard* cell, bool fromRemote) {
  GameManager* match = GameManager::instance;
  if (!cell || !match || !diceBoard) return;
  const bool online = IsOnline(*match);

  // 1.
  if (cell->anim) cell->anim->SetEnabled(false);
  cell->isColorBlue = false;
  if (cell->particleHint) cell->particleHint->SetActive(false);
  if (engine::GameObject* chip = cell->coin.get(); chip && !chip->IsDestroyed()) scene().Destroy(chip);
  cell->coin = nullptr;
  // The removal is used up, so a later tap places a chip unless a new roll offers a removal.
  currentDiceType = DiceType::None;
  // Freed before the record is built below, so the snapshot sent online shows the cell as 0.
  cell->SetOwner(0);
  cell->isUsed = false;

  // 2-4.
  RestLastChip();
  if (!OverlayBlocksEffects()) PlayCellEffect(match->removeParticle, *cell);
  diceBoard->ClearHighlights();

  // 5.
  const int cellNumber = diceBoard->CellNumberOf(cell);
  const bool localMove = match->isMyTurn && !fromRemote;
  if (!localMove) {
    // Offline, a move that is not local is the computer's. This branch does not pass the turn.
    if (!online) RecordMove(std::string(core::kComputerPlayerId), cellNumber, true);
  } else {
    match->isWePlacedCard = true;
    RecordMove(LocalPlayerId(), cellNumber, true);
    if (online) {
      if (auto* socket = online::WebSocketHandler::instance) socket->SendTurn(core::RecordToText(MoveRecord(cellNumber, true)));
    } else {
      match->PassTurnLocally();
    }
  }
  // Nothing counts a removal yet; the hooks hear of it.
  match->events.Emit(core::ChipRemovedEvent{GameType::Dice, match->currentOpponentType, cellNumber,
                                            localMove && match->currentOpponentType != OpponentType::vsComputer,
                                            core::JokerState::None});

  // 6.
  if (auto* haptics = core::HapticsManager::Instance) haptics->PlayFailure();
}

void DiceGameManager::TapBoardCell(core::BordCard& cell) {
  if (!cell.isColorBlue) return;
  // The offer decides between the two moves, so one tap handler serves both. Either call counts as
  // local, hence false for fromRemote.
  if (currentDiceType == DiceType::Dice10) {
    RemoveChip(&cell, false);
    PlayClip(&core::SoundManager::clipDestroyAny);
  } else {
    PlaceChip(&cell, true, false);
    PlayClip(&core::SoundManager::clipPutCard);
  }
}

void DiceGameManager::SendNoMove() {
  const GameManager* match = GameManager::instance;
  if (!match || !IsOnline(*match)) return;
  // The -1 means that no cell was touched. ApplyTurnMessage on the other side then skips the board
  // and only takes over the turn.
  if (auto* socket = online::WebSocketHandler::instance) socket->SendTurn(core::RecordToText(MoveRecord(-1, false)));
}

std::vector<int> DiceGameManager::SnapshotBoard() const {
  std::vector<int> owners;
  if (!diceBoard) return owners;
  owners.reserve(diceBoard->allCards.size());
  // A missing cell is written as 0 rather than left out, so entry n stays cell n; RestoreBoard
  // reads the list by the same index.
  for (const auto& ref : diceBoard->allCards) owners.push_back(ref ? ref->usedByMain : 0);
  return owners;
}

// Takes the board as it stands, so the caller has to change the cell first.
DiceBoardSaveData DiceGameManager::MoveRecord(int cell, bool removal) const {
  DiceBoardSaveData record;
  record.lastPutCard = cell;
  record.isRemoveCard = removal;
  record.lastTurnTakeBy = RoleText();
  record.diceInts = currentRoll;
  record.boardData = SnapshotBoard();
  if (const auto* data = core::PlayerDataManager::Instance) record.turnTime = core::FormatDateTime(data->GetServerNow());
  return record;
}

std::string DiceGameManager::RoleText() const {
  const GameManager* match = GameManager::instance;
  // Without a match this gives the opponent's text, as it does when isThisPlayer is false.
  return std::string(match && match->isThisPlayer ? kPlayerRoleText : kOpponentRoleText);
}

void DiceGameManager::ShowOpponentRoll(const std::vector<int>& dice, bool show) {
  if (!IsDicePair(dice)) {
    util::LogWarning("DiceGameManager: refused an opponent roll that is not two dice 1 to 6 (", dice.size(),
                     " values)");
    return;
  }
  const GameManager* match = GameManager::instance;
  // A roll frame that reaches us outside a dice match (a peer out of step) shows nothing.
  if (!match || match->gameType != GameType::Dice) {
    util::LogWarning("DiceGameManager: an opponent roll outside a dice match was dropped");
    return;
  }
  const bool online = IsOnline(*match);
  // Kept even when show is false, so the opponent's dice are known without being displayed.
  opponentShownDice = {dice[0], dice[1]};
  if (show) {
    ShowDice(diceOpponent1.get(), diceOpponent2.get(), opponentShownDice);
    if (online) OpponentActed();
  }
  HideDice(dicePlayer1.get(), dicePlayer2.get());
  PlayClip(&core::SoundManager::diceRollClip);
  // Offline the opponent is the computer, and its throw goes into the history here; an online
  // opponent's throw is not recorded by this method.
  if (!online) RecordThrow(std::string(core::kComputerPlayerId), opponentShownDice);
}

}  // namespace dicemode
