// Camera mapping, circle colliders and overlap queries, world taps routed
// through the UI first, audio sources, the animator stand-in and particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_router.h"
#include "platform/util/random.h"

namespace {

using engine::Camera;
using engine::CircleCollider2D;
using engine::GameObject;
using engine::InputEvents;
using engine::PointerEvent;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1 / 60.f;

// Compares component by component with a tolerance, as the mapped points come out of float
// divisions.
void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Adds a component to an inactive object so its fields are set before
// Awake/OnEnable, as the scene loader does, then activates it.
template <typename T, typename Configure>
T* AddConfigured(Scene& scene, const char* name, Configure configure) {
  // AddComponent on an active object runs Awake and OnEnable at once, too early for fields such as
  // playOnAwake that are read there.
  GameObject* go = scene.CreateObject(name);
  go->SetActive(false);
  T* c = go->AddComponent<T>();
  configure(*c);
  go->SetActive(true);
  return c;
}

// ------------------------------------------------------------ camera

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    camera = AddConfigured<Camera>(scene, "Main Camera", [](Camera& c) { c.orthographicSize = 5; });
    camera->transform().localPosition = {2, -1, -10};
  }
  Scene scene;  // 540 x 960 window
  Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenCentreAndEdgesMapToTheVisibleWorld) {
  // The orthographic size is half the visible height: 960 pixels over 2 * 5 units gives 96 per
  // unit. Half the width is then 270 / 96 = 2.8125 units, the number used for the corners below.
  EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96);
  EXPECT_FLOAT_EQ(camera->Aspect(), 540.f / 960.f);
  // The centre gives the camera's x and y but z 0, not the camera's own -10.
  ExpectNear(camera->ScreenToWorldPoint({270, 480}), {2, -1, 0});
  // Top left: screen y grows downwards, world y upwards.
  ExpectNear(camera->ScreenToWorldPoint({0, 0}), {2 - 2.8125f, 4, 0});
  // The bottom right corner is half a view away from the camera: x = 2 + 2.8125 and y = -1 - 5 =
  // -6.
  ExpectNear(camera->ScreenToWorldPoint({540, 960}), {2 + 2.8125f, -6, 0});
}

