#include "bot/bot_card.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cardmode/card_highlights.h"

namespace bot {

namespace {

constexpr int kHumanCode = 1;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool CellMatchesFace(const core::BordCard& cell, int face) { return cardmode::CellShowsFace(cell.CardIndex, face); }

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

namespace {

// Slots of the transform table: a power of two, at most two thirds full.
std::size_t SlotsFor(std::size_t n) {
  std::size_t slots = 16;
  while (slots < n + n / 2) slots *= 2;
  return slots;
}

std::size_t SlotOf(const engine::Transform* t, std::size_t slots) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 32) &
         (slots - 1);
}

}  // namespace

NearbyColliders::NearbyColliders(const engine::Physics& physics) {
  const std::size_t count = physics.Colliders().size();
  entries_.reserve(count);
  const std::size_t slots = SlotsFor(count);
  placedKeys_.assign(slots, nullptr);
  placed_.resize(slots);
  for (engine::CircleCollider2D* c : physics.Colliders()) {
    // As the collider places its circle: offset and radius follow the scale.
    const engine::Transform& t = c->transform();
    const engine::WorldPoses::Pose pose = poses_.Of(t);
    const engine::Vec3 at = pose.position, scale = pose.scale;
    const float reach = kCardProximityRadius + c->radius * std::abs(scale.x);
    entries_.push_back({{at.x + c->offset.x * scale.x, at.y + c->offset.y * scale.y, reach * reach},
                        engine::LayerMask(c->gameObject()->layer), c->gameObject()});
    std::size_t slot = SlotOf(&t, slots);
    while (placedKeys_[slot] && placedKeys_[slot] != &t) slot = (slot + 1) & (slots - 1);
    placedKeys_[slot] = &t;
    placed_[slot] = at;
  }
}

engine::Vec3 NearbyColliders::PositionOf(const core::BordCard& cell) const {
  const engine::Transform* t = &cell.transform();
  const std::size_t slots = placedKeys_.size();
  for (std::size_t slot = SlotOf(t, slots); placedKeys_[slot]; slot = (slot + 1) & (slots - 1))
    if (placedKeys_[slot] == t) return placed_[slot];
  return poses_.Position(*t);
}

const NearbyColliders::Masked& NearbyColliders::CirclesOf(int layerMask) const {
  for (const Masked& m : masked_)
    if (m.mask == layerMask) return m;
  Masked& m = masked_.emplace_back(Masked{layerMask, {}, {}, {}});
  for (const Entry& e : entries_) {
    if (!(e.bit & layerMask)) continue;
    m.x.push_back(e.circle.x);
    m.y.push_back(e.circle.y);
    m.reach2.push_back(e.circle.reach2);
  }
  return m;
}

int NearbyColliders::Count(const core::BordCard& cell, int layerMask) const {
  const engine::Vec3 at = PositionOf(cell);
  const Masked& m = CirclesOf(layerMask);
  int n = 0;
  for (std::size_t i = 0; i < m.x.size(); ++i) {
    const float dx = m.x[i] - at.x, dy = m.y[i] - at.y;
    n += dx * dx + dy * dy <= m.reach2[i] ? 1 : 0;
  }
  return n;
}

void NearbyColliders::Collect(const core::BordCard& cell, std::vector<engine::Ref<engine::GameObject>>& out) const {
  out.clear();
  const engine::Vec3 at = PositionOf(cell);
  for (const Entry& e : entries_)
    if (Near(e.circle, at)) out.emplace_back(e.object);
}

core::BordCard* BestJokerCell(const std::vector<engine::Ref<core::BordCard>>& candidates,
                              const NearbyColliders& near, int layerMask, int& bestScore) {
  core::BordCard* best = nullptr;
  bestScore = 0;
  for (const auto& ref : candidates) {
    core::BordCard* cell = ref.get();
    if (!cell) continue;
    const int score = near.Count(*cell, layerMask);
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
  const NearbyColliders near(physics);

  if (doubleEyeAt >= 0) {
    int score = 0;
    core::BordCard* doubleEyeCell = BestJokerCell(sorted.freeCells, near, enemyLayer, score);
    if (doubleEyeCell && score >= kJokerMinScore) return {CardPlay::Kind::DoubleEye, doubleEyeAt, doubleEyeCell};
  }
  if (singleEyeAt >= 0) {
    std::vector<engine::Ref<core::BordCard>> removable;
    for (const auto& ref : sorted.humanCells)
      if (ref && !ref->isUsedInSequance) removable.push_back(ref);
    int score = 0;
    core::BordCard* cell = BestJokerCell(removable, near, playerLayer, score);
    if (cell && score >= kJokerMinScore) return {CardPlay::Kind::SingleEye, singleEyeAt, cell};
  }

  // Ordinary cards: the first two matching free cells of each hand card.
  // Fresh records, keeping the lists' room from the last turn.
  nearest.resize(hand.size());
  for (NearestObjsBotCard& record : nearest) {
    record.Objs1.clear();
    record.Objs2.clear();
    record.boardCardFound1 = nullptr;
    record.boardCardFound2 = nullptr;
  }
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
      near.Collect(*cell, objects);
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
  // A two-eyed jack below its threshold is kept even when nothing else fits:
  // the turn passes and the jack waits for a cell worth it.
  return {};
}

}  // namespace bot
