/*
 * Moves the live children of the row toward slots numbered without gaps, so a child that leaves
 * frees its slot at once.
 */
#include "cardmode/hand_row_layout.h"

#include <algorithm>
#include <cmath>

#include "cardmode/bottom_card.h"
#include "platform/engine/scene.h"

namespace cardmode {

void HandRowLayout::LateUpdate() {
  const float dt = scene().time().deltaTime;
  // Capped at 1 so that a long frame lands on the target instead of overshooting: at rate 14, a
  // 0.1 s frame would give 1.4.
  const float step = std::min(1.0f, glideRate * dt);
  int slot = 0;
  for (const auto& child : gameObject()->children()) {
    // A card played or replaced this frame still stands here until the frame ends.
    if (child->IsDestroyed() || !child->activeSelf()) continue;
    engine::Transform& t = child->transform();
    const engine::Vec2 target{BottomCard::SlotX(slot), BottomCard::kSlotY};
    ++slot;
    const engine::Vec2 d = target - t.anchoredPosition;
    if (std::fabs(d.x) < 0.01f && std::fabs(d.y) < 0.01f) {
      t.anchoredPosition = target;
      continue;
    }
    t.anchoredPosition = t.anchoredPosition + d * step;
  }
}

}  // namespace cardmode
