#include "core/board/sequence_rules.h"

#include <algorithm>
#include <bit>

#include "platform/util/log.h"

namespace core {

namespace {

constexpr int kRunLength = 5;
constexpr std::uint64_t kWindow = (1ull << kRunLength) - 1;

const CellData kMissing{kMissingCell, 0, false};

std::uint64_t Bit(int pos) { return 1ull << pos; }

// Bit counts by clearing the lowest bits: the build targets processors
// without a population count instruction.
bool AtMostOneBit(std::uint64_t x) { return (x & (x - 1)) == 0; }
bool AtLeastFourBits(std::uint64_t x) {
  x &= x - 1;
  x &= x - 1;
  x &= x - 1;
  return x != 0;
}

// The side index (0, 1) of a chip, or -1 for no chip of either side.
int SideOf(const CellData& c) { return c.owner == 1 ? 0 : c.owner == 2 ? 1 : -1; }
bool IsFree(const CellData& c) { return c.owner == 0 && c.cardIndex == 0; }

}  // namespace

BoardCells::BoardCells(std::vector<CellData> cells, const LineList& horizontalLine, const LineList& verticleLine,
                       const LineList& diagonalLine)
    : cells_(std::move(cells)) {
  // The scan walks rows, then columns, then diagonals.
  AddLines(horizontalLine);
  AddLines(verticleLine);
  AddLines(diagonalLine);
  changed_.assign((lines_.size() + 63) / 64, 0);
  MarkAllLinesChanged();

  std::vector<std::vector<Place>> byCell(cells_.size());
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    for (int pos = 0; pos < line.length; ++pos) {
      const int n = lineCells_[static_cast<std::size_t>(line.begin + pos)];
      if (n < 0) continue;
      auto& places = byCell[static_cast<std::size_t>(n)];
      const bool first = std::none_of(places.begin(), places.end(),
                                      [l](const Place& p) { return p.line == static_cast<int>(l); });
      places.push_back({static_cast<int>(l), pos, first});
    }
  }
  placeBegin_.reserve(cells_.size() + 1);
  for (const auto& places : byCell) {
    placeBegin_.push_back(static_cast<int>(places_.size()));
    places_.insert(places_.end(), places.begin(), places.end());
  }
  placeBegin_.push_back(static_cast<int>(places_.size()));

  for (std::size_t n = 0; n < cells_.size(); ++n) Apply(static_cast<int>(n), kMissing);
}

void BoardCells::AddLines(const LineList& lines) {
  for (const auto& numbers : lines) {
    if (numbers.size() > kMaxLineLength) util::LogError("a board line holds more than 64 cells; the rest is ignored");
    Line line;
    line.begin = static_cast<int>(lineCells_.size());
    line.length = static_cast<int>(std::min(numbers.size(), kMaxLineLength));
    for (int pos = 0; pos < line.length; ++pos) {
      const int n = numbers[static_cast<std::size_t>(pos)];
      lineCells_.push_back(n >= 0 && static_cast<std::size_t>(n) < cells_.size() ? n : -1);
    }
    lines_.push_back(line);
  }
}

const CellData& BoardCells::Cell(int n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= cells_.size()) return kMissing;
  return cells_[static_cast<std::size_t>(n)];
}

void BoardCells::Change(int n, const CellData& c) {
  CellData& now = cells_[static_cast<std::size_t>(n)];
  const CellData before = now;
  now = c;
  Apply(n, before);
}

void BoardCells::SetOwner(int n, int owner) {
  CellData c = Cell(n);
  c.owner = owner;
  SetCell(n, c);
}

void BoardCells::SetInSequence(int n, bool inSequence) {
  CellData c = Cell(n);
  c.inSequence = inSequence;
  SetCell(n, c);
}

