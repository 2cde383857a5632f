#include "bot/bot_card.h"

#include <algorithm>

#include "core/cards/card_value_table.h"

namespace bot {

namespace {

constexpr int kHumanCode = 1;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The objects of every collider near the cell, of any layer.
void CollectNear(const engine::Physics& physics, const core::BordCard& cell,
                 std::vector<engine::Ref<engine::GameObject>>& out) {
  out.clear();
  for (engine::CircleCollider2D* c : physics.OverlapSphere(cell.transform().position(), kCardProximityRadius))
    out.emplace_back(c->gameObject());
}

}  // namespace

bool CellMatchesFace(const core::BordCard& cell, int face) {
  return face >= 1 && (cell.CardIndex == face || cell.CardIndex == face + core::kFaceCount);
}

void SortBoard(const core::GameBoard& board, const std::vector<cardmode::UICardPropertyBot>& hand,
               CardTurnBoard& out) {
  out.botCells.clear();
  out.humanCells.clear();
  out.freeCells.clear();
  out.matchingFreeCells.clear();
  for (const auto& ref : board.allCards) {
    core::BordCard* cell = ref.get();
    if (!cell || cell->CardIndex == 0) continue;
    if (cell->isUsed || cell->isUsedInSequance) {
      (cell->usedByMain == kHumanCode ? out.humanCells : out.botCells).emplace_back(cell);
      continue;
    }
    out.freeCells.emplace_back(cell);
    for (const auto& card : hand)
      if (CellMatchesFace(*cell, card.CardIndex)) out.matchingFreeCells.emplace_back(cell);
  }
}

bool IsDeadBotCard(const core::GameBoard& board, int face, const std::vector<int>& doubleEye,
                   const std::vector<int>& singleEye) {
  if (Contains(doubleEye, face) || Contains(singleEye, face)) return false;
  for (const auto& ref : board.allCards) {
    const core::BordCard* cell = ref.get();
    if (cell && !cell->isUsed && !cell->isUsedInSequance && CellMatchesFace(*cell, face)) return false;
  }
  return true;
}

int ChipsNear(const engine::Physics& physics, const core::BordCard& cell, int layerMask) {
  return static_cast<int>(physics.OverlapSphere(cell.transform().position(), kCardProximityRadius, layerMask).size());
}

core::BordCard* BestJokerCell(const std::vector<engine::Ref<core::BordCard>>& candidates,
                              const engine::Physics& physics, int layerMask, int& bestScore) {
  core::BordCard* best = nullptr;
  bestScore = 0;
  for (const auto& ref : candidates) {
    core::BordCard* cell = ref.get();
    if (!cell) continue;
    const int score = ChipsNear(physics, *cell, layerMask);
    if (bestScore == 0 || score > bestScore) {
      best = cell;
      bestScore = score;
    }
  }
  return best;
}

CardPlay ChooseCardPlay(const core::GameBoard& board, const std::vector<cardmode::UICardPropertyBot>& hand,
                        const std::vector<int>& doubleEye, const std::vector<int>& singleEye,
                        const engine::Physics& physics, int playerLayer, int enemyLayer, CardTurnBoard& sorted,
                        std::vector<NearestObjsBotCard>& nearest) {
  // Jokers: the last one of each kind in the hand counts.
  int doubleEyeAt = -1, singleEyeAt = -1;
  for (std::size_t i = 0; i < hand.size(); ++i) {
    if (Contains(doubleEye, hand[i].CardIndex))
      doubleEyeAt = static_cast<int>(i);
    else if (Contains(singleEye, hand[i].CardIndex))
      singleEyeAt = static_cast<int>(i);
  }
  SortBoard(board, hand, sorted);

  core::BordCard* doubleEyeCell = nullptr;
  if (doubleEyeAt >= 0) {
    int score = 0;
    doubleEyeCell = BestJokerCell(sorted.freeCells, physics, enemyLayer, score);
    if (doubleEyeCell && score >= kJokerMinScore) return {CardPlay::Kind::DoubleEye, doubleEyeAt, doubleEyeCell};
  }
  if (singleEyeAt >= 0) {
    std::vector<engine::Ref<core::BordCard>> removable;
    for (const auto& ref : sorted.humanCells)
      if (ref && !ref->isUsedInSequance) removable.push_back(ref);
    int score = 0;
    core::BordCard* cell = BestJokerCell(removable, physics, playerLayer, score);
    if (cell && score >= kJokerMinScore) return {CardPlay::Kind::SingleEye, singleEyeAt, cell};
  }

  // Ordinary cards: the first two matching free cells of each hand card.
  nearest.clear();
  nearest.resize(hand.size());
  CardPlay best;
  std::size_t bestCount = 0;
  CardPlay firstMet;
  for (std::size_t i = 0; i < hand.size(); ++i) {
    NearestObjsBotCard& record = nearest[i];
    int found = 0;
    for (const auto& ref : sorted.matchingFreeCells) {
      core::BordCard* cell = ref.get();
      if (!cell || !CellMatchesFace(*cell, hand[i].CardIndex)) continue;
      auto& objects = found == 0 ? record.Objs1 : record.Objs2;
      (found == 0 ? record.boardCardFound1 : record.boardCardFound2) = cell->gameObject();
      CollectNear(physics, *cell, objects);
      if (firstMet.kind == CardPlay::Kind::Pass) firstMet = {CardPlay::Kind::Card, static_cast<int>(i), cell};
      if (objects.size() > bestCount) {
        bestCount = objects.size();
        best = {CardPlay::Kind::Card, static_cast<int>(i), cell};
      }
      if (++found == 2) break;
    }
  }
  if (best.kind != CardPlay::Kind::Pass) return best;
  if (firstMet.kind != CardPlay::Kind::Pass) return firstMet;
  // Nothing else to play: a weak two-eyed jack beats passing a playable turn.
  if (doubleEyeCell) return {CardPlay::Kind::DoubleEye, doubleEyeAt, doubleEyeCell};
  return {};
}

}  // namespace bot
