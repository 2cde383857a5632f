// The board rules on line masks against a plain walk of every line, cell by
// cell, as the rules read: over random games on a 10 x 10 board the scan
// after each change finds the same sequences in the same order and marks the
// same cells, and the four tests answer the same for every cell and side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/board/sequence_rules.h"
#include "core/board_fixture.h"
#include "platform/util/random.h"

namespace {

using core::CellData;
using core::FoundSequence;
using core::LineList;

// ---- The plain walk over a vector of cells.

enum class Kind { Free, EmptyCard, Chip };

struct Look {
  Kind kind;
  int owner;
  bool inSequence;
};

struct PlainBoard {
  std::vector<CellData> cells;
  std::vector<const LineList*> scanOrder;

  // Owner is tested before the card index, so a chip on a free cell (card index 0) reads as a
  // chip. An index outside the board reads as an empty card cell, which ends a run.
  Look At(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= cells.size()) return {Kind::EmptyCard, 0, false};
    const CellData& c = cells[static_cast<std::size_t>(n)];
    if (c.owner == 1 || c.owner == 2) return {Kind::Chip, c.owner, c.inSequence};
    if (c.owner == 0 && c.cardIndex == 0) return {Kind::Free, 0, false};
    return {Kind::EmptyCard, 0, false};
  }

  // Takes a run once it has five cells; the callers then restart from its last cell. The owner
  // comes from the third cell, so 1, 1, free, free, 1 is recorded with owner 0. Cells with card
  // index 0 are never marked, which leaves them open to further lines.
  bool Record(const std::vector<int>& run, std::vector<FoundSequence>& found) {
    if (run.size() <= 4) return false;
    found.push_back({run, cells[static_cast<std::size_t>(run[2])].owner});
    for (int n : run)
      if (cells[static_cast<std::size_t>(n)].cardIndex != 0) cells[static_cast<std::size_t>(n)].inSequence = true;
    return true;
  }

  // Record changes the cells at once, so a line read later sees the marks of the earlier ones. The
  // line order therefore decides what is found, not just how it is listed.
  std::vector<FoundSequence> Scan() {
    std::vector<FoundSequence> found;
    for (const LineList* lines : scanOrder) {
      for (const auto& line : *lines) {
        std::vector<int> run;
        int owner = 0;
        bool shared = false;
        for (int n : line) {
          const Look c = At(n);
          // Without an owner the run holds nothing but free cells, and the first chip of either
          // side takes them over.
          if (owner == 0) {
            if (c.kind == Kind::Free) {
              run.push_back(n);
            } else if (c.kind == Kind::EmptyCard) {
              run.clear();
              shared = false;
            } else {
              owner = c.owner;
              run.push_back(n);
              shared = c.inSequence;
            }
          } else if (c.kind == Kind::Free) {
            run.push_back(n);
            if (Record(run, found)) run = {n};
          } else if (c.kind == Kind::EmptyCard) {
            run.clear();
            shared = false;
            owner = 0;
          } else if (c.owner != owner) {
            // Free cells before this chip are dropped too: 1, free, 2, 2, 2, 2 leaves a run of
            // four.
            run = {n};
            owner = c.owner;
            shared = c.inSequence;
          } else if (!c.inSequence) {
            run.push_back(n);
            if (Record(run, found)) {
              // The fifth cell opens the next run, so nine chips give 0-4 and 4-8. It counts as
              // the one earlier cell that run may hold.
              run = {n};
              shared = true;
            }
          } else if (shared) {
            // On meeting a second marked chip, everything up to and including the first is
            // dropped. In 1A11A111, with A a marked chip, the run 0-3 shrinks to 2-3, takes 4 and
            // is recorded as 2-6.
            while (!run.empty()) {
              const int front = run.front();
              run.erase(run.begin());
              if (At(front).inSequence) break;
            }
            run.push_back(n);
          } else {
            run.push_back(n);
            shared = true;
            if (Record(run, found)) run = {n};
          }
        }
      }
    }
    return found;
  }

  // Counts free cells and the side's chips outwards from p; the cell at p itself is not read. open
  // is true when an empty card cell stopped the walk, false at the line's end or at the other
  // side's chip.
  bool LineMakesFour(const std::vector<int>& line, std::size_t p, int side) const {
    const auto walk = [&](int step, bool& open) {
      int count = 0;
      open = false;
      for (int i = static_cast<int>(p) + step; i >= 0 && i < static_cast<int>(line.size()); i += step) {
        const Look c = At(line[static_cast<std::size_t>(i)]);
        if (c.kind == Kind::Free || (c.kind == Kind::Chip && c.owner == side)) {
          ++count;
          continue;
        }
        open = c.kind == Kind::EmptyCard;
        break;
      }
      return count;
    };
    bool backOpen = false, aheadOpen = false;
    const int back = walk(-1, backOpen), ahead = walk(+1, aheadOpen);
    // Four on one side need a closed far end: 2222 from the edge up to p passes, but not with an
    // empty card cell before them. A split such as 22 on both sides passes whatever lies beyond.
    return (back == 4 && !backOpen) || (ahead == 4 && !aheadOpen) || (back >= 1 && ahead >= 1 && back + ahead >= 4);
  }

