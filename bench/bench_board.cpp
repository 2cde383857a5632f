// The board's per-move work on a full 10 x 10 card board (10 rows, 10
// columns, the 22 diagonals of five cells or more): the sequence scan after a
// move, and the four-in-a-line count the computer asks about every cell.
// Target: one scan well under 5 microseconds.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/board_fixture.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace {

// A late position: every cell but the free corners holds a chip, laid out so
// that no line holds five of one side, and row 2 holds an earlier sequence,
// so the scan walks every line to its end and meets marked cells.
int OwnerAt(int n) {
  const int r = n / 10, c = n % 10;
  return (r + 2 * c) % 4 < 2 ? 1 : 2;
}

bool IsCorner(int n) { return n == 0 || n == 9 || n == 90 || n == 99; }

core::BoardCells LatePosition() {
  core::BoardCells b = boardtest::MakeBoardCells(10, 10, boardtest::CardBoardLayout());
  for (int n = 0; n < 100; ++n) {
    if (!IsCorner(n)) b.SetOwner(n, OwnerAt(n));
  }
  for (int n = 21; n <= 25; ++n) b.SetCell(n, {n, 1, true});
  return b;
}

void RequireNoNewSequence(benchmark::State& state, std::size_t found) {
  if (found != 0) state.SkipWithError("the benchmark position holds an unrecorded sequence");
}

void BM_ScanSequences_Cells(benchmark::State& state) {
  core::BoardCells board = LatePosition();
  RequireNoNewSequence(state, board.ScanSequences().size());
  for (auto _ : state) benchmark::DoNotOptimize(board.ScanSequences());
}
BENCHMARK(BM_ScanSequences_Cells);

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
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  core::GameBoard* board = nullptr;
};

void BM_ScanSequences_GameBoard(benchmark::State& state) {
  SceneBoard s;
  const auto marked = [&s] {
    std::size_t n = 0;
    for (const auto& cell : s.board->allCards) n += cell->isUsedInSequance ? 1 : 0;
    return n;
  };
  const std::size_t before = marked();
  for (auto _ : state) s.board->ScanSequences();
  RequireNoNewSequence(state, marked() - before);
}
BENCHMARK(BM_ScanSequences_GameBoard);

void BM_CountFourLines_AllCells_Cells(benchmark::State& state) {
  core::BoardCells board = LatePosition();
  for (int n = 0; n < 100; ++n) board.SetOwner(n, n % 3 == 0 ? 0 : OwnerAt(n));
  for (auto _ : state) {
    int total = 0;
    for (int n = 0; n < 100; ++n) total += board.CountFourLines(n, 1) + board.CountFourLines(n, 2);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CountFourLines_AllCells_Cells);

void BM_CountFourLines_AllCells_GameBoard(benchmark::State& state) {
  SceneBoard s;
  for (int n = 0; n < 100; ++n) {
    if (n % 3 == 0) s.board->allCards[static_cast<std::size_t>(n)]->SetOwner(0);
  }
  for (auto _ : state) {
    int total = 0;
    for (const auto& cell : s.board->allCards) {
      total += s.board->CountFourLines(cell.get(), 1) + s.board->CountFourLines(cell.get(), 2);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CountFourLines_AllCells_GameBoard);

}  // namespace
