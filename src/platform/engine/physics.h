#pragma once
// Circle colliders on layers and the overlap queries the game makes.
#include <vector>

#include "platform/engine/game_object.h"

namespace engine {

class CircleCollider2D final : public Component {
 public:
  const char* TypeName() const override { return "CircleCollider2D"; }
  void Reflect(Reflector& r) override {
    r.Field("radius", radius);
    r.Field("offset", offset);
  }
  void OnEnable() override;
  void OnDisable() override;
  float radius = 0.5f;
  Vec2 offset;
  // World centre and radius (the radius follows the object's x scale).
  Vec3 WorldCenter() const;
  float WorldRadius() const;
};

class Physics {
 public:
  static constexpr int kAllLayers = -1;
  // Colliders whose circle meets the sphere, in registration order.
  std::vector<CircleCollider2D*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers) const;
  // The collider under a world point, the last registered first (drawn on top).
  CircleCollider2D* ColliderAt(Vec3 point, int layerMask = kAllLayers) const;
  void Add(CircleCollider2D* c);
  void Remove(CircleCollider2D* c);
  size_t Count() const { return colliders_.size(); }
  // Every collider, in registration order.
  const std::vector<CircleCollider2D*>& Colliders() const { return colliders_; }

 private:
  std::vector<CircleCollider2D*> colliders_;
};

inline int LayerMask(int layer) { return 1 << layer; }

}  // namespace engine
