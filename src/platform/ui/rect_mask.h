#pragma once
// Clips everything below its object to the object's rect: what is outside
// is neither drawn nor pressed. Scroll views put one on their viewport.
#include "platform/engine/game_object.h"

namespace ui {

class RectMask final : public engine::Component {
 public:
  const char* TypeName() const override { return "RectMask"; }
};

}  // namespace ui
