#pragma once
#include "platform/engine/game_object.h"

namespace engine {

// Orthographic camera: orthographicSize is half the visible height in world
// units; the width follows the screen's shape.
class Camera final : public Component {
 public:
  const char* TypeName() const override { return "Camera"; }
  void Reflect(Reflector& r) override {
    r.Field("orthographicSize", orthographicSize);
    r.Field("backgroundColor", backgroundColor);
  }
  void Awake() override;
  void OnDestroy() override;

  float orthographicSize = 5;
  Color backgroundColor{0.06f, 0.09f, 0.16f, 1};

  // Pixels per world unit on the current screen.
  float PixelsPerUnit() const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;  // screen: window pixels, y down
  Vec2 WorldToScreenPoint(Vec3 world) const;
  float Aspect() const;
};

}  // namespace engine
