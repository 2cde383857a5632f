/*
 * Holds a pressed flag between pointer down and up and, with ColorTint, writes the matching colour
 * to the target graphic each LateUpdate. Button passes a click on only while it is interactable.
 */
#include "platform/ui/selectable.h"

namespace ui {

void Selectable::Start() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // Dropped here so that a control disabled mid-press does not come back pressed.
  pressed_ = false;
  if (transition == Transition::ColorTint) ApplyTint(normalColor);
}

void Selectable::LateUpdate() {
  if (transition != Transition::ColorTint) return;
  // Disabled wins over pressed when a control is locked during a press.
  ApplyTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::ApplyTint(Color c) {
  if (Graphic* g = targetGraphic.get()) g->tint = c;
}

void Selectable::OnPointerDown(const engine::PointerEventData&) { pressed_ = IsInteractable(); }

void Selectable::OnPointerUp(const engine::PointerEventData&) { pressed_ = false; }

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Button::OnPointerClick(const engine::PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace ui
