#pragma once
// Keeps a screen's block at its designed size and shrinks it evenly when its
// parent is smaller (short or square windows), so nothing in it overlaps or
// leaves the screen. It never grows past the designed size.
#include "platform/engine/game_object.h"

namespace lobby {

class ScaleToFit : public engine::Component {
 public:
  const char* TypeName() const override { return "ScaleToFit"; }
  void Reflect(engine::Reflector& r) override { r.Field("designSize", designSize); }
  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }

  engine::Vec2 designSize{1000, 1000};

  // The scale that fits the design into a parent of this size.
  static float ScaleFor(engine::Vec2 design, engine::Vec2 parent);

 private:
  void Fit();
};

}  // namespace lobby
