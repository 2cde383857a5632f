/*
 * Drives the life of a scene's objects: Tick advances the clocks, then runs hooks, starts, input,
 * updates, routines, invokes, tweens and late updates in that order. Components join the frame
 * lists through OnComponentAttached, which wakes them at once or leaves them to EndBatch. The
 * flags awoken_, enabledCalled_, started_ and destroyed_ keep the callbacks in step: no second
 * Awake or Start, and no OnDisable without an OnEnable before it. Destruction is deferred: Destroy
 * only queues, and FlushDestroys near the end of the frame sends the callbacks, purges the lists
 * of raw pointers and then frees the memory.
 */
#include "platform/engine/scene.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/engine/camera.h"
#include "platform/engine/field_io.h"
#include "platform/engine/physics.h"
#include "platform/engine/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_router.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace engine {

namespace detail {
RoutineClock& CurrentRoutineClock() {
  // One clock serves all scenes, so a scene must write its own times here right before it resumes
  // a routine.
  static RoutineClock clock;
  return clock;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  // Rethrowing recovers the exception's type for the log. Since nothing leaves this function, the
  // coroutine goes on to its final suspend and counts as done.
  try {
    throw;
  } catch (const std::exception& e) {
    util::LogError("routine threw: ", e.what());
  } catch (...) {
    util::LogError("routine threw an unknown exception");
  }
}

// ---------------------------------------------------------------- registry

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : factories_) out.push_back(k);
  return out;
}

// ---------------------------------------------------------------- scene

namespace {
std::atomic<uint64_t> nextSceneIdentity{1};
}  // namespace

Scene::Scene(SceneServices services)
    : services_(services), identity_(nextSceneIdentity.fetch_add(1, std::memory_order_relaxed)) {
  // Audio and random fall back to instances the scene owns; a missing preference store has no
  // fallback, and prefs() aborts.
  if (!services_.audio) {
    ownAudio_ = std::make_unique<RecordingAudio>();
    services_.audio = ownAudio_.get();
  }
  if (!services_.random) {
    ownRandom_ = std::make_unique<util::Random>();
    services_.random = ownRandom_.get();
  }
  root_ = std::make_unique<GameObject>(this, "<scene>");
  persistent_ = std::make_unique<GameObject>(this, "<persistent>");
  prefabs_ = std::make_unique<GameObject>(this, "<prefabs>");
  root_->activeInHierarchy_ = true;
  persistent_->activeInHierarchy_ = true;
  prefabs_->activeSelf_ = false;
  tweens_ = std::make_unique<TweenManager>();
  physics_ = std::make_unique<Physics>();
  input_ = std::make_unique<ui::InputRouter>(*this);
}

Scene::~Scene() {
  // Callbacks must run while all three holders still exist. After an earlier EndAll this pass
  // finds the components already marked destroyed and does not call them again.
  EndAll();
  root_.reset();
  persistent_.reset();
  prefabs_.reset();
}

void Scene::EndAll() {
  // Every live component gets OnDisable/OnDestroy, as on a reload, so
  // singletons clear their static accessors instead of leaving them dangling.
  for (GameObject* holder : {root_.get(), persistent_.get(), prefabs_.get()})
    for (size_t i = 0; i < holder->children_.size(); ++i) DestroyNow(holder->children_[i].get());
  // Routines may capture components: end them before the objects go.
  routines_.clear();
  invokes_.clear();
  tweens_->KillAll();
}

AudioBackend& Scene::audio() { return *services_.audio; }
util::Random& Scene::random() { return *services_.random; }
storage::PreferenceStore& Scene::prefs() {
  if (!services_.prefs) {
    util::LogError("scene has no preference store");
    std::abort();
  }
  return *services_.prefs;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  if (!parent) parent = root_.get();
  auto go = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = go.get();
  go->parent_ = parent;
  parent->children_.push_back(std::move(go));
  // Settled before the transform is attached, because OnComponentAttached reads it to decide on
  // Awake. An object directly under the prefab holder stays inactive whatever its own switch says,
  // and its children inherit that.
  raw->activeInHierarchy_ = parent->activeInHierarchy_ && raw->activeSelf_ && parent != prefabs_.get();
  OnComponentAttached(raw->transform_);
  return raw;
}

