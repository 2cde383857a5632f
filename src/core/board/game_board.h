#pragma once
// The board of one mode: its cells in board order and the lines along which
// sequences are made.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/board/bord_card.h"
#include "core/board/sequence_rules.h"
#include "platform/engine/game_object.h"

namespace core {

// The statistics counter of the player's sequences.
inline constexpr std::string_view kSequenceStatisticName = "sequenceCount";
// The statistics counter of the opponent fours the player cut.
inline constexpr std::string_view kBlockedSequenceStatisticName = "blockedSequenceCount";

class GameBoard : public engine::Component {
 public:
  const char* TypeName() const override { return "GameBoard"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("allCards", allCards);
    r.Field("horizontalLine", horizontalLine);
    r.Field("verticleLine", verticleLine);
    r.Field("diagonalLine", diagonalLine);
  }

  // In the order the cell objects stand under their parent, so that a
  // cell's number (its index here) is also its sibling position.
  std::vector<engine::Ref<BordCard>> allCards;
  std::vector<EachLine> horizontalLine;
  std::vector<EachLine> verticleLine;
  std::vector<EachLine> diagonalLine;

  // Empties every cell and destroys its chip objects.
  void ResetBoard();
  // Takes the legal-target marks off; sequence cells keep their colour.
  void ClearHighlights();
  // Finds and records the sequences the last change of the board made.
  void ScanSequences();
  // Whether the chip just set on cell cuts a four of the other side.
  bool BlocksOpponentFour(const BordCard* cell) const;
  // The number of lines in which side has four around cell.
  int CountFourLines(const BordCard* cell, int side) const;
  // The cell's number, or -1 when the cell is not on this board.
  int CellNumberOf(const BordCard* cell) const;
  // The numbers of cells given in board order (any order works, slower).
  std::vector<int> CellNumbersOf(const std::vector<BordCard*>& cells) const;

  // The cells as the rules read them, brought up to date from the cell
  // components on every call: the scan and the four tests run on it, and so
  // do the controllers' and the computer's rules.
  const BoardCells& Cells() const;

 private:
  bool RecordSequence(const FoundSequence& found, bool playSound);
  void SyncCells() const;
  bool LayoutChanged() const;
  void BuildLayout() const;

  // What the plain cells were built from: a cell object per number and the
  // line list sizes; a change to either rebuilds them.
  mutable std::vector<const BordCard*> layoutCells_;
  mutable std::array<std::size_t, 3> layoutLines_{};
  mutable std::size_t layoutEntries_ = 0;
  mutable bool layoutBuilt_ = false;
  mutable BoardCells cells_;
};

}  // namespace core
