#pragma once
// A button that opens and closes an expandable panel through one bool of
// the panel's animator.
#include <string_view>

#include "platform/engine/game_object.h"

namespace lobby {

// The animator parameter the panels' state machines read.
inline constexpr std::string_view kExpandedParameter = "expanded";

class AnimatorBoolToggle : public engine::Component {
 public:
  const char* TypeName() const override { return "AnimatorBoolToggle"; }
  void Reflect(engine::Reflector& r) override { r.Field("expanded", expanded); }
  // "Expand": the button.
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void Expand();

  bool expanded = false;
};

}  // namespace lobby
