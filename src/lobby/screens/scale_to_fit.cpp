/*
 * Reads the parent's canvas area at each fit and writes the designed size with one scale for both
 * axes; without a rectangular parent the transform is left untouched.
 */
#include "lobby/screens/scale_to_fit.h"

#include <algorithm>

namespace lobby {

float ScaleToFit::ScaleFor(engine::Vec2 design, engine::Vec2 parent) {
  if (design.x <= 0 || design.y <= 0) return 1;
  // The tighter axis decides: 1000 by 1000 inside 800 by 600 gives 0.6.
  return std::clamp(std::min(parent.x / design.x, parent.y / design.y), 0.0f, 1.0f);
}

void ScaleToFit::Fit() {
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  if (!parent || !parent->isRect) return;
  const engine::Transform::Rect area = parent->CanvasRect();
  const float s = ScaleFor(designSize, {area.w, area.h});
  t.sizeDelta = designSize;
  t.localScale = {s, s, 1};
}

}  // namespace lobby
