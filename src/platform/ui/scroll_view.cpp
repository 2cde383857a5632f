/*
 * Drags, flings and springs a content rect against its viewport's edges. OnBeginDrag stores where
 * pointer and content start, OnDrag places the content from those two, and LateUpdate measures the
 * speed during the drag and spends it after the release. BoundsOffset tells both how far a
 * position lies past the edges, and the moves go through SetContentPosition, which holds locked
 * axes still and tells the listeners.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene.h"

namespace ui {

using engine::Transform;
using engine::Vec2;

namespace {

// Past an edge while dragging, the content follows less and less: never
// more than one viewport beyond.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // With a view of 500, a pull of 100 past the edge shows as about 49.5: 1 - 1 / 1.11 is 0.099 of
  // the view.
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward target that arrives in about smoothTime.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Close to exp(-x), so a long frame stays stable. For a smoothTime of 0.1 and a dt of 0.02, x is
  // 0.4 and decay 0.67: a rest 100 away from the target comes to about 93.8.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  return target + (change + temp) * decay;
}

}  // namespace

float ScrollRect::PointerScale() const {
  if (!content) return 1;
  const Transform* p = content->parent();
  if (!p || !p->isRect) return 1;
  const float s = std::abs(CanvasQuad(*p).scale.x);
  // OnDrag divides by this, so a scale near zero counts as 1.
  return s > 1e-6f ? s : 1;
}

Vec2 ScrollRect::BoundsOffset(Vec2 anchored) const {
  if (!content) return {};
  const Transform::Rect view = ViewTransform().CanvasRect();
  Transform::Rect c = content->CanvasRect();
  // Shifts a copy of the rect to the position asked about; the content itself does not move.
  c.x += anchored.x - content->anchoredPosition.x;
  c.y += anchored.y - content->anchoredPosition.y;
  Vec2 d;
  // Smaller content is pinned to the left edge. For a view from 0 to 800 and content 2000 wide, a
  // left edge at 50 gives -50, and one at -1300 leaves the right edge at 700 and gives 100.
  if (c.w <= view.w)
    d.x = view.x - c.x;
  else if (c.x > view.x)
    d.x = view.x - c.x;
  else if (c.x + c.w < view.x + view.w)
    d.x = view.x + view.w - (c.x + c.w);
  const float top = c.y + c.h, viewTop = view.y + view.h;
  if (c.h <= view.h)
    d.y = viewTop - top;
  else if (top < viewTop)
    d.y = viewTop - top;
  else if (c.y > view.y)
    d.y = view.y - c.y;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  return d;
}

void ScrollRect::SetContentPosition(Vec2 anchored) {
  if (!content) return;
  Vec2 p = content->anchoredPosition;
  if (horizontal) p.x = anchored.x;
  if (vertical) p.y = anchored.y;
  // LateUpdate calls this while nothing moves too; without this test listeners would be told each
  // frame.
  if (p == content->anchoredPosition) return;
  content->anchoredPosition = p;
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
  if (!content) return {};
  const Transform::Rect view = ViewTransform().CanvasRect();
  const Transform::Rect c = content->CanvasRect();
  Vec2 n;
  if (c.w > view.w) n.x = std::clamp((view.x - c.x) / (c.w - view.w), 0.0f, 1.0f);
  // y grows upward: content 1000 high, its top level with a 600 high view, starts 400 below it and
  // reads 400 / 400 = 1.
  if (c.h > view.h) n.y = std::clamp((view.y - c.y) / (c.h - view.h), 0.0f, 1.0f);
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  if (!content) return;
  const Transform::Rect view = ViewTransform().CanvasRect();
  const Transform::Rect c = content->CanvasRect();
  Vec2 p = content->anchoredPosition;
  if (c.w > view.w) p.x += (view.x - std::clamp(n.x, 0.0f, 1.0f) * (c.w - view.w)) - c.x;
  if (c.h > view.h) p.y += (view.y - std::clamp(n.y, 0.0f, 1.0f) * (c.h - view.h)) - c.y;
  // Leftover speed would carry the content off the new place on the next frame.
  StopMovement();
  SetContentPosition(p);
}

void ScrollRect::StopMovement() { velocity_ = {}; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Otherwise the first drag frame after enabling could take a move made meanwhile for speed.
  hasLast_ = false;
}

void ScrollRect::OnBeginDrag(const engine::PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {};
  // The drag event comes after the pointer has moved past the threshold:
  // start from where the pointer was one delta ago, so nothing jumps.
  pointerStart_ = e.canvas - e.delta;
  contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const engine::PointerEventData& e) {
  if (!dragging_ || !content) return;
  const float s = PointerScale();
  // Worked from the drag's start, not the last position, so edge corrections do not add up from
  // event to event.
  Vec2 p = contentStart_ + (e.canvas - pointerStart_) * (1 / s);
  const Vec2 off = BoundsOffset(p);
  if (movementType == MovementType::Clamped) {
    p = p + off;
  } else if (movementType == MovementType::Elastic) {
    const Transform::Rect view = ViewTransform().CanvasRect();
    // p + off is the edge itself; off points back inside, so subtracting the damped pull leaves
    // the content that far beyond it.
    if (off.x != 0) p.x = p.x + off.x - RubberDelta(off.x, view.w);
    if (off.y != 0) p.y = p.y + off.y - RubberDelta(off.y, view.h);
  }
  SetContentPosition(p);
}

void ScrollRect::OnEndDrag(const engine::PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = scene().time().unscaledDeltaTime;
  const Vec2 now = content->anchoredPosition;
  if (dragging_) {
    // Smoothed, so one slow last frame does not kill a fling.
    if (hasLast_ && dt > 0) {
      const Vec2 v = (now - lastPosition_) * (1 / dt);
      // A 0.02 s frame takes a fifth of the new speed, one of 0.1 s or more all of it. Holding
      // still before the release lets the speed fade.
      const float k = std::min(1.0f, dt * 10);
      velocity_ = velocity_ + (v - velocity_) * k;
    }
  } else if (FreeMovement() && dt > 0) {
    const Vec2 off = BoundsOffset(now);
    Vec2 p = now;
    float* speed[2] = {&velocity_.x, &velocity_.y};
    const float offs[2] = {off.x, off.y};
    float* pos[2] = {&p.x, &p.y};
    for (int axis = 0; axis < 2; ++axis) {
      float& v = *speed[axis];
      if (movementType == MovementType::Elastic && offs[axis] != 0) {
        const float target = *pos[axis] + offs[axis];
        *pos[axis] = SmoothDamp(*pos[axis], target, v, elasticity, dt);
        // The spring only closes in on its target, so the last half unit is jumped to end the
        // motion.
        if (std::abs(*pos[axis] - target) < 0.5f) {
          *pos[axis] = target;
          v = 0;
        }
      } else if (inertia) {
        // The power makes the loss independent of frame rate: at 0.135, a speed of 1000 is 135
        // after one second, however many frames that took.
        v *= std::pow(decelerationRate, dt);
        if (std::abs(v) < 1) v = 0;
        *pos[axis] += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Checked after the step, so content that ran past an edge is put back on it before it shows
      // and loses its speed on that axis only.
      const Vec2 back = BoundsOffset(p);
      if (back.x != 0) velocity_.x = 0;
      if (back.y != 0) velocity_.y = 0;
      p = p + back;
    }
    SetContentPosition(p);
  }
  lastPosition_ = content->anchoredPosition;
  hasLast_ = true;
}

}  // namespace ui
