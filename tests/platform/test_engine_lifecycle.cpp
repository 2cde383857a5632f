// Component life cycle: Awake, OnEnable/OnDisable, Start, Update, LateUpdate,
// OnDestroy; the persistent root across reloads and duplicate singletons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Scene;

// One frame at 60 per second, the step given to every Tick in these tests.
constexpr float kFrame = 1 / 60.f;
using Log = std::vector<std::string>;

// Writes "<object>.<callback>" for every callback into the current log.
class Recorder : public Component {
 public:
  // Static because the scene creates the components itself and hands them no log. LifecycleTest
  // points it at its own log; while it is null, callbacks leave no trace.
  static Log* sink;
  const char* TypeName() const override { return "LifecycleTestRecorder"; }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // The hook runs after the note, so whatever it triggers is logged behind this object's own
    // "Update".
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

  std::function<void(Recorder&)> onUpdate;

 private:
  void Note(const char* what) {
    if (sink) sink->push_back(gameObject()->name + "." + what);
  }
};
Log* Recorder::sink = nullptr;

// Every hook comes from Recorder.
class DerivedRecorder final : public Recorder {
 public:
  // Registration and AddComponentByName go by this name, so it has to differ from the base's even
  // though the callbacks are inherited.
  const char* TypeName() const override { return "LifecycleTestDerivedRecorder"; }
};

// Only a late update of its own.
class LateOnly final : public Component {
 public:
  const char* TypeName() const override { return "LifecycleTestLateOnly"; }
  void LateUpdate() override {
    if (Recorder::sink) Recorder::sink->push_back(gameObject()->name + ".LateUpdate");
  }
};

