// The object tree: activation through parents, sibling order, transforms,
// deferred destroy with weak handles, and cloning with Instantiate.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene.h"

namespace {

using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Reflector;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

// The step handed to every Tick in these tests, so sixty frames make one second at a time scale of
// 1.
constexpr float kFrame = 1 / 60.f;

// Counts its own destruction, so double destroys show up.
class Tally final : public Component {
 public:
  const char* TypeName() const override { return "ObjectsTestTally"; }
  void OnDestroy() override {
    // The pointer stays null unless a test supplies a counter, as in the lookup test, so the check
    // lets such a Tally be destroyed too.
    if (destroyed) ++*destroyed;
  }
  int* destroyed = nullptr;
};

struct Stats {
  int hits = 0;
  std::string label;
  // Payload passes this struct to Field both alone and inside a vector, so hits and label have to
  // be listed here for a clone to receive them.
  void Reflect(Reflector& r) {
    r.Field("hits", hits);
    r.Field("label", label);
  }
};

enum class Mood { Calm, Angry, Sleepy };

// Every kind of reflected field, plus references inside and outside a subtree.
class Payload final : public Component {
 public:
  const char* TypeName() const override { return "ObjectsTestPayload"; }
  // This list decides what Instantiate copies. A field left out keeps its default in the clone, as
  // unreflected does, so a new field that should be cloned needs a line here, a value in
  // InstantiateTest and a check in the clone test.
  void Reflect(Reflector& r) override {
    r.Field("count", count);
    r.Field("big", big);
    r.Field("speed", speed);
    r.Field("ratio", ratio);
    r.Field("flag", flag);
    r.Field("title", title);
    r.Field("aim", aim);
    r.Field("offset", offset);
    r.Field("tint", tint);
    r.Field("mood", mood);
    r.Field("steps", steps);
    r.Field("switches", switches);
    r.Field("stats", stats);
    r.Field("history", history);
    r.Field("childObject", childObject);
    r.Field("childPayload", childPayload);
    r.Field("ownTransform", ownTransform);
    r.Field("outsideObject", outsideObject);
    r.Field("outsidePayload", outsidePayload);
    r.Field("targets", targets);
    r.Field("missing", missing);
  }
  // Tells three cases apart: -1 means Awake has not run, 0 means it ran before count was filled
  // in, and the original's count, such as 7, means it ran after the copy.
  void Awake() override { countAtAwake = count; }

  int count = 0;
  long long big = 0;
  float speed = 0;
  double ratio = 0;
  bool flag = false;
  std::string title;
  Vec2 aim;
  Vec3 offset;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> steps;
  // A vector of bool yields proxy objects instead of bool references, so its elements cannot be
  // reflected the way those of steps are.
  std::vector<bool> switches;
  Stats stats;
  std::vector<Stats> history;
  Ref<GameObject> childObject;
  Ref<Payload> childPayload;
  Ref<Transform> ownTransform;
  Ref<GameObject> outsideObject;
  Ref<Payload> outsidePayload;
  std::vector<Ref<GameObject>> targets;
  // No test assigns this reference, so it covers copying a null one: the clone must hold null as
  // well.
  Ref<GameObject> missing;

  int countAtAwake = -1;  // not reflected: shows what Awake saw
  int unreflected = 0;
};

class ObjectsTest : public ::testing::Test {
 protected:
  // The scene member is already constructed when this body runs. Each test builds a new fixture,
  // so the same two types are registered with the global registry again and again, and Register
  // has to accept repeats.
  ObjectsTest() {
    engine::ComponentRegistry::Global().Register<Payload>();
    engine::ComponentRegistry::Global().Register<Tally>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  std::vector<std::string> ChildNames(GameObject* parent) const {
    std::vector<std::string> names;
    for (auto& c : parent->children()) names.push_back(c->name);
    return names;
  }
  Scene scene;
};

// The tolerance absorbs float rounding, for example from a 90 degree turn, whose cosine does not
// come out as exactly zero.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// ------------------------------------------------------------ activation

TEST_F(ObjectsTest, ActiveInHierarchyNeedsEveryParentActive) {
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B", a);
  GameObject* c = scene.CreateObject("C", b);
  EXPECT_TRUE(c->activeInHierarchy());

  // Only the flag of A changes. B and C keep activeSelf true and turn inactive purely through
  // their ancestor.
  a->SetActive(false);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(c->activeSelf());

  // B is switched off while A is still off, so switching A back on shows that a parent's
  // activation does not overwrite a child's own flag.
  b->SetActive(false);
  a->SetActive(true);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy()) << "an active child of an inactive parent stays inactive";

