#pragma once
// A horizontal bar with a value between two ends, set by pressing or
// dragging along it (left is minValue).
#include "platform/ui/selectable.h"

namespace ui {

class Slider final : public Selectable {
 public:
  const char* TypeName() const override { return "Slider"; }
  void Reflect(Reflector& r) override {
    Selectable::Reflect(r);
    r.Field("minValue", minValue);
    r.Field("maxValue", maxValue);
    r.Field("value", value);
    r.Field("wholeNumbers", wholeNumbers);
    r.Field("fillRect", fillRect);
    r.Field("handleRect", handleRect);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
  }
  void OnEnable() override;
  void LateUpdate() override;
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void ListPersistentCalls(std::vector<Wired>& out) const override {
    out.push_back({"onValueChanged", &onValueChanged.persistentCalls});
  }

  // Clamped to the ends (and rounded with wholeNumbers); onValueChanged
  // hears of a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  float minValue = 0;
  float maxValue = 1;
  // Read it freely; set it through SetValue so the listeners know.
  float value = 0;
  bool wholeNumbers = false;
  // Stretched from the left of its parent to the value.
  engine::Ref<engine::Transform> fillRect;
  // Kept at the value along its parent.
  engine::Ref<engine::Transform> handleRect;
  Event<float> onValueChanged;

 private:
  float Clean(float v) const;
  void SetFromPointer(Vec2 canvasPoint);
  void UpdateVisuals();
};

}  // namespace ui