// A singleton the way the game writes them: the accessor is set in Awake, a
// later duplicate destroys itself, and only the holder clears the accessor.
class Director final : public Component {
 public:
  // Statics outlive the scene and the test, so ReloadTest resets both before it builds anything.
  static Director* instance;
  static int starts;
  const char* TypeName() const override { return "LifecycleTestDirector"; }
  void Awake() override {
    // Destroy takes effect later, so the early return is what keeps a duplicate from claiming the
    // accessor or moving to the persistent root in the meantime.
    if (instance && instance != this) {
      scene().Destroy(gameObject());
      return;
    }
    instance = this;
    scene().DontDestroyOnLoad(gameObject());
  }
  void Start() override { ++starts; }
  void OnDestroy() override {
    // A duplicate has been through Awake and so gets OnDestroy as well. Without this comparison
    // its removal would clear the accessor of the one that stays.
    if (instance == this) instance = nullptr;
  }
};
Director* Director::instance = nullptr;
int Director::starts = 0;

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { Recorder::sink = &log; }
  // The destructor body runs before the members are destroyed, so callbacks from the scene's
  // teardown find no sink. A test that wants to see them has to reset the scene itself.
  ~LifecycleTest() override { Recorder::sink = nullptr; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Tick(kFrame);
  }
  // Returns what was logged since the last call.
  Log Take() { return std::exchange(log, {}); }
  Recorder* Make(const char* name, GameObject* parent = nullptr) {
    return scene->CreateObject(name, parent)->AddComponent<Recorder>();
  }

  Log log;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartOnceBeforeTheFirstUpdate) {
  Make("A");
  // Awake and OnEnable have already run inside AddComponent when the object is active; no frame is
  // needed. Start waits for the first Tick.
  EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
  Frames(2);
  EXPECT_EQ(Take(), (Log{"A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, EveryStartThenEveryUpdateThenEveryLateUpdate) {
  Make("A");
  Make("B");
  Take();
  Frames(1);
  // A phase finishes for all objects before the next begins, so an Update may rely on the Start of
  // objects created after its own.
  EXPECT_EQ(Take(), (Log{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesReachEveryTypeThatOverridesThemItselfOrThroughABaseInCreationOrder) {
  // AddComponentByName finds types through this registry, so they are registered first. E and M
  // below are added by type instead, so both ways of creating a component are covered.
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<DerivedRecorder>();
  registry.Register<LateOnly>();
  ASSERT_NE(scene->CreateObject("D")->AddComponentByName("LifecycleTestDerivedRecorder"), nullptr);
  Make("A");
  ASSERT_NE(scene->CreateObject("L")->AddComponentByName("LifecycleTestLateOnly"), nullptr);
  scene->CreateObject("E")->AddComponent<DerivedRecorder>();
  scene->CreateObject("M")->AddComponent<LateOnly>();
  Take();
  Frames(1);
  // Creation order D, A, L, E, M holds across types: E comes after A although D shares its type. L
  // and M show up in the last phase alone, since LateOnly overrides no other callback.
  EXPECT_EQ(Take(), (Log{"D.Start", "A.Start", "E.Start", "D.Update", "A.Update", "E.Update", "D.LateUpdate",
                         "A.LateUpdate", "L.LateUpdate", "E.LateUpdate", "M.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnItsFirstActivation) {
  GameObject* parent = scene->CreateObject("Parent");
  parent->SetActive(false);
  // The object's own flag is still on; the inactive parent alone holds back its Awake.
  GameObject* go = scene->CreateObject("A", parent);
  go->AddComponent<Recorder>();
  Frames(3);
  EXPECT_EQ(Take(), Log{}) << "no callback while never active";

  parent->SetActive(true);
  // The callbacks come from within SetActive on the parent, without a frame in between.
  EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesAndStopsUpdatesWithoutRepeatingAwakeOrStart) {
  Recorder* parent = Make("P");
  Make("C", parent->gameObject());
  Frames(1);
  Take();

  parent->gameObject()->SetActive(false);
  // The parent is told before its child, both here and when they are switched on again.
  EXPECT_EQ(Take(), (Log{"P.OnDisable", "C.OnDisable"}));
  Frames(3);
  EXPECT_EQ(Take(), Log{});

  parent->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (Log{"P.OnEnable", "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartWaitsForItsEnabling) {
  Recorder* a = Make("A");
  a->SetEnabled(false);
  // The component was enabled on creation, so disabling it afterwards logs a full pair. Start has
  // not run yet and stays owed through the idle frames until the component is enabled.
  EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable", "A.OnDisable"}));
  EXPECT_FALSE(a->isActiveAndEnabled());
  Frames(2);
  EXPECT_EQ(Take(), Log{});

  a->SetEnabled(true);
  EXPECT_TRUE(a->isActiveAndEnabled());
  EXPECT_EQ(Take(), (Log{"A.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentOnAnInactiveObjectWakesButIsNotEnabled) {
  GameObject* go = scene->CreateObject("A");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  go->SetActive(true);
  // Awake depends on the object being active, OnEnable on the component being enabled as well.
  // Switching the component off before the first activation therefore separates the two.
  EXPECT_EQ(Take(), (Log{"A.Awake"}));
  Frames(1);
  EXPECT_EQ(Take(), Log{});
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysAtTheEndOfTheFrame) {
  Recorder* a = Make("A");
  Make("B");
  Frames(1);
  Take();

  scene->Destroy(a->gameObject());
  EXPECT_EQ(Take(), Log{}) << "nothing happens until the frame ends";
  Frames(1);
  const Log frame = Take();
  // Guards the size() - 2 below, which would wrap around on a shorter log.
  ASSERT_GE(frame.size(), 2u);
  // Only the last two entries are fixed. Whether A still gets its updates in the frame that
  // removes it is left open, and B's late update shows that the frame ran as usual.
  EXPECT_EQ(frame[frame.size() - 2], "A.OnDisable");
  EXPECT_EQ(frame.back(), "A.OnDestroy");
  EXPECT_NE(std::find(frame.begin(), frame.end(), "B.LateUpdate"), frame.end());
  Frames(2);
  for (const auto& line : Take()) EXPECT_EQ(line.rfind("A.", 0), std::string::npos) << line;
}

TEST_F(LifecycleTest, OnDestroyOnlyForComponentsThatWoke) {
  GameObject* go = scene->CreateObject("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  scene->Destroy(go);
  Frames(1);
  // No Awake means no counterpart: neither OnDisable nor OnDestroy comes for an object that goes
  // before its first activation.
  EXPECT_EQ(Take(), Log{});
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
  Recorder* spawner = Make("S");
  // The flag lives inside the lambda, hence mutable. exchange returns its old value, so the first
  // update sees false and spawns N, and later ones return at once.
  spawner->onUpdate = [this, spawned = false](Recorder&) mutable {
    if (std::exchange(spawned, true)) return;
    Make("N");
  };
  Take();
  Frames(1);
  // N wakes in the middle of the update pass but sits out the rest of this frame, its late update
  // included. Its Start opens the next one.
  EXPECT_EQ(Take(), (Log{"S.Start", "S.Update", "N.Awake", "N.OnEnable", "S.LateUpdate"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"N.Start", "S.Update", "N.Update", "S.LateUpdate", "N.LateUpdate"}));
}

TEST_F(LifecycleTest, BatchHoldsAwakeUntilItEndsThenAwakesAllBeforeEnablingAny) {
  scene->BeginBatch();
  EXPECT_TRUE(scene->InBatch());
  GameObject* a = scene->CreateObject("A");
  a->AddComponent<Recorder>();
  scene->CreateObject("B", a)->AddComponent<Recorder>();
  GameObject* off = scene->CreateObject("Off");
  off->SetActive(false);
  off->AddComponent<Recorder>();
  EXPECT_EQ(Take(), Log{});
  scene->EndBatch();
  EXPECT_FALSE(scene->InBatch());
  // With every Awake done before the first OnEnable, an OnEnable can use what another object of
  // the batch set up in its Awake. The inactive object is passed over, as it would be outside a
  // batch.
  EXPECT_EQ(Take(), (Log{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
}

TEST_F(LifecycleTest, SceneTeardownDisablesAndDestroysEveryAwakeComponent) {
  Make("Level");
  Recorder* keeper = Make("Keeper");
  scene->DontDestroyOnLoad(keeper->gameObject());
  // Objects under the prefab root do not wake, so the teardown below owes them no callback.
  scene->CreateObject("Proto", scene->PrefabRoot())->AddComponent<Recorder>();
  Frames(1);
  Take();

  // Reset here, while the sink is still set, so that the teardown is logged. The order among the
  // entries is not checked, just that each comes once.
  scene.reset();
  const Log teardown = Take();
  for (const char* line : {"Level.OnDisable", "Level.OnDestroy", "Keeper.OnDisable", "Keeper.OnDestroy"})
    EXPECT_EQ(std::count(teardown.begin(), teardown.end(), line), 1) << line;
  EXPECT_EQ(std::count_if(teardown.begin(), teardown.end(), [](const std::string& l) { return l.starts_with("Proto."); }), 0);
}

// ------------------------------------------------------------ reload

class ReloadTest : public LifecycleTest {
 protected:
  // The statics are cleared before Build because a Director left over from another test would make
  // the new one take itself for a duplicate.
  ReloadTest() {
    Director::instance = nullptr;
    Director::starts = 0;
    // Stands in for loading the scene file again.
    scene->SetReloadHandler([this](Scene& s) {
      ++reloads;
      Build(s);
    });
    Build(*scene);
  }
  // Runs before the base destroys the scene, so the accessor is already null when the Director
  // goes.
  ~ReloadTest() override { Director::instance = nullptr; }
  // Used for the first build and for reloads alike, so a reload brings a second Director while the
  // persistent one is still there.
  static void Build(Scene& s) {
    s.CreateObject("Level")->AddComponent<Recorder>();
    s.CreateObject("Director")->AddComponent<Director>();
  }
  int reloads = 0;
};

TEST_F(ReloadTest, PersistentRootSurvivesAReloadThatRebuildsTheScene) {
  Recorder* keeper = Make("Keeper");
  scene->DontDestroyOnLoad(keeper->gameObject());
  EXPECT_EQ(keeper->gameObject()->parent(), scene->PersistentRoot());
  // A Ref turns false once its object is destroyed, which a raw pointer cannot tell. The old Level
  // has to be tracked this way because the new one has the same name.
  Ref<Recorder> keeperRef = keeper;
  Ref<GameObject> oldLevel = scene->Find("Level");
  Frames(1);
  Take();

  scene->RequestReload();
  EXPECT_EQ(reloads, 0) << "reload waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(oldLevel);
  ASSERT_TRUE(keeperRef);
  // The path names Keeper as if it were at the top of the scene, although its parent is the
  // persistent root.
  EXPECT_EQ(scene->FindByPath("/Keeper"), keeper->gameObject());
  GameObject* newLevel = scene->Find("Level");
  ASSERT_NE(newLevel, nullptr);

  const Log frame = Take();
  // The prefix catches OnEnable, OnDisable and OnDestroy in one go: a reload must not switch the
  // survivor off and on either.
  for (const auto& line : frame) EXPECT_FALSE(line.starts_with("Keeper.On")) << line;
  const auto destroyed = std::find(frame.begin(), frame.end(), "Level.OnDestroy");
  const auto awoken = std::find(frame.begin(), frame.end(), "Level.Awake");
  ASSERT_NE(destroyed, frame.end());
  ASSERT_NE(awoken, frame.end());
  // Comparing the iterators compares positions in the log. The Awake found is the new Level's,
  // since the old one's was discarded by the Take above.
  EXPECT_LT(destroyed, awoken) << "the old scene goes before the new one is built";

  Frames(1);
  const Log next = Take();
  EXPECT_NE(std::find(next.begin(), next.end(), "Keeper.Update"), next.end());
  EXPECT_NE(std::find(next.begin(), next.end(), "Level.Start"), next.end());
}

TEST_F(ReloadTest, DontDestroyOnLoadOnAChildKeepsItsWholeRoot) {
  GameObject* top = scene->CreateObject("Services");
  GameObject* inner = scene->CreateObject("Audio", top);
  scene->DontDestroyOnLoad(inner);
  // The root ancestor is what moves, so the object named in the call stays where it was below it.
  EXPECT_EQ(top->parent(), scene->PersistentRoot());
  EXPECT_EQ(inner->parent(), top);
  Ref<GameObject> innerRef = inner;
  scene->RequestReload();
  Frames(1);
  EXPECT_TRUE(innerRef);
}

TEST_F(ReloadTest, DuplicateSingletonDestroysItselfAndTheFirstKeepsTheAccessor) {
  Director* first = Director::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->parent(), scene->PersistentRoot());
  Frames(1);
  EXPECT_EQ(Director::starts, 1);

  for (int i = 0; i < 3; ++i) {
    scene->RequestReload();
    // The first frame ends with the reload; the second gives the duplicate the chance to start,
    // which the count below rules out, and to be removed.
    Frames(2);
  }
  EXPECT_EQ(reloads, 3);
  EXPECT_EQ(Director::instance, first);
  EXPECT_EQ(Director::starts, 1) << "a duplicate that destroyed itself in Awake never starts";
  int directors = 0;
  // Both roots are searched because the holder lives under the persistent one while duplicates are
  // built under the normal one. Adding the comparison counts 1 per match.
  for (GameObject* holder : {scene->Root(), scene->PersistentRoot()})
    for (auto& c : holder->children()) directors += c->name == "Director";
  EXPECT_EQ(directors, 1);

  // The fixture has not touched the accessor yet, so it is the Director's own OnDestroy that
  // clears it.
  scene.reset();
  EXPECT_EQ(Director::instance, nullptr) << "the accessor clears when the scene goes";
}

}  // namespace