void Scene::BeginBatch() { ++batchDepth_; }

void Scene::EndBatch() {
  // An unmatched call does nothing, and only the outermost batch does the work: depth 2 drops to 1
  // and returns, depth 1 drops to 0 and goes on.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Only what the batch created or switched on is visited, so building n
  // objects costs n, not n times the scene.
  std::vector<Component*> touched = std::move(batchTouched_);
  batchTouched_.clear();
  // Awake every component first, then enable: fields may reference each
  // other's singletons in OnEnable.
  std::vector<Component*> all;
  // A component may be listed twice, as attached and then as enabled; the flags tested below make
  // the second entry harmless. The depth is already 0, so components that Awake or OnEnable attach
  // from here on wake at once.
  for (Component* c : touched)
    if (!c->destroyed_) all.push_back(c);
  for (Component* c : all)
    if (c->gameObject_->activeInHierarchy_ && !c->awoken_) {
      // The flag is set before the call so that a callback that switches its own object off and on
      // cannot enter Awake again.
      c->awoken_ = true;
      c->Awake();
    }
  for (Component* c : all)
    if (c->awoken_ && c->isActiveAndEnabled() && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
}

void Scene::OnComponentAttached(Component* c) {
  ShapeChanged();
  components_.push_back(c);
  // The update flags are read only here, so they must be set before the component is attached.
  if (c->updates_) updaters_.push_back(c);
  if (c->lateUpdates_) lateUpdaters_.push_back(c);
  pendingStart_.push_back(c);
  if (batchDepth_ > 0) {
    batchTouched_.push_back(c);
    return;
  }
  if (c->gameObject_->activeInHierarchy_) {
    c->awoken_ = true;
    c->Awake();
    if (c->isActiveAndEnabled() && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
}

void Scene::RunAwakeEnable(GameObject* go) {
  // Indexed with the size read again each time, because Awake or OnEnable may add components to
  // this object and move the array.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->isActiveAndEnabled() && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
}

void Scene::NotifyActivation(GameObject* go, bool becameActive) {
  ShapeChanged();
  if (batchDepth_ > 0) {
    if (becameActive)
      for (auto& c : go->components_) batchTouched_.push_back(c.get());
    return;
  }
  if (becameActive) {
    RunAwakeEnable(go);
    return;
  }
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Deactivation ends the routines for good; switching the object on again does not bring them
    // back.
    StopRoutinesOf(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
}

void Scene::NotifyEnabled(Component* c, bool on) {
  ShapeChanged();
  if (c->destroyed_) return;
  if (batchDepth_ > 0) {
    if (on) batchTouched_.push_back(c);
    return;
  }
  if (on && c->isActiveAndEnabled()) {
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (!c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  } else if (!on && c->enabledCalled_) {
    // Disabling only the component leaves its routines running, unlike deactivating its object.
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

void Scene::Destroy(GameObject* go, double delay) {
  if (!go || go == root_.get() || go == persistent_.get() || go == prefabs_.get()) return;
  // Without a delay the object is marked at once, yet its memory stays until the flush. With delay
  // 2 at time 10 it lives on unmarked until the first flush at time 12 or later.
  if (delay <= 0) go->MarkDestroyed();
  destroyQueue_.push_back({go->Token(), time_.time + delay});
}

void Scene::Destroy(Component* c) {
  // A transform cannot be removed on its own; it goes with its object.
  if (!c || c->destroyed_ || dynamic_cast<Transform*>(c)) return;
  componentDestroyQueue_.push_back(c);
}

void Scene::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Climbs to the ancestor directly under a holder, so a nested object takes its whole tree along.
  // From inside a prefab the climb ends at the prefab holder, which has no parent, and nothing
  // moves.
  GameObject* top = go;
  while (top->parent_ && top->parent_ != root_.get() && top->parent_ != persistent_.get()) top = top->parent_;
  if (top->parent_ == root_.get()) top->SetParent(persistent_.get(), true);
}

GameObject* Scene::Instantiate(GameObject* original, GameObject* parent) {
  if (!original) {
    util::LogError("Instantiate of a missing object");
    return nullptr;
  }
  // The batch holds back Awake until the fields are copied and the active state is set, so a clone
  // of an inactive original does not wake.
  BeginBatch();
  GameObject* clone = CloneTree(*this, *original, parent ? parent : root_.get());
  clone->activeSelf_ = original->activeSelf_;
  clone->UpdateActiveInHierarchy(clone->parent_->activeInHierarchy_);
  EndBatch();
  return clone;
}

GameObject* Scene::Instantiate(GameObject* original, GameObject* parent, Vec3 worldPosition) {
  GameObject* clone = Instantiate(original, parent);
  // Outside an enclosing batch the clone's Awake and OnEnable have already run, so they see the
  // position it had before this line.
  if (clone) clone->transform().SetPosition(worldPosition);
  return clone;
}

namespace {
GameObject* FindInChildren(const GameObject* from, std::string_view path) {
  return from->FindChild(path);
}
}  // namespace

GameObject* Scene::FindByPath(std::string_view path) const {
  // The prefix is 7 characters long: "prefab:Enemy/Arm" looks for "Enemy/Arm" below the prefab
  // holder.
  if (path.starts_with("prefab:")) return FindInChildren(prefabs_.get(), path.substr(7));
  if (path.starts_with('/')) path.remove_prefix(1);
  if (GameObject* g = FindInChildren(root_.get(), path)) return g;
  return FindInChildren(persistent_.get(), path);
}

namespace {
GameObject* FindByNameRec(GameObject* g, std::string_view name) {
  for (auto& c : g->children()) {
    if (c->name == name && !c->IsDestroyed()) return c.get();
    if (GameObject* f = FindByNameRec(c.get(), name)) return f;
  }
  return nullptr;
}
}  // namespace

// Inactive objects match too, the loaded scene is searched before the persistent tree, and prefabs
// are left out.
GameObject* Scene::Find(std::string_view name) const {
  if (GameObject* g = FindByNameRec(root_.get(), name)) return g;
  return FindByNameRec(persistent_.get(), name);
}

Camera* Scene::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) return c;
  // With no active camera the first registered one is returned, even though it is disabled; null
  // means none is registered.
  return cameras_.empty() ? nullptr : cameras_.front();
}

void Scene::RegisterCamera(Camera* c) { cameras_.push_back(c); }
void Scene::UnregisterCamera(Camera* c) { std::erase(cameras_, c); }

std::vector<ui::Canvas*> Scene::canvases() const {
  std::vector<ui::Canvas*> out;
  for (Component* c : components_)
    if (auto* cv = dynamic_cast<ui::Canvas*>(c); cv && cv->isActiveAndEnabled()) out.push_back(cv);
  return out;
}

std::shared_ptr<RoutineState> Scene::AddRoutine(Component* owner, Routine routine) {
  auto state = std::make_shared<RoutineState>();
  // The state takes over the coroutine frame, and its destructor frees it.
  state->handle = routine.Release();
  state->owner = owner;
  state->handle.promise().state = state.get();
  // The clock must be current before the first resume, because a wait reached there computes its
  // end from it: Wait(2) at time 5 resumes at 7.
  auto& clock = detail::CurrentRoutineClock();
  clock.scaledNow = time_.time;
  clock.realNow = time_.realtimeSinceStartup;
  clock.frame = time_.frameCount;
  state->running = true;
  state->handle.resume();
  state->running = false;
  if (state->handle.done()) {
    state->done = true;
    return state;
  }
  // Deactivating its own object before the first wait stopped nothing yet:
  // the routine was not listed when the object went inactive.
  if (!owner->gameObject()->activeInHierarchy()) {
    state->stopped = true;
    return state;
  }
  routines_.push_back(state);
  return state;
}

void Scene::StopRoutinesOf(Component* owner) {
  // Only marks them: this can be called from inside a routine, when erasing would shift the list
  // under ResumeRoutines.
  for (auto& r : routines_)
    if (r->owner == owner) r->stopped = true;
}

void Scene::ResumeRoutines(bool endOfFrame) {
  auto& clock = detail::CurrentRoutineClock();
  // Routines started during this pass lie beyond count and wait for a later one. The second bound
  // covers a list that shrinks meanwhile.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    // A copy of the pointer keeps the state alive and reachable if the resumed routine starts
    // another and the list reallocates.
    std::shared_ptr<RoutineState> r = routines_[i];
    if (r->stopped || r->done) continue;
    auto& p = r->handle.promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        // A routine that suspended in frame 7 is ready from frame 8 on, even if this pass comes
        // later in frame 7.
        ready = !endOfFrame && time_.frameCount > p.suspendedFrame;
        break;
      case WaitKind::Scaled:
        // The small tolerance keeps rounding in the summed time from costing an extra frame. There
        // is no frame check, so Wait(0) begun in an Update resumes in the same frame.
        ready = !endOfFrame && time_.time >= p.resumeAt - 1e-9;
        break;
      case WaitKind::Realtime:
        ready = !endOfFrame && time_.realtimeSinceStartup >= p.resumeAt - 1e-9;
        break;
      case WaitKind::EndOfFrame:
        ready = endOfFrame;
        break;
      case WaitKind::Until:
        ready = !endOfFrame && time_.frameCount > p.suspendedFrame && (!p.until || p.until());
        break;
    }
    if (!ready) continue;
    clock.scaledNow = time_.time;
    clock.realNow = time_.realtimeSinceStartup;
    clock.frame = time_.frameCount;
    p.wait = WaitKind::None;
    r->running = true;
    r->handle.resume();
    r->running = false;
    if (r->handle.done()) r->done = true;
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->done || r->stopped; });
}

void Scene::RunInvokes() {
  const size_t count = invokes_.size();
  for (size_t i = 0; i < count && i < invokes_.size(); ++i) {
    auto& e = invokes_[i];
    if (e.cancelled || e.token.expired() || e.at > time_.time + 1e-9) continue;
    Component* owner = e.owner;
    if (owner->destroyed_) {
      e.cancelled = true;
      continue;
    }
    // Copied, and the entry is brought up to date before the call, because fn may add invokes and
    // reallocate the list, leaving e dangling.
    auto fn = e.fn;
    // A repeat is counted from its due time, not from when it ran: due at 1.0 with interval 0.5
    // and run at 1.02, it is next due at 1.5. It fires at most once per frame.
    if (e.interval < 0)
      e.cancelled = true;
    else
      e.at += e.interval;
    fn();
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled || e.token.expired(); });
}

