#pragma once
// Rows and columns: a layout group places the active children of its object
// one after the other with spacing inside padding, aligned by childAlignment;
// a content size fitter on the same object sizes the object to what the
// group needs (a list's content, a row of buttons that grows).
//
// Children are placed by their top left corner (anchors and their pivot are
// rewritten to it); their size is what their rect has, unless the group
// controls it: along the cross axis a controlled child fills the inner
// size; along the main axis, force expand splits the room into equal slots,
// which controlled children fill and other children sit in.
#include "platform/ui/canvas.h"

namespace ui {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Reflect(Reflector& r) {
    r.Field("left", left);
    r.Field("right", right);
    r.Field("top", top);
    r.Field("bottom", bottom);
  }
};

// Where the block of children sits when it is smaller than the room.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class LayoutGroup : public engine::Component {
 public:
  void Reflect(Reflector& r) override {
    r.Field("padding", padding);
    r.Field("spacing", spacing);
    r.Field("childAlignment", childAlignment);
    r.Field("childControlWidth", childControlWidth);
    r.Field("childControlHeight", childControlHeight);
    r.Field("childForceExpandWidth", childForceExpandWidth);
    r.Field("childForceExpandHeight", childForceExpandHeight);
    r.Field("reverseArrangement", reverseArrangement);
  }
  void Awake() override { transform().isRect = true; }
  // Laid out again every frame, after the updates moved or toggled things.
  void LateUpdate() override { Apply(); }

  // Sizes this object when a fitter asks, then places the children, then
  // lays out the groups among them. Readers of child positions call it first.
  void Apply();
  // Padding, the children and the spacing between them (width, height).
  Vec2 PreferredSize() const;

  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  // Last child first.
  bool reverseArrangement = false;

 protected:
  explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void Fit();
  void Place();
  void PlaceTree();
  bool vertical_;
};

class HorizontalLayoutGroup final : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(false) {}
  const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup final : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(true) {}
  const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

// Read by the layout group on the same object; it does nothing alone.
class ContentSizeFitter final : public engine::Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  const char* TypeName() const override { return "ContentSizeFitter"; }
  void Reflect(Reflector& r) override {
    r.Field("horizontalFit", horizontalFit);
    r.Field("verticalFit", verticalFit);
  }
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace ui
