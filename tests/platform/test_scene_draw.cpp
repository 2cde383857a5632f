// The walk from a scene to its draw list: projection, layout, order, fades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/render/scene_draw.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_components.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using render::DrawCommand;

constexpr float kFrame = 1 / 60.0f;

// Gives each test a scene with a camera and helpers that add objects to it. Build advances the
// scene and refills the list, and Find and Order read that list, so they describe the latest walk.
// The camera stands at (1, 2) and not at the origin, so a projection that ignores its position
// fails.
class SceneDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* eye = scene.CreateObject("Camera");
    eye->transform().localPosition = {1, 2, -10};
    camera = eye->AddComponent<engine::Camera>();
    // Half the visible height in world units: 960 pixels cover 10 units, which makes 96 pixels per
    // unit.
    camera->orthographicSize = 5;
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  }

  // The camera's projection, worked out from its definition: the screen
  // height spans twice the orthographic size, centred on the camera.
  Vec2 Expected(Vec3 world) const {
    const float ppu = Ppu();
    // World y grows upward and window y downward, hence the minus. World (2, 3) is one unit right
    // of and above the camera: x = 270 + 96 = 366, y = 480 - 96 = 384.
    return {scene.screenWidth / 2.0f + (world.x - 1) * ppu, scene.screenHeight / 2.0f - (world.y - 2) * ppu};
  }
  float Ppu() const { return scene.screenHeight / (2 * camera->orthographicSize); }

  // By default the sprite sits at the camera's centre, safely within view. The object takes the
  // sprite's name, so tests can look it up in the scene by that name.
  engine::SpriteRenderer* Sprite(const std::string& sprite, GameObject* parent = nullptr, Vec3 at = {1, 2, 0}) {
    GameObject* go = scene.CreateObject(sprite, parent);
    go->transform().localPosition = at;
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->sprite = sprite;
    return s;
  }
  ui::Canvas* MakeCanvas(const std::string& name) {
    return scene.CreateObject(name)->AddComponent<ui::Canvas>();
  }
  GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos = {0, 0}, Vec2 size = {200, 100}) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().isRect = true;
    go->transform().anchoredPosition = pos;
    go->transform().sizeDelta = size;
    return go;
  }
  ui::Image* UiImage(const std::string& sprite, GameObject* parent, Vec2 pos = {0, 0}, Vec2 size = {200, 100}) {
    auto* i = Rect(sprite, parent, pos, size)->AddComponent<ui::Image>();
    i->sprite = sprite;
    return i;
  }

  // Each call moves the scene on by one frame before walking it, so animated things differ between
  // two calls. The returned reference is to the fixture's own list, which the next call
  // overwrites.
  const render::DrawList& Build() {
    scene.Tick(kFrame);
    render::BuildDrawList(scene, list);
    return list;
  }
  // The pointers lead into the list's own storage and must not be used after the next Build.
  std::vector<const DrawCommand*> Find(const std::string& sprite) const {
    std::vector<const DrawCommand*> out;
    for (const auto& c : list.commands)
      if (c.kind == render::DrawKind::Sprite && c.sprite == sprite) out.push_back(&c);
    return out;
  }
  // Every entry is followed by a space, including the last, so expected strings end with one.
  std::string Order() const {
    std::string s;
    for (const auto& c : list.commands) s += (c.kind == render::DrawKind::Text ? c.text : c.sprite) + " ";
    return s;
  }

  engine::Scene scene;  // 540 x 960
  engine::Camera* camera = nullptr;
  render::DrawList list;
};

TEST_F(SceneDraw, WorldSpriteGoesThroughTheMainCamera) {
  GameObject* board = scene.CreateObject("Board");
  board->transform().localPosition = {2, 1, 0};
  board->transform().localScale = {2, 2, 1};
  board->transform().localEulerAngles = {0, 0, 90};
  auto* cell = Sprite("cell", board, {1, 0, 0});
  cell->transform().localEulerAngles = {0, 0, 10};
  cell->size = {1, 0.5f};
  cell->color = {1, 0.5f, 0.25f, 0.8f};
  Build();

  EXPECT_FLOAT_EQ(list.clear.b, 0.3f);
  EXPECT_EQ(list.width, scene.screenWidth);
  ASSERT_EQ(Find("cell").size(), 1u);
  const DrawCommand& c = *Find("cell")[0];
  // Turned a quarter about the board, one local unit is two world units up.
  const Vec2 at = Expected({2, 3, 0});
  EXPECT_NEAR(c.cx, at.x, 1e-3);
  EXPECT_NEAR(c.cy, at.y, 1e-3);
  // The board's scale of 2 doubles the 1 by 0.5 sprite to 2 by 1 units, or 192 by 96 pixels. The
  // angles add up: 90 from the board and 10 from the cell.
  EXPECT_NEAR(c.w, 2 * Ppu(), 1e-3);
  EXPECT_NEAR(c.h, 1 * Ppu(), 1e-3);
  EXPECT_NEAR(c.rotation, 100, 1e-3);
  EXPECT_FLOAT_EQ(c.color.a, 0.8f);

  // Far outside the view: not drawn at all.
  Sprite("far", nullptr, {40, 2, 0});
  // At x = 40 the sprite is 39 units from the camera, while the view reaches less than 3 units to
  // either side.
  Build();
  EXPECT_TRUE(Find("far").empty());
}