  b->SetActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
}

// Activation in the hierarchy has to be worked out again on each move, while the item's own flag
// stays true throughout. That flag is what lets it become active again under Shown.
TEST_F(ObjectsTest, ReparentingFollowsTheNewParentsActivation) {
  GameObject* shown = scene.CreateObject("Shown");
  GameObject* hidden = scene.CreateObject("Hidden");
  hidden->SetActive(false);
  GameObject* item = scene.CreateObject("Item", shown);

  item->SetParent(hidden);
  EXPECT_FALSE(item->activeInHierarchy());
  EXPECT_TRUE(item->activeSelf());
  item->SetParent(shown);
  EXPECT_TRUE(item->activeInHierarchy());

  GameObject* late = scene.CreateObject("Late", hidden);
  EXPECT_FALSE(late->activeInHierarchy()) << "created under an inactive parent";
}

TEST_F(ObjectsTest, PrefabOriginalsAreNeverActive) {
  // The object's own flag stays true, so it is the prefab root above it that keeps it inactive. A
  // clone placed elsewhere can therefore be active without anyone calling SetActive.
  GameObject* prefab = scene.CreateObject("Chip", scene.PrefabRoot());
  EXPECT_TRUE(prefab->activeSelf());
  EXPECT_FALSE(prefab->activeInHierarchy());
  EXPECT_EQ(scene.FindByPath("prefab:Chip"), prefab);
}

// ------------------------------------------------------------ sibling order

TEST_F(ObjectsTest, SiblingOrderIsCreationOrderAndIndexOfEachChild) {
  GameObject* board = scene.CreateObject("Board");
  std::vector<GameObject*> cells;
  for (const char* n : {"c0", "c1", "c2", "c3"}) cells.push_back(scene.CreateObject(n, board));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[static_cast<size_t>(i)]->SiblingIndex(), i);
    EXPECT_EQ(board->Child(i), cells[static_cast<size_t>(i)]);
    EXPECT_EQ(board->transform().GetChild(i), &cells[static_cast<size_t>(i)]->transform());
  }
  EXPECT_EQ(board->transform().childCount(), 4);
  // Valid indexes for four children are 0 to 3. One past the end and a negative index both give
  // null.
  EXPECT_EQ(board->Child(4), nullptr);
  EXPECT_EQ(board->Child(-1), nullptr);
}

