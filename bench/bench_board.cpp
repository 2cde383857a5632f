// The board's per-move work on a full 10 x 10 card board (10 rows, 10
// columns, the 22 diagonals of five cells or more): the sequence scan of the
// whole board and after one move, and the four-in-a-line count the computer
// asks about every cell, for both sides. Each beside a reference: the same
// rules over per-side line bit masks for this one fixed grid, with no
// configurable layout, no change tracking and no callbacks, as fast as they
// are written here. Targets: the scans and the count within 3x of it.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "core/board_fixture.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace {

// A late position: every cell but the free corners and cell 55 holds a chip,
// laid out so that no line holds five of one side, and row 2 holds an
// earlier sequence, so the scans walk lines to their ends and meet marked
// cells. The move puts side 1 on cell 55.
constexpr int kMoveCell = 55;

int OwnerAt(int n) {
  const int r = n / 10, c = n % 10;
  return (r + 2 * c) % 4 < 2 ? 1 : 2;
}

bool IsCorner(int n) { return n == 0 || n == 9 || n == 90 || n == 99; }

core::BoardCells LatePosition() {
  core::BoardCells b = boardtest::MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  for (int n = 0; n < 100; ++n) {
    if (!IsCorner(n) && n != kMoveCell) b.SetOwner(n, OwnerAt(n));
  }
  for (int n = 21; n <= 25; ++n) b.SetCell(n, {n, 1, true});
  return b;
}

// ---------------------------------------------------------------- reference

class ReferenceBoard {
 public:
  explicit ReferenceBoard(const core::BoardCells& from) {
    const boardtest::GridLines g = boardtest::MakeGridLines(10, 10);
    int l = 0;
    for (const auto* lines : {&g.rows, &g.columns, &g.diagonals}) {
      for (const auto& line : *lines) {
        len_[l] = static_cast<int>(line.size());
        for (int p = 0; p < len_[l]; ++p) {
          const int n = line[static_cast<std::size_t>(p)];
          cell_[l][p] = n;
          through_[n][count_[n]++] = {l, p};
        }
        ++l;
      }
    }
    for (int n = 0; n < 100; ++n) {
      card_[n] = from.Cell(n).cardIndex;
      Set(n, from.Cell(n).owner, from.Cell(n).inSequence);
    }
  }

  void Set(int n, int owner, bool marked) {
    owner_[n] = owner;
    marked_[n] = marked;
    for (int i = 0; i < count_[n]; ++i) {
      const auto [l, p] = through_[n][i];
      const std::uint16_t bit = static_cast<std::uint16_t>(1u << p);
      for (auto& side : chips_) side[l] &= static_cast<std::uint16_t>(~bit);
      free_[l] &= static_cast<std::uint16_t>(~bit);
      mark_[l] &= static_cast<std::uint16_t>(~bit);
      if (owner != 0) chips_[owner - 1][l] |= bit;
      if (owner != 0 && marked) mark_[l] |= bit;
      if (owner == 0 && card_[n] == 0) free_[l] |= bit;
    }
  }

  int ScanAll() {
    int found = 0;
    for (int l = 0; l < kLines; ++l) found += Walk(l);
    return found;
  }

  // Only the lines through the cell just played can hold a new sequence.
  int ScanAfterMove(int n) {
    int found = 0;
    for (int i = 0; i < count_[n]; ++i) found += Walk(through_[n][i].first);
    return found;
  }

  int CountFourLines(int n, int side) const {
    int count = 0;
    for (int i = 0; i < count_[n]; ++i) {
      const auto [l, p] = through_[n][i];
      const unsigned walks = free_[l] | chips_[side - 1][l];
      const unsigned occupied = free_[l] | chips_[0][l] | chips_[1][l];
      const int back = p > 0 ? std::countl_one(static_cast<std::uint16_t>(walks << (16 - p))) : 0;
      const int ahead = std::countr_one(walks >> (p + 1));
      const bool backOpen = p - 1 - back >= 0 && !(occupied >> (p - 1 - back) & 1);
      const bool aheadOpen = p + 1 + ahead < len_[l] && !(occupied >> (p + 1 + ahead) & 1);
      count += (back == 4 && !backOpen) || (ahead == 4 && !aheadOpen) || (back >= 1 && ahead >= 1 && back + ahead >= 4);
    }
    return count;
  }

