#pragma once
// A scroll view: content moved inside a viewport by dragging, with inertia
// and elastic or clamped edges. The viewport should carry a RectMask so the
// content is cut at its edges (ScrollRect does not add one by itself, so a
// scene can choose).
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/event.h"

namespace ui {

class ScrollRect : public engine::Component, public PersistentCallOwner {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  const char* TypeName() const override { return "ScrollRect"; }
  void Reflect(Reflector& r) override {
    r.Field("content", content);
    r.Field("viewport", viewport);
    r.Field("horizontal", horizontal);
    r.Field("vertical", vertical);
    r.Field("movementType", movementType);
    r.Field("elasticity", elasticity);
    r.Field("inertia", inertia);
    r.Field("decelerationRate", decelerationRate);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
  }
  void Awake() override { transform().isRect = true; }
  void OnDisable() override;
  void LateUpdate() override;
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  void ListPersistentCalls(std::vector<Wired>& out) const override {
    out.push_back({"onValueChanged", &onValueChanged.persistentCalls});
  }

  // Where the content is: x 0 at its left edge, 1 at its right; y 1 at its
  // top, 0 at its bottom (a list starts at 1). 0 along an axis the content
  // does not overflow.
  engine::Vec2 normalizedPosition() const;
  void SetNormalizedPosition(engine::Vec2 n);
  // Stops inertia and any pull back from an edge.
  void StopMovement();
  bool dragging() const { return dragging_; }
  // Canvas units per second along each axis, from the drag or the inertia.
  engine::Vec2 velocity() const { return velocity_; }

  engine::Ref<engine::Transform> content;
  // Null: the scroll view's own rect.
  engine::Ref<engine::Transform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to come back from past an edge
  bool inertia = true;
  // The share of the speed kept after one second of free scrolling.
  float decelerationRate = 0.135f;
  // The content's anchored position changed (normalized position).
  Event<engine::Vec2> onValueChanged;

 protected:
  const engine::Transform& ViewTransform() const { return viewport ? *viewport : transform(); }
  // How far the content must move to stand inside the viewport: none when it
  // covers the viewport (or sits at its top left while smaller).
  engine::Vec2 BoundsOffset(engine::Vec2 anchored) const;
  // Moves the content (only along the scroll axes); tells the listeners.
  void SetContentPosition(engine::Vec2 anchored);
  // Canvas units of the pointer to units of the content's parent.
  float PointerScale() const;
  // Subclasses that move the content themselves turn the free movement off.
  virtual bool FreeMovement() const { return true; }

 private:
  bool dragging_ = false;
  engine::Vec2 pointerStart_, contentStart_;
  engine::Vec2 velocity_;
  engine::Vec2 lastPosition_;
  bool hasLast_ = false;
};

}  // namespace ui
