#pragma once
// Scroll views that come to rest with one item centred: the snapping
// carousel (cards of any width, laid out by the scene or a layout group) and
// the paged scroll-snap (pages as large as the viewport, side by side).
// The items are the active children of the content, in sibling order; the
// axis is horizontal unless only vertical is set.
//
// A drag moves the content freely; on release it snaps to the nearest item,
// or one item on when the release is a flick. ScrollTo moves there over a
// time (0: at once). Every snap that comes to rest tells onSnapEnd; a rest on
// another item than before tells onIndexChanged (new, previous) too.
#include <functional>
#include <vector>

#include "platform/ui/scroll_view.h"

namespace ui {

class ScrollSnap : public ScrollRect {
 public:
  void Reflect(Reflector& r) override {
    ScrollRect::Reflect(r);
    r.Field("snapDuration", snapDuration);
    r.Field("flickSpeed", flickSpeed);
    r.Field("onIndexChanged", onIndexChanged.persistentCalls);
    r.Field("onSnapEnd", onSnapEnd.persistentCalls);
  }
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  void ListPersistentCalls(std::vector<Wired>& out) const override {
    ScrollRect::ListPersistentCalls(out);
    out.push_back({"onIndexChanged", &onIndexChanged.persistentCalls});
    out.push_back({"onSnapEnd", &onSnapEnd.persistentCalls});
  }

  int ItemCount() const;
  engine::GameObject* Item(int index) const;
  // The item last come to rest on (-1 before the first).
  int SnappedIndex() const { return snapped_; }
  // The item whose centre is nearest the viewport's centre now.
  int CenteredIndex() const;
  engine::GameObject* CenteredItem() const { return Item(CenteredIndex()); }
  // Clamped to the items. done runs when it comes to rest (after the events),
  // unless a drag or another ScrollTo takes over first.
  void ScrollTo(int index, float duration, std::function<void()> done = {});
  void ScrollBy(int steps, float duration, std::function<void()> done = {});
  bool IsMoving() const { return moving_; }

  float snapDuration = 0.25f;  // seconds, for the snap after a drag
  // A release faster than this (canvas units a second) goes one item on.
  float flickSpeed = 800;
  Event<int, int> onIndexChanged;
  Event<int> onSnapEnd;

 protected:
  ScrollSnap() {
    inertia = false;
    movementType = MovementType::Unrestricted;
  }
  bool FreeMovement() const override { return false; }
  bool Horizontal() const { return horizontal || !vertical; }
  // Lets a subclass lay its items out before positions are read.
  virtual void LayOut() const;
  // The index the view starts on.
  virtual int StartIndex() const { return 0; }
  // After the content moved (subclasses report transitions).
  virtual void Moved() {}
  // The content position that centres item index.
  engine::Vec2 PositionFor(int index) const;

 private:
  void Settle();
  int snapped_ = -1;
  bool moving_ = false;
  engine::Vec2 from_, to_;
  float elapsed_ = 0, duration_ = 0;
  int target_ = 0;
  std::function<void()> done_;
  engine::Vec2 lastReported_, lastViewSize_;
  bool reported_ = false;
};

class SnappingCarousel final : public ScrollSnap {
 public:
  const char* TypeName() const override { return "SnappingCarousel"; }
  void Reflect(Reflector& r) override {
    ScrollSnap::Reflect(r);
    r.Field("startingIndex", startingIndex);
  }
  int startingIndex = 0;

 protected:
  int StartIndex() const override { return startingIndex; }
};

class PagedScrollSnap final : public ScrollSnap {
 public:
  const char* TypeName() const override { return "PagedScrollSnap"; }
  void Reflect(Reflector& r) override {
    ScrollSnap::Reflect(r);
    r.Field("startingPanel", startingPanel);
    r.Field("onTransition", onTransition.persistentCalls);
  }
  void ListPersistentCalls(std::vector<Wired>& out) const override {
    ScrollSnap::ListPersistentCalls(out);
    out.push_back({"onTransition", &onTransition.persistentCalls});
  }
  // Also the footer buttons' target; the page-change events follow.
  void GoToPanel(int index) { ScrollTo(index, snapDuration); }

  int startingPanel = 0;
  // Each time the pages move: every page with its centre's distance from the
  // viewport's centre along the axis, in the content's units (positive to
  // the right or up). A page n pages to the right of the centre reads n
  // viewport widths.
  Event<engine::GameObject*, float> onTransition;

 protected:
  void LayOut() const override;
  int StartIndex() const override { return startingPanel; }
  void Moved() override;
};

}  // namespace ui