TEST_F(CameraTest, WorldToScreenIsTheInverse) {
  // The last point lies outside the window, so neither direction may clamp. The tolerance is wider
  // here since the values are pixels in the hundreds.
  for (Vec2 p : {Vec2{0, 0}, Vec2{123, 456}, Vec2{540, 960}, Vec2{-20, 1000}}) {
    const Vec2 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  // The point is one unit right of and one above the camera at (2, -1), so it appears 96 pixels
  // right of and 96 above the centre; up means a smaller screen y.
  const Vec2 s = camera->WorldToScreenPoint({3, 0, 0});
  EXPECT_FLOAT_EQ(s.x, 270 + 96);
  EXPECT_FLOAT_EQ(s.y, 480 - 96);
}

TEST_F(CameraTest, MappingFollowsAWindowResize) {
  InputEvents resize;
  resize.resized = true;
  resize.width = 1080;
  resize.height = 1920;
  // A new window size arrives with the frame's input. The height alone sets the scale, 1920 / 10 =
  // 192, and the same part of the world stays in view.
  scene.Tick(kFrame, resize);
  EXPECT_EQ(scene.screenWidth, 1080);
  EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 192);
  ExpectNear(camera->ScreenToWorldPoint({540, 960}), {2, -1, 0});
  ExpectNear(camera->ScreenToWorldPoint({540, 0}), {2, 4, 0});
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOne) {
  Camera* second = scene.CreateObject("Second")->AddComponent<Camera>();
  EXPECT_EQ(scene.mainCamera(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(scene.mainCamera(), second);
  // Switched on again so that what follows shows destruction, and not disabling, handing the role
  // over. The Tick is needed because Destroy waits for the end of the frame.
  camera->SetEnabled(true);
  scene.Destroy(camera->gameObject());
  scene.Tick(kFrame);
  EXPECT_EQ(scene.mainCamera(), second);
}

// ------------------------------------------------------------ colliders

class PhysicsTest : public ::testing::Test {
 protected:
  // The object is active here, so the collider is set up before its radius, and the tests change
  // offset and layer-independent fields even later. Queries must therefore use the current values
  // and not ones kept from creation.
  CircleCollider2D* Add(const char* name, Vec3 at, float radius, int layer) {
    GameObject* go = scene.CreateObject(name);
    go->transform().localPosition = at;
    go->layer = layer;
    auto* c = go->AddComponent<CircleCollider2D>();
    c->radius = radius;
    return c;
  }
  // Keeps the order of the hits, so the expected lists below also require that overlaps come back
  // in the order the colliders were added.
  std::vector<std::string> Names(const std::vector<CircleCollider2D*>& hits) {
    std::vector<std::string> out;
    for (auto* h : hits) out.push_back(h->gameObject()->name);
    return out;
  }
  Scene scene;
};

TEST_F(PhysicsTest, OverlapSphereWithAndWithoutALayerMask) {
  Add("a", {0, 0, 0}, 0.5f, 0);
  Add("b", {2, 0, 0}, 0.5f, 1);
  Add("c", {5, 0, 0}, 0.5f, 2);
  Add("d", {1, 1.2f, 0}, 0.5f, 2);
  engine::Physics& physics = scene.physics();

  struct Case {
    const char* what;
    Vec3 center;
    float radius;
    int mask;
    std::vector<std::string> expected;
  };
  // A circle is hit when the distance is at most the sum of the radii. From (1, 0), a and b are 1
  // away and d is 1.2: a radius of 0.6 reaches 0.6 + 0.5 = 1.1 and misses d, while 0.8 reaches 1.3
  // and takes it. From (3, 0), b is exactly 0.5 + 0.5 away and still counts. An empty mask finds
  // nothing, however large the radius.
  const Case cases[] = {
      {"all layers", {1, 0, 0}, 0.6f, engine::Physics::kAllLayers, {"a", "b"}},
      {"one layer", {1, 0, 0}, 0.6f, engine::LayerMask(1), {"b"}},
      {"two layers", {1, 0, 0}, 0.8f, engine::LayerMask(0) | engine::LayerMask(2), {"a", "d"}},
      {"no layer", {1, 0, 0}, 5, 0, {}},
      {"touching counts", {3, 0, 0}, 0.5f, engine::Physics::kAllLayers, {"b"}},
      {"nothing near", {10, 10, 0}, 1, engine::Physics::kAllLayers, {}},
      {"large", {2, 0, 0}, 3, engine::Physics::kAllLayers, {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(physics.OverlapSphere(c.center, c.radius, c.mask)), c.expected) << c.what;
}

TEST_F(PhysicsTest, ColliderFollowsItsObjectScaleAndOffset) {
  GameObject* parent = scene.CreateObject("Board");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localScale = {2, 2, 1};
  CircleCollider2D* c = Add("cell", {1, 0, 0}, 0.5f, 0);
  c->offset = {0, 1};
  // With false the local position is kept and read in the parent's space. The object lands at 10 +
  // 2 * 1 = 12, the offset of 1 becomes 2 upwards, and the radius becomes 0.5 * 2 = 1.
  c->gameObject()->SetParent(parent, false);
  ExpectNear(c->WorldCenter(), {12, 2, 0});
  EXPECT_FLOAT_EQ(c->WorldRadius(), 1);
  // 0.9 above the centre is inside the scaled radius of 1; the next point, at 1.1, is outside.
  EXPECT_EQ(scene.physics().ColliderAt({12, 2.9f, 0}), c);
  EXPECT_EQ(scene.physics().ColliderAt({12, 3.1f, 0}), nullptr);
}

TEST_F(PhysicsTest, OnlyActiveEnabledLiveCollidersAreFound) {
  CircleCollider2D* c = Add("a", {0, 0, 0}, 1, 0);
  // Asks again on every call, so the checks below follow the collider's present state.
  auto found = [&] { return scene.physics().ColliderAt({0, 0, 0}) == c; };
  EXPECT_TRUE(found());
  c->SetEnabled(false);
  EXPECT_FALSE(found());
  c->SetEnabled(true);
  c->gameObject()->SetActive(false);
  EXPECT_FALSE(found());
  c->gameObject()->SetActive(true);
  EXPECT_TRUE(found());
  scene.Destroy(c->gameObject());
  scene.Tick(kFrame);
  EXPECT_EQ(scene.physics().ColliderAt({0, 0, 0}), nullptr);
  // Goes further than the failed lookup: the destroyed collider has also left the list that
  // queries search.
  EXPECT_EQ(scene.physics().Count(), 0u);
}

TEST_F(PhysicsTest, ColliderAtPrefersTheLastRegisteredAndHonoursTheMask) {
  CircleCollider2D* under = Add("under", {0, 0, 0}, 1, 0);
  CircleCollider2D* over = Add("over", {0.5f, 0, 0}, 1, 3);
  // The point is 0.2 from under's centre and 0.3 from over's, inside both. The later one wins
  // although the earlier is nearer, so overlaps are settled by registration and not by distance.
  EXPECT_EQ(scene.physics().ColliderAt({0.2f, 0, 0}), over);
  EXPECT_EQ(scene.physics().ColliderAt({0.2f, 0, 0}, engine::LayerMask(0)), under);
  // 1.3 away from over's centre and so outside its radius, which leaves the lower one.
  EXPECT_EQ(scene.physics().ColliderAt({-0.8f, 0, 0}), under);
}

// ------------------------------------------------------------ world taps

class Tappable final : public engine::Component {
 public:
  const char* TypeName() const override { return "MiscTestTappable"; }
  void OnMouseDown() override { ++taps; }
  int taps = 0;
};

class Panel final : public ui::Graphic {
 public:
  const char* TypeName() const override { return "MiscTestPanel"; }
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEventData&) override { ++downs; }
  int downs = 0;
};

class TapTest : public ::testing::Test {
 protected:
  // With the camera over the origin at 96 pixels per unit, the cell at (1, 2) appears at (270 +
  // 96, 480 - 192) = (366, 288).
  TapTest() {
    camera = AddConfigured<Camera>(scene, "Main Camera", [](Camera& c) { c.orthographicSize = 5; });
    camera->transform().localPosition = {0, 0, -10};
    cell = MakeCell("Cell", {1, 2, 0});
  }
  Tappable* MakeCell(const char* name, Vec3 at) {
    GameObject* go = scene.CreateObject(name);
    go->transform().localPosition = at;
    // Half a unit is 48 pixels on screen, the reach that the tap tests probe.
    go->AddComponent<CircleCollider2D>()->radius = 0.5f;
    return go->AddComponent<Tappable>();
  }
  // A press and release at a window point in one frame.
  void Tap(Vec2 screen) {
    // Both events go into a single frame, so a tap has been handled when the one Tick returns.
    InputEvents in;
    in.pointer.push_back({PointerEvent::Kind::Down, screen.x, screen.y});
    in.pointer.push_back({PointerEvent::Kind::Up, screen.x, screen.y});
    scene.Tick(kFrame, in);
  }
  Vec2 ScreenOf(Vec3 world) const { return camera->WorldToScreenPoint(world); }
  // The size is ignored when the panel is stretched. Every call makes a new canvas as well.
  Panel* MakePanel(Vec2 size, bool stretch) {
    GameObject* canvasGo = scene.CreateObject("Canvas");
    canvasGo->transform().isRect = true;
    canvasGo->AddComponent<ui::Canvas>();
    GameObject* panelGo = scene.CreateObject("Panel", canvasGo);
    panelGo->transform().isRect = true;
    if (stretch)
      panelGo->transform().Stretch();
    else
      panelGo->transform().sizeDelta = size;
    return panelGo->AddComponent<Panel>();
  }

  Scene scene;
  Camera* camera = nullptr;
  Tappable* cell = nullptr;
};

TEST_F(TapTest, TapOnAColliderReachesOnMouseDown) {
  Tap(ScreenOf({1, 2, 0}));
  EXPECT_EQ(cell->taps, 1);
  // 0.4 units from the centre, within the radius of 0.5; the next tap, at 0.6, misses.
  Tap(ScreenOf({1.4f, 2, 0}));
  EXPECT_EQ(cell->taps, 2) << "inside the radius";
  Tap(ScreenOf({1.6f, 2, 0}));
  Tap(ScreenOf({-1, -2, 0}));
  EXPECT_EQ(cell->taps, 2);
}

TEST_F(TapTest, TapGoesThroughTheCamera) {
  // The window's centre shows whatever the camera stands over: first the origin, more than two
  // units from the cell, then the cell itself once the camera moves. The pixel stays the same, so
  // the mapping has to use the camera's position at the time of the tap.
  const Vec2 centre{270, 480};
  Tap(centre);
  EXPECT_EQ(cell->taps, 0);
  camera->transform().localPosition = {1, 2, -10};
  Tap(centre);
  EXPECT_EQ(cell->taps, 1);
}

TEST_F(TapTest, OnlyTheTopmostColliderAndOnlyEnabledComponentsGetTheTap) {
  Tappable* over = MakeCell("Over", {1.3f, 2, 0});
  Tap(ScreenOf({1.2f, 2, 0}));
  EXPECT_EQ(over->taps, 1);
  EXPECT_EQ(cell->taps, 0);

  // This switches off the component and leaves its collider in place, which still takes the hit.
  // The tap is swallowed: the cell's count of 1 further down comes from the last tap alone.
  over->SetEnabled(false);
  Tap(ScreenOf({1.5f, 2, 0}));
  EXPECT_EQ(over->taps, 1) << "a disabled component is not told";

  // Deactivating the whole object takes its collider out of the search too, unlike disabling the
  // component above.
  over->gameObject()->SetActive(false);
  Tap(ScreenOf({1.2f, 2, 0}));
  EXPECT_EQ(cell->taps, 1) << "with the top one gone the one beneath takes it";
}

TEST_F(TapTest, UiGraphicOverThePointTakesThePressFirst) {
  // Stretched over the canvas, the panel lies under any point of the window, the cell's included.
  Panel* panel = MakePanel({}, true);
  Tap(ScreenOf({1, 2, 0}));
  EXPECT_EQ(panel->downs, 1);
  EXPECT_EQ(cell->taps, 0);

  panel->raycastTarget = false;
  Tap(ScreenOf({1, 2, 0}));
  EXPECT_EQ(panel->downs, 1);
  EXPECT_EQ(cell->taps, 1) << "a graphic that takes no raycasts lets the tap through";

  panel->raycastTarget = true;
  panel->gameObject()->SetActive(false);
  Tap(ScreenOf({1, 2, 0}));
  EXPECT_EQ(cell->taps, 2);
}

TEST_F(TapTest, UiGraphicElsewhereLeavesTheWorldTap) {
  Panel* panel = MakePanel({200, 200}, false);  // 100 px square in the middle
  // The panel reaches 50 pixels from the centre. The cell's point is 96 to the right and 192 up,
  // so the second tap passes it by.
  Tap({270, 480});
  EXPECT_EQ(panel->downs, 1);
  Tap(ScreenOf({1, 2, 0}));
  EXPECT_EQ(panel->downs, 1);
  EXPECT_EQ(cell->taps, 1);
}

TEST_F(TapTest, ScreenPointOfAWorldObjectIsWhereATapReachesIt) {
  const auto at = scene.input().ScreenPointOf(cell->gameObject());
  ASSERT_TRUE(at.has_value());
  // Tapping the returned point proves it from the outside, without repeating the mapping in the
  // test.
  Tap(*at);
  EXPECT_EQ(cell->taps, 1);

  // 40 units are 3840 pixels from the centre of a window 540 wide. Off-screen and inactive objects
  // give no point instead of one that could not be tapped.
  Tappable* far = MakeCell("Far", {40, 0, 0});
  EXPECT_FALSE(scene.input().ScreenPointOf(far->gameObject()).has_value()) << "off screen";
  cell->gameObject()->SetActive(false);
  EXPECT_FALSE(scene.input().ScreenPointOf(cell->gameObject()).has_value()) << "inactive";
}

TEST_F(TapTest, EscapeIsTheBackKeyForOneFrame) {
  InputEvents in;
  in.back = true;
  scene.Tick(kFrame, in);
  EXPECT_TRUE(scene.backPressed);
  // The flag belongs to one Tick; a frame without the event clears it, so code that reads it must
  // do so in the same frame.
  scene.Tick(kFrame);
  EXPECT_FALSE(scene.backPressed);
}

// ------------------------------------------------------------ audio

class AudioTest : public ::testing::Test {
 protected:
  // Declared before the scene, which holds a pointer to it. Members are destroyed in reverse
  // order, so sources can still stop their sounds while the scene goes.
  engine::RecordingAudio audio;
  Scene scene{engine::SceneServices{&audio}};
};

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  // The fields are in place before the object is activated, and that activation is what plays the
  // clip.
  auto* src = AddConfigured<engine::AudioSource>(scene, "Music", [](engine::AudioSource& s) {
    s.clip = "lobby_theme";
    s.loop = true;
    s.pitch = 1.5f;
    s.playOnAwake = true;
  });
  ASSERT_EQ(audio.calls.size(), 1u);
  EXPECT_EQ(audio.calls[0].clip, "lobby_theme");
  EXPECT_TRUE(audio.calls[0].loop);
  EXPECT_FALSE(audio.calls[0].oneShot);
  EXPECT_FLOAT_EQ(audio.calls[0].pitch, 1.5f);
  EXPECT_TRUE(src->isPlaying());

  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(audio.playing.empty());
  // Playing on awake really follows enabling: a second activation plays again. calls is a history
  // and grows to 2, while playing holds what sounds now.
  src->gameObject()->SetActive(true);
  EXPECT_EQ(audio.calls.size(), 2u);
  EXPECT_EQ(audio.playing.size(), 1u);

  scene.Destroy(src->gameObject());
  scene.Tick(kFrame);
  EXPECT_TRUE(audio.playing.empty()) << "a destroyed source stops its sound";
}

TEST_F(AudioTest, TheRecordingKeepsTheLatestCallsOfALongRun) {
  auto* src = AddConfigured<engine::AudioSource>(scene, "Sfx", [](engine::AudioSource& s) { s.clip = "chip"; });
  // Far more calls than are kept. The history has to stay between kKept and twice that, so it may
  // be trimmed in blocks, and it must lose the oldest entries and not the newest.
  for (int i = 0; i < 10000; ++i) src->PlayOneShot("tick" + std::to_string(i), 1);
  EXPECT_LE(audio.calls.size(), 2 * engine::RecordingAudio::kKept);
  EXPECT_GE(audio.calls.size(), engine::RecordingAudio::kKept);
  EXPECT_EQ(audio.calls.back().clip, "tick9999");
  for (int i = 0; i < 5000; ++i) src->Play();
  EXPECT_LE(audio.playing.size(), 2 * engine::RecordingAudio::kKept);
  EXPECT_TRUE(src->isPlaying()) << "the latest sound is still known";
}

TEST_F(AudioTest, PlayRestartsAndOneShotsAreSeparate) {
  auto* src = AddConfigured<engine::AudioSource>(scene, "Sfx", [](engine::AudioSource& s) { s.clip = "chip"; });
  EXPECT_TRUE(audio.calls.empty()) << "no play on awake unless asked";
  src->Play();
  src->Play();
  EXPECT_EQ(audio.calls.size(), 2u);
  EXPECT_EQ(audio.playing.size(), 1u) << "playing again replaces the previous sound";

  src->PlayOneShot("coin", 0.5f);
  // Index 2 because the two Play calls are still in the history; the one-shot joins them and
  // replaces nothing.
  ASSERT_EQ(audio.calls.size(), 3u);
  EXPECT_EQ(audio.calls[2].clip, "coin");
  EXPECT_TRUE(audio.calls[2].oneShot);
  EXPECT_TRUE(src->isPlaying()) << "a one-shot leaves the clip playing";
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, MuteAndEmptyClipsPlayNothing) {
  auto* src = AddConfigured<engine::AudioSource>(scene, "Sfx", [](engine::AudioSource& s) { s.mute = true; });
  // The clip is set so that muting is the sole reason for silence. Below it is the other way
  // round: sound is on again and the missing clip is the reason.
  src->clip = "chip";
  src->Play();
  src->PlayOneShot("coin");
  EXPECT_TRUE(audio.calls.empty());
  src->mute = false;
  src->clip.clear();
  src->Play();
  src->PlayOneShot("");
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_FALSE(src->isPlaying());
}

// ------------------------------------------------------------ animator

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    engine::AnimatorDefinition def;
    def.defaultState = "Idle";
    // The tests depend on these rows: Glow pulses up to 0.2 above normal size, Win lasts 0.5
    // seconds and goes on to Idle, and Spin turns 90 degrees a second.
    def.states = {
        {"Idle", "", 1, 0, true, ""},
        {"Glow", "pulse", 1, 0.2f, true, ""},
        {"Win", "pop", 0.5f, 0.3f, false, "Idle"},
        {"Spin", "spin", 1, 90, true, ""},
    };
    def.triggers = {{"Glow", "Glow"}, {"Won", "Win"}};
    // The first state is entered when the bool becomes true, the second when it becomes false.
    def.bools = {{"Spinning", {"Spin", "Idle"}}};
    // The library is global and keeps the definition after the test, so the name must not collide
    // with one used elsewhere.
    engine::AnimatorLibrary::Global().Add("MiscTestChip", def);
    animator = AddConfigured<engine::Animator>(scene, "Chip", [](engine::Animator& a) { a.controller = "MiscTestChip"; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  Scene scene;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndTriggersMoveIt) {
  EXPECT_EQ(animator->CurrentState(), "Idle");
  // Counts the states, Idle with its empty effect included.
  EXPECT_EQ(animator->ClipCount(), 4);
  animator->SetTrigger("Glow");
  EXPECT_EQ(animator->CurrentState(), "Glow");
  // An unknown trigger is ignored and leaves the current state alone.
  animator->SetTrigger("Nonsense");
  EXPECT_EQ(animator->CurrentState(), "Glow");
  animator->Play("Idle");
  EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, PulseStaysWithinItsAmountAndReachesIt) {
  animator->SetTrigger("Glow");
  // Starting values outside the possible range, so the first sample replaces both.
  float lo = 10, hi = 0;
  // 60 frames are one second, a whole pulse. Samples fall on frame steps and may miss the exact
  // turning points, hence the slack of 0.01 at either end.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lo = std::min(lo, animator->EffectScale());
    hi = std::max(hi, animator->EffectScale());
  }
  EXPECT_GE(lo, 1 - 1e-5f);
  EXPECT_LT(lo, 1.01f);
  EXPECT_LE(hi, 1.2f + 1e-5f);
  EXPECT_GT(hi, 1.19f);
}

TEST_F(AnimatorTest, OneShotStateReturnsToItsNextState) {
  Frames(1);
  animator->SetTrigger("Won");
  // 15 frames are 0.25 seconds, half way through the pop and near its peak of 1.3. The 20 after
  // that bring the total to about 0.58, past the state's 0.5.
  Frames(15);
  EXPECT_EQ(animator->CurrentState(), "Win");
  EXPECT_GT(animator->EffectScale(), 1.2f);
  Frames(20);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  // The scale is read one frame after the change of state, once Idle has had an update of its own.
  Frames(1);
  EXPECT_FLOAT_EQ(animator->EffectScale(), 1);
}

TEST_F(AnimatorTest, BoolsPickTheirStatesAndSpinTurnsAtItsRate) {
  EXPECT_FALSE(animator->GetBool("Spinning"));
  animator->SetBool("Spinning", true);
  EXPECT_TRUE(animator->GetBool("Spinning"));
  EXPECT_EQ(animator->CurrentState(), "Spin");
  Frames(30);
  // 30 frames are half a second, and half of 90 degrees is 45. The tolerance takes up the rounding
  // of 30 added steps.
  EXPECT_NEAR(animator->EffectRotation(), 45, 0.1f);
  animator->SetBool("Spinning", false);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  Frames(1);
  EXPECT_FLOAT_EQ(animator->EffectRotation(), 0);
}

TEST_F(AnimatorTest, UnknownControllerHasNoEffect) {
  auto* lost = AddConfigured<engine::Animator>(scene, "Lost", [](engine::Animator& a) { a.controller = "NoSuchController"; });
  // Triggers are accepted without a controller. Scale and alpha stay at 1, so whatever is drawn
  // with them looks unchanged.
  lost->SetTrigger("Glow");
  Frames(10);
  EXPECT_EQ(lost->ClipCount(), 0);
  EXPECT_FLOAT_EQ(lost->EffectScale(), 1);
  EXPECT_FLOAT_EQ(lost->EffectAlpha(), 1);
}

// ------------------------------------------------------------ particles

class ParticlesTest : public ::testing::Test {
 protected:
  // Configured while inactive, since with playOnAwake the activation itself fires the burst and
  // needs the count, speed and lifetime by then.
  engine::ParticleSystem* Make(Scene& s, bool loop, bool playOnAwake = true) {
    return AddConfigured<engine::ParticleSystem>(s, "Burst", [&](engine::ParticleSystem& p) {
      p.count = 12;
      p.speed = 2;
      p.lifetime = 0.5f;
      p.loop = loop;
      p.playOnAwake = playOnAwake;
    });
  }
  void Frames(Scene& s, int n) {
    for (int i = 0; i < n; ++i) s.Tick(kFrame);
  }
  // Declared before the scene, which holds a pointer to it, so it outlives the scene. The fixed
  // seed makes the bursts repeatable.
  util::Random random{42};
  Scene scene{engine::SceneServices{nullptr, nullptr, &random}};
};

TEST_F(ParticlesTest, BurstFliesOutAndEndsAfterItsLifetime) {
  auto* ps = Make(scene, false);
  EXPECT_TRUE(ps->isPlaying());
  ASSERT_EQ(ps->particles().size(), 12u);
  // 15 frames are 0.25 seconds, half the lifetime, so none may have gone yet.
  Frames(scene, 15);
  ASSERT_EQ(ps->particles().size(), 12u);
  for (const auto& p : ps->particles()) {
    // Particles fly straight from the origin, so distance is speed times age. With a speed of 2
    // and a lower limit of half that, an age of 0.25 puts them between 0.25 and 0.5 units out.
    const float dist = std::hypot(p.offset.x, p.offset.y);
    EXPECT_GE(dist, 1.0f * p.age - 1e-4f) << "at least half the speed";
    EXPECT_LE(dist, 2.0f * p.age + 1e-4f) << "at most the speed";
  }
  // 35 frames in total, about 0.58 seconds, are past the lifetime of 0.5.
  Frames(scene, 20);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, LoopingBurstsAgainAndStopClears) {
  auto* ps = Make(scene, true);
  // About 1.17 seconds, more than two lifetimes. Still finding 12 shows that a new burst replaces
  // the old one and does not pile up on it.
  Frames(scene, 70);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particles().size(), 12u);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->particles().empty());
  // Further frames show that a stopped loop does not start again by itself.
  Frames(scene, 5);
  EXPECT_TRUE(ps->particles().empty());
}

