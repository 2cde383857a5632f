#include "core/board/sequence_rules.h"

#include <algorithm>
#include <array>

namespace core {

CellLook BoardCells::Look(int cell) const {
  if (cell < 0 || static_cast<std::size_t>(cell) >= cells.size()) return {};
  const CellData& c = cells[static_cast<std::size_t>(cell)];
  return LookAtCell(c.cardIndex, c.owner, c.inSequence);
}

std::vector<FoundSequence> BoardCells::ScanSequences() {
  std::vector<FoundSequence> found;
  const auto cellOf = [](int n) { return n; };
  const auto look = [this](int n) { return Look(n); };
  const auto record = [&](const std::vector<int>& run) {
    if (run.size() <= 4) return false;
    FoundSequence s;
    s.cells = run;
    s.owner = Look(run[2]).owner;
    for (int n : run) {
      if (n >= 0 && static_cast<std::size_t>(n) < cells.size() && cells[static_cast<std::size_t>(n)].cardIndex != 0) {
        cells[static_cast<std::size_t>(n)].inSequence = true;
      }
    }
    found.push_back(std::move(s));
    return true;
  };
  for (const auto* lines : {&horizontalLine, &verticleLine, &diagonalLine}) {
    for (const auto& line : *lines) ScanLine(line, run_, cellOf, look, record);
  }
  return found;
}

namespace {

using LineList = std::vector<std::vector<int>>;

// Columns, rows, then diagonals, the order the block test walks them in.
template <typename Look>
int CountLines(const std::array<const LineList*, 3>& lineLists, int cell, int side, Look&& look, bool stopAtFirst) {
  int count = 0;
  for (const LineList* lines : lineLists) {
    for (const auto& line : *lines) {
      const auto at = std::find(line.begin(), line.end(), cell);
      if (at == line.end()) continue;
      if (LineMakesFour(line, static_cast<std::size_t>(at - line.begin()), side, look)) {
        ++count;
        if (stopAtFirst) return count;
      }
    }
  }
  return count;
}

}  // namespace

bool BoardCells::BlocksOpponentFour(int cell) const {
  const int opposing = Look(cell).owner == 1 ? 2 : 1;
  const auto look = [this](int n) { return Look(n); };
  return CountLines({&verticleLine, &horizontalLine, &diagonalLine}, cell, opposing, look, true) > 0;
}

int BoardCells::CountFourLines(int cell, int side) const {
  const auto look = [this](int n) { return Look(n); };
  return CountLines({&verticleLine, &horizontalLine, &diagonalLine}, cell, side, look, false);
}

}  // namespace core