// Moves cell n's bits from what `before` set to what it holds now, in every
// line through it, and marks those lines changed.
void BoardCells::Apply(int n, const CellData& before) {
  const CellData& c = cells_[static_cast<std::size_t>(n)];
  const int sideBefore = SideOf(before), side = SideOf(c);
  for (int i = placeBegin_[static_cast<std::size_t>(n)]; i < placeBegin_[static_cast<std::size_t>(n) + 1]; ++i) {
    const Place& place = places_[static_cast<std::size_t>(i)];
    Line& line = lines_[static_cast<std::size_t>(place.line)];
    const std::uint64_t bit = Bit(place.pos);
    if (sideBefore >= 0) line.chips[sideBefore] &= ~bit;
    line.free &= ~bit;
    line.marked &= ~bit;
    if (side >= 0) {
      line.chips[side] |= bit;
      if (c.inSequence) line.marked |= bit;
    } else if (IsFree(c)) {
      line.free |= bit;
    }
    MarkChanged(static_cast<std::size_t>(place.line));
  }
}

void BoardCells::MarkAllLinesChanged() {
  for (std::size_t l = 0; l < lines_.size(); ++l) MarkChanged(l);
}

std::vector<FoundSequence> BoardCells::ScanSequences() {
  std::vector<FoundSequence> found;
  ScanSequences([&found](const FoundSequence& s) { found.push_back(s); });
  return found;
}

void BoardCells::Scan(void* context, Emit emit) {
  // In line order, each changed line once. A record marks cells and so
  // changes lines: those after the one walked are walked in this scan, those
  // before it (and itself) in the next, as a pass over every line's flag
  // would have it.
  for (std::size_t word = 0; word < changed_.size(); ++word) {
    std::uint64_t above = ~std::uint64_t{0};  // the bits after the line walked last
    while (const std::uint64_t pending = changed_[word] & above) {
      const int bit = std::countr_zero(pending);
      const std::uint64_t mask = std::uint64_t{1} << bit;
      changed_[word] &= ~mask;
      above = bit == 63 ? 0 : ~((mask << 1) - 1);
      const std::size_t l = word * 64 + static_cast<std::size_t>(bit);
      // A line that recorded stays changed (its marks moved, or a run of
      // cardless cells would record again), so the next scan walks it too.
      if (MayHoldNewSequence(lines_[l]) && WalkLine(l, context, emit)) MarkChanged(l);
    }
  }
}

// A recorded run is five neighbouring cells, each free or a chip of one side,
// holding at most one cell of an earlier sequence: without such a window the
// walk cannot record, and most lines of a board have none.
bool BoardCells::MayHoldNewSequence(const Line& line) const {
  for (const std::uint64_t chips : line.chips) {
    const std::uint64_t m = chips | line.free;
    std::uint64_t starts = m & (m >> 1) & (m >> 2) & (m >> 3) & (m >> 4);
    for (; starts != 0; starts &= starts - 1) {
      if (AtMostOneBit((line.marked >> std::countr_zero(starts)) & kWindow)) return true;
    }
  }
  return false;
}

// One line in order, growing a run of one side's cells (positions start ..
// start + len - 1, always ending at the cell before p). Whenever a check
// records, the cell just added begins the next run, so a new sequence takes
// at most one cell of an earlier one and free cells are never carried from
// one side's run into the other's.
bool BoardCells::WalkLine(std::size_t l, void* context, Emit emit) {
  const Line& line = lines_[l];  // a record marks cells: read the masks afresh each step
  int owner = -1;                // side index of the run
  bool shared = false;           // the run holds a cell of an earlier sequence
  int start = 0, len = 0;
  bool recorded = false;
  for (int p = 0; p < line.length; ++p) {
    const std::uint64_t bit = Bit(p);
    const bool free = (line.free & bit) != 0;
    const int side = (line.chips[0] & bit) ? 0 : (line.chips[1] & bit) ? 1 : -1;
    const bool inSequence = (line.marked & bit) != 0;
    const auto add = [&] {
      if (len == 0) start = p;
      ++len;
    };
    const auto restart = [&] {
      start = p;
      len = 1;
    };
    // The check: five cells make a sequence.
    const auto check = [&] {
      if (len < kRunLength) return false;
      Record(line, start, context, emit);
      recorded = true;
      return true;
    };
    if (owner < 0) {
      if (free) {
        add();
      } else if (side < 0) {
        len = 0;
        shared = false;
      } else {
        owner = side;
        add();
        shared = inSequence;
      }
      continue;
    }
    if (free) {
      add();
      if (check()) restart();
    } else if (side < 0) {
      len = 0;
      shared = false;
      owner = -1;
    } else if (side != owner) {
      restart();
      owner = side;
      shared = inSequence;
    } else if (!inSequence) {
      add();
      if (check()) {
        restart();
        shared = true;
      }
    } else if (shared) {
      // Drop the front through the earlier sequence's cell: the run may keep
      // only one such cell, and this is it.
      const std::uint64_t run = len == 0 ? 0 : ((1ull << len) - 1) << start;
      if (const std::uint64_t earlier = line.marked & run) {
        start = std::countr_zero(earlier) + 1;
        len = p - start;
      } else {
        len = 0;
      }
      add();
    } else {
      add();
      shared = true;
      if (check()) restart();
    }
  }
  return recorded;
}