TEST_F(SceneDraw, AnimatorEffectsChangeHowAnObjectIsDrawn) {
  struct Case {
    const char* effect;
    float amount;
  };
  // One case per effect. All are checked with the same formulas, since an effect leaves the values
  // it does not touch neutral.
  for (const Case& c : {Case{"spin", 90}, Case{"pulse", 0.5f}, Case{"blink", 0.6f}, Case{"bob", 0.4f}}) {
    SCOPED_TRACE(c.effect);
    const std::string name = std::string("sceneDraw.") + c.effect;
    engine::AnimatorDefinition def;
    def.defaultState = "on";
    def.states.push_back({"on", c.effect, 2, c.amount, true, ""});
    // The library is global and outlives the test, so the names carry a prefix that keeps them
    // apart from other entries.
    engine::AnimatorLibrary::Global().Add(name, def);
    GameObject* go = scene.CreateObject(name);
    // Kept inactive while it is put together, so the animator does not start before its controller
    // is named.
    go->SetActive(false);
    go->transform().localPosition = {1, 2, 0};
    go->AddComponent<engine::SpriteRenderer>()->sprite = name;
    auto* a = go->AddComponent<engine::Animator>();
    a->controller = name;
    go->SetActive(true);
    for (int i = 0; i < 20; ++i) scene.Tick(kFrame);
    Build();
    ASSERT_EQ(Find(name).size(), 1u);
    const DrawCommand& cmd = *Find(name)[0];
    // Guards the comparisons below: if all effects were still neutral, they would pass even if
    // drawing ignored the animator.
    const bool changed = a->EffectRotation() != 0 || a->EffectScale() != 1 || a->EffectAlpha() != 1 ||
                         a->EffectOffsetY() != 0;
    EXPECT_TRUE(changed);
    // The animator is read after Build, so its values belong to the same frame as the draw
    // command.
    EXPECT_NEAR(cmd.rotation, a->EffectRotation(), 1e-3);
    EXPECT_NEAR(cmd.w, Ppu() * a->EffectScale(), 1e-3);
    EXPECT_NEAR(cmd.color.a, a->EffectAlpha(), 1e-4);
    // The offset is in world units and upward, so it is added before projection.
    EXPECT_NEAR(cmd.cy, Expected({1, 2 + a->EffectOffsetY(), 0}).y, 1e-3);
    scene.Destroy(go);
  }
}

