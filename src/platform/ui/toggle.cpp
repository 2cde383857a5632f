/*
 * State changes funnel through Toggle::Set, which applies the group's rule, updates the graphic,
 * turns the other members off and then notifies. A toggle enters its group's list through Join
 * when enabled and leaves it when disabled or destroyed. joined_ is the group whose list holds it
 * now, group the one it should be in; LateUpdate brings the two together.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace ui {

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const engine::Ref<Toggle>& t) { return t && t->isOn; });
}

// Skips the group's rule, so none stays on even without allowSwitchOff.
void ToggleGroup::SetAllTogglesOff() {
  for (auto& t : toggles_)
    if (t) t->Set(false, false, false);
}

void ToggleGroup::Add(Toggle* t) {
  if (std::none_of(toggles_.begin(), toggles_.end(), [t](const engine::Ref<Toggle>& x) { return x == t; }))
    toggles_.emplace_back(t);
}

void ToggleGroup::Remove(Toggle* t) {
  // Empty references are swept out along with t.
  std::erase_if(toggles_, [t](const engine::Ref<Toggle>& x) { return !x || x == t; });
}

bool ToggleGroup::AnyOtherOn(const Toggle* t) const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [t](const engine::Ref<Toggle>& x) { return x && x.get() != t && x->isOn; });
}

void ToggleGroup::TurnOthersOff(const Toggle* t, bool notify) {
  // Turning one off may run listeners that change the group: walk a copy.
  const std::vector<engine::Ref<Toggle>> members = toggles_;
  for (const auto& x : members)
    if (x && x.get() != t && x->isOn) x->Set(false, notify, false);
}

void Toggle::Join(ToggleGroup* g) {
  if (ToggleGroup* old = joined_.get(); old && old != g) old->Remove(this);
  joined_ = g;
  if (g) g->Add(this);
}

void Toggle::OnEnable() {
  Join(group.get());
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  Join(nullptr);
}

void Toggle::OnDestroy() { Join(nullptr); }

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // The group may be set from code after the toggle was enabled.
  if (joined_.get() != group.get()) Join(group.get());
  ShowGraphic();
}

void Toggle::OnPointerClick(const engine::PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false, true); }

void Toggle::Set(bool on, bool notify, bool keepGroupRule) {
  if (on == isOn) return;
  ToggleGroup* g = group.get();
  // With A on and B off, turning A off is refused; TurnOthersOff passes keepGroupRule false to get
  // past this.
  if (!on && keepGroupRule && g && !g->allowSwitchOff && !g->AnyOtherOn(this)) return;
  isOn = on;
  ShowGraphic();
  // Pressing B while A is on: A's listeners hear false before B's hear true.
  if (on && g) g->TurnOthersOff(this, notify);
  if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
  if (Graphic* gr = graphic.get()) gr->SetEnabled(isOn);
}

}  // namespace ui
