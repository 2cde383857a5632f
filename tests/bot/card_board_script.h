#pragma once
// Card boards for the computer's card turn, set out from a picture of ten
// rows: '.' an empty cell, 'H' a human chip, 'B' a computer chip, and the
// lower-case letters the same chips inside a sequence; the corners are free
// cells whatever the picture says. Cells stand where the shipped board puts
// them, with its cell colliders, and chips carry colliders on the layers the
// computer is told about. Header-only, so the benchmarks build boards too.
#include <string>
#include <vector>

#include "core/board/bord_card.h"
#include "core/board/cell_tap.h"
#include "core/board/game_board.h"
#include "platform/engine/animator.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene.h"

namespace bottest {

inline constexpr int kPlayerChipLayer = 8;
inline constexpr int kComputerChipLayer = 9;
inline constexpr int kPlayerMask = 1 << kPlayerChipLayer;
inline constexpr int kComputerMask = 1 << kComputerChipLayer;

// Jack faces of the fixture: two-eyed 11 and 37, one-eyed 24 and 50.
inline const std::vector<int> kDoubleEye{11, 37};
inline const std::vector<int> kSingleEye{24, 50};

inline bool IsCorner(int n) { return n == 0 || n == 9 || n == 90 || n == 99; }

// Every face but the jacks twice, as the real board has it: the first copy
// (card f) on the first 48 cells that are not corners, the second (f + 52)
// on the next 48.
inline std::vector<int> ShippedLikeLayout() {
  std::vector<int> faces;
  for (int f = 1; f <= 52; ++f)
    if (f != 11 && f != 24 && f != 37 && f != 50) faces.push_back(f);
  std::vector<int> cards(100, 0);
  std::size_t next = 0;
  for (int n = 0; n < 100; ++n) {
    if (IsCorner(n)) continue;
    const int face = faces[next % faces.size()];
    cards[static_cast<std::size_t>(n)] = next < faces.size() ? face : face + 52;
    ++next;
  }
  return cards;
}

// Puts a chip object with its collider on a cell, as a placement leaves it.
inline void PutChip(engine::Scene& scene, core::BordCard& cell, int owner, bool inSequence = false) {
  engine::GameObject* chip =
      scene.CreateObject(std::string(owner == 1 ? core::kPlayerChipName : core::kOtherChipName), cell.gameObject());
  chip->layer = owner == 1 ? kPlayerChipLayer : kComputerChipLayer;
  chip->transform().localPosition = {0, -0.4f, 0};
  chip->transform().localScale = {0.8f, 0.8f, 0.8f};
  chip->AddComponent<engine::CircleCollider2D>()->radius = 0.6f;
  cell.isUsed = true;
  cell.usedByMain = owner;
  cell.isUsedInSequance = inSequence;
  cell.coin = chip;
}

// A 10 x 10 board laid out from the picture, under a fresh root object.
inline core::GameBoard* BuildCardBoard(engine::Scene& scene, const std::vector<std::string>& rows,
                                       const std::vector<int>& cards = ShippedLikeLayout()) {
  engine::GameObject* root = scene.CreateObject("CardBoard");
  auto* board = root->AddComponent<core::GameBoard>();
  engine::GameObject* cellsParent = scene.CreateObject("Cells", root);
  for (int n = 0; n < 100; ++n) {
    const int r = n / 10, c = n % 10;
    engine::GameObject* go = scene.CreateObject("C" + std::to_string(n), cellsParent);
    go->transform().localPosition = {-7.38f + 1.64f * static_cast<float>(c), 9.45f - 2.1f * static_cast<float>(r), 0};
    go->AddComponent<engine::SpriteRenderer>();
    auto* cell = go->AddComponent<core::BordCard>();
    cell->CardIndex = cards[static_cast<std::size_t>(n)];
    go->AddComponent<engine::CircleCollider2D>()->radius = 0.78f;
    cell->anim = go->AddComponent<engine::Animator>();
    cell->anim->SetEnabled(false);
    engine::GameObject* hint = scene.CreateObject("Hint", go);
    hint->SetActive(false);
    cell->particleHint = hint;
    board->allCards.emplace_back(cell);
    const char mark = r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) ? rows[r][c] : '.';
    if (IsCorner(n) || mark == '.') continue;
    const bool sequence = mark == 'h' || mark == 'b';
    PutChip(scene, *cell, mark == 'H' || mark == 'h' ? 1 : 2, sequence);
  }
  // Rows, columns and both diagonal directions of five cells or more.
  const auto line = [board](std::vector<int> numbers) {
    core::EachLine each;
    for (int n : numbers) each.line.emplace_back(board->allCards[static_cast<std::size_t>(n)].get());
    return each;
  };
  for (int r = 0; r < 10; ++r) {
    std::vector<int> row, column;
    for (int c = 0; c < 10; ++c) {
      row.push_back(r * 10 + c);
      column.push_back(c * 10 + r);
    }
    board->horizontalLine.push_back(line(row));
    board->verticleLine.push_back(line(column));
  }
  for (int step : {+1, -1}) {
    for (int start = 0; start < 19; ++start) {
      int r = start < 10 ? 0 : start - 9;
      int c = start < 10 ? (step > 0 ? start : 9 - start) : (step > 0 ? 0 : 9);
      std::vector<int> numbers;
      for (; r < 10 && c >= 0 && c < 10; ++r, c += step) numbers.push_back(r * 10 + c);
      if (numbers.size() >= 5) board->diagonalLine.push_back(line(numbers));
    }
  }
  return board;
}

// The cell number of row r, column c.
inline int At(int r, int c) { return r * 10 + c; }

// The cells showing a face, in board order.
inline std::vector<int> CellsShowing(const core::GameBoard& board, int face) {
  std::vector<int> out;
  for (std::size_t n = 0; n < board.allCards.size(); ++n) {
    const int card = board.allCards[n]->CardIndex;
    if (card != 0 && (card == face || card == face + 52)) out.push_back(static_cast<int>(n));
  }
  return out;
}

}  // namespace bottest