TEST_F(SceneDraw, UiRectsLandAtTheirAnchorsInWindowPixels) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  // Converts canvas units to window pixels; the expected numbers below are in canvas units
  // multiplied by this.
  const float f = canvas->ScaleFactor();
  const Vec2 size = canvas->CanvasSize();
  ui::Image* corner = UiImage("corner", canvas->gameObject(), {-20, -30}, {200, 100});
  auto& ct = corner->transform();
  // Anchor and pivot both lie at the top right, so the position (-20, -30) places the rect's top
  // right corner. Its centre is a further 100 to the left and 50 down, half of the size.
  ct.anchorMin = ct.anchorMax = ct.pivot = {1, 1};

  // A half-size panel turned a quarter: its child's offset turns with it.
  GameObject* panel = Rect("Panel", canvas->gameObject(), {0, 0}, {400, 400});
  panel->transform().localScale = {0.5f, 0.5f, 1};
  panel->transform().localEulerAngles = {0, 0, 90};
  ui::Image* child = UiImage("child", panel, {100, 40}, {50, 20});
  Build();

  ASSERT_EQ(Find("corner").size(), 1u);
  const DrawCommand& a = *Find("corner")[0];
  // Right edge 20 units in, top edge 30 units down.
  EXPECT_NEAR(a.cx, (size.x - 20 - 100) * f, 1e-3);
  // Canvas y is measured from the bottom and window y from the top, so the result is taken from
  // the screen height.
  EXPECT_NEAR(a.cy, scene.screenHeight - (size.y - 30 - 50) * f, 1e-3);
  EXPECT_NEAR(a.w, 200 * f, 1e-3);
  EXPECT_NEAR(a.h, 100 * f, 1e-3);

  ASSERT_EQ(Find("child").size(), 1u);
  const DrawCommand& b = *Find("child")[0];
  // (100, 40) halved is (50, 20); a quarter turn makes it (-20, 50).
  EXPECT_NEAR(b.cx, (size.x / 2 - 20) * f, 1e-3);
  EXPECT_NEAR(b.cy, scene.screenHeight - (size.y / 2 + 50) * f, 1e-3);
  // The panel's scale halves 50 by 20 to 25 by 10. Width and height are measured along the rect's
  // own axes, so the quarter turn shows in the rotation and does not swap them.
  EXPECT_NEAR(b.w, 25 * f, 1e-3);
  EXPECT_NEAR(b.h, 10 * f, 1e-3);
  EXPECT_NEAR(b.rotation, 90, 1e-3);
  // Input sees the same rect as drawing.
  const ui::Quad q = ui::CanvasQuad(child->transform());
  const Vec2 centre = ui::CanvasToScreen(*canvas, q.center);
  EXPECT_NEAR(centre.x, b.cx, 1e-3);
  EXPECT_NEAR(centre.y, b.cy, 1e-3);
  EXPECT_NEAR(q.size.x * f, b.w, 1e-3);
}

TEST_F(SceneDraw, WorldAndCanvasesInterleaveByLayerOrderAndSceneOrder) {
  auto* overlay = MakeCanvas("Overlay");
  overlay->sortingOrder = -100;  // still above every world item
  UiImage("overlay", overlay->gameObject());
  Sprite("a")->sortingOrder = 0;
  Sprite("b")->sortingOrder = -1;
  Sprite("effects")->sortingLayer = "Effects";
  Sprite("boardBefore")->sortingLayer = "Board";
  auto* board = MakeCanvas("BoardCanvas");
  // Without overlay, the canvas takes its place among the world items by its sorting layer.
  board->overlay = false;
  board->sortingLayer = "Board";
  // Both images share the canvas's place, so they stay together between the sprites made before
  // and after it on the same layer.
  UiImage("boardUi1", board->gameObject());
  UiImage("boardUi2", board->gameObject());
  Sprite("boardAfter")->sortingLayer = "Board";
  auto* back = MakeCanvas("Backdrop");
  back->overlay = false;
  back->sortingLayer = "Background";
  UiImage("backdrop", back->gameObject());
  auto* top = MakeCanvas("Popup");
  top->sortingOrder = 3;
  UiImage("popup", top->gameObject());
  Build();
  // Layers come first: Background, then the default layer, Board and Effects. Within the default
  // layer the sorting order puts b (-1) before a (0), and on Board equal orders fall back to scene
  // order. The overlay canvases follow, -100 before 3.
  EXPECT_EQ(Order(), "backdrop b a boardBefore boardUi1 boardUi2 boardAfter effects overlay popup ");
}

TEST_F(SceneDraw, CanvasGroupsMultiplyAlpha) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  GameObject* screen = Rect("Screen", canvas->gameObject());
  screen->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  GameObject* row = Rect("Row", screen);
  row->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  auto* off = row->AddComponent<ui::CanvasGroup>();
  off->alpha = 0;
  off->SetEnabled(false);  // a disabled group has no say
  ui::Image* image = UiImage("image", row);
  image->color.a = 0.8f;
  auto* label = Rect("Label", row)->AddComponent<ui::Text>();
  label->text = "Hi";
  UiImage("outside", canvas->gameObject());
  Build();
  ASSERT_EQ(Find("image").size(), 1u);
  // The two enabled groups and the image's own colour multiply: 0.5 * 0.5 * 0.8 = 0.2. The
  // disabled group's zero would have removed the image altogether.
  EXPECT_FLOAT_EQ(Find("image")[0]->color.a, 0.2f);
  EXPECT_FLOAT_EQ(Find("outside")[0]->color.a, 1);
  ASSERT_EQ(Order(), "image Hi outside ");
  // The label's own alpha is 1, so the groups alone give 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(list.commands[1].color.a, 0.25f);

  // At zero the whole subtree is left out of the list instead of being added with no opacity.
  screen->GetComponent<ui::CanvasGroup>()->alpha = 0;
  Build();
  EXPECT_EQ(Order(), "outside ");
}

