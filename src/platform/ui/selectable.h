#pragma once
// Controls the player presses: the shared press state and colour tint, and
// the button.
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/event.h"

namespace ui {

// Takes presses on its object; shows pressed and disabled states by tinting
// its target graphic (the graphic on the same object unless one is set).
class Selectable : public engine::Component, public PersistentCallOwner {
 public:
  enum class Transition { None, ColorTint };

  void Reflect(Reflector& r) override {
    r.Field("interactable", interactable);
    r.Field("targetGraphic", targetGraphic);
    r.Field("transition", transition);
    r.Field("normalColor", normalColor);
    r.Field("pressedColor", pressedColor);
    r.Field("disabledColor", disabledColor);
  }
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void ListPersistentCalls(std::vector<Wired>&) const override {}

  // Its own flag, the canvas groups above, and being active and enabled.
  bool IsInteractable() const;

  bool interactable = true;
  engine::Ref<Graphic> targetGraphic;
  Transition transition = Transition::ColorTint;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

 protected:
  bool pressed() const { return pressed_; }

 private:
  void ApplyTint(Color c);
  bool pressed_ = false;
};

class Button final : public Selectable {
 public:
  const char* TypeName() const override { return "Button"; }
  void Reflect(Reflector& r) override {
    Selectable::Reflect(r);
    r.Field("onClick", onClick.persistentCalls);
  }
  void OnPointerClick(const engine::PointerEventData& e) override;
  void ListPersistentCalls(std::vector<Wired>& out) const override { out.push_back({"onClick", &onClick.persistentCalls}); }

  Event<> onClick;
};

}  // namespace ui
