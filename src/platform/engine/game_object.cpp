/*
 * Implements the object tree's behaviour: component timing calls, transform maths, and changes to
 * parentage and activity. Each game object owns its components and children through unique
 * pointers, while parent links and the transform shortcut are plain pointers. World positions,
 * scales and UI rects are not stored but worked out by climbing the parents on each call. Activity
 * is cached per object instead, so SetActive and SetParent push it down the subtree through
 * UpdateActiveInHierarchy, which tells the scene about each change. Routines and delayed calls are
 * handed to the scene, tagged with the component that owns them.
 */
#include "platform/engine/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/util/log.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Positive angles turn counter-clockwise with y up: (1, 0) by 90 degrees gives about (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// ---------------------------------------------------------------- Component

Component::~Component() = default;

// Needs an attached component: gameObject_ is null until the GameObject constructor or
// AttachComponent sets it.
Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before attachment there is no scene to tell, so only the flag changes.
  if (gameObject_) scene().NotifyEnabled(this, on);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Tests the object's activity, not enabled_, so a disabled component on an active object can
  // still start routines.
  if (!gameObject_->activeInHierarchy() || destroyed_) {
    util::LogWarning("routine not started: ", gameObject_->name, " is inactive");
    return {};
  }
  return RoutineHandle(scene().AddRoutine(this, std::move(routine)));
}

void Component::StopCoroutine(RoutineHandle& handle) {
  if (auto s = handle.Lock()) s->stopped = true;
  handle.Reset();
}

void Component::StopAllCoroutines() { scene().StopRoutinesOf(this); }

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
  // The due time is absolute: a delay of 2 at scene time 10 is stored as 12. The -1 fills the slot
  // where InvokeRepeating puts its interval, which is never negative there.
  scene().invokes().push_back({this, Token(), name, scene().time().time + delay, -1, std::move(fn)});
}

void Component::InvokeRepeating(const std::string& name, double delay, double interval,
                                std::function<void()> fn) {
  // The floor keeps the interval above zero: 0 is stored as 0.0001.
  scene().invokes().push_back(
      {this, Token(), name, scene().time().time + delay, std::max(interval, 1e-4), std::move(fn)});
}

void Component::CancelInvoke(const std::string& name) {
  // Entries are flagged, not erased, so the list keeps its size and order while cancelling. Every
  // entry of this owner with that name is hit, duplicates included.
  for (auto& e : scene().invokes())
    if (e.owner == this && e.name == name) e.cancelled = true;
}

void Component::CancelInvoke() {
  for (auto& e : scene().invokes())
    if (e.owner == this) e.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
  for (auto& e : gameObject_->scene().invokes())
    if (e.owner == this && e.name == name && !e.cancelled) return true;
  return false;
}

// ---------------------------------------------------------------- Transform

