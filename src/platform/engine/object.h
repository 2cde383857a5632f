#pragma once
// Base of everything in a scene, and the weak handle other objects keep.
// A handle reads null once its target is destroyed (at the end of the frame
// in which Destroy was called), so no raw pointer has to outlive a frame.
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

class Object;

struct ObjectToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->target = nullptr; }
  const std::shared_ptr<ObjectToken>& Token() const { return token_; }

 private:
  std::shared_ptr<ObjectToken> token_;
};

// Untyped part of a handle; the scene loader binds references through it.
class RefBase {
 public:
  virtual ~RefBase() = default;
  // Binds to obj when obj is (or has, for game objects) the handle's type.
  virtual bool Bind(Object* obj) = 0;
  virtual const char* TypeLabel() const = 0;
  void Reset() { token_.reset(); }
  Object* RawObject() const { return token_ ? token_->target : nullptr; }
  explicit operator bool() const { return RawObject() != nullptr; }

 protected:
  std::shared_ptr<ObjectToken> token_;
};

class GameObject;
class Component;
// Resolves a component of type T on a game object; defined in game_object.h.
template <typename T>
T* FindComponentFor(GameObject* go);

template <typename T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(T* obj) { Set(obj); }  // NOLINT: implicit like a pointer
  Ref(std::nullptr_t) {}
  Ref& operator=(T* obj) {
    Set(obj);
    return *this;
  }
  T* get() const { return static_cast<T*>(RawObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const T* o) const { return get() == o; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool Bind(Object* obj) override;
  const char* TypeLabel() const override { return typeid(T).name(); }

 private:
  void Set(T* obj) {
    if (obj)
      token_ = static_cast<Object*>(obj)->Token();
    else
      token_.reset();
  }
};

}  // namespace engine