TEST_F(ParticlesTest, WithoutPlayOnAwakeNothingUntilPlay) {
  auto* ps = Make(scene, false, false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->particles().empty());
  ps->Play();
  EXPECT_EQ(ps->particles().size(), 12u);
}

TEST_F(ParticlesTest, TheScenesSeededGeneratorDecidesTheBurst) {
  // A second generator with the same seed, not the fixture's own: sharing that one would hand the
  // twin the numbers after the first burst.
  util::Random sameSeed{42};
  Scene twin{engine::SceneServices{nullptr, nullptr, &sameSeed}};
  auto* a = Make(scene, false);
  auto* b = Make(twin, false);
  // Equal sizes are required first, because the loop uses one index for both.
  ASSERT_EQ(a->particles().size(), b->particles().size());
  for (size_t i = 0; i < a->particles().size(); ++i) {
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity) << i;
  }
  std::vector<float> xs;
  for (const auto& p : a->particles()) xs.push_back(p.velocity.x);
  std::sort(xs.begin(), xs.end());
  // After sorting, front and back are the smallest and largest, so unequal ends mean that the
  // directions are not all the same. Without this, a generator that was ignored would pass the
  // comparison above.
  EXPECT_NE(xs.front(), xs.back()) << "directions differ";
}

}  // namespace
