/*
 * Picks the bot's play for one turn from its hand, the board and the colliders near each cell.
 * ChooseCardPlay first has SortBoard split the board into lists, then takes a snapshot of the
 * physics in a NearbyColliders, and scores cells by how many circles lie within reach. Jokers are
 * tried first and need a minimum score; ordinary cards follow, and a pass is the last resort. The
 * snapshot must be taken before any cell is scored and goes stale once colliders move.
 */
#include "bot/bot_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "cardmode/card_highlights.h"

namespace bot {

namespace {

// The usedByMain value of a human chip; an occupied cell with any other value is listed as the
// bot's.
constexpr int kHumanCode = 1;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool CellMatchesFace(const core::BordCard& cell, int face) { return cardmode::CellShowsFace(cell.CardIndex, face); }

// Refills the four lists in board order. A free cell enters matchingFreeCells once for each hand
// card it matches, so with two matching cards it stands there twice.
void SortBoard(const core::GameBoard& board, const std::vector<cardmode::UICardPropertyBot>& hand,
               CardTurnBoard& out) {
  out.botCells.clear();
  out.humanCells.clear();
  out.freeCells.clear();
  out.matchingFreeCells.clear();
  // How many hand cards each card number matches, looked up once per cell.
  constexpr int kNumbers = 2 * core::kFaceCount + 1;
  std::array<std::uint8_t, kNumbers> matches{};
  for (const auto& card : hand) {
    // Within the table's range a face is looked for under two numbers only, its own and that plus
    // kFaceCount. Numbers outside the range are dropped here and left to the slower test below.
    for (const int n : {card.CardIndex, card.CardIndex + core::kFaceCount})
      if (n >= 1 && n < kNumbers && cardmode::CellShowsFace(n, card.CardIndex)) ++matches[static_cast<std::size_t>(n)];
  }
  for (const auto& ref : board.allCards) {
    const core::BordCard* cell = ref.get();
    // Number 0 keeps a cell out of all the lists, the free one included.
    if (!cell || cell->CardIndex == 0) continue;
    if (cell->isUsed || cell->isUsedInSequance) {
      (cell->usedByMain == kHumanCode ? out.humanCells : out.botCells).push_back(ref);
      continue;
    }
    out.freeCells.push_back(ref);
    if (cell->CardIndex > 0 && cell->CardIndex < kNumbers) {
      for (int k = matches[static_cast<std::size_t>(cell->CardIndex)]; k > 0; --k) out.matchingFreeCells.push_back(ref);
      continue;
    }
    // A number the table does not cover is compared with each hand card, giving the same repeats
    // as the table would.
    for (const auto& card : hand)
      if (CellMatchesFace(*cell, card.CardIndex)) out.matchingFreeCells.push_back(ref);
  }
}

// A card is dead when no free cell matches it, so a joker never is, and any other card is on an
// empty board.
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
  // For 100 colliders the table needs 150 slots and gets 256. The spare slots also guarantee an
  // empty one, which ends every probe.
  std::size_t slots = 16;
  while (slots < n + n / 2) slots *= 2;
  return slots;
}

// The mask replaces a modulo and works only while slots is a power of two. The low four address
// bits are dropped because alignment leaves them little to tell objects apart.
std::size_t SlotOf(const engine::Transform* t, std::size_t slots) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 32) &
         (slots - 1);
}

}  // namespace

// Copies what the queries need into flat columns, indexed as the physics lists its colliders.
// Resetting maskedInUse_ discards the per-mask subsets of the last snapshot but keeps their
// storage.
void NearbyColliders::Take(const engine::Physics& physics) {
  const std::size_t count = physics.Colliders().size();
  for (auto* column : {&all_.x, &all_.y, &all_.reach2}) column->resize(count);
  bits_.resize(count);
  objects_.resize(count);
  hits_.resize(count);
  maskedInUse_ = 0;
  const std::size_t slots = SlotsFor(count);
  placedKeys_.assign(slots, nullptr);
  placed_.resize(slots);
  poses_ = engine::WorldPoses{};
  for (std::size_t i = 0; i < count; ++i) {
    const engine::CircleCollider2D* c = physics.Colliders()[i];
    // As the collider places its circle: offset and radius follow the scale.
    const engine::Transform& t = c->transform();
    const engine::WorldPoses::Pose pose = poses_.Of(t);
    const engine::Vec3 at = pose.position, scale = pose.scale;
    // Adding both radii turns "the circles touch" into a distance test against one centre. The
    // absolute value keeps a mirrored object's reach from shrinking: radius 2 at scale -1.5 adds
    // 3. The square is stored so that queries need no root.
    const float reach = kCardProximityRadius + c->radius * std::abs(scale.x);
    all_.x[i] = at.x + c->offset.x * scale.x;
    all_.y[i] = at.y + c->offset.y * scale.y;
    all_.reach2[i] = reach * reach;
    engine::GameObject* object = c->gameObject();
    bits_[i] = engine::LayerMask(object->layer);
    objects_[i] = object;
    // Linear probing; a transform with several colliders finds its own slot again and takes up
    // just one.
    std::size_t slot = SlotOf(&t, slots);
    while (placedKeys_[slot] && placedKeys_[slot] != &t) slot = (slot + 1) & (slots - 1);
    placedKeys_[slot] = &t;
    // The position without the collider's offset, since PositionOf answers for the cell itself.
    placed_[slot] = at;
  }
}

