#include "core/board/game_board.h"

#include <algorithm>
#include <string>

#include "core/board/sequence_rules.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace core {

namespace {

constexpr engine::Color kOwnSequenceColor = engine::Color::Green();
constexpr engine::Color kOtherSequenceColor = engine::Color::Red();

// A missing cell (a line entry that lost its object) breaks runs and walks
// like an empty card cell.
CellLook LookAt(const BordCard* cell) {
  if (!cell) return {};
  return LookAtCell(cell->CardIndex, cell->usedByMain, cell->isUsedInSequance);
}

void SetCellColor(BordCard& cell, engine::Color color) {
  if (auto* sprite = cell.GetSpriteRenderer()) sprite->color = color;
}

}  // namespace

void GameBoard::ResetBoard() {
  for (const auto& ref : allCards) {
    BordCard* cell = ref.get();
    if (!cell) continue;
    cell->SetOwner(0);
    cell->isUsed = false;
    cell->isJokerPlaced = false;
    cell->isColorBlue = false;
    cell->isUsedInSequance = false;
    if (cell->anim) cell->anim->SetEnabled(false);
    SetCellColor(*cell, engine::Color::White());
    if (cell->particleHint) cell->particleHint->SetActive(false);
    for (const auto& child : cell->gameObject()->children()) {
      if (child->name.find(kChipNameMark) != std::string::npos) scene().Destroy(child.get());
    }
  }
}

void GameBoard::ClearHighlights() {
  for (const auto& ref : allCards) {
    BordCard* cell = ref.get();
    if (!cell) continue;
    if (cell->anim) cell->anim->SetEnabled(false);
    cell->isColorBlue = false;
    if (!cell->isUsedInSequance) SetCellColor(*cell, engine::Color::White());
    if (cell->particleHint) cell->particleHint->SetActive(false);
  }
}

void GameBoard::ScanSequences() {
  GameManager* match = GameManager::instance;
  const std::size_t ownBefore = match ? match->mySequences.size() : 0;
  ScanLines(horizontalLine);
  ScanLines(verticleLine);
  ScanLines(diagonalLine);
  // Challenges hear how many sequences of the player this scan made.
  if (match) {
    match->events.Emit(BoardScannedEvent{match->gameType, match->currentOpponentType,
                                         match->mySequences.size() - ownBefore});
  }
}

void GameBoard::ScanLines(const std::vector<EachLine>& lines) {
  const auto cellOf = [](const engine::Ref<BordCard>& ref) { return ref.get(); };
  const auto record = [this](const std::vector<BordCard*>& run) { return RecordSequence(run, true); };
  for (const EachLine& each : lines) ScanLine(each.line, run_, cellOf, LookAt, record);
}

bool GameBoard::RecordSequence(const std::vector<BordCard*>& run, bool playSound) {
  if (run.size() <= 4) return false;
  GameManager* match = GameManager::instance;
  const int owner = run[2] ? run[2]->GetOwner() : 0;
  bool own = owner == 1;
  if (match && match->currentOpponentType == OpponentType::vsPlayer && !match->isThisPlayer) own = owner != 1;

  SequenceIndexes sequence;
  int jokerCells = 0;
  for (BordCard* cell : run) {
    const int number = CellNumberOf(cell);
    if (number < 0) util::LogError("a board line holds a cell that is not in the board's cell list");
    sequence.indexes.push_back(number);
    if (!cell) continue;
    if (cell->CardIndex != 0) {
      cell->isUsedInSequance = true;
      SetCellColor(*cell, own ? kOwnSequenceColor : kOtherSequenceColor);
    }
    if (cell->isJokerPlaced) ++jokerCells;
  }

  if (!match) {
    util::LogError("a sequence was made without a match state");
    return true;
  }
  sequence.turnIndex = match->GetHistoryTurnCount();
  sequence.id = match->GetHistoryPlayerIndex(own);
  if (own) {
    if (auto* data = PlayerDataManager::Instance) data->SetSequencesMade(data->GetSequencesMade() + 1);
    match->mySequences.push_back(std::move(sequence));
  } else {
    match->opponentSequences.push_back(std::move(sequence));
  }
  // Statistics, challenges and the computer's emotes hear of it, then the
  // mode's end check runs.
  match->events.Emit(SequenceRecordedEvent{match->gameType, match->currentOpponentType, own, jokerCells,
                                           match->GetMatchMoveCount()});
  if (playSound) {
    if (auto* sound = SoundManager::Instance) sound->PlayPuckEffect(sound->sequenceDoneClip);
  }
  return true;
}

bool GameBoard::BlocksOpponentFour(const BordCard* cell) const {
  if (!cell) return false;
  const int opposing = cell->GetOwner() == 1 ? 2 : 1;
  return CountLinesWithFour(cell, opposing, true) > 0;
}

int GameBoard::CountFourLines(const BordCard* cell, int side) const {
  if (!cell) return 0;
  return CountLinesWithFour(cell, side, false);
}

int GameBoard::CountLinesWithFour(const BordCard* cell, int side, bool stopAtFirst) const {
  const auto look = [](const engine::Ref<BordCard>& ref) { return LookAt(ref.get()); };
  int count = 0;
  for (const auto* lines : {&verticleLine, &horizontalLine, &diagonalLine}) {
    for (const EachLine& each : *lines) {
      const auto at = std::find_if(each.line.begin(), each.line.end(),
                                   [cell](const engine::Ref<BordCard>& ref) { return ref.get() == cell; });
      if (at == each.line.end()) continue;
      if (LineMakesFour(each.line, static_cast<std::size_t>(at - each.line.begin()), side, look)) {
        ++count;
        if (stopAtFirst) return count;
      }
    }
  }
  return count;
}

int GameBoard::CellNumberOf(const BordCard* cell) const {
  if (!cell) return -1;
  for (std::size_t i = 0; i < allCards.size(); ++i) {
    if (allCards[i].get() == cell) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace core