 private:
  static constexpr int kLines = 42;

  bool MayHold(int l) const {
    for (const auto& side : chips_) {
      const unsigned m = side[l] | free_[l];
      for (unsigned s = m & (m >> 1) & (m >> 2) & (m >> 3) & (m >> 4); s; s &= s - 1)
        if (const unsigned w = (mark_[l] >> std::countr_zero(s)) & 31u; (w & (w - 1)) == 0) return true;
    }
    return false;
  }

  int Walk(int l) {
    if (!MayHold(l)) return 0;
    int found = 0, owner = 0, start = 0, len = 0;
    bool shared = false;
    for (int p = 0; p < len_[l]; ++p) {
      const unsigned bit = 1u << p;
      const bool free = free_[l] & bit, inSeq = mark_[l] & bit;
      const int side = (chips_[0][l] & bit) ? 1 : (chips_[1][l] & bit) ? 2 : 0;
      const auto add = [&] { start = len == 0 ? p : start, ++len; };
      const auto check = [&] {
        if (len < 5) return false;
        for (int q = start; q < start + 5; ++q)
          if (card_[cell_[l][q]] != 0) Set(cell_[l][q], owner_[cell_[l][q]], true);
        ++found;
        start = p, len = 1;
        return true;
      };
      if (owner == 0) {
        if (free || side) add();
        if (side) owner = side, shared = inSeq;
        if (!free && !side) len = 0, shared = false;
      } else if (free) {
        add(), check();
      } else if (!side) {
        len = 0, shared = false, owner = 0;
      } else if (side != owner) {
        start = p, len = 1, owner = side, shared = inSeq;
      } else if (!inSeq) {
        add();
        if (check()) shared = true;
      } else if (shared) {
        const unsigned earlier = mark_[l] & (len ? ((1u << len) - 1) << start : 0);
        if (earlier) start = std::countr_zero(earlier) + 1, len = p - start;
        else len = 0;
        add();
      } else {
        add(), shared = true, check();
      }
    }
    return found;
  }

  std::array<std::array<int, 10>, kLines> cell_{};
  std::array<int, kLines> len_{};
  std::array<std::array<std::pair<int, int>, 4>, 100> through_{};
  std::array<int, 100> count_{}, card_{}, owner_{};
  std::array<bool, 100> marked_{};
  std::array<std::array<std::uint16_t, kLines>, 2> chips_{};
  std::array<std::uint16_t, kLines> free_{}, mark_{};
};

void RequireNone(benchmark::State& state, int found) {
  if (found != 0) state.SkipWithError("the benchmark position holds an unrecorded sequence");
}

// The reference earns its place only while it finds what the project finds:
// a row of nine and a column through the free corner make three.
void RequireReferenceAgrees(benchmark::State& state) {
  core::BoardCells board = boardtest::MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  for (int n = 61; n <= 69; ++n) board.SetOwner(n, 2);
  for (int n : {10, 20, 30, 40}) board.SetOwner(n, 1);
  ReferenceBoard reference(board);
  const int found = reference.ScanAll();
  if (found != static_cast<int>(board.ScanSequences().size()) || found != 3 || reference.ScanAll() != 0)
    state.SkipWithError("the reference scan disagrees with the project's");
}

// ---------------------------------------------------------------- whole board

void BM_ScanWholeBoard_Project(benchmark::State& state) {
  core::BoardCells board = LatePosition();
  int found = 0;
  for (auto _ : state) {
    board.MarkAllLinesChanged();
    board.ScanSequences([&found](const core::FoundSequence&) { ++found; });
  }
  RequireNone(state, found);
}
BENCHMARK(BM_ScanWholeBoard_Project);

void BM_ScanWholeBoard_Reference(benchmark::State& state) {
  RequireReferenceAgrees(state);
  ReferenceBoard board(LatePosition());
  int found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found += board.ScanAll());
  RequireNone(state, found);
}
BENCHMARK(BM_ScanWholeBoard_Reference);

