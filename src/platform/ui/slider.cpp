/*
 * Keeps a value within a range and shows it through the anchors of the fill and the handle.
 * Presses and drags become a share of the bar's length and pass through SetValue, which notifies
 * only on a change; LateUpdate sets the anchors again, so changes made elsewhere show too.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

float Slider::Clean(float v) const {
  // The ends may be given in reverse, and clamp needs them ordered.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float next = Clean(v);
  // With whole numbers at 3, a drag to 3.2 rounds back to 3 and tells nobody.
  if (next == value) return;
  value = next;
  UpdateVisuals();
  onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clean(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // A reversed range works as well: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(engine::Lerp(minValue, maxValue, std::clamp(n, 0.0f, 1.0f))); }

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

void Slider::OnPointerDown(const engine::PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.canvas);
}

void Slider::OnDrag(const engine::PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.canvas);
}

void Slider::SetFromPointer(Vec2 p) {
  // The bar is the area the fill or the handle moves in.
  const engine::Transform* area = &transform();
  if (fillRect && fillRect->parent()) area = fillRect->parent();
  else if (handleRect && handleRect->parent()) area = handleRect->parent();
  const Quad q = CanvasQuad(*area);
  if (q.size.x == 0) return;
  const float r = -q.rotation * 3.14159265f / 180.0f;
  const float dx = p.x - q.center.x, dy = p.y - q.center.y;
  // Turns the pointer back by the bar's rotation. On a bar 200 long turned 90 degrees, a pointer
  // 50 above the centre is 50 along it, so 0.75.
  const float along = dx * std::cos(r) - dy * std::sin(r);
  SetNormalizedValue(along / q.size.x + 0.5f);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (engine::Transform* f = fillRect.get()) {
    f->anchorMin.x = 0;
    f->anchorMax.x = n;
  }
  if (engine::Transform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = n;
}

}  // namespace ui
