#pragma once
// On/off switches, alone or in a group where one at a time is on.
#include <vector>

#include "platform/ui/selectable.h"

namespace ui {

class Toggle;

class ToggleGroup final : public engine::Component {
 public:
  const char* TypeName() const override { return "ToggleGroup"; }
  void Reflect(Reflector& r) override { r.Field("allowSwitchOff", allowSwitchOff); }

  // Without it, pressing the toggle that is on leaves it on.
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // Every member off, without notifying.
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Add(Toggle* t);
  void Remove(Toggle* t);
  bool AnyOtherOn(const Toggle* t) const;
  void TurnOthersOff(const Toggle* t, bool notify);
  std::vector<engine::Ref<Toggle>> toggles_;
};

class Toggle final : public Selectable {
 public:
  const char* TypeName() const override { return "Toggle"; }
  void Reflect(Reflector& r) override {
    Selectable::Reflect(r);
    r.Field("isOn", isOn);
    r.Field("graphic", graphic);
    r.Field("group", group);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
  }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void OnPointerClick(const engine::PointerEventData& e) override;
  void ListPersistentCalls(std::vector<Wired>& out) const override {
    out.push_back({"onValueChanged", &onValueChanged.persistentCalls});
  }

  // Keeps the group's rule, and tells onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // Read it freely; set it through SetIsOn so the group and listeners know.
  bool isOn = false;
  // Shown while on.
  engine::Ref<Graphic> graphic;
  engine::Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify, bool keepGroupRule);
  void Join(ToggleGroup* g);
  void ShowGraphic();
  engine::Ref<ToggleGroup> joined_;
};

}  // namespace ui
