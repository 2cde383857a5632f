#pragma once
// UI events: listeners added at run time, and the persistent calls a scene
// file wires to an event ({"target": "<path>", "method": "Name"}), which go
// through Component::CallMethod.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace engine {
class Scene;
}

namespace ui {

// A call by name on a scene object. A path that names an object binds the
// reference to its transform; the call then goes to the first component of
// that object that has the method.
struct PersistentCall {
  engine::Ref<engine::Component> target;
  std::string method;

  void Reflect(engine::Reflector& r) {
    r.Field("target", target);
    r.Field("method", method);
  }
  // The component that takes the call; null when none has the method.
  engine::Component* Receiver() const;
  // False (with a warning) when no component takes it.
  bool Invoke() const;
};

// Persistent calls first, in their order, then the listeners in the order
// they were added. A listener added during Invoke is first called by the next
// Invoke; one removed during Invoke is not called again, even by that one.
template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.push_back(std::make_shared<Entry>(Entry{++lastId_, std::move(fn), false}));
    return lastId_;
  }
  // False when no listener has that id.
  bool RemoveListener(int id) {
    for (auto& e : listeners_)
      if (e->id == id && !e->removed) {
        e->removed = true;
        Compact();
        return true;
      }
    return false;
  }
  // The run-time listeners; persistent calls stay.
  void RemoveAllListeners() {
    for (auto& e : listeners_) e->removed = true;
    Compact();
  }
  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& e : listeners_) n += e->removed ? 0 : 1;
    return n;
  }

  void Invoke(const Args&... args) {
    for (const PersistentCall& call : persistentCalls) call.Invoke();
    ++depth_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      // The entry stays alive through its call even if the list changes.
      std::shared_ptr<Entry> e = listeners_[i];
      if (!e->removed) e->fn(args...);
    }
    --depth_;
    Compact();
  }

  std::vector<PersistentCall> persistentCalls;

 private:
  struct Entry {
    int id;
    Listener fn;
    bool removed;
  };
  // Removed entries leave the list only when no Invoke is walking it.
  void Compact() {
    if (depth_ == 0) std::erase_if(listeners_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
  }

  std::vector<std::shared_ptr<Entry>> listeners_;
  int lastId_ = 0;
  int depth_ = 0;
};

// A component whose events scene files wire up.
class PersistentCallOwner {
 public:
  struct Wired {
    const char* event;
    const std::vector<PersistentCall>* calls;
  };
  virtual void ListPersistentCalls(std::vector<Wired>& out) const = 0;

 protected:
  ~PersistentCallOwner() = default;
};

// Checks every persistent call in the scene (inactive objects and prefabs
// included) without calling it, and adds one line per call whose target is
// missing or has no such method.
void ValidatePersistentCalls(engine::Scene& scene, std::vector<std::string>& errors);

}  // namespace ui