// Each case starts from a, b, c, d and moves c, which sits at index 2. The index given is the
// final place after the move: 1 yields a, c, b, d, and 3 yields a, b, d, c. Out-of-range values
// clamp, so 99 acts like 3 and -5 like 0.
TEST_F(ObjectsTest, SetSiblingIndexMovesAndShiftsTheOthers) {
  struct Case {
    const char* what;
    std::function<void(GameObject* moved)> move;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"to the front", [](GameObject* g) { g->SetSiblingIndex(0); }, {"c", "a", "b", "d"}},
      {"one back", [](GameObject* g) { g->SetSiblingIndex(3); }, {"a", "b", "d", "c"}},
      {"past the end clamps", [](GameObject* g) { g->SetSiblingIndex(99); }, {"a", "b", "d", "c"}},
      {"negative clamps", [](GameObject* g) { g->SetSiblingIndex(-5); }, {"c", "a", "b", "d"}},
      {"same place", [](GameObject* g) { g->SetSiblingIndex(2); }, {"a", "b", "c", "d"}},
      {"first sibling", [](GameObject* g) { g->transform().SetAsFirstSibling(); }, {"c", "a", "b", "d"}},
      {"last sibling", [](GameObject* g) { g->transform().SetAsLastSibling(); }, {"a", "b", "d", "c"}},
      {"by transform", [](GameObject* g) { g->transform().SetSiblingIndex(1); }, {"a", "c", "b", "d"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    // A scene per case keeps one case's reordering from becoming the starting order of the next.
    Scene local;
    GameObject* parent = local.CreateObject("P");
    for (const char* n : {"a", "b", "c", "d"}) local.CreateObject(n, parent);
    GameObject* moved = parent->FindChild("c");
    tc.move(moved);
    EXPECT_EQ(ChildNames(parent), tc.expected);
    // The index is derived from the expected order, so a stored sibling index that disagrees with
    // the child list is caught even when the names match.
    const auto at = std::find(tc.expected.begin(), tc.expected.end(), "c") - tc.expected.begin();
    EXPECT_EQ(moved->SiblingIndex(), at);
    EXPECT_EQ(moved->transform().GetSiblingIndex(), at);
  }
}

TEST_F(ObjectsTest, ReparentedChildBecomesTheLastSibling) {
  GameObject* p = scene.CreateObject("P");
  scene.CreateObject("x", p);
  scene.CreateObject("y", p);
  GameObject* moved = scene.CreateObject("moved");
  moved->transform().SetParent(&p->transform());
  EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"x", "y", "moved"}));
  EXPECT_EQ(moved->SiblingIndex(), 2);
  EXPECT_EQ(moved->transform().parent(), &p->transform());
}

TEST_F(ObjectsTest, AnObjectCannotBecomeItsOwnDescendant) {
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B", a);
  // Accepting this call would make a cycle of A and B, cut off from the root. It is ignored, and
  // both links stay as they were.
  a->SetParent(b);
  EXPECT_EQ(b->parent(), a);
  // A top-level object has a null transform parent, although GameObject::parent returns the scene
  // root for such an object, as the prefab clone test checks.
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(ObjectsTest, PathsAndLookups) {
  GameObject* ui = scene.CreateObject("UI");
  GameObject* panel = scene.CreateObject("Panel", ui);
  GameObject* ok = scene.CreateObject("Ok", panel);
  GameObject* keep = scene.CreateObject("Keeper");
  // Keeper is marked before the lookups so that they prove a kept object is still found by its
  // plain path and by name.
  scene.DontDestroyOnLoad(keep);

  EXPECT_EQ(ok->Path(), "/UI/Panel/Ok");
  EXPECT_EQ(scene.FindByPath("/UI/Panel/Ok"), ok);
  // The leading slash is optional for a path that starts at the top level.
  EXPECT_EQ(scene.FindByPath("UI/Panel"), panel);
  EXPECT_EQ(scene.FindByPath("/UI/Nope"), nullptr);
  EXPECT_EQ(scene.FindByPath("/Keeper"), keep);
  EXPECT_EQ(ui->FindChild("Panel/Ok"), ok);
  EXPECT_EQ(ui->transform().Find("Panel/Ok"), &ok->transform());
  EXPECT_EQ(scene.Find("Ok"), ok);
  EXPECT_EQ(scene.Find("Keeper"), keep);

  // No Tick follows, so the object is only marked as destroyed here. The search by name already
  // has to skip marked objects.
  scene.Destroy(ok);
  EXPECT_EQ(scene.Find("Ok"), nullptr) << "a destroyed object is no longer found by name";
}

TEST_F(ObjectsTest, ComponentLookupsUpAndDownTheTree) {
  GameObject* top = scene.CreateObject("Top");
  // Hidden is created before Shown, so it comes first in sibling order. That makes the two
  // searches below differ: with inactive objects included the first hit is onHidden, without them
  // it is onLeaf.
  GameObject* hidden = scene.CreateObject("Hidden", top);
  GameObject* shown = scene.CreateObject("Shown", top);
  GameObject* leaf = scene.CreateObject("Leaf", shown);
  hidden->SetActive(false);
  auto* onHidden = hidden->AddComponent<Payload>();
  auto* onLeaf = leaf->AddComponent<Payload>();
  auto* onTop = top->AddComponent<Tally>();

  EXPECT_EQ(top->GetComponentInChildren<Payload>(), onLeaf) << "inactive objects are skipped";
  EXPECT_EQ(top->GetComponentInChildren<Payload>(true), onHidden) << "unless asked; depth first in sibling order";
  std::vector<Payload*> all;
  top->GetComponentsInChildren(all);
  EXPECT_EQ(all, (std::vector<Payload*>{onLeaf}));
  // Emptied so that the second list holds the results of the second call alone.
  all.clear();
  top->GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<Payload*>{onHidden, onLeaf}));
  EXPECT_EQ(leaf->GetComponentInParent<Tally>(), onTop);
  EXPECT_EQ(leaf->GetComponentInParent<Payload>(), onLeaf) << "the object itself comes first";
  EXPECT_EQ(onLeaf->GetComponent<Transform>(), &leaf->transform());
  EXPECT_EQ(top->GetComponent<Payload>(), nullptr);
}

