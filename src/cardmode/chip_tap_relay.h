#pragma once
// A chip lies over its cell and carries a collider of its own, so that the
// computer's proximity queries see it; a tap that lands on the chip is the
// player's tap on the cell below it.
#include "platform/engine/game_object.h"

namespace cardmode {

class ChipTapRelay : public engine::Component {
 public:
  const char* TypeName() const override { return "ChipTapRelay"; }
  void OnMouseDown() override;
};

}  // namespace cardmode