void Transform::Reflect(Reflector& r) {
  // These strings are the member names JsonFieldReader looks up, so renaming one changes what
  // scene files must contain.
  r.Field("position", localPosition);
  r.Field("scale", localScale);
  r.Field("rotation", localEulerAngles);
  r.Field("isRect", isRect);
  r.Field("anchorMin", anchorMin);
  r.Field("anchorMax", anchorMax);
  r.Field("pivot", pivot);
  r.Field("anchoredPosition", anchoredPosition);
  r.Field("sizeDelta", sizeDelta);
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  // Objects directly under one of the scene's roots report no parent, which ends the climbs for
  // position, scale and rotation there.
  if (!p || p == scene().Root() || p == scene().PersistentRoot() || p == scene().PrefabRoot())
    return nullptr;
  return &p->transform();
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int i) const {
  GameObject* c = gameObject()->Child(i);
  return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* c = gameObject()->FindChild(path);
  return c ? &c->transform() : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  gameObject()->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::GetSiblingIndex() const { return gameObject()->SiblingIndex(); }
void Transform::SetSiblingIndex(int i) { gameObject()->SetSiblingIndex(i); }
// The huge index relies on GameObject::SetSiblingIndex clamping it to the end.
void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { gameObject()->SetSiblingIndex(0); }

// A rect under a rect is laid out from its parent's rect, unless it carries a canvas, which
// supplies its own. Example: parent 800 by 600 at the origin, centre anchors and pivot, size 100
// by 100, anchoredPosition (10, 0). Both x anchors land on 400, the pivot on 410, and the result
// is x 360, y 250.
Transform::Rect Transform::CanvasRect() const {
  const Transform* p = parent();
  Rect pr;
  if (isRect && p && p->isRect && !gameObject()->GetComponent<ui::Canvas>()) {
    pr = p->CanvasRect();
  } else if (auto* canvas = gameObject()->GetComponent<ui::Canvas>()) {
    return canvas->RootRect();
  } else {
    // A rect under a world object: centred on its own position.
    return {localPosition.x - sizeDelta.x * pivot.x, localPosition.y - sizeDelta.y * pivot.y,
            sizeDelta.x, sizeDelta.y};
  }
  const float ax0 = pr.x + pr.w * anchorMin.x, ay0 = pr.y + pr.h * anchorMin.y;
  const float ax1 = pr.x + pr.w * anchorMax.x, ay1 = pr.y + pr.h * anchorMax.y;
  // sizeDelta is added to the anchor span, so with anchors 0 to 1 and a zero delta the rect equals
  // the parent's.
  const float w = (ax1 - ax0) + sizeDelta.x;
  const float h = (ay1 - ay0) + sizeDelta.y;
  const float px = Lerp(ax0, ax1, pivot.x) + anchoredPosition.x;
  const float py = Lerp(ay0, ay1, pivot.y) + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void Transform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

// For a rect inside a rect this is the pivot point in canvas units, not the corner.
Vec3 Transform::position() const {
  if (isRect && parent() && parent()->isRect) {
    const Rect r = CanvasRect();
    return {r.x + r.w * pivot.x, r.y + r.h * pivot.y, localPosition.z};
  }
  const Transform* p = parent();
  if (!p) return localPosition;
  const Vec3 pp = p->position();
  const Vec3 ps = p->lossyScale();
  // Scale comes before rotation: local (1, 0) under a parent at (10, 0), scaled by 2 and turned 90
  // degrees, becomes (2, 0), then (0, 2), then world (10, 2).
  const Vec2 local = Rotate({localPosition.x * ps.x, localPosition.y * ps.y}, p->worldRotationZ());
  return {pp.x + local.x, pp.y + local.y, pp.z + localPosition.z * ps.z};
}

void Transform::SetPosition(Vec3 target) {
  if (isRect && parent() && parent()->isRect) {
    const Vec3 now = position();
    // The pivot moves one to one with anchoredPosition, so adding the difference reaches the
    // target whatever the anchors are.
    anchoredPosition.x += target.x - now.x;
    anchoredPosition.y += target.y - now.y;
    localPosition.z = target.z;
    return;
  }
  const Transform* p = parent();
  if (!p) {
    localPosition = target;
    return;
  }
  const Vec3 pp = p->position();
  const Vec3 ps = p->lossyScale();
  const Vec2 d = Rotate({target.x - pp.x, target.y - pp.y}, -p->worldRotationZ());
  // Undoes position() in reverse order. An axis the parent scales to zero cannot be inverted, so
  // its local value becomes 0 instead of dividing by zero.
  localPosition = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0,
                   ps.z != 0 ? (target.z - pp.z) / ps.z : 0};
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return localScale;
  const Vec3 ps = p->lossyScale();
  return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

float Transform::worldRotationZ() const {
  const Transform* p = parent();
  return localEulerAngles.z + (p ? p->worldRotationZ() : 0);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {
  auto t = std::make_unique<Transform>();
  t->TakeFrameHooksOf<Transform>();
  // components_ owns the transform and transform_ only points at it. It is added directly, without
  // AttachComponent, so the scene gets no OnComponentAttached call for it.
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, so tokens of the whole subtree read null together.
  children_.clear();
  components_.clear();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  // The owner must be set before the scene is notified, since scene() and transform() go through
  // it.
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  scene_->OnComponentAttached(raw);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
  auto c = ComponentRegistry::Global().Create(typeName);
  if (!c) return nullptr;
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // An object without a parent counts as inactive whatever its own flag says.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : false;
  UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  // The prefab root is forced inactive, and with it everything below.
  const bool now = parentActive && activeSelf_ && !(this == scene_->PrefabRoot());
  const bool changed = now != activeInHierarchy_;
  // Stored before notifying, so code run by the notification sees the new state, parents ahead of
  // children.
  activeInHierarchy_ = now;
  if (changed && !now) scene_->NotifyActivation(this, false);
  if (changed && now) scene_->NotifyActivation(this, true);
  // Indexing with a fresh size check tolerates children being added during a notification, which
  // could invalidate iterators.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

GameObject* GameObject::Child(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(i)].get();
}

// An empty path returns this object. "a/b" looks for child a, then b among its children; a step
// without a match gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  if (!parent_) return "";
  if (parent_ == scene_->Root() || parent_ == scene_->PersistentRoot()) return "/" + name;
  if (parent_ == scene_->PrefabRoot()) return "prefab:" + name;
  return parent_->Path() + "/" + name;
}

int GameObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const int from = SiblingIndex();
  auto self = std::move(s[static_cast<size_t>(from)]);
  s.erase(s.begin() + from);
  // Clamped after the removal, so the index counts the remaining siblings: in A, B, C, moving A to
  // 1 gives B, A, C.
  const int to = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + to, std::move(self));
  scene_->ShapeChanged();
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (!newParent) newParent = scene_->Root();
  if (newParent == parent_) return;
  // Climbing from the new parent also catches this object itself; a cycle would make it own itself
  // and the upward walks endless.
  for (GameObject* g = newParent; g; g = g->parent_)
    if (g == this) {
      util::LogError("SetParent refused: ", name, " cannot become its own descendant");
      return;
    }
  // Must be read before the move, as it depends on the old parent.
  const Vec3 worldPos = transform_->position();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& s = parent_->children_;
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        s.erase(it);
        break;
      }
  }
  // A parentless object has no owning pointer to transfer, so it stays where it is.
  if (!self) return;
  parent_ = newParent;
  newParent->children_.push_back(std::move(self));
  scene_->ShapeChanged();
  // Runs after parent_ changes, so the local position is solved against the new parent. Rects keep
  // their anchored offsets instead.
  if (worldPositionStays && !transform_->isRect) transform_->SetPosition(worldPos);
  UpdateActiveInHierarchy(newParent->activeInHierarchy_);
}

ui::Canvas* GameObject::canvas() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (auto* c = g->GetComponent<ui::Canvas>()) return c;
  return nullptr;
}

void GameObject::MarkDestroyed() {
  destroyPending_ = true;
  // Flags the whole subtree, so IsDestroyed is true throughout while the objects still exist.
  for (auto& c : children_) c->MarkDestroyed();
}

}  // namespace engine