// Looks the cell up in the snapshot; one without a collider, or asked for before the first Take,
// has its position worked out from the transform.
engine::Vec3 NearbyColliders::PositionOf(const core::BordCard& cell) const {
  const engine::Transform* t = &cell.transform();
  const std::size_t slots = placedKeys_.size();
  if (slots == 0) return poses_.Position(*t);
  for (std::size_t slot = SlotOf(t, slots); placedKeys_[slot]; slot = (slot + 1) & (slots - 1))
    if (placedKeys_[slot] == t) return placed_[slot];
  return poses_.Position(*t);
}

// Builds the subset for a mask when it is first asked for and reuses it until the next Take, which
// frees the entry for another mask; do not hold the reference across that.
const NearbyColliders::Circles& NearbyColliders::CirclesOf(int layerMask) const {
  for (std::size_t m = 0; m < maskedInUse_; ++m)
    if (masked_[m].mask == layerMask) return masked_[m].circles;
  if (maskedInUse_ == masked_.size()) masked_.emplace_back();
  Masked& m = masked_[maskedInUse_++];
  m.mask = layerMask;
  m.circles.Clear();
  for (std::size_t i = 0; i < bits_.size(); ++i)
    if (bits_[i] & layerMask) m.circles.Add(all_.x[i], all_.y[i], all_.reach2[i]);
  return m.circles;
}

// A circle exactly at its reach counts, and so does the cell's own collider if its layer is in the
// mask.
int NearbyColliders::Count(const core::BordCard& cell, int layerMask) const {
  const engine::Vec3 at = PositionOf(cell);
  const Circles& c = CirclesOf(layerMask);
  int n = 0;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    const float dx = c.x[i] - at.x, dy = c.y[i] - at.y;
    n += dx * dx + dy * dy <= c.reach2[i] ? 1 : 0;
  }
  return n;
}

// Unlike Count, takes colliders of every layer. It writes the shared hits_ although it is const,
// so one instance must not be used from two threads at once.
void NearbyColliders::Collect(const core::BordCard& cell, std::vector<engine::Ref<engine::GameObject>>& out) const {
  out.clear();
  const engine::Vec3 at = PositionOf(cell);
  // The tests in one pass over the columns alone (it vectorises), then the
  // hits' objects in the physics' order.
  const float *x = all_.x.data(), *y = all_.y.data(), *reach2 = all_.reach2.data();
  std::int32_t* hits = hits_.data();
  const std::size_t n = all_.x.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float dx = x[i] - at.x, dy = y[i] - at.y;
    hits[i] = dx * dx + dy * dy <= reach2[i] ? 1 : 0;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (hits[i]) out.emplace_back(objects_[i]);
}

namespace {

// BestJokerCell over the candidates that keep(cell) lets through.
template <typename Keep>
core::BordCard* BestJokerCellOf(const std::vector<engine::Ref<core::BordCard>>& candidates,
                                const NearbyColliders& near, int layerMask, int& bestScore, Keep&& keep) {
  core::BordCard* best = nullptr;
  bestScore = 0;
  for (const auto& ref : candidates) {
    core::BordCard* cell = ref.get();
    if (!cell || !keep(*cell)) continue;
    const int score = near.Count(*cell, layerMask);
    // The first candidate is taken even at score 0, so null means there was none. Scores 0, 0, 3,
    // 3 pick the second cell, then the third; the fourth only ties and is not taken.
    if (bestScore == 0 || score > bestScore) {
      best = cell;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

core::BordCard* BestJokerCell(const std::vector<engine::Ref<core::BordCard>>& candidates,
                              const NearbyColliders& near, int layerMask, int& bestScore) {
  return BestJokerCellOf(candidates, near, layerMask, bestScore, [](const core::BordCard&) { return true; });
}

// Returns on the first rule that yields a play. sorted is refilled on every call, but nearest only
// when no joker is played; otherwise it still holds the records of an earlier call.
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
  // Reused so that a choice allocates nothing once the lists have grown.
  thread_local NearbyColliders near;
  near.Take(physics);

  // Free cells are scored by the enemyLayer circles around them. Below kJokerMinScore the choice
  // goes on to the next rule.
  if (doubleEyeAt >= 0) {
    int score = 0;
    core::BordCard* doubleEyeCell = BestJokerCell(sorted.freeCells, near, enemyLayer, score);
    if (doubleEyeCell && score >= kJokerMinScore) return {CardPlay::Kind::DoubleEye, doubleEyeAt, doubleEyeCell};
  }
  if (singleEyeAt >= 0) {
    // A chip inside a sequence is never taken.
    int score = 0;
    core::BordCard* cell = BestJokerCellOf(sorted.humanCells, near, playerLayer, score,
                                           [](const core::BordCard& c) { return !c.isUsedInSequance; });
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
      // Only a strictly larger count wins, so ties go to the earlier hand card, then the earlier
      // cell: counts 2, 5, 5 keep the second.
      if (objects.size() > bestCount) {
        bestCount = objects.size();
        best = {CardPlay::Kind::Card, static_cast<int>(i), cell};
      }
      if (++found == 2) break;
    }
  }
  if (best.kind != CardPlay::Kind::Pass) return best;
  // Reached when none of the cells looked at had a collider in reach: best needs a count above 0,
  // while firstMet takes the first match whatever its count.
  if (firstMet.kind != CardPlay::Kind::Pass) return firstMet;
  // A two-eyed jack below its threshold is kept even when nothing else fits:
  // the turn passes and the jack waits for a cell worth it.
  return {};
}

}  // namespace bot
