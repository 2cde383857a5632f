#pragma once
// The sequence rules over any cell type: the walk that finds new sequences
// along a line, and the four-in-a-line test. GameBoard runs them over its cell
// components; BoardCells runs them over plain cell data, without a scene.
#include <cstddef>
#include <vector>

namespace core {

enum class CellKind { Free, EmptyCard, Chip };

// How the rules see one cell.
struct CellLook {
  CellKind kind = CellKind::EmptyCard;
  int owner = 0;            // the chip's owner code; 0 unless kind is Chip
  bool inSequence = false;  // the chip belongs to a recorded sequence
};

// A cell is empty without a chip; an empty cell without a card is free and
// counts for both sides. A chip on a cardless cell (dice mode) is a chip.
inline CellLook LookAtCell(int cardIndex, int owner, bool inSequence) {
  if (owner != 0) return {CellKind::Chip, owner, inSequence};
  return {cardIndex == 0 ? CellKind::Free : CellKind::EmptyCard, 0, false};
}

// Walks one line in order, growing a run of one side's cells. `look(cell)`
// answers the cell's CellLook as it is now (a recording marks cells, and
// later cells of the walk may be among them); `record(run)` is the check: it
// records a sequence and answers true when the run holds five cells or more.
// Whenever a check records, the cell just added begins the next run, so a new
// sequence takes at most one cell of an earlier one and free cells are never
// carried from one side's run into the other's. `run` is scratch space.
template <typename Line, typename Cell, typename CellOf, typename Look, typename Record>
void ScanLine(const Line& line, std::vector<Cell>& run, CellOf&& cellOf, Look&& look, Record&& record) {
  run.clear();
  int owner = 0;
  bool shared = false;  // the run holds a cell of an earlier sequence
  const auto restartWith = [&run](const Cell& cell) {
    run.clear();
    run.push_back(cell);
  };
  for (const auto& element : line) {
    const Cell cell = cellOf(element);
    const CellLook c = look(cell);
    if (owner == 0) {
      if (c.kind == CellKind::Free) {
        run.push_back(cell);
      } else if (c.kind == CellKind::EmptyCard) {
        run.clear();
        shared = false;
      } else {
        owner = c.owner;
        run.push_back(cell);
        shared = c.inSequence;
      }
      continue;
    }
    if (c.kind == CellKind::Free) {
      run.push_back(cell);
      if (record(run)) restartWith(cell);
    } else if (c.kind == CellKind::EmptyCard) {
      run.clear();
      shared = false;
      owner = 0;
    } else if (c.owner != owner) {
      restartWith(cell);
      owner = c.owner;
      shared = c.inSequence;
    } else if (!c.inSequence) {
      run.push_back(cell);
      if (record(run)) {
        restartWith(cell);
        shared = true;
      }
    } else if (shared) {
      // Drop the front through the earlier sequence's cell: the run may keep
      // only one such cell, and this is it.
      while (!run.empty()) {
        const Cell front = run.front();
        run.erase(run.begin());
        if (look(front).inSequence) break;
      }
      run.push_back(cell);
    } else {
      run.push_back(cell);
      shared = true;
      if (record(run)) restartWith(cell);
    }
  }
}

// Whether `side` has four in the line around position p (the cell at p is
// not looked at): four cells of that side or free behind p against a closed
// end, four ahead against a closed end, or cells on both sides of p that
// together make four. An end is open only at an empty card cell; the line's
// end and a chip of another side close it.
template <typename Line, typename Look>
bool LineMakesFour(const Line& line, std::size_t p, int side, Look&& look) {
  struct Walk {
    int count = 0;
    bool open = false;
  };
  const auto walk = [&](std::ptrdiff_t step) {
    Walk w;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(p) + step;
         i >= 0 && i < static_cast<std::ptrdiff_t>(line.size()); i += step) {
      const CellLook c = look(line[static_cast<std::size_t>(i)]);
      if (c.kind == CellKind::Free || (c.kind == CellKind::Chip && c.owner == side)) {
        ++w.count;
        continue;
      }
      w.open = c.kind == CellKind::EmptyCard;
      break;
    }
    return w;
  };
  const Walk back = walk(-1);
  const Walk ahead = walk(+1);
  return (back.count == 4 && !back.open) || (ahead.count == 4 && !ahead.open) ||
         (back.count >= 1 && ahead.count >= 1 && back.count + ahead.count >= 4);
}

// Plain cell data with the board's three line lists, numbered as the board
// numbers its cells. Out-of-range numbers in a line act as empty card cells.
struct CellData {
  int cardIndex = 0;
  int owner = 0;
  bool inSequence = false;
};

struct FoundSequence {
  std::vector<int> cells;  // in line order
  int owner = 0;
};

class BoardCells {
 public:
  std::vector<CellData> cells;
  std::vector<std::vector<int>> horizontalLine, verticleLine, diagonalLine;

  // Finds the new sequences (rows, then columns, then diagonals), marks
  // their card cells and answers them in the order found.
  std::vector<FoundSequence> ScanSequences();
  // Whether the chip on `cell` cuts a four of the other side.
  bool BlocksOpponentFour(int cell) const;
  // The number of lines in which `side` has four around `cell`.
  int CountFourLines(int cell, int side) const;

 private:
  CellLook Look(int cell) const;
  std::vector<int> run_;
};

}  // namespace core
