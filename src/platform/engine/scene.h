#pragma once
#include <algorithm>
// The scene: the object tree, the frame loop's order, time, and the services
// that components reach through their scene.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio_backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_events.h"
#include "platform/engine/time.h"

namespace util {
class Random;
}
namespace storage {
class PreferenceStore;
}
namespace ui {
class Canvas;
class InputRouter;
}

namespace engine {

class TweenManager;
class Physics;
class Camera;

using ComponentFactory = std::function<std::unique_ptr<Component>()>;

// Component types by the name scene files use.
class ComponentRegistry {
 public:
  static ComponentRegistry& Global();
  template <typename T>
  void Register() {
    T probe;
    factories_[probe.TypeName()] = []() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      c->template TakeFrameHooksOf<T>();
      return c;
    };
  }
  std::unique_ptr<Component> Create(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, ComponentFactory, std::less<>> factories_;
};

struct SceneServices {
  AudioBackend* audio = nullptr;
  storage::PreferenceStore* prefs = nullptr;
  util::Random* random = nullptr;
};

class Scene {
 public:
  explicit Scene(SceneServices services = {});
  ~Scene();
  // Ends the scene as the destructor does, every live component getting
  // OnDisable and OnDestroy and every routine, invoke and tween stopped,
  // but frees no object: what a process about to exit needs, its memory
  // going with it. The destructor after it only frees.
  void EndAll();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Creates an active object under parent (null: a scene root).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Like CreateObject, but Awake/OnEnable are held back until EndBatch, so a
  // loader can configure fields first.
  void BeginBatch();
  void EndBatch();
  bool InBatch() const { return batchDepth_ > 0; }

  // Deferred to the end of the frame; twice is harmless.
  void Destroy(GameObject* go, double delay = 0);
  void Destroy(Component* c);
  // Moves a root object under the persistent root that survives reloads.
  void DontDestroyOnLoad(GameObject* go);

  // Clones a subtree with its reflected fields; references inside the clone
  // point into the clone, references outside keep their target.
  GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);
  GameObject* Instantiate(GameObject* original, GameObject* parent, Vec3 worldPosition);

  // Asks for the scene to be loaded again at the end of the frame.
  void RequestReload() { reloadRequested_ = true; }
  void SetReloadHandler(std::function<void(Scene&)> fn) { reloadHandler_ = std::move(fn); }

  // Roots of the loaded scene, then those of the persistent root.
  GameObject* Root() { return root_.get(); }
  GameObject* PersistentRoot() { return persistent_.get(); }
  // Hidden holder of prefab originals; never active, never drawn.
  GameObject* PrefabRoot() { return prefabs_.get(); }
  // "/A/B/C" from the scene roots, the persistent root's children included.
  GameObject* FindByPath(std::string_view path) const;
  GameObject* Find(std::string_view name) const;  // first object by name, depth first

  // One frame: input, Start, Update, routines, delayed calls, tweens,
  // LateUpdate, end-of-frame routines, deferred destroys, reload.
  void Tick(float unscaledDelta, const InputEvents& input = {});

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneServices& services() { return services_; }
  AudioBackend& audio();
  storage::PreferenceStore& prefs();
  util::Random& random();
  TweenManager& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  ui::InputRouter& input() { return *input_; }

  int screenWidth = 540, screenHeight = 960;
  // Pixels at the bottom of the screen that a banner holds: canvases and the
  // board camera lay the game out above them (a canvas marked to cover the
  // banner keeps the whole screen). 0 without a banner.
  int bottomInset = 0;
  // The height the game is laid out in: the screen above the inset.
  int ViewHeight() const { return std::max(1, screenHeight - std::clamp(bottomInset, 0, std::max(0, screenHeight - 1))); }
  bool backPressed = false;  // the back key this frame
  // Hooks run at the start of each frame (the main-thread dispatcher, HTTP pump).
  std::vector<std::function<void()>> frameHooks;

  // A walk over the tree may keep what it learnt of the tree's shape (which
  // objects are active, in what order, with which enabled components) while
  // this pair stays the same. The version moves whenever the shape does: an
  // object made, moved or removed, switched on or off, a component added,
  // removed, enabled or disabled. No two scenes share an identity.
  uint64_t Identity() const { return identity_; }
  uint64_t ShapeVersion() const { return shapeVersion_; }
  void ShapeChanged() { ++shapeVersion_; }

  // The camera that draws world objects and receives world taps.
  Camera* mainCamera() const;
  std::vector<ui::Canvas*> canvases() const;

  // Internal: lifecycle bookkeeping used by GameObject and Component.
  void OnComponentAttached(Component* c);
  void RunAwakeEnable(GameObject* go);
  void NotifyActivation(GameObject* go, bool becameActive);
  void NotifyEnabled(Component* c, bool on);
  std::shared_ptr<RoutineState> AddRoutine(Component* owner, Routine routine);
  void StopRoutinesOf(Component* owner);
  struct InvokeEntry {
    Component* owner;
    std::weak_ptr<ObjectToken> token;
    std::string name;
    double at;
    double interval;  // < 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  std::vector<InvokeEntry>& invokes() { return invokes_; }
  void RegisterCamera(Camera* c);
  void UnregisterCamera(Camera* c);

 private:
  void ResumeRoutines(bool endOfFrame);
  void RunInvokes();
  void FlushDestroys();
  void DestroyNow(GameObject* go);
  void DoReload();

  SceneServices services_;
  std::unique_ptr<AudioBackend> ownAudio_;
  std::unique_ptr<util::Random> ownRandom_;
  std::unique_ptr<GameObject> root_;
  std::unique_ptr<GameObject> persistent_;
  std::unique_ptr<GameObject> prefabs_;
  Time time_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<ui::InputRouter> input_;
  std::vector<Component*> components_;  // every live component, creation order
  // The ones whose type has an Update or a LateUpdate, in the same order.
  std::vector<Component*> updaters_, lateUpdaters_;
  std::vector<Component*> pendingStart_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<InvokeEntry> invokes_;
  struct PendingDestroy {
    std::weak_ptr<ObjectToken> token;
    double at;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<Camera*> cameras_;
  // Components created, activated or enabled inside the open batch: the
  // ones whose Awake and OnEnable its end owes.
  std::vector<Component*> batchTouched_;
  int batchDepth_ = 0;
  bool reloadRequested_ = false;
  std::function<void(Scene&)> reloadHandler_;
  bool compactNeeded_ = false;
  uint64_t identity_;
  uint64_t shapeVersion_ = 0;
};

}  // namespace engine