void BoardCells::Record(const Line& line, int start, void* context, Emit emit) {
  found_.cells.clear();
  for (int pos = start; pos < start + kRunLength; ++pos)
    found_.cells.push_back(lineCells_[static_cast<std::size_t>(line.begin + pos)]);
  found_.owner = Cell(found_.cells[2]).owner;
  // Free cells count for both sides and are never marked.
  for (int n : found_.cells) {
    if (Cell(n).cardIndex != 0) SetInSequence(n, true);
  }
  emit(context, found_);
}

bool BoardCells::BlocksOpponentFour(int cell) const {
  const int opposing = Cell(cell).owner == 1 ? 2 : 1;
  return LinesWithFour(cell, opposing, true) > 0;
}

int BoardCells::CountFourLines(int cell, int side) const { return LinesWithFour(cell, side, false); }

bool BoardCells::MayHoldFour(int side) const {
  const int sideIndex = side == 1 ? 0 : side == 2 ? 1 : -1;
  return std::any_of(lines_.begin(), lines_.end(), [sideIndex](const Line& line) {
    return AtLeastFourBits(line.free | (sideIndex >= 0 ? line.chips[sideIndex] : 0));
  });
}

// Around position p (the cell there is not looked at): four cells of the side
// or free behind p against a closed end, four ahead against a closed end, or
// cells on both sides of p that together make four. An end is open only at an
// empty card cell; the line's end and a chip of another side close it.
int BoardCells::LinesWithFour(int cell, int side, bool stopAtFirst) const {
  if (cell < 0 || static_cast<std::size_t>(cell) >= cells_.size()) return 0;
  const int sideIndex = side == 1 ? 0 : side == 2 ? 1 : -1;
  int count = 0;
  for (int i = placeBegin_[static_cast<std::size_t>(cell)]; i < placeBegin_[static_cast<std::size_t>(cell) + 1]; ++i) {
    const Place& place = places_[static_cast<std::size_t>(i)];
    if (!place.firstInLine) continue;
    const Line& line = lines_[static_cast<std::size_t>(place.line)];
    const std::uint64_t walks = (line.free | (sideIndex >= 0 ? line.chips[sideIndex] : 0)) & ~Bit(place.pos);
    if (!AtLeastFourBits(walks)) continue;  // most lines of a board, most of a game
    const std::uint64_t occupied = line.free | line.chips[0] | line.chips[1];
    const int p = place.pos;
    // The cells before p, moved to the top of the word.
    const int back = std::countl_one(((walks & (Bit(p) - 1)) << (63 - p)) << 1);
    const int backStop = p - 1 - back;
    const bool backOpen = backStop >= 0 && !(occupied & Bit(backStop));
    const int ahead = p + 1 < 64 ? std::countr_one(walks >> (p + 1)) : 0;
    const int stop = p + 1 + ahead;
    const bool aheadOpen = stop < line.length && !(occupied & Bit(stop));
    if ((back == 4 && !backOpen) || (ahead == 4 && !aheadOpen) || (back >= 1 && ahead >= 1 && back + ahead >= 4)) {
      ++count;
      if (stopAtFirst) return count;
    }
  }
  return count;
}

}  // namespace core