  int CountFourLines(int cell, int side) const {
    int count = 0;
    for (const LineList* lines : scanOrder) {
      for (const auto& line : *lines) {
        const auto at = std::find(line.begin(), line.end(), cell);
        if (at != line.end() && LineMakesFour(line, static_cast<std::size_t>(at - line.begin()), side)) ++count;
      }
    }
    return count;
  }
};

std::string Describe(const std::vector<FoundSequence>& found) {
  std::string out;
  for (const FoundSequence& s : found) {
    out += "owner " + std::to_string(s.owner) + ":";
    for (int n : s.cells) out += " " + std::to_string(n);
    out += "; ";
  }
  return out;
}

// A card board with its free corners and two more free cells side by side
// (cells 44 and 45), so runs meet free cells in the middle too.
std::vector<int> Cards() {
  std::vector<int> cards = boardtest::CardBoardLayout();
  cards[44] = cards[45] = 0;
  return cards;
}

struct Game {
  explicit Game(unsigned long long seed) : random(seed), masks(boardtest::MakeBoardCells(10, 10, Cards())) {
    // plain keeps pointers to the lists inside grid, so a copied Game would still point into the
    // first one.
    grid = boardtest::MakeGridLines(10, 10);
    plain.cells = masks.cells();
    plain.scanOrder = {&grid.rows, &grid.columns, &grid.diagonals};
  }

  void Set(int n, const CellData& c) {
    masks.SetCell(n, c);
    plain.cells[static_cast<std::size_t>(n)] = c;
  }

  // Mostly placements, some removals of chips outside sequences (a jack),
  // now and then a chip on a free cell (dice mode) or a mark taken away.
  void Move() {
    // Upper bounds are exclusive: cells 0-99, sides 1-2, rolls 0-19.
    const int n = random.Range(0, 100);
    CellData c = plain.cells[static_cast<std::size_t>(n)];
    const int roll = random.Range(0, 20);
    if (roll < 14 && c.owner == 0) {
      c.owner = random.Range(1, 3);
    } else if (roll < 17 && c.owner != 0 && !c.inSequence) {
      // A roll below 14 that hits an occupied cell falls through to here, so it removes an
      // unmarked chip as well.
      c.owner = 0;
    } else if (roll == 17) {
      c.inSequence = false;
    } else if (roll == 18 && c.owner == 0) {
      c.owner = random.Range(1, 3);  // a free cell too
    } else {
      return;
    }
    Set(n, c);
  }

  util::Random random;
  boardtest::GridLines grid;
  core::BoardCells masks;
  PlainBoard plain;
};

TEST(BoardRulesOnMasks, MatchThePlainWalkOverRandomGames) {
  for (unsigned long long seed = 1; seed <= 20; ++seed) {
    Game g(seed);
    for (int move = 0; move < 150; ++move) {
      g.Move();
      // Both scans mark cells, so each board is scanned once per move and carries its marks into
      // the next.
      const std::vector<FoundSequence> expected = g.plain.Scan();
      const std::vector<FoundSequence> found = g.masks.ScanSequences();
      ASSERT_EQ(Describe(found), Describe(expected)) << "seed " << seed << ", move " << move;
      for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(g.masks.Cell(n).inSequence, g.plain.cells[static_cast<std::size_t>(n)].inSequence)
            << "seed " << seed << ", move " << move << ", cell " << n;
        for (int side : {1, 2}) {
          ASSERT_EQ(g.masks.CountFourLines(n, side), g.plain.CountFourLines(n, side))
              << "seed " << seed << ", move " << move << ", cell " << n << ", side " << side;
        }
        const int owner = g.plain.cells[static_cast<std::size_t>(n)].owner;
        // The cell's owner is the blocker; a cell without a chip is asked about side 1's fours.
        ASSERT_EQ(g.masks.BlocksOpponentFour(n), g.plain.CountFourLines(n, owner == 1 ? 2 : 1) > 0)
            << "seed " << seed << ", move " << move << ", cell " << n;
      }
    }
  }
}

}  // namespace
