#pragma once
// The computer's card turn as plain rules: the board sorted from its side,
// jokers scored by the chips around a cell, ordinary cards by everything
// around their first two free cells. Offline the human's chips carry owner
// code 1 and the computer's 2.
#include <cstdint>
#include <vector>

#include "cardmode/ui_card_property.h"
#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "platform/engine/physics.h"
#include "platform/engine/world_poses.h"

namespace bot {

// Radius around a cell within which chips and cells count for the card turn.
inline constexpr float kCardProximityRadius = 3.0f;
// A joker is played only where at least this many chips of the side it
// scores lie near its cell.
inline constexpr int kJokerMinScore = 3;

// What lies near the first and the second free cell of one hand card.
struct NearestObjsBotCard {
  std::vector<engine::Ref<engine::GameObject>> Objs1;
  std::vector<engine::Ref<engine::GameObject>> Objs2;
  engine::Ref<engine::GameObject> boardCardFound1;
  engine::Ref<engine::GameObject> boardCardFound2;
};

// The board as the card turn sees it; free corners belong to no list.
struct CardTurnBoard {
  std::vector<engine::Ref<core::BordCard>> botCells;    // chips of the computer
  std::vector<engine::Ref<core::BordCard>> humanCells;  // chips of the human
  std::vector<engine::Ref<core::BordCard>> freeCells;
  // Each free cell once for every hand card it matches.
  std::vector<engine::Ref<core::BordCard>> matchingFreeCells;
};

// Whether cell shows the face of a hand card (card c or c + 52).
bool CellMatchesFace(const core::BordCard& cell, int face);

// Sorts the board into the four lists (made anew).
void SortBoard(const core::GameBoard& board, const std::vector<cardmode::UICardPropertyBot>& hand,
               CardTurnBoard& out);

// Whether a hand card has no cell left to take: a normal card every cell of
// which holds a chip or lies in a sequence. Jacks are never dead.
bool IsDeadBotCard(const core::GameBoard& board, int face, const std::vector<int>& doubleEye,
                   const std::vector<int>& singleEye);

// The scene's colliders as one choice finds them: the physics overlap test
// (a collider counts when its circle meets the sphere) against circles
// taken once, since a choice asks about a hundred cells in the same frame.
class NearbyColliders {
 public:
  NearbyColliders() = default;
  explicit NearbyColliders(const engine::Physics& physics) { Take(physics); }
  // Takes the colliders afresh, keeping the room of the last take.
  void Take(const engine::Physics& physics);
  // Colliders of layerMask within kCardProximityRadius of the cell.
  int Count(const core::BordCard& cell, int layerMask) const;
  // The objects of every collider within kCardProximityRadius, in the
  // physics' order, whatever their layer.
  void Collect(const core::BordCard& cell, std::vector<engine::Ref<engine::GameObject>>& out) const;

 private:
  // Circles in columns, so the distance tests run over plain float arrays;
  // reach2 is (kCardProximityRadius + radius)^2, the test's bound.
  struct Circles {
    std::vector<float> x, y, reach2;
    void Clear() {
      x.clear();
      y.clear();
      reach2.clear();
    }
    void Add(float cx, float cy, float r2) {
      x.push_back(cx);
      y.push_back(cy);
      reach2.push_back(r2);
    }
  };
  // The circles of a layer mask's colliders, taken on the first count that
  // asks for it.
  struct Masked {
    int mask = 0;
    Circles circles;
  };
  engine::Vec3 PositionOf(const core::BordCard& cell) const;
  const Circles& CirclesOf(int layerMask) const;

  Circles all_;                               // in the physics' order
  std::vector<int> bits_;                     // each collider's layer bit
  std::vector<engine::GameObject*> objects_;  // each collider's object
  mutable std::vector<Masked> masked_;
  mutable std::size_t maskedInUse_ = 0;
  mutable std::vector<std::int32_t> hits_;  // of Collect, one per collider
  // Where each collider's transform stands, by transform: a cell asked
  // about is one of them, so its position is not composed again.
  std::vector<const engine::Transform*> placedKeys_;
  std::vector<engine::Vec3> placed_;
  engine::WorldPoses poses_;
};

// Of the candidates, the first with the most colliders of layerMask near it;
// while the best score so far is 0 each candidate replaces it, so with every
// score 0 the last one. bestScore gets the winner's score (0 with none).
core::BordCard* BestJokerCell(const std::vector<engine::Ref<core::BordCard>>& candidates,
                              const NearbyColliders& near, int layerMask, int& bestScore);

struct CardPlay {
  enum class Kind { Pass, DoubleEye, SingleEye, Card };
  Kind kind = Kind::Pass;
  int handIndex = -1;  // the card played
  core::BordCard* cell = nullptr;
};

// The computer's move for its hand, without its think delay and without
// touching the match. A two-eyed jack scoring below kJokerMinScore is still
// played on its best cell when no other card of the hand can be played, so
// the computer never passes while it holds a legal move. sorted and nearest
// receive what the choice saw (one nearest record per hand card).
CardPlay ChooseCardPlay(const core::GameBoard& board, const std::vector<cardmode::UICardPropertyBot>& hand,
                        const std::vector<int>& doubleEye, const std::vector<int>& singleEye,
                        const engine::Physics& physics, int playerLayer, int enemyLayer, CardTurnBoard& sorted,
                        std::vector<NearestObjsBotCard>& nearest);

}  // namespace bot
