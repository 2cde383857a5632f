/*
 * Converts between window pixels and world units for a camera whose position is the middle of the
 * view.
 */
#include "platform/engine/camera.h"

#include "platform/engine/scene.h"

namespace engine {

void Camera::Awake() { scene().RegisterCamera(this); }
void Camera::OnDestroy() { scene().UnregisterCamera(this); }

float Camera::Aspect() const {
  const Scene& s = scene();
  return static_cast<float>(s.screenWidth) / static_cast<float>(s.ViewHeight());
}

float Camera::PixelsPerUnit() const {
  // A size of zero or less gives 1 instead of a division by zero or a negative scale.
  return orthographicSize > 0 ? static_cast<float>(scene().ViewHeight()) / (2 * orthographicSize) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const Scene& s = scene();
  const float ppu = PixelsPerUnit();
  const Vec3 c = transform().position();
  // World y points up, so it is subtracted. At 100 pixels per unit, with a 600x1000 view and the
  // camera at the origin, (400, 300) gives (1, 2).
  return {c.x + (screen.x - s.screenWidth / 2.0f) / ppu, c.y - (screen.y - s.ViewHeight() / 2.0f) / ppu, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Scene& s = scene();
  const float ppu = PixelsPerUnit();
  const Vec3 c = transform().position();
  return {s.screenWidth / 2.0f + (world.x - c.x) * ppu, s.ViewHeight() / 2.0f - (world.y - c.y) * ppu};
}

}  // namespace engine
