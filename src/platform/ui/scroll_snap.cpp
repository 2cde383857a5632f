/*
 * Brings one item's centre to the viewport's centre and keeps it there. ScrollTo records the
 * start, target and completion of a move, LateUpdate eases the content along, and Settle ends the
 * move, stores the resting index and tells the listeners. A drag cancels a running move, and its
 * release picks an index and calls ScrollTo again. Positions are measured from the items' current
 * rects, so LayOut has to run before PositionFor.
 */
#include "platform/ui/scroll_snap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/layout_group.h"

namespace ui {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;

int ScrollSnap::ItemCount() const {
  if (!content) return 0;
  int n = 0;
  for (const auto& c : content->gameObject()->children())
    if (c->activeSelf() && !c->IsDestroyed()) ++n;
  return n;
}

// Numbers only the children ItemCount counts, since n++ runs after the other two tests pass: with
// a hidden second child, index 1 is the third child.
GameObject* ScrollSnap::Item(int index) const {
  if (!content || index < 0) return nullptr;
  int n = 0;
  for (const auto& c : content->gameObject()->children())
    if (c->activeSelf() && !c->IsDestroyed() && n++ == index) return c.get();
  return nullptr;
}

void ScrollSnap::LayOut() const {
  if (!content) return;
  if (auto* g = content->gameObject()->GetComponent<LayoutGroup>(); g && g->enabled()) g->Apply();
}

// Adds the gap between the two centres to the present position: content at -100, view centre 400
// and item centre 700 give -400. An index without an item gives the present position, hence no
// move.
Vec2 ScrollSnap::PositionFor(int index) const {
  const GameObject* item = Item(index);
  if (!item) return content ? content->anchoredPosition : Vec2{};
  const Vec2 view = ViewTransform().CanvasRect().Center();
  const Vec2 at = item->transform().CanvasRect().Center();
  Vec2 p = content->anchoredPosition;
  if (Horizontal())
    p.x += view.x - at.x;
  else
    p.y += view.y - at.y;
  return p;
}

int ScrollSnap::CenteredIndex() const {
  const int n = ItemCount();
  if (n == 0) return -1;
  LayOut();
  const Vec2 view = ViewTransform().CanvasRect().Center();
  int best = 0;
  float bestDist = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 at = Item(i)->transform().CanvasRect().Center();
    const float d = std::abs(Horizontal() ? at.x - view.x : at.y - view.y);
    if (i == 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

void ScrollSnap::Start() {
  if (ItemCount() > 0) ScrollTo(StartIndex(), 0);
}

void ScrollSnap::OnDisable() {
  ScrollRect::OnDisable();
  // Left where the move was headed, so showing it again shows a rest.
  if (moving_) {
    SetContentPosition(to_);
    moving_ = false;
    done_ = nullptr;
  }
}

void ScrollSnap::ScrollBy(int steps, float duration, std::function<void()> done) {
  // Counts from the target while a move runs, so two quick steps of 1 from item 2 end on 4, not 3.
  const int from = moving_ ? target_ : (snapped_ >= 0 ? snapped_ : CenteredIndex());
  ScrollTo(from + steps, duration, std::move(done));
}

void ScrollSnap::ScrollTo(int index, float duration, std::function<void()> done) {
  const int n = ItemCount();
  if (n == 0 || !content) return;
  LayOut();
  target_ = std::clamp(index, 0, n - 1);
  from_ = content->anchoredPosition;
  to_ = PositionFor(target_);
  elapsed_ = 0;
  duration_ = std::max(0.0f, duration);
  done_ = std::move(done);
  moving_ = true;
  // A zero or negative duration settles inside this call, so the events and done have run by the
  // time it returns.
  if (duration_ == 0) {
    SetContentPosition(to_);
    Settle();
  }
}

void ScrollSnap::Settle() {
  moving_ = false;
  const int previous = snapped_;
  snapped_ = target_;
  // The move is closed before anyone is told, so a listener or done may call ScrollTo and the new
  // move and completion are kept.
  auto done = std::move(done_);
  done_ = nullptr;
  if (snapped_ != previous) onIndexChanged.Invoke(snapped_, previous);
  onSnapEnd.Invoke(snapped_);
  if (done) done();
}

void ScrollSnap::OnBeginDrag(const engine::PointerEventData& e) {
  // The finger takes over from a running snap; its completion never comes.
  moving_ = false;
  done_ = nullptr;
  ScrollRect::OnBeginDrag(e);
}

void ScrollSnap::OnEndDrag(const engine::PointerEventData& e) {
  ScrollRect::OnEndDrag(e);
  const int n = ItemCount();
  if (n == 0) return;
  int index = CenteredIndex();
  const float v = Horizontal() ? velocity().x : velocity().y;
  // A flick that has not carried the centre past an item still turns one:
  // content moving left (or down) brings the next item in.
  const int base = snapped_ >= 0 ? snapped_ : index;
  // Resting on 2, a release at -1000 with 2 still nearest goes to 3; if the drag already made 3
  // nearest, it stays 3. ScrollTo clamps a flick past either end.
  if (std::abs(v) >= flickSpeed && index == base) {
    const bool forward = Horizontal() ? v < 0 : v > 0;
    index = base + (forward ? 1 : -1);
  }
  ScrollTo(index, snapDuration);
}

void ScrollSnap::LateUpdate() {
  // FreeMovement is false here, so the base only measures the drag's speed, which OnEndDrag reads.
  ScrollRect::LateUpdate();
  if (!content) return;
  if (moving_) {
    LayOut();
    // The target is read again each frame, so a resize during the move still
    // ends centred.
    to_ = PositionFor(target_);
    elapsed_ += scene().time().unscaledDeltaTime;
    const float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1;
    const float k = engine::Evaluate(engine::Ease::OutCubic, t);
    // From 0 to -400 over 0.25 s, at 0.125 s t is 0.5, the eased share 0.875 and the content at
    // -350.
    SetContentPosition(from_ + (to_ - from_) * k);
    if (t >= 1) Settle();
  } else if (!dragging() && snapped_ >= 0 && snapped_ < ItemCount()) {
    // At rest: stay centred when the window or the items change shape.
    LayOut();
    SetContentPosition(PositionFor(snapped_));
  }
  // A new window shape moves the pages under a content that stays put.
  const Transform::Rect view = ViewTransform().CanvasRect();
  const Vec2 now = content->anchoredPosition, size{view.w, view.h};
  // reported_ makes the first frame report even when nothing has moved.
  if (!reported_ || !(now == lastReported_) || !(size == lastViewSize_)) {
    reported_ = true;
    lastReported_ = now;
    lastViewSize_ = size;
    Moved();
  }
}

void PagedScrollSnap::LayOut() const {
  if (!content) return;
  const Transform::Rect view = ViewTransform().CanvasRect();
  const bool h = Horizontal();
  const float step = h ? view.w : view.h;
  int i = 0;
  for (const auto& c : content->gameObject()->children()) {
    if (!c->activeSelf() || c->IsDestroyed()) continue;
    Transform& page = c->transform();
    page.isRect = true;
    // Pages line up from the content's left (or top) edge.
    page.anchorMin = page.anchorMax = h ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
    page.pivot = {0.5f, 0.5f};
    page.sizeDelta = {view.w, view.h};
    // In a viewport 800 wide, page centres fall at 400, 1200 and 2000; hidden children take no
    // slot.
    page.anchoredPosition = h ? Vec2{step * (i + 0.5f), 0} : Vec2{0, -step * (i + 0.5f)};
    ++i;
  }
  const float span = step * static_cast<float>(i);
  const Transform* parent = content->parent();
  const Transform::Rect pr = parent && parent->isRect ? parent->CanvasRect() : view;
  // sizeDelta is the size beyond the anchors' span: 2400 of pages in content stretched over an 800
  // wide parent needs 1600.
  if (h)
    content->sizeDelta.x = span - (content->anchorMax.x - content->anchorMin.x) * pr.w;
  else
    content->sizeDelta.y = span - (content->anchorMax.y - content->anchorMin.y) * pr.h;
}

void PagedScrollSnap::Moved() {
  if (!content) return;
  const Vec2 view = ViewTransform().CanvasRect().Center();
  for (const auto& c : content->gameObject()->children()) {
    if (!c->activeSelf() || c->IsDestroyed()) continue;
    const Vec2 at = c->transform().CanvasRect().Center();
    // Resting on the middle of three pages 800 wide reports -800, 0 and 800.
    onTransition.Invoke(c.get(), Horizontal() ? at.x - view.x : at.y - view.y);
  }
}

}  // namespace ui
