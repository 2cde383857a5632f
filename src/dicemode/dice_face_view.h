#pragma once
// Draws a die as its animator's state says: a "roll<n>" state tumbles
// through the faces and lands on n, a "face<n>" state shows face n at rest.
// The dice controller fires the animator's triggers: "<n>" rolls to n,
// "<n>Show" shows n again without a roll.
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace dicemode {

class DiceFaceView : public engine::Component {
 public:
  const char* TypeName() const override { return "DiceFaceView"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("image", image);
    r.Field("spritePrefix", spritePrefix);
  }
  void LateUpdate() override;

  engine::Ref<ui::Image> image;    // the die's face; the image on this object when unset
  std::string spritePrefix = "die:";  // followed by the face number

  // The face the die shows or lands on (1 to 6); 0 before any state.
  int Face() const { return face_; }
  bool IsRolling() const { return rolling_; }

 private:
  std::string state_;
  float stateSeconds_ = 0;
  int face_ = 0;
  bool rolling_ = false;
};

}  // namespace dicemode