TEST_F(SceneDraw, OnlyActiveEnabledThingsAreDrawn) {
  GameObject* hidden = scene.CreateObject("Hidden");
  Sprite("underHidden", hidden);
  hidden->SetActive(false);
  Sprite("disabled")->SetEnabled(false);
  Sprite("shown");
  ui::Canvas* canvas = MakeCanvas("Canvas");
  // The two ways of hiding are tested separately: here the component is disabled, on the next line
  // the whole object is inactive.
  UiImage("uiDisabled", canvas->gameObject())->SetEnabled(false);
  UiImage("uiInactive", canvas->gameObject())->gameObject()->SetActive(false);
  UiImage("uiShown", canvas->gameObject());
  ui::Canvas* off = MakeCanvas("Off");
  UiImage("underDisabledCanvas", off->gameObject());
  off->SetEnabled(false);
  // Objects below the prefab root are templates: active, yet not drawn.
  GameObject* prefab = scene.CreateObject("Prefab", scene.PrefabRoot());
  prefab->AddComponent<engine::SpriteRenderer>()->sprite = "prefab";
  Build();
  EXPECT_EQ(Order(), "shown uiShown ");

  hidden->SetActive(true);
  off->SetEnabled(true);
  Build();
  // The returning items take their places by scene order, not at the end: Hidden was created
  // before shown, so its sprite comes first.
  EXPECT_EQ(Order(), "underHidden shown uiShown underDisabledCanvas ");
}

TEST_F(SceneDraw, TextsCarryTheirWordsSizeAndStyle) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  const float f = canvas->ScaleFactor();
  GameObject* big = Rect("Big", canvas->gameObject());
  // The parent's scale must reach the label's font size as well as its box: 40 becomes 80 and 200
  // becomes 400 canvas units, before the canvas factor.
  big->transform().localScale = {2, 2, 1};
  auto* label = Rect("Label", big)->AddComponent<ui::Text>();
  // The tags are part of the words and must come through unchanged.
  label->text = "Coins: 1,250 <b>not markup</b>";
  label->fontSize = 40;
  label->bold = true;
  label->alignment = ui::Text::Alignment::Left;
  // Created after the canvas, yet its text is the first command, because world items are drawn
  // below an overlay canvas.
  GameObject* cell = scene.CreateObject("Cell");
  cell->transform().localPosition = {1, 2, 0};
  auto* number = cell->AddComponent<engine::TextMesh>();
  number->text = "7";
  number->height = 0.5f;
  Build();

  ASSERT_EQ(list.commands.size(), 2u);
  const DrawCommand& world = list.commands[0];
  EXPECT_EQ(world.kind, render::DrawKind::Text);
  EXPECT_EQ(world.text, "7");
  // The height of world text is in world units, so 0.5 gives 48 pixels.
  EXPECT_NEAR(world.fontSize, 0.5f * Ppu(), 1e-3);
  const DrawCommand& ui = list.commands[1];
  EXPECT_EQ(ui.kind, render::DrawKind::Text);
  EXPECT_EQ(ui.text, label->text);
  EXPECT_NEAR(ui.fontSize, 40 * 2 * f, 1e-3);
  EXPECT_NEAR(ui.w, 200 * 2 * f, 1e-3);
  EXPECT_EQ(ui.align, render::TextAlign::Left);
  EXPECT_TRUE(ui.bold);
}

TEST_F(SceneDraw, FilledAndAspectKeepingImages) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  const float f = canvas->ScaleFactor();
  ui::Image* ring = UiImage("ring", canvas->gameObject());
  ring->type = ui::Image::Type::Filled;
  ring->fillMethod = ui::Image::FillMethod::Radial360;
  ring->fillAmount = 0.3f;
  ui::Image* empty = UiImage("empty", canvas->gameObject());
  empty->type = ui::Image::Type::Filled;
  // Nothing of the image is left to show, so no command is expected for it.
  empty->fillAmount = 0;
  // The aspect is width over height. Fitting 2 to 1 into a 200 by 200 box keeps the width and
  // halves the height to 100.
  ui::SpriteAspects::Global().Set("wide", 2);
  ui::Image* wide = UiImage("wide", canvas->gameObject(), {0, 0}, {200, 200});
  wide->preserveAspect = true;
  Build();
  ASSERT_EQ(Order(), "ring wide ");
  EXPECT_EQ(list.commands[0].fill, render::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(list.commands[0].fillAmount, 0.3f);
  EXPECT_NEAR(list.commands[1].w, 200 * f, 1e-3);
  EXPECT_NEAR(list.commands[1].h, 100 * f, 1e-3);
}