void Scene::DestroyNow(GameObject* go) {
  // Flattens the subtree with parents ahead of their children. The two passes below then let every
  // component see OnDisable before the first OnDestroy. Nothing is freed here, so the collected
  // pointers hold.
  std::vector<GameObject*> stack{go};
  std::vector<GameObject*> order;
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    for (auto& c : g->children_) stack.push_back(c.get());
  }
  for (GameObject* g : order) {
    g->destroyPending_ = true;
    for (auto& c : g->components_) {
      if (c->destroyed_) continue;
      StopRoutinesOf(c.get());
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* g : order)
    for (auto& c : g->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) c->OnDestroy();
      tweens_->KillTarget(c.get());
    }
  for (GameObject* g : order) tweens_->KillTarget(g);
  compactNeeded_ = true;
}

void Scene::FlushDestroys() {
  std::vector<std::unique_ptr<GameObject>> doomed;
  std::vector<std::unique_ptr<Component>> doomedComponents;
  for (Component* c : componentDestroyQueue_) {
    // A component queued twice can still be read here, because doomedComponents keeps it until the
    // function returns.
    if (c->destroyed_) continue;
    StopRoutinesOf(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    tweens_->KillTarget(c);
    compactNeeded_ = true;
    auto& list = c->gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == c) {
        doomedComponents.push_back(std::move(*it));
        list.erase(it);
        ShapeChanged();
        break;
      }
  }
  componentDestroyQueue_.clear();

  std::vector<PendingDestroy> later;
  for (auto& d : destroyQueue_) {
    auto tok = d.token.lock();
    if (!tok || !tok->target) continue;
    if (d.at > time_.time + 1e-9) {
      later.push_back(d);
      continue;
    }
    auto* go = static_cast<GameObject*>(tok->target);
    // An object queued twice gets here twice, as doomed still holds it. The second pass skips its
    // destroyed components and finds no entry left in the parent.
    DestroyNow(go);
    if (GameObject* p = go->parent_) {
      auto& s = p->children_;
      for (auto it = s.begin(); it != s.end(); ++it)
        if (it->get() == go) {
          doomed.push_back(std::move(*it));
          s.erase(it);
          ShapeChanged();
          break;
        }
    }
  }
  destroyQueue_ = std::move(later);
  // Must come before the doomed objects are freed: these tests read destroyed_ through the raw
  // pointers.
  if (compactNeeded_) {
    auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
    std::erase_if(components_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(cameras_, [](Camera* c) { return c->destroyed_; });
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.owner->destroyed_; });
    // Erasing the last reference would destroy the coroutine frame, which must not happen while it
    // is executing.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->owner->destroyed_ && !r->running; });
    compactNeeded_ = false;
  }
  // doomed and doomedComponents free their memory here.
}

