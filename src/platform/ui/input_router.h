#pragma once
// Routes pointer input: to the topmost raycast-receiving UI graphic under
// the pointer (canvas sorting, then sibling order), else to the world
// collider under it. A click is a press and release on the same target.
#include <optional>

#include "platform/engine/game_object.h"
#include "platform/engine/input_events.h"
#include "platform/ui/canvas.h"

namespace engine {
class Scene;
}

namespace ui {

class InputRouter {
 public:
  explicit InputRouter(engine::Scene& scene) : scene_(scene) {}
  void Process(const engine::InputEvents& events);

  // The UI object that would take a press at a window point (null: none).
  engine::GameObject* RaycastUI(engine::Vec2 screen) const;
  // A window point on which a tap reaches the object (the centre of its
  // graphic or collider), if it is on screen.
  std::optional<engine::Vec2> ScreenPointOf(engine::GameObject* go) const;

  // Typed text goes to the focused input field.
  engine::Ref<engine::Component> focused;
  float dragThreshold = 12;  // window pixels

 private:
  void Down(engine::Vec2 p);
  void Move(engine::Vec2 p);
  void Up(engine::Vec2 p);
  engine::PointerEventData MakeEvent(engine::Vec2 screen, engine::GameObject* target) const;

  engine::Scene& scene_;
  mutable GraphicCollector graphics_;
  engine::Ref<engine::GameObject> pressed_;   // the UI handler that took the press
  engine::Ref<engine::GameObject> dragging_;  // the handler receiving drags
  engine::Vec2 pressAt_, last_;
  bool down_ = false;
  bool dragStarted_ = false;
};

}  // namespace ui