// ------------------------------------------------------------ transform

TEST_F(ObjectsTest, WorldPositionComposesParentPositionScaleAndTurn) {
  GameObject* parent = scene.CreateObject("P");
  parent->transform().localPosition = {10, 5, 1};
  parent->transform().localScale = {2, 2, 1};
  parent->transform().localEulerAngles = {0, 0, 90};
  GameObject* child = scene.CreateObject("C", parent);
  child->transform().localPosition = {1, 0, 0};
  child->transform().localScale = {3, 1, 1};

  // The local point (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees to (0, 2, 0), then
  // moved by (10, 5, 1) to (10, 7, 1). Scaling and turning must come before the move.
  ExpectNear(child->transform().position(), {10, 7, 1});
  ExpectNear(child->transform().lossyScale(), {6, 2, 1});
  EXPECT_NEAR(child->transform().worldRotationZ(), 90, 1e-4f);

  // The same steps run backwards: (8, 5, 1) minus the parent position is (-2, 0, 0), turning back
  // by 90 degrees gives (0, 2, 0), and dividing by the scale gives (0, 1, 0).
  child->transform().SetPosition({8, 5, 1});
  ExpectNear(child->transform().localPosition, {0, 1, 0});
  ExpectNear(child->transform().position(), {8, 5, 1});
}

TEST_F(ObjectsTest, SetParentKeepsWorldPositionOnlyWhenAsked) {
  GameObject* parent = scene.CreateObject("P");
  parent->transform().localPosition = {4, 4, 0};
  parent->transform().localScale = {2, 2, 1};
  GameObject* stays = scene.CreateObject("Stays");
  stays->transform().localPosition = {6, 0, 0};
  GameObject* moves = scene.CreateObject("Moves");
  moves->transform().localPosition = {6, 0, 0};

  // With true the local position is solved from the world one: (6 - 4) / 2 = 1 and (0 - 4) / 2 =
  // -2. With false the local (6, 0, 0) is kept, so the object lands at 4 + 2 * 6 = 16 and 4 + 2 *
  // 0 = 4.
  stays->SetParent(parent, true);
  moves->SetParent(parent, false);
  ExpectNear(stays->transform().position(), {6, 0, 0});
  ExpectNear(stays->transform().localPosition, {1, -2, 0});
  ExpectNear(moves->transform().localPosition, {6, 0, 0});
  ExpectNear(moves->transform().position(), {16, 4, 0});
}

TEST_F(ObjectsTest, RectLaysOutInsideItsParentRect) {
  GameObject* panel = scene.CreateObject("Panel");
  Transform& pt = panel->transform();
  pt.isRect = true;
  pt.sizeDelta = {200, 100};
  GameObject* bar = scene.CreateObject("Bar", panel);
  Transform& bt = bar->transform();
  bt.isRect = true;
  // The anchors span the full width of the panel along its bottom edge. On a stretched axis
  // sizeDelta is added to the anchored span, giving 200 - 20 = 180; on the other axis the span is
  // zero, so the height is simply 30.
  bt.anchorMin = {0, 0};
  bt.anchorMax = {1, 0};
  bt.pivot = {0.5f, 0};
  bt.sizeDelta = {-20, 30};
  bt.anchoredPosition = {0, 10};

  // The panel reaches from -100 to 100 and from -50 to 50. The pivot x of 0.5 puts the left edge
  // at 0 - 0.5 * 180 = -90, and the pivot y of 0 puts the bottom at -50 + 10 = -40. The position
  // checked below is the pivot point, not the corner.
  const Transform::Rect r = bt.CanvasRect();
  EXPECT_FLOAT_EQ(r.x, -90);
  EXPECT_FLOAT_EQ(r.y, -40);
  EXPECT_FLOAT_EQ(r.w, 180);
  EXPECT_FLOAT_EQ(r.h, 30);
  ExpectNear(bt.position(), {0, -40, 0});

  bt.Stretch();
  const Transform::Rect full = bt.CanvasRect();
  EXPECT_FLOAT_EQ(full.x, -100);
  EXPECT_FLOAT_EQ(full.w, 200);
  EXPECT_FLOAT_EQ(full.h, 100);
}