TEST_F(SceneDraw, ParticlesAreFadingDots) {
  GameObject* burst = scene.CreateObject("Burst");
  // Inactive until the count is set, because activation starts the burst.
  burst->SetActive(false);
  burst->transform().localPosition = {1, 2, 0};
  auto* ps = burst->AddComponent<engine::ParticleSystem>();
  ps->count = 6;
  burst->SetActive(true);  // plays on awake
  for (int i = 0; i < 5; ++i) scene.Tick(kFrame);
  render::BuildDrawList(scene, list);
  const auto dots = Find(render::kParticleSprite);
  ASSERT_EQ(ps->particles().size(), 6u);
  ASSERT_EQ(dots.size(), 6u);
  // Dots and particles are compared by index, so this also requires that the walk keeps the
  // particles' order.
  for (size_t i = 0; i < dots.size(); ++i) {
    const auto& p = ps->particles()[i];
    // Particle offsets are relative to the burst's position at the camera's centre.
    const Vec2 at = Expected(Vec3{1, 2, 0} + p.offset);
    EXPECT_NEAR(dots[i]->cx, at.x, 1e-3);
    EXPECT_NEAR(dots[i]->cy, at.y, 1e-3);
    EXPECT_NEAR(dots[i]->w, ps->size * Ppu(), 1e-3);
    // After five frames the particles have begun to fade but are still alive, so their alpha lies
    // strictly between zero and the full value.
    EXPECT_LT(dots[i]->color.a, ps->color.a);
    EXPECT_GT(dots[i]->color.a, 0);
  }
}

TEST_F(SceneDraw, ReusedListHoldsOnlyThisFrame) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  std::vector<ui::Text*> texts;
  for (int i = 0; i < 5; ++i) {
    texts.push_back(Rect("T", canvas->gameObject())->AddComponent<ui::Text>());
    texts.back()->text = "a fairly long line of text number " + std::to_string(i);
  }
  Build();
  ASSERT_EQ(list.commands.size(), 5u);
  // Taking out the first text moves the others up one slot: the command that held text 1 now holds
  // text 2, and the last one is dropped. Strings left over from the previous frame would show in
  // the order below.
  texts[0]->gameObject()->SetActive(false);
  texts[3]->text = "short";
  Build();
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(Order(), texts[1]->text + " " + texts[2]->text + " short " + texts[4]->text + " ");
  // Text commands must carry no sprite name, even in a reused list.
  for (const auto& c : list.commands) EXPECT_TRUE(c.sprite.empty());
}

TEST_F(SceneDraw, NoCameraDrawsOnlyTheCanvases) {
  Sprite("world");
  UiImage("ui", MakeCanvas("Canvas")->gameObject());
  // World sprites have nothing to project them now, while a canvas needs no camera. The fixture's
  // camera pointer must not be used from here on.
  scene.Destroy(camera->gameObject());
  Build();
  EXPECT_EQ(Order(), "ui ");
}

// The walk keeps the tree's shape from frame to frame. After each change of
// that shape, the list must be the one a walk that never saw the scene
// before makes (one on a new thread has a fresh walker).
struct ShapeChange {
  const char* what;
  // A plain function pointer, so the lambdas cannot capture anything and find their objects by
  // name in the scene they are given.
  void (*make)(engine::Scene&);
};

class KeptShape : public SceneDraw, public ::testing::WithParamInterface<ShapeChange> {
 protected:
  // Turns a list into text that can be compared, in drawing order. It covers sprite, centre,
  // width, alpha and clip width; a change that affects nothing but height, rotation or words would
  // not show, so a new case must alter one of the listed values.
  static std::string Signature(const render::DrawList& l) {
    std::string s;
    for (const auto& c : l.commands)
      s += c.sprite + "@" + std::to_string(c.cx) + "," + std::to_string(c.cy) + "," + std::to_string(c.w) + "," +
           std::to_string(c.color.a) + "," + std::to_string(c.clipW) + " ";
    return s;
  }
};

