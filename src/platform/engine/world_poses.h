#pragma once
// World positions and scales of many transforms at once. Transform::position
// walks the whole parent chain on every read; a query that reads a hundred
// cells under one parent (and the chips under them) asks for the same
// ancestors over and over. This keeps the ancestors it composed (the last
// parent, and a small table by address), so each read costs about one step
// from its parent. Valid only while no transform it has read moves: make one
// per query, in one frame.
#include <array>
#include <cstddef>

#include "platform/engine/game_object.h"

namespace engine {

class WorldPoses {
 public:
  // position and scale as Transform::position() and lossyScale() answer them.
  struct Pose {
    Vec3 position;
    Vec3 scale;
    float rotationZ = 0;
  };
  Pose Of(const Transform& t) const;
  Vec3 Position(const Transform& t) const { return Of(t).position; }

 private:
  const Pose& ParentPose(const Transform& parent) const;

  static constexpr int kSlotBits = 6;
  mutable std::array<const Transform*, 1u << kSlotBits> keys_{};
  mutable std::array<Pose, 1u << kSlotBits> poses_;
  mutable const Transform* lastParent_ = nullptr;
  mutable Pose lastParentPose_;
};

}  // namespace engine