// ------------------------------------------------------------ destroy and handles

TEST_F(ObjectsTest, DestroyedChildStaysAmongChildrenUntilTheEndOfTheFrame) {
  GameObject* row = scene.CreateObject("Row");
  for (const char* n : {"a", "b", "c"}) scene.CreateObject(n, row);
  GameObject* b = row->FindChild("b");
  Ref<GameObject> handle = b;

  // Destroy only marks the object. The child list, its indexes and the raw pointer stay usable for
  // the rest of the frame, so code looping over children is not disturbed.
  scene.Destroy(b);
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_EQ(row->transform().childCount(), 3);
  EXPECT_EQ(row->Child(1), b);
  EXPECT_TRUE(handle) << "the handle reads the object until the frame ends";

  // Tick ends the frame and removes the marked child. After it the test reads the handle and no
  // longer the raw pointer b, and c moves from index 2 to 1.
  scene.Tick(kFrame);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(ChildNames(row), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(row->FindChild("c")->SiblingIndex(), 1);
}

TEST_F(ObjectsTest, HandlesToTheWholeSubtreeReadNullTogether) {
  GameObject* top = scene.CreateObject("Top");
  GameObject* mid = scene.CreateObject("Mid", top);
  GameObject* leaf = scene.CreateObject("Leaf", mid);
  Ref<GameObject> midRef = mid;
  Ref<Transform> leafTransform = &leaf->transform();
  Ref<Payload> leafPayload = leaf->AddComponent<Payload>();
  Ref<GameObject> other = scene.CreateObject("Other");

  // Destroying the top marks the whole subtree at once, though the handles turn null only at the
  // end of the frame.
  scene.Destroy(top);
  EXPECT_TRUE(mid->IsDestroyed());
  EXPECT_TRUE(leaf->IsDestroyed());
  scene.Tick(kFrame);
  EXPECT_FALSE(midRef);
  EXPECT_FALSE(leafTransform);
  EXPECT_FALSE(leafPayload);
  EXPECT_TRUE(other);
  // Only Other is left directly under the root, so the removed tree has left no entry behind.
  EXPECT_EQ(scene.Root()->children().size(), 1u);
}

TEST_F(ObjectsTest, DestroyingTwiceOrWithAnAncestorIsHarmless) {
  int destroyed = 0;
  GameObject* parent = scene.CreateObject("P");
  GameObject* child = scene.CreateObject("C", parent);
  // Both components share one counter, so a total of 2 means one OnDestroy each. Any repeat caused
  // by the four calls below would push it higher.
  parent->AddComponent<Tally>()->destroyed = &destroyed;
  child->AddComponent<Tally>()->destroyed = &destroyed;

  scene.Destroy(child);
  scene.Destroy(parent);
  scene.Destroy(child);
  scene.Destroy(parent);
  scene.Tick(kFrame);
  EXPECT_EQ(destroyed, 2);

  Ref<GameObject> gone;
  EXPECT_FALSE(gone);
  // The cast gives the null a type, since Destroy takes objects as well as components. Null and
  // the scene root are both ignored.
  scene.Destroy(static_cast<GameObject*>(nullptr));
  scene.Destroy(scene.Root());
  scene.Tick(kFrame);
  EXPECT_EQ(destroyed, 2);
  EXPECT_NE(scene.Root(), nullptr);
}

TEST_F(ObjectsTest, DestroyWithDelayWaitsOnScaledTime) {
  GameObject* go = scene.CreateObject("Later");
  Ref<GameObject> handle = go;
  // The delay is 30.6 frames long, so it runs out clearly inside the 31st frame and rounding in
  // the summed time cannot shift it to a neighbouring one.
  constexpr double kDelay = 0.51;
  scene.Destroy(go, kDelay);
  EXPECT_FALSE(go->IsDestroyed());

  scene.time().timeScale = 0;
  // Sixty frames are a full second of unscaled time, well past the delay, so a timer that ignored
  // timeScale would fail here.
  Frames(60);
  EXPECT_TRUE(handle) << "frozen time holds the delay";
  scene.time().timeScale = 1;

  // Scaled time stood still during the freeze, so this still equals the moment of the Destroy
  // call.
  const double start = scene.time().time;
  int frames = 0;
  // The cap of 120 frames, two seconds, makes the loop end with a failed check instead of running
  // forever if the object is never removed.
  while (handle && frames < 120) {
    scene.Tick(kFrame);
    ++frames;
    if (scene.time().time - start < kDelay) {
      EXPECT_TRUE(handle) << "at " << scene.time().time - start;
    }
  }
  EXPECT_FALSE(handle);
  EXPECT_GE(scene.time().time - start, kDelay);
  // The object may go at most one frame after the delay runs out; the small extra term allows for
  // rounding.
  EXPECT_LT(scene.time().time - start, kDelay + kFrame + 1e-6);
}

TEST_F(ObjectsTest, DestroyingAComponentRemovesItAtTheEndOfTheFrame) {
  int destroyed = 0;
  GameObject* go = scene.CreateObject("Go");
  auto* tally = go->AddComponent<Tally>();
  tally->destroyed = &destroyed;
  Ref<Tally> handle = tally;

  scene.Destroy(tally);
  scene.Destroy(tally);
  // A component marked as destroyed is still returned until the frame ends, unlike the object
  // search by name, which skips marked objects at once.
  EXPECT_EQ(go->GetComponent<Tally>(), tally);
  scene.Tick(kFrame);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(go->GetComponent<Tally>(), nullptr);
  EXPECT_FALSE(go->IsDestroyed());

  scene.Destroy(&go->transform());
  scene.Tick(kFrame);
  EXPECT_EQ(go->GetComponent<Transform>(), &go->transform()) << "the transform cannot be removed";
}

TEST_F(ObjectsTest, GameObjectHandleBindsToTheComponentItCarries) {
  GameObject* go = scene.CreateObject("Go");
  auto* payload = go->AddComponent<Payload>();
  Ref<Payload> byObject;
  // Bind converts between an object and its components in both directions and reports whether it
  // found a match. With no component of the wanted type it returns false and the handle stays
  // null.
  EXPECT_TRUE(byObject.Bind(go));
  EXPECT_EQ(byObject.get(), payload);

  Ref<GameObject> byComponent;
  EXPECT_TRUE(byComponent.Bind(payload));
  EXPECT_EQ(byComponent.get(), go);

  Ref<Tally> wrongType;
  EXPECT_FALSE(wrongType.Bind(go));
  EXPECT_FALSE(wrongType);
}

// ------------------------------------------------------------ instantiate

class InstantiateTest : public ObjectsTest {
 protected:
  // Runs after the ObjectsTest constructor, so the scene exists and both component types are
  // registered. It builds one tree to clone and one object outside it, giving references of both
  // kinds.
  InstantiateTest() {
    outside = scene.CreateObject("Outside");
    outsidePayload = outside->AddComponent<Payload>();

    original = scene.CreateObject("Chip");
    original->layer = 3;
    original->tag = "chip";
    original->transform().localPosition = {1, 2, 0};
    original->transform().localScale = {2, 2, 1};
    root = original->AddComponent<Payload>();
    GameObject* child = scene.CreateObject("Child", original);
    GameObject* hiddenChild = scene.CreateObject("Hidden", original);
    hiddenChild->SetActive(false);
    childPayload = child->AddComponent<Payload>();
    childPayload->SetEnabled(false);

    root->count = 7;
    // Needs more than 32 bits, so a copy that narrows the value to an int would lose it.
    root->big = 1LL << 40;
    root->speed = 2.5f;
    root->ratio = 0.125;
    root->flag = true;
    root->title = "seven";
    root->aim = {3, 4};
    root->offset = {1, -2, 3};
    root->tint = {0.25f, 0.5f, 0.75f, 1};
    root->mood = Mood::Sleepy;
    root->steps = {3, 1, 4};
    root->switches = {true, false, true};
    root->stats = {5, "best"};
    root->history = {{1, "one"}, {2, "two"}};
    root->childObject = child;
    root->childPayload = childPayload;
    root->ownTransform = &original->transform();
    root->outsideObject = outside;
    root->outsidePayload = outsidePayload;
    // Mixes a child, an outsider and the cloned root itself, so each list element has to be
    // redirected or kept on its own merits.
    root->targets = {Ref<GameObject>(child), Ref<GameObject>(outside), Ref<GameObject>(original)};
    root->unreflected = 99;
    // Despite the field's name, this points up to the root of the cloned tree, so it must be
    // redirected in the clone.
    childPayload->outsideObject = original;
  }
  // Plain pointers to things held by the scene, and nothing here deletes them. They stay valid as
  // long as a test does not destroy their objects and tick.
  GameObject* outside = nullptr;
  Payload* outsidePayload = nullptr;
  GameObject* original = nullptr;
  Payload* root = nullptr;
  Payload* childPayload = nullptr;
};

TEST_F(InstantiateTest, ClonesTheTreeAndEveryReflectedField) {
  GameObject* clone = scene.Instantiate(original);
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, original);
  EXPECT_EQ(clone->name, "Chip");
  EXPECT_EQ(clone->layer, 3);
  EXPECT_EQ(clone->tag, "chip");
  ExpectNear(clone->transform().localPosition, {1, 2, 0});
  ExpectNear(clone->transform().localScale, {2, 2, 1});
  EXPECT_EQ(ChildNames(clone), ChildNames(original));
  EXPECT_FALSE(clone->FindChild("Hidden")->activeSelf());
  EXPECT_TRUE(clone->FindChild("Child")->activeInHierarchy());

  auto* p = clone->GetComponent<Payload>();
  ASSERT_NE(p, nullptr);
  // The clone must own a separate component; if it shared the original's, the value checks below
  // would pass without any copying.
  ASSERT_NE(p, root);
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->big, 1LL << 40);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_DOUBLE_EQ(p->ratio, 0.125);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->title, "seven");
  EXPECT_EQ(p->aim, (Vec2{3, 4}));
  EXPECT_EQ(p->offset, (Vec3{1, -2, 3}));
  EXPECT_EQ(p->tint, (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(p->mood, Mood::Sleepy);
  EXPECT_EQ(p->steps, (std::vector<int>{3, 1, 4}));
  EXPECT_EQ(p->switches, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(p->stats.hits, 5);
  EXPECT_EQ(p->stats.label, "best");
  ASSERT_EQ(p->history.size(), 2u);
  EXPECT_EQ(p->history[1].hits, 2);
  EXPECT_EQ(p->history[1].label, "two");
  // The original holds 99 here, so 0 shows that the clone's component starts from its defaults and
  // then receives the reflected fields.
  EXPECT_EQ(p->unreflected, 0) << "only reflected fields are copied";

  auto* cp = clone->FindChild("Child")->GetComponent<Payload>();
  ASSERT_NE(cp, nullptr);
  EXPECT_FALSE(cp->enabled()) << "a disabled component is cloned disabled";
}

// A reference whose target lies within the cloned tree moves to the matching object or component
// in the copy, and one pointing outside is left alone. The same rule covers single references,
// list elements and references from a child to its root.
TEST_F(InstantiateTest, InternalReferencesPointIntoTheCloneExternalOnesKeepTheirTarget) {
  GameObject* clone = scene.Instantiate(original);
  auto* p = clone->GetComponent<Payload>();
  GameObject* cloneChild = clone->FindChild("Child");
  auto* cp = cloneChild->GetComponent<Payload>();

  EXPECT_EQ(p->childObject.get(), cloneChild);
  EXPECT_EQ(p->childPayload.get(), cp);
  EXPECT_EQ(p->ownTransform.get(), &clone->transform());
  EXPECT_EQ(p->outsideObject.get(), outside);
  EXPECT_EQ(p->outsidePayload.get(), outsidePayload);
  ASSERT_EQ(p->targets.size(), 3u);
  EXPECT_EQ(p->targets[0].get(), cloneChild);
  EXPECT_EQ(p->targets[1].get(), outside);
  EXPECT_EQ(p->targets[2].get(), clone);
  EXPECT_FALSE(p->missing);
  EXPECT_EQ(cp->outsideObject.get(), clone) << "a child's reference to the cloned root follows the clone";

  // Redirecting must write only to the clone; the original's references still lead to its own
  // parts.
  EXPECT_EQ(root->childObject.get(), original->FindChild("Child")) << "the original is untouched";
  EXPECT_EQ(root->targets[2].get(), original);
}

TEST_F(InstantiateTest, AwakeOfTheCloneSeesItsCopiedFields) {
  GameObject* clone = scene.Instantiate(original);
  // The value 7 requires the fields to be copied before Awake is called; the other order would
  // give 0.
  EXPECT_EQ(clone->GetComponent<Payload>()->countAtAwake, 7);
}

TEST_F(InstantiateTest, CloneGoesUnderTheGivenParentAtTheGivenWorldPosition) {
  GameObject* holder = scene.CreateObject("Holder");
  holder->transform().localPosition = {10, 0, 0};
  // The position is in world space and replaces the original's own (1, 2, 0). With Holder at x =
  // 10, the local x becomes 12 - 10 = 2.
  GameObject* clone = scene.Instantiate(original, holder, Vec3{12, 3, 0});
  EXPECT_EQ(clone->parent(), holder);
  EXPECT_EQ(clone->SiblingIndex(), 0);
  ExpectNear(clone->transform().position(), {12, 3, 0});
  ExpectNear(clone->transform().localPosition, {2, 3, 0});
}

TEST_F(InstantiateTest, PrefabOriginalNeverWakesItsCloneDoes) {
  GameObject* prefab = scene.CreateObject("Coin", scene.PrefabRoot());
  auto* proto = prefab->AddComponent<Payload>();
  proto->count = 4;
  EXPECT_EQ(proto->countAtAwake, -1);

  // Without a parent argument the clone goes under the scene root and not beside its original,
  // which is why it is active and wakes while the prefab stays asleep.
  GameObject* coin = scene.Instantiate(prefab);
  EXPECT_EQ(coin->parent(), scene.Root());
  EXPECT_TRUE(coin->activeInHierarchy());
  EXPECT_EQ(coin->GetComponent<Payload>()->countAtAwake, 4);
  EXPECT_EQ(proto->countAtAwake, -1);
}

TEST_F(InstantiateTest, InactiveOriginalGivesAnInactiveCloneThatWakesOnActivation) {
  original->SetActive(false);
  GameObject* clone = scene.Instantiate(original);
  EXPECT_FALSE(clone->activeSelf());
  auto* p = clone->GetComponent<Payload>();
  // The fields are already copied but Awake is held back. The first activation runs it, and it
  // then sees the count of 7.
  EXPECT_EQ(p->countAtAwake, -1);
  clone->SetActive(true);
  EXPECT_EQ(p->countAtAwake, 7);
  EXPECT_EQ(p->childObject.get(), clone->FindChild("Child"));
}

TEST_F(InstantiateTest, DestroyingTheCloneLeavesTheOriginal) {
  GameObject* clone = scene.Instantiate(original);
  Ref<Payload> cloneRef = clone->GetComponent<Payload>();
  scene.Destroy(clone);
  scene.Tick(kFrame);
  EXPECT_FALSE(cloneRef);
  // Clone and original share the name Chip, so this lookup is clear only once the Tick has removed
  // the clone.
  EXPECT_EQ(scene.Find("Chip"), original);
  EXPECT_EQ(root->childPayload.get(), childPayload);
}

}  // namespace
