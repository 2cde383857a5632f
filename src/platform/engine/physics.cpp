/*
 * Keeps a list of enabled circle colliders and answers overlap and point queries by scanning it.
 * Colliders join in OnEnable and leave in OnDisable; their world circle is worked out afresh for
 * each query, so a moved object needs no update here.
 */
#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene.h"

namespace engine {

void CircleCollider2D::OnEnable() { scene().physics().Add(this); }
void CircleCollider2D::OnDisable() { scene().physics().Remove(this); }

Vec3 CircleCollider2D::WorldCenter() const {
  const Vec3 p = transform().position();
  const Vec3 s = transform().lossyScale();
  return {p.x + offset.x * s.x, p.y + offset.y * s.y, p.z};
}

float CircleCollider2D::WorldRadius() const { return radius * std::abs(transform().lossyScale().x); }

void Physics::Add(CircleCollider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Physics::Remove(CircleCollider2D* c) { std::erase(colliders_, c); }

std::vector<CircleCollider2D*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask) const {
  std::vector<CircleCollider2D*> out;
  for (CircleCollider2D* c : colliders_) {
    if (!(layerMask & LayerMask(c->gameObject()->layer))) continue;
    const Vec3 w = c->WorldCenter();
    const float dx = w.x - center.x, dy = w.y - center.y;
    const float r = radius + c->WorldRadius();
    // Comparing squares avoids a root, and touching counts: radii 1 and 0.5 meet at distance 1.5,
    // since 2.25 <= 2.25. Depth is ignored.
    if (dx * dx + dy * dy <= r * r) out.push_back(c);
  }
  return out;
}

CircleCollider2D* Physics::ColliderAt(Vec3 point, int layerMask) const {
  // Walked backwards so the collider registered last wins where circles overlap.
  for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it) {
    CircleCollider2D* c = *it;
    if (!(layerMask & LayerMask(c->gameObject()->layer))) continue;
    const Vec3 w = c->WorldCenter();
    const float dx = w.x - point.x, dy = w.y - point.y, r = c->WorldRadius();
    if (dx * dx + dy * dy <= r * r) return c;
  }
  return nullptr;
}

}  // namespace engine
