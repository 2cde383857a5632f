/*
 * Composes a transform's world pose from its parent's, which ParentPose takes from its cache or
 * gets by calling Of again, up to the root.
 */
#include "platform/engine/world_poses.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// The same rotation Transform::position applies.
Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  constexpr float kDegToRad = 3.14159265358979f / 180.0f;
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

WorldPoses::Pose WorldPoses::Of(const Transform& t) const {
  const Transform* parent = t.parent();
  if (!parent) return {t.localPosition, t.localScale, t.localEulerAngles.z};
  const Pose& p = ParentPose(*parent);
  Pose pose;
  pose.scale = {p.scale.x * t.localScale.x, p.scale.y * t.localScale.y, p.scale.z * t.localScale.z};
  pose.rotationZ = t.localEulerAngles.z + p.rotationZ;
  if (t.isRect && parent->isRect) {
    pose.position = t.position();  // laid out in its parent's rect
  } else {
    // With a parent at (10, 0), scale 2 and rotation 90, a child at local (1, 0) scales to (2, 0),
    // turns to (0, 2) and lands at (10, 2).
    const Vec2 local = Rotate({t.localPosition.x * p.scale.x, t.localPosition.y * p.scale.y}, p.rotationZ);
    pose.position = {p.position.x + local.x, p.position.y + local.y, p.position.z + t.localPosition.z * p.scale.z};
  }
  return pose;
}

const WorldPoses::Pose& WorldPoses::ParentPose(const Transform& parent) const {
  if (&parent == lastParent_) return lastParentPose_;
  const auto address = reinterpret_cast<std::uintptr_t>(&parent);
  const std::size_t slot = static_cast<std::size_t>((address >> 4) * 0x9E3779B97F4A7C15ull >> (64 - kSlotBits));
  if (keys_[slot] != &parent) {
    // Of may recurse and fill this same slot with an ancestor, so the key is written only
    // afterwards. A parent that collides replaces the older entry.
    poses_[slot] = Of(parent);
    keys_[slot] = &parent;
  }
  lastParent_ = &parent;
  lastParentPose_ = poses_[slot];
  return lastParentPose_;
}

}  // namespace engine
