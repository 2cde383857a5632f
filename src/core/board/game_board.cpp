/*
 * Keeps the board's cell components in step with the plain BoardCells copy on which the sequence
 * rules run. The BordCard fields are the source: SyncCells carries them into the copy before a
 * scan or a query, and rebuilds the copy when cells or lines have changed. In a scan the flow
 * turns round, as RecordSequence writes each sequence found back to the components, then to the
 * match's lists and events. ResetBoard and ClearHighlights touch only the components, and the next
 * sync picks up their changes.
 */
#include "core/board/game_board.h"

#include <string>
#include <unordered_map>

#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace core {

namespace {

constexpr engine::Color kOwnSequenceColor = engine::Color::Green();
constexpr engine::Color kOtherSequenceColor = engine::Color::Red();

void SetCellColor(BordCard& cell, engine::Color color) {
  if (auto* sprite = cell.GetSpriteRenderer()) sprite->color = color;
}

// A missing cell (an entry that lost its object) reads as an empty card cell.
CellData DataOf(const BordCard* cell) {
  if (!cell) return {kMissingCell, 0, false};
  return {cell->CardIndex, cell->usedByMain, cell->isUsedInSequance};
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
    // Searching the children by name also reaches chips that coin does not refer to.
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
  // Taken before the scan so that the event carries only the new ones: 1 before and 3 after gives
  // 2.
  const std::size_t ownBefore = match ? match->mySequences.size() : 0;
  // The scan reads only the plain copy, so chips set since the last sync would be missed without
  // this.
  SyncCells();
  cells_.ScanSequences([this](const FoundSequence& found) { RecordSequence(found, true); });
  // Challenges hear how many sequences of the player this scan made.
  if (match) {
    match->events.Emit(BoardScannedEvent{match->gameType, match->currentOpponentType,
                                         match->mySequences.size() - ownBefore});
  }
}

bool GameBoard::RecordSequence(const FoundSequence& found, bool playSound) {
  GameManager* match = GameManager::instance;
  // Owner code 1 is the local player, except in an online match where isThisPlayer is false: there
  // the codes swap, and a sequence of owner 2 is our own.
  bool own = found.owner == 1;
  if (match && match->currentOpponentType == OpponentType::vsPlayer && !match->isThisPlayer) own = found.owner != 1;

  SequenceIndexes sequence;
  sequence.indexes = found.cells;
  int jokerCells = 0;
  for (int number : found.cells) {
    // The number is a valid index: a line entry that is not in the cell list has no bits in
    // BoardCells and so cannot be part of a run.
    BordCard* cell = allCards[static_cast<std::size_t>(number)].get();
    if (!cell) continue;
    if (cell->CardIndex != 0) {
      // BoardCells has already marked its own copy. The component must follow before the event
      // goes out, or a handler that calls Cells() would sync the old false back over the mark.
      cell->isUsedInSequance = true;
      SetCellColor(*cell, own ? kOwnSequenceColor : kOtherSequenceColor);
    }
    if (cell->isJokerPlaced) ++jokerCells;
  }

  // The cells are marked and coloured by now, but without a match there is no list or event to
  // tell of the sequence.
  if (!match) {
    util::LogError("a sequence was made without a match state");
    return true;
  }
  sequence.turnIndex = match->GetHistoryTurnCount();
  sequence.id = match->GetHistoryPlayerIndex(own);
  // The sequence enters its list before the event is sent, so a handler that counts the list finds
  // it there.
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
  // The opposing side follows from the owner now on the cell, so the chip must be set first: owner
  // 1 looks for fours of side 2. A cell that is not on the board gives false.
  return Cells().BlocksOpponentFour(CellNumberOf(cell));
}

int GameBoard::CountFourLines(const BordCard* cell, int side) const {
  return Cells().CountFourLines(CellNumberOf(cell), side);
}

int GameBoard::CellNumberOf(const BordCard* cell) const {
  // Without this test a null cell would match the first entry that has lost its object.
  if (!cell) return -1;
  for (std::size_t i = 0; i < allCards.size(); ++i) {
    if (allCards[i].get() == cell) return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> GameBoard::CellNumbersOf(const std::vector<BordCard*>& cells) const {
  std::vector<int> numbers;
  numbers.reserve(cells.size());
  std::size_t next = 0;  // cells in board order are found in one pass
  for (const BordCard* cell : cells) {
    while (next < allCards.size() && allCards[next].get() != cell) ++next;
    // For cells 3, 7, 5 the forward pass finds 3 and 7, then runs to the end looking for 5;
    // CellNumberOf finds it from the start and the pass resumes at 6. An unknown cell yields -1,
    // so the result stays as long as the input.
    if (next < allCards.size()) {
      numbers.push_back(static_cast<int>(next++));
    } else {
      numbers.push_back(CellNumberOf(cell));
      next = numbers.back() >= 0 ? static_cast<std::size_t>(numbers.back()) + 1 : allCards.size();
    }
  }
  return numbers;
}

const BoardCells& GameBoard::Cells() const {
  SyncCells();
  // This is the shared copy, not a snapshot: a later call refreshes what an earlier caller still
  // refers to.
  return cells_;
}

void GameBoard::SyncCells() const {
  // Comes first because it makes layoutCells_ as long as allCards, which the indexing below relies
  // on.
  if (LayoutChanged()) BuildLayout();
  for (std::size_t n = 0; n < allCards.size(); ++n) {
    const BordCard* cell = allCards[n].get();
    if (cell != layoutCells_[n]) {  // an object replaced or gone: number the cells afresh
      // The rebuild reads every cell again, so the rest of this loop is not needed.
      BuildLayout();
      return;
    }
    cells_.SetCell(static_cast<int>(n), DataOf(cell));
  }
}

bool GameBoard::LayoutChanged() const {
  // Only counts are compared here; a cell object swapped for another at the same number is caught
  // in SyncCells.
  if (!layoutBuilt_ || layoutCells_.size() != allCards.size()) return true;
  if (layoutLines_ != std::array<std::size_t, 3>{horizontalLine.size(), verticleLine.size(), diagonalLine.size()})
    return true;
  std::size_t entries = 0;
  for (const auto* lines : {&horizontalLine, &verticleLine, &diagonalLine})
    for (const EachLine& each : *lines) entries += each.line.size();
  return entries != layoutEntries_;
}

void GameBoard::BuildLayout() const {
  layoutCells_.clear();
  std::unordered_map<const BordCard*, int> numbers;
  std::vector<CellData> data;
  for (std::size_t n = 0; n < allCards.size(); ++n) {
    const BordCard* cell = allCards[n].get();
    layoutCells_.push_back(cell);
    // If a cell is listed twice, emplace keeps its first number, the same one CellNumberOf
    // returns.
    if (cell) numbers.emplace(cell, static_cast<int>(n));
    data.push_back(DataOf(cell));
  }
  bool stray = false;
  const auto lineNumbers = [&](const std::vector<EachLine>& lines) {
    LineList out;
    for (const EachLine& each : lines) {
      out.emplace_back();
      for (const auto& ref : each.line) {
        const auto known = numbers.find(ref.get());
        // An empty entry passes silently; only a live cell missing from allCards is reported.
        stray = stray || (ref && known == numbers.end());
        // The -1 holds the place in the line, so the cells on either side do not become
        // neighbours: in 4, -1, 6 a run ends at the gap.
        out.back().push_back(known != numbers.end() ? known->second : -1);
      }
    }
    return out;
  };
  // A new BoardCells has every line marked changed, so the next scan walks the whole board; marks
  // of earlier sequences come along in data.
  cells_ = BoardCells(std::move(data), lineNumbers(horizontalLine), lineNumbers(verticleLine),
                      lineNumbers(diagonalLine));
  if (stray) util::LogError("a board line holds a cell that is not in the board's cell list");
  // Recorded for LayoutChanged, which must count the same way or every sync would rebuild.
  layoutLines_ = {horizontalLine.size(), verticleLine.size(), diagonalLine.size()};
  layoutEntries_ = 0;
  for (const auto* lines : {&horizontalLine, &verticleLine, &diagonalLine})
    for (const EachLine& each : *lines) layoutEntries_ += each.line.size();
  layoutBuilt_ = true;
}

}  // namespace core
