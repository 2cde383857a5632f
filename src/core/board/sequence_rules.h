#pragma once
// The board rules over plain cell data: the sequence scan and the two
// four-in-a-line tests. GameBoard, the computer and the tests all call these;
// the cells are kept as bit masks per line (a bit per position for each
// side's chips, the free cells and the chips of recorded sequences), so a
// rule reads a whole line in a few instructions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace core {

// The card number of a board entry whose cell object is gone: it reads as an
// empty card cell, so it breaks runs and opens walks, and is never offered.
inline constexpr int kMissingCell = -1;

struct CellData {
  int cardIndex = 0;  // 0 a free cell (counts for both sides)
  int owner = 0;      // the chip's owner code, 0 none; codes other than 1 and 2 read as no chip
  bool inSequence = false;
};

struct FoundSequence {
  std::vector<int> cells;  // in line order
  int owner = 0;           // the owner code of the third cell, as the record takes it
};

using LineList = std::vector<std::vector<int>>;

// The cells in board order and the board's three line lists by cell number.
// Out-of-range numbers in a line act as empty card cells.
class BoardCells {
 public:
  // A line holds at most this many cells (one mask word); longer ones are cut.
  static constexpr std::size_t kMaxLineLength = 64;

  BoardCells() = default;
  explicit BoardCells(std::vector<CellData> cells, const LineList& horizontalLine = {},
                      const LineList& verticleLine = {}, const LineList& diagonalLine = {});

  const std::vector<CellData>& cells() const { return cells_; }
  std::size_t size() const { return cells_.size(); }
  // A number off the board reads as a missing cell.
  const CellData& Cell(int n) const;
  void SetCell(int n, const CellData& c) {
    if (n < 0 || static_cast<std::size_t>(n) >= cells_.size()) return;
    const CellData& now = cells_[static_cast<std::size_t>(n)];
    if (now.cardIndex != c.cardIndex || now.owner != c.owner || now.inSequence != c.inSequence) Change(n, c);
  }
  void SetOwner(int n, int owner);
  void SetInSequence(int n, bool inSequence);

  // Finds the new sequences (rows, then columns, then diagonals, each line in
  // order), marks their card cells and hands each to onRecord as it is found,
  // before the walk goes on. Only lines whose cells changed since they were
  // last walked are walked again: an unchanged line would walk the same way
  // and record nothing, so the result is the whole board's scan.
  template <typename OnRecord>
  void ScanSequences(OnRecord&& onRecord) {
    using F = std::remove_reference_t<OnRecord>;
    Scan(const_cast<void*>(static_cast<const void*>(std::addressof(onRecord))),
         [](void* f, const FoundSequence& s) { (*static_cast<F*>(f))(s); });
  }
  std::vector<FoundSequence> ScanSequences();
  // Forgets what the last scan saw: the next one walks every line.
  void MarkAllLinesChanged();

  // Whether the chip on `cell` cuts a four of the other side.
  bool BlocksOpponentFour(int cell) const;
  // The number of lines in which `side` has four around `cell` (each line
  // once, whatever else it holds).
  int CountFourLines(int cell, int side) const;
  // Whether some line holds four or more cells that are side's chips or
  // free; without one, CountFourLines is 0 for every cell.
  bool MayHoldFour(int side) const;

 private:
  using Emit = void (*)(void*, const FoundSequence&);
  struct Line {
    std::uint64_t chips[2] = {0, 0};  // sides 1 and 2
    std::uint64_t free = 0;
    std::uint64_t marked = 0;  // chips of recorded sequences
    int begin = 0;             // into lineCells_
    int length = 0;
  };
  // Where a cell stands in a line; firstInLine is false for a repeat of the
  // cell in the same line, which the four tests do not count twice.
  struct Place {
    int line;
    int pos;
    bool firstInLine;
  };

  void MarkChanged(std::size_t l) { changed_[l / 64] |= std::uint64_t{1} << (l % 64); }
  void Change(int n, const CellData& c);
  void AddLines(const LineList& lines);
  void Scan(void* context, Emit emit);
  bool MayHoldNewSequence(const Line& line) const;
  bool WalkLine(std::size_t l, void* context, Emit emit);
  void Record(const Line& line, int start, void* context, Emit emit);
  void Apply(int n, const CellData& before);
  int LinesWithFour(int cell, int side, bool stopAtFirst) const;

  std::vector<CellData> cells_;
  std::vector<Line> lines_;
  // A bit per line whose cells changed since it was last walked: a scan
  // after one move visits the few lines through that cell, not every line.
  std::vector<std::uint64_t> changed_;
  std::vector<int> lineCells_;
  std::vector<int> placeBegin_;  // cell n's places are places_[placeBegin_[n] .. placeBegin_[n + 1])
  std::vector<Place> places_;
  FoundSequence found_;
};

}  // namespace core