TEST_P(KeptShape, TheListIsTheOneAFreshWalkMakes) {
  GameObject* board = scene.CreateObject("Board");
  Sprite("cell1", board, {0, 0, 0});
  Sprite("cell2", board, {1, 1, 0});
  // An empty parent placed away from Board, so that moving cell1 under it changes where the cell
  // is drawn.
  scene.CreateObject("Far")->transform().localPosition = {2, -1, 0};
  Sprite("spare", scene.CreateObject("Spare"));
  // Off at first, so that the ObjectOn case has something to switch on.
  scene.Find("Spare")->SetActive(false);
  scene.CreateObject("Chip", scene.PrefabRoot())->AddComponent<engine::SpriteRenderer>()->sprite = "chip";
  GameObject* panel = Rect("Panel", MakeCanvas("Canvas")->gameObject(), {0, 0}, {300, 300});
  UiImage("first", panel, {-100, 0});
  // Reaches from -100 to 300 in a panel that ends at 150, so a mask on the panel has something to
  // cut off.
  UiImage("second", panel, {100, 0}, {400, 100});
  Build();
  // The second walk starts from a shape already kept by the first, which is the state that the
  // change must then disturb.
  Build();
  const std::string before = Signature(list);

  GetParam().make(scene);
  Build();
  render::DrawList unseen;
  // The new thread walks the scene without another tick, so both lists show the same moment.
  // Joining at once means that the scene is not touched during the walk and the list is complete
  // when read.
  std::thread([&] { render::BuildDrawList(scene, unseen); }).join();
  // Makes sure that the change is visible in the signature at all; otherwise the comparison below
  // would prove nothing.
  EXPECT_NE(Signature(list), before);
  EXPECT_EQ(Signature(list), Signature(unseen));
}

// The named object must exist, since the result of Find is used directly.
engine::SpriteRenderer* RendererOf(engine::Scene& s, const char* name) {
  return s.Find(name)->GetComponent<engine::SpriteRenderer>();
}

// Each row is one way to alter the tree or what is drawn from it. The last argument turns the
// row's label into the test's name, so labels must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    SceneDraw, KeptShape,
    ::testing::Values(
        ShapeChange{"ObjectOff", [](engine::Scene& s) { s.Find("Board")->SetActive(false); }},
        ShapeChange{"ObjectOn", [](engine::Scene& s) { s.Find("Spare")->SetActive(true); }},
        ShapeChange{"RendererDisabled", [](engine::Scene& s) { RendererOf(s, "cell2")->SetEnabled(false); }},
        ShapeChange{"CanvasDisabled", [](engine::Scene& s) { s.Find("Canvas")->GetComponent<ui::Canvas>()->SetEnabled(false); }},
        ShapeChange{"RendererAdded",
                    [](engine::Scene& s) { s.Find("Board")->AddComponent<engine::SpriteRenderer>()->sprite = "added"; }},
        ShapeChange{"ObjectMade",
                    [](engine::Scene& s) {
                      // Added below a panel that was already walked, so the kept shape must take
                      // in a new child deep in the tree.
                      GameObject* go = s.CreateObject("made", s.Find("Panel"));
                      go->AddComponent<ui::Image>()->sprite = "made";
                    }},
        ShapeChange{"ObjectDestroyed", [](engine::Scene& s) { s.Destroy(s.Find("cell1")); }},
        ShapeChange{"ComponentDestroyed", [](engine::Scene& s) { s.Destroy(s.Find("first")->GetComponent<ui::Image>()); }},
        ShapeChange{"Reparented", [](engine::Scene& s) { s.Find("cell1")->SetParent(s.Find("Far")); }},
        ShapeChange{"SiblingsReordered", [](engine::Scene& s) { s.Find("second")->SetSiblingIndex(0); }},
        ShapeChange{"PrefabInstantiated",
                    [](engine::Scene& s) {
                      // A clone is made through the registry, by type name.
                      scene::RegisterPlatformComponents();
                      // The prefix in the path leads to the objects under the prefab root, where
                      // the test placed Chip. The clone goes under Board and so becomes visible,
                      // unlike its template.
                      s.Instantiate(s.FindByPath("prefab:Chip"), s.Find("Board"));
                    }},
        ShapeChange{"GroupAdded", [](engine::Scene& s) { s.Find("Panel")->AddComponent<ui::CanvasGroup>()->alpha = 0.5f; }},
        ShapeChange{"MaskAdded", [](engine::Scene& s) { s.Find("Panel")->AddComponent<ui::RectMask>(); }}),
    [](const ::testing::TestParamInfo<ShapeChange>& info) { return std::string(info.param.what); });

}  // namespace