// ---------------------------------------------------------------- one move
// Each iteration plays the move and takes it back, each followed by its
// scan: two scans (items) an iteration.

void BM_ScanAfterMove_Project(benchmark::State& state) {
  core::BoardCells board = LatePosition();
  board.ScanSequences();
  int found = 0;
  const auto count = [&found](const core::FoundSequence&) { ++found; };
  for (auto _ : state) {
    board.SetOwner(kMoveCell, 1);
    board.ScanSequences(count);
    board.SetOwner(kMoveCell, 0);
    board.ScanSequences(count);
  }
  RequireNone(state, found);
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_ScanAfterMove_Project);

void BM_ScanAfterMove_Reference(benchmark::State& state) {
  RequireReferenceAgrees(state);
  ReferenceBoard board(LatePosition());
  int found = 0;
  for (auto _ : state) {
    board.Set(kMoveCell, 1, false);
    found += board.ScanAfterMove(kMoveCell);
    board.Set(kMoveCell, 0, false);
    benchmark::DoNotOptimize(found += board.ScanAfterMove(kMoveCell));
  }
  RequireNone(state, found);
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_ScanAfterMove_Reference);

// The same move on the board component: its cells are read into the plain
// data before the scan.
struct SceneBoard {
  SceneBoard() {
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{nullptr, &prefs, nullptr});
    board = boardtest::BuildSceneBoard(*scene, 10, 10, boardtest::CardBoardLayout());
    const core::BoardCells position = LatePosition();
    for (int n = 0; n < 100; ++n) {
      core::BordCard* cell = board->allCards[static_cast<std::size_t>(n)].get();
      cell->SetOwner(position.Cell(n).owner);
      cell->isUsedInSequance = position.Cell(n).inSequence;
    }
  }
  int Marked() const {
    int n = 0;
    for (const auto& cell : board->allCards) n += cell->isUsedInSequance ? 1 : 0;
    return n;
  }
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  core::GameBoard* board = nullptr;
};

void BM_ScanAfterMove_GameBoard(benchmark::State& state) {
  SceneBoard s;
  s.board->ScanSequences();
  const int before = s.Marked();
  core::BordCard* cell = s.board->allCards[kMoveCell].get();
  for (auto _ : state) {
    cell->SetOwner(1);
    s.board->ScanSequences();
    cell->SetOwner(0);
    s.board->ScanSequences();
  }
  RequireNone(state, s.Marked() - before);
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_ScanAfterMove_GameBoard);

// ---------------------------------------------------------------- four-line count

void Thin(core::BoardCells& board) {
  for (int n = 0; n < 100; ++n)
    if (n % 3 == 0) board.SetOwner(n, 0);
}

void BM_CountFourLines_AllCells_Project(benchmark::State& state) {
  core::BoardCells board = LatePosition();
  Thin(board);
  for (auto _ : state) {
    int total = 0;
    for (int n = 0; n < 100; ++n) total += board.CountFourLines(n, 1) + board.CountFourLines(n, 2);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CountFourLines_AllCells_Project);

void BM_CountFourLines_AllCells_Reference(benchmark::State& state) {
  core::BoardCells position = LatePosition();
  Thin(position);
  const ReferenceBoard board(position);
  for (auto _ : state) {
    int total = 0;
    for (int n = 0; n < 100; ++n) total += board.CountFourLines(n, 1) + board.CountFourLines(n, 2);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CountFourLines_AllCells_Reference);

void BM_CountFourLines_AllCells_GameBoard(benchmark::State& state) {
  SceneBoard s;
  for (int n = 0; n < 100; n += 3) s.board->allCards[static_cast<std::size_t>(n)]->SetOwner(0);
  for (auto _ : state) {
    int total = 0;
    const core::BoardCells& cells = s.board->Cells();
    for (int n = 0; n < 100; ++n) total += cells.CountFourLines(n, 1) + cells.CountFourLines(n, 2);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CountFourLines_AllCells_GameBoard);

}  // namespace
