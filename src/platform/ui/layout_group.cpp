/*
 * Sizes and places rows and columns in two passes over nested groups. Fit handles children first,
 * because an outer group's preferred size depends on its inner groups; PlaceTree handles the
 * parent first, because placing children may resize the groups among them. Both passes descend
 * only through direct children that are groups themselves, so a group below a plain object is
 * reached by its own LateUpdate. One set of code serves both directions by calling the layout axis
 * main and the other cross.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <vector>

namespace ui {

using engine::Transform;

namespace {

// The size a child's rect has inside its parent, whatever its anchors.
Vec2 SizeIn(const Transform& child, Vec2 parentSize) {
  // Anchors 0 to 1 in a parent 200 wide with sizeDelta -20 give 180.
  return {(child.anchorMax.x - child.anchorMin.x) * parentSize.x + child.sizeDelta.x,
          (child.anchorMax.y - child.anchorMin.y) * parentSize.y + child.sizeDelta.y};
}

void LaidOutChildren(const engine::GameObject& go, std::vector<Transform*>& out) {
  out.clear();
  for (const auto& c : go.children())
    if (c->activeSelf() && !c->IsDestroyed() && c->transform().isRect) out.push_back(&c->transform());
}

// Where along free room a block goes: 0 start, 0.5 middle, 1 end.
float Along(TextAnchor a, bool vertical) {
  // Relies on the enum's order, three columns to a row: MiddleRight is 5, so 5 / 3 = 1 gives 0.5
  // down and 5 % 3 = 2 gives 1 across.
  const int i = static_cast<int>(a);
  return vertical ? (i / 3) * 0.5f : (i % 3) * 0.5f;
}

}  // namespace

Vec2 LayoutGroup::PreferredSize() const {
  std::vector<Transform*> kids;
  LaidOutChildren(*gameObject(), kids);
  const Transform::Rect own = transform().CanvasRect();
  float main = 0, cross = 0;
  for (const Transform* k : kids) {
    const Vec2 s = SizeIn(*k, {own.w, own.h});
    main += vertical_ ? s.y : s.x;
    cross = std::max(cross, vertical_ ? s.x : s.y);
  }
  if (kids.size() > 1) main += spacing * static_cast<float>(kids.size() - 1);
  const float w = (vertical_ ? cross : main) + padding.left + padding.right;
  const float h = (vertical_ ? main : cross) + padding.top + padding.bottom;
  return {w, h};
}

void LayoutGroup::Fit() {
  for (const auto& c : gameObject()->children())
    if (c->activeSelf())
      if (auto* g = c->GetComponent<LayoutGroup>(); g && g->enabled()) g->Fit();
  const auto* fitter = GetComponent<ContentSizeFitter>();
  if (!fitter || !fitter->enabled()) return;
  Transform& t = transform();
  // A wanted width of 300 with anchors spanning a parent 200 wide makes sizeDelta 100.
  const Vec2 want = PreferredSize();
  const Transform::Rect parent = t.parent() && t.parent()->isRect ? t.parent()->CanvasRect() : Transform::Rect{};
  // sizeDelta is what the rect has beyond its anchors' span.
  if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize)
    t.sizeDelta.x = want.x - (t.anchorMax.x - t.anchorMin.x) * parent.w;
  if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
    t.sizeDelta.y = want.y - (t.anchorMax.y - t.anchorMin.y) * parent.h;
}

void LayoutGroup::Place() {
  std::vector<Transform*> kids;
  LaidOutChildren(*gameObject(), kids);
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Transform::Rect own = transform().CanvasRect();
  const Vec2 ownSize{own.w, own.h};
  const float innerW = own.w - padding.left - padding.right;
  const float innerH = own.h - padding.top - padding.bottom;
  const float innerMain = vertical_ ? innerH : innerW;
  const float innerCross = vertical_ ? innerW : innerH;
  const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  const size_t n = kids.size();
  if (n == 0) return;

  std::vector<Vec2> sizes(n);
  for (size_t i = 0; i < n; ++i) sizes[i] = SizeIn(*kids[i], ownSize);
  const float gaps = spacing * static_cast<float>(n - 1);
  // With 320 of room, spacing 10 and 3 children, the gaps take 20 and each slot is 100. Gaps wider
  // than the room give slots of 0, not negative ones.
  const float slot = std::max(0.0f, (innerMain - gaps) / static_cast<float>(n));
  float used = gaps;
  for (size_t i = 0; i < n; ++i) {
    float& m = vertical_ ? sizes[i].y : sizes[i].x;
    float& c = vertical_ ? sizes[i].x : sizes[i].y;
    if (expandMain && controlMain) m = slot;
    if (controlCross) c = innerCross;
    used += expandMain ? slot : m;
  }
  // When the children need more than the room, the free room counts as 0 and the block begins at
  // the start edge whatever the alignment.
  const float mainAlign = Along(childAlignment, vertical_);
  const float crossAlign = Along(childAlignment, !vertical_);
  // From the start edge of the main axis (left, or top going down).
  float cursor = std::max(0.0f, innerMain - used) * mainAlign;
  for (size_t i = 0; i < n; ++i) {
    Transform& k = *kids[i];
    const float m = vertical_ ? sizes[i].y : sizes[i].x;
    const float c = vertical_ ? sizes[i].x : sizes[i].y;
    const float cell = expandMain ? slot : m;
    // A child of 60 centred in a slot of 100 moves in by 20; without slots the cell equals the
    // child and the shift is 0.
    const float mainAt = cursor + (cell - m) * mainAlign;
    const float crossAt = (innerCross - c) * crossAlign;
    // With both anchors on one point sizeDelta is the whole size, so the next layout reads back
    // through SizeIn what is written here.
    k.anchorMin = k.anchorMax = {0, 1};
    k.sizeDelta = sizes[i];
    const float left = padding.left + (vertical_ ? crossAt : mainAt);
    const float top = padding.top + (vertical_ ? mainAt : crossAt);
    // y runs up from the top left anchor, so going down is negative. With left 10, top 20, a 100
    // by 40 child and pivot (0.5, 0.5) the position is (60, -40).
    k.anchoredPosition = {left + sizes[i].x * k.pivot.x, -(top + sizes[i].y * (1 - k.pivot.y))};
    cursor += cell + spacing;
  }
}

void LayoutGroup::PlaceTree() {
  Place();
  for (const auto& c : gameObject()->children())
    if (c->activeSelf())
      if (auto* g = c->GetComponent<LayoutGroup>(); g && g->enabled()) g->PlaceTree();
}

void LayoutGroup::Apply() {
  // Sizes go bottom up, places top down.
  Fit();
  PlaceTree();
}

}  // namespace ui
