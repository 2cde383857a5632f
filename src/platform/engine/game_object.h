#pragma once
// The object tree: game objects with a transform and components.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"

namespace ui {
class Canvas;
}

namespace engine {

class GameObject;
class Scene;
class Transform;

struct PointerEventData {
  Vec2 screen;        // window pixels, y down
  Vec2 canvas;        // the receiving canvas's units, y up
  Vec2 delta;         // canvas units moved since the last event
  Vec3 world;         // board camera's world point
};

class Component : public Object {
 public:
  ~Component() override;

  // Type name used in scene files and the component registry.
  virtual const char* TypeName() const = 0;
  // Names the configurable fields; the default has none.
  virtual void Reflect(Reflector&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  // The app lost (true) or regained (false) the foreground.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Operations that scene files bind to buttons, by name. With dryRun it only
  // tells whether the name exists (the loader checks bindings with it).
  virtual bool CallMethod(std::string_view /*name*/, bool /*dryRun*/ = false) { return false; }

  // A press on the object's collider (world objects).
  virtual void OnMouseDown() {}
  // UI pointer callbacks; the object must have a raycast-receiving graphic.
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  // True when the component takes pointer events (used to route bubbling).
  virtual bool HandlesPointer() const { return false; }
  // Typed text while this component has the input focus.
  virtual void OnTextInput(const std::string&, bool /*backspace*/, bool /*enter*/) {}
  // True when the component takes drags (scroll views, sliders, carousels).
  virtual bool HandlesDrag() const { return false; }

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;

  // Routines.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();

  // Delayed and repeating calls, by name so they can be cancelled by name.
  void Invoke(const std::string& name, double delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // A slot for the drawing walk's type test: it asks every component every
  // frame which of the kinds it draws the component is, and the answer never
  // changes, so it keeps it here, beside the vtable it would otherwise chase.
  static constexpr uint32_t kKindsUnknown = ~0u;
  uint32_t CachedKinds() const { return kinds_; }
  void CacheKinds(uint32_t kinds) const { kinds_ = kinds; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class ComponentRegistry;
  // Taken from the concrete type when it is made: the frame loop calls only
  // the per-frame hooks a type overrides (most override neither).
  template <typename T>
  void TakeFrameHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    lateUpdates_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  }
  GameObject* gameObject_ = nullptr;
  mutable uint32_t kinds_ = kKindsUnknown;
  bool updates_ = true;
  bool lateUpdates_ = true;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable did not yet
  bool destroyed_ = false;
};

// Position, scale and rotation; UI objects also carry a rect (anchors,
// pivot, anchored position and size) laid out inside their parent's rect.
class Transform final : public Component {
 public:
  const char* TypeName() const override { return "Transform"; }
  void Reflect(Reflector& r) override;

  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  Vec3 localEulerAngles;  // degrees; z turns on screen, x and y squash

  bool isRect = false;
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // World space for world objects; canvas units for UI objects.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Vec3 lossyScale() const;
  float worldRotationZ() const;

  // UI rect in its canvas's units (origin bottom-left, y up).
  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  };
  Rect CanvasRect() const;
  // Stretch to fill the parent (anchors 0..1, zero offsets).
  void Stretch();

  Transform* parent() const;
  int childCount() const;
  Transform* GetChild(int i) const;
  Transform* Find(std::string_view path) const;
  void SetParent(Transform* p, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
};

class GameObject final : public Object {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  int layer = 0;
  std::string tag;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyPending_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->template TakeFrameHooksOf<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AddComponentByName(std::string_view typeName);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* Child(int i) const;
  // A path of child names separated by '/'; the first match at each step.
  GameObject* FindChild(std::string_view path) const;
  // "/Root/Child" from the scene root.
  std::string Path() const;

  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  // Nearest canvas above (or on) this object; null for world objects.
  ui::Canvas* canvas() const;

 private:
  friend class Scene;
  friend class Component;
  void AttachComponent(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  void MarkDestroyed();

  Scene* scene_;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when attached to the scene
  bool destroyPending_ = false;
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <typename T>
T* FindComponentFor(GameObject* go) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return go;
  } else {
    return go ? go->GetComponent<T>() : nullptr;
  }
}

template <typename T>
bool Ref<T>::Bind(Object* obj) {
  if (!obj) {
    Reset();
    return true;
  }
  if (auto* t = dynamic_cast<T*>(obj)) {
    Set(t);
    return true;
  }
  // A game object stands for its component of the wanted type, as in a
  // scene editor where a component field takes the object that carries it.
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (T* t = FindComponentFor<T>(go)) {
      Set(t);
      return true;
    }
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* c = dynamic_cast<Component*>(obj)) {
      Set(c->gameObject());
      return true;
    }
  }
  return false;
}

}  // namespace engine