void Scene::DoReload() {
  // Cleared first, so that a reload requested by the handler is kept for the next frame.
  reloadRequested_ = false;
  // Destroy without a delay only marks and queues, so the child list does not change under this
  // loop. Persistent objects and prefabs stay.
  for (auto& c : root_->children_) Destroy(c.get());
  FlushDestroys();
  if (reloadHandler_) reloadHandler_(*this);
}

void Scene::Tick(float unscaledDelta, const InputEvents& input) {
  time_.frameCount++;
  time_.unscaledDeltaTime = unscaledDelta;
  // Only the scaled clock follows timeScale: a 0.02 s frame at scale 0.5 adds 0.01 to time and
  // 0.02 to the other two. Scale 0 freezes Wait but not WaitRealtime.
  time_.deltaTime = unscaledDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDelta;
  time_.realtimeSinceStartup += unscaledDelta;
  backPressed = input.back;
  if (input.resized && input.width > 0 && input.height > 0) {
    screenWidth = input.width;
    screenHeight = input.height;
  }

  for (auto& hook : frameHooks) hook();

  // Start runs before a component's first Update, in creation order; never
  // for an object already destroyed (a duplicate singleton removing itself).
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->destroyed_ || c->started_ || !c->awoken_ || !c->isActiveAndEnabled() ||
        c->gameObject_->destroyPending_)
      continue;
    c->started_ = true;
    c->Start();
  }
  // Components that are still inactive or disabled stay listed and get their Start in the first
  // frame that finds them ready.
  std::erase_if(pendingStart_, [](Component* c) { return c->started_ || c->destroyed_; });

  input_->Process(input);

  if (input.paused || input.resumed) {
    // If both flags arrive in one frame, components hear only of the pause.
    const bool paused = input.paused;
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c->awoken_ && !c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->OnApplicationPause(paused);
    }
  }

  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    // A component created during this loop is appended and visited, but started_ holds back its
    // Update until Start has run next frame.
    if (c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->Update();
  }
  ResumeRoutines(false);
  RunInvokes();
  tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
  for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
    Component* c = lateUpdaters_[i];
    if (c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->LateUpdate();
  }
  ResumeRoutines(true);
  // Freed only after the loops above are finished, since they hold raw component pointers.
  FlushDestroys();
  if (reloadRequested_) DoReload();
}

}  // namespace engine
