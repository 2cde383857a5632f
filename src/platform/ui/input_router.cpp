/*
 * Turns window pointer events into calls on components. A press ray casts the UI and walks up from
 * the graphic it hits to find one object for pointer calls and one for drags, which may differ.
 * Both are kept from Down to Up, so later events go to the objects that were pressed even when the
 * pointer has left them. A press that hits no graphic goes to the world collider instead. Typed
 * text is handed on after the pointer events, to the component that holds the focus.
 */
#include "platform/ui/input_router.h"

#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"

namespace ui {

using engine::GameObject;
using engine::Vec2;

namespace {

// The walk starts with the object itself, so a handler on the hit graphic wins over one further
// up.
template <typename Pred>
GameObject* FirstAncestor(GameObject* go, Pred pred) {
  for (GameObject* g = go; g; g = g->parent())
    for (auto& c : g->components())
      if (c->enabled() && pred(*c)) return g;
  return nullptr;
}

template <typename Fn>
void ForHandlers(GameObject* go, bool drag, Fn fn) {
  if (!go) return;
  // Indexed, with the size read again on each pass, because a handler may add components and that
  // would invalidate iterators.
  for (size_t i = 0; i < go->components().size(); ++i) {
    engine::Component* c = go->components()[i].get();
    if (c->isActiveAndEnabled() && (drag ? c->HandlesDrag() : c->HandlesPointer())) fn(*c);
  }
}

}  // namespace

GameObject* InputRouter::RaycastUI(Vec2 screen) const {
  // Collected anew for each query, so what handlers changed since the last event counts.
  graphics_.Collect(scene_);
  const auto& graphics = graphics_.graphics();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->group.blocksRaycasts) continue;
    const Vec2 at = ScreenToCanvas(*it->canvas, screen);
    // What a rect mask cuts off cannot be pressed either.
    if (it->clip.Contains(at) && it->quad.Contains(at)) return it->graphic->gameObject();
  }
  return nullptr;
}

std::optional<Vec2> InputRouter::ScreenPointOf(GameObject* go) const {
  if (!go || !go->activeInHierarchy()) return std::nullopt;
  if (Canvas* canvas = go->canvas(); canvas && go->transform().isRect)
    return CanvasToScreen(*canvas, CanvasQuad(go->transform()).center);
  if (engine::Camera* cam = scene_.mainCamera()) {
    Vec2 p = cam->WorldToScreenPoint(go->transform().position());
    if (p.x < 0 || p.y < 0 || p.x > scene_.screenWidth || p.y > scene_.screenHeight) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

engine::PointerEventData InputRouter::MakeEvent(Vec2 screen, GameObject* target) const {
  engine::PointerEventData e;
  e.screen = screen;
  if (target)
    if (Canvas* c = target->canvas()) e.canvas = ScreenToCanvas(*c, screen);
  if (engine::Camera* cam = scene_.mainCamera()) e.world = cam->ScreenToWorldPoint(screen);
  return e;
}

void InputRouter::Down(Vec2 p) {
  down_ = true;
  dragStarted_ = false;
  pressAt_ = last_ = p;
  pressed_ = nullptr;
  dragging_ = nullptr;
  if (GameObject* hit = RaycastUI(p)) {
    // A graphic with no pointer handler above it still uses up the press: handler is null, the
    // focus is dropped and the world collider is not tried.
    GameObject* handler = FirstAncestor(hit, [](const engine::Component& c) { return c.HandlesPointer(); });
    GameObject* drag = FirstAncestor(hit, [](const engine::Component& c) { return c.HandlesDrag(); });
    pressed_ = handler;
    dragging_ = drag;
    auto e = MakeEvent(p, handler);
    ForHandlers(handler, false, [&](engine::Component& c) { c.OnPointerDown(e); });
    if (focused.get() && focused->gameObject() != handler) focused = nullptr;
    return;
  }
  focused = nullptr;
  // Nothing on the UI took it: the world collider under the pointer.
  engine::Camera* cam = scene_.mainCamera();
  if (!cam) return;
  const engine::Vec3 w = cam->ScreenToWorldPoint(p);
  if (engine::CircleCollider2D* col = scene_.physics().ColliderAt(w)) {
    GameObject* go = col->gameObject();
    for (size_t i = 0; i < go->components().size(); ++i) {
      engine::Component* c = go->components()[i].get();
      if (c->isActiveAndEnabled()) c->OnMouseDown();
    }
  }
}

void InputRouter::Move(Vec2 p) {
  if (!down_) return;
  const Vec2 delta{p.x - last_.x, p.y - last_.y};
  last_ = p;
  if (!dragging_.get()) return;
  // last_ has already moved on, so travel below the threshold is not made up later: with steps of
  // 5 pixels and a threshold of 12 the drag starts at 15, and its first delta covers only 5. Once
  // started, a drag goes on even back inside the threshold.
  if (!dragStarted_ && std::hypot(p.x - pressAt_.x, p.y - pressAt_.y) < dragThreshold) return;
  auto e = MakeEvent(p, dragging_.get());
  if (Canvas* c = dragging_->canvas()) {
    const float f = c->ScaleFactor();
    // Window y runs down and canvas y runs up, hence the sign: a move of (10, 6) at scale factor 2
    // becomes (5, -3).
    e.delta = {delta.x / f, -delta.y / f};
  }
  if (!dragStarted_) {
    dragStarted_ = true;
    ForHandlers(dragging_.get(), true, [&](engine::Component& c) { c.OnBeginDrag(e); });
  }
  ForHandlers(dragging_.get(), true, [&](engine::Component& c) { c.OnDrag(e); });
}

void InputRouter::Up(Vec2 p) {
  if (!down_) return;
  down_ = false;
  GameObject* handler = pressed_.get();
  auto e = MakeEvent(p, handler);
  if (dragStarted_ && dragging_.get())
    ForHandlers(dragging_.get(), true, [&](engine::Component& c) { c.OnEndDrag(e); });
  if (!handler) return;
  ForHandlers(handler, false, [&](engine::Component& c) { c.OnPointerUp(e); });
  // A drag that began rules out a click, even when the pointer is back where it was pressed.
  if (dragStarted_) return;
  // The hit test comes after OnPointerUp and sees what that changed. Handlers are compared, not
  // graphics, so a press and a release on two graphics below the same handler still make a click.
  GameObject* hit = RaycastUI(p);
  GameObject* upHandler = hit ? FirstAncestor(hit, [](const engine::Component& c) { return c.HandlesPointer(); }) : nullptr;
  if (upHandler == handler) ForHandlers(handler, false, [&](engine::Component& c) { c.OnPointerClick(e); });
}

void InputRouter::Process(const engine::InputEvents& events) {
  for (const auto& pe : events.pointer) {
    const Vec2 p{pe.x, pe.y};
    switch (pe.kind) {
      case engine::PointerEvent::Kind::Down: Down(p); break;
      case engine::PointerEvent::Kind::Move: Move(p); break;
      case engine::PointerEvent::Kind::Up: Up(p); break;
    }
  }
  // Runs after the pointer loop, so a field focused by a tap in this batch already receives the
  // batch's text.
  if (engine::Component* f = focused.get(); f && f->isActiveAndEnabled() &&
      (!events.textInput.empty() || events.backspace || events.enter))
    f->OnTextInput(events.textInput, events.backspace, events.enter);
}

}  // namespace ui
