#pragma once
// Canvases, graphics and canvas groups: what UI drawing and UI input share.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/render/draw_list.h"

namespace ui {

using engine::Color;
using engine::Reflector;
using engine::Vec2;

// Portrait reference resolution; the canvas scales to the window keeping a
// balance between width and height, like a phone UI does.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

class Canvas final : public engine::Component {
 public:
  const char* TypeName() const override { return "Canvas"; }
  void Reflect(Reflector& r) override {
    r.Field("sortingLayer", sortingLayer);
    r.Field("sortingOrder", sortingOrder);
    r.Field("overrideSorting", overrideSorting);
    r.Field("overlay", overlay);
    r.Field("backdrop", backdrop);
    r.Field("coversBanner", coversBanner);
  }
  // A canvas is always laid out as a rect.
  void Awake() override;

  std::string sortingLayer = "UI";
  int sortingOrder = 0;
  // A nested canvas sorts on its own only with override sorting.
  bool overrideSorting = false;
  // Overlay canvases draw above every world sprite; others sort with them.
  bool overlay = true;
  // What it holds may run out over the bands a wide window leaves beside
  // the stage; every other canvas stays on the stage.
  bool backdrop = false;
  // Laid out over the whole screen, the banner's strip too (the banner and
  // what shows over it); every other canvas stays above the strip.
  bool coversBanner = false;

  // Canvas units to window pixels.
  float ScaleFactor() const;
  Vec2 CanvasSize() const;
  // Where a top canvas lays its children out, in canvas units.
  engine::Transform::Rect RootRect() const;
  // The canvas that decides this one's place in the drawing order.
  const Canvas* SortingRoot() const;
  long long SortKey() const;

 private:
  // The sorting layer's index, looked up again only when the name changes.
  int LayerIndex() const;
  mutable std::string indexedLayer_;
  mutable int layerIndex_ = -1;
};

// Canvas units to window pixels on the scene's screen (every canvas).
float ScaleFactorFor(const engine::Scene& scene);

// The key world items sort by, in the same space as Canvas::SortKey: overlay
// first, then sorting layer, then sorting order.
constexpr long long SortKeyFor(bool overlay, int sortingLayerIndex, int sortingOrder) {
  const long long overlayBit = overlay ? 1 : 0;
  return (overlayBit << 40) + (static_cast<long long>(sortingLayerIndex) << 24) +
         (static_cast<long long>(sortingOrder) + (1 << 23));
}

// Fades and gates a subtree: alpha multiplies, and interactable and
// blocksRaycasts turn input off for everything below.
class CanvasGroup final : public engine::Component {
 public:
  const char* TypeName() const override { return "CanvasGroup"; }
  void Reflect(Reflector& r) override {
    r.Field("alpha", alpha);
    r.Field("interactable", interactable);
    r.Field("blocksRaycasts", blocksRaycasts);
  }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Product of the canvas groups above an object.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const engine::GameObject* go);

// Where a UI object is drawn in its canvas: the rect after every scale and
// turn of its ancestors inside the canvas (centre, size, rotation in degrees
// counter-clockwise), and the scale all of them put together apply.
struct Quad {
  Vec2 center;
  Vec2 size;
  float rotation = 0;
  Vec2 scale{1, 1};
  bool Contains(Vec2 p) const;
};

// An upright clip box in canvas units; off means nothing is cut.
struct ClipRect {
  bool on = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(Vec2 p) const { return !on || (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1); }
  // False only when the quad lies wholly outside.
  bool Overlaps(const Quad& q) const;
  // This box cut by the upright bounds of q.
  ClipRect Within(const Quad& q) const;
};
Quad CanvasQuad(const engine::Transform& t);

// A canvas point (canvas units, y up) to window pixels (y down) and back.
Vec2 CanvasToScreen(const Canvas& c, Vec2 p);
Vec2 ScreenToCanvas(const Canvas& c, Vec2 screen);

// Appends commands to a draw list. The commands an earlier frame left in the
// list are overwritten in place, so their text storage is reused; Finish
// drops the ones this frame did not need.
class DrawSink {
 public:
  explicit DrawSink(render::DrawList& list) : list_(list) {}
  // A command with every field at its default except kind.
  render::DrawCommand& Add(render::DrawKind kind) {
    if (used_ == list_.commands.size()) [[unlikely]]
      return AddGrown(kind);
    render::DrawCommand& c = list_.commands[used_++];
    static_cast<render::DrawGeometry&>(c) = render::DrawGeometry{};
    c.kind = kind;
    c.sprite.clear();
    c.text.clear();
    return c;
  }
  void Finish() { list_.commands.resize(used_); }
  // Marks the commands added since `from` as part of the backdrop.
  void MarkBackdrop(size_t from) {
    for (size_t i = from; i < used_; ++i) list_.commands[i].backdrop = true;
  }
  size_t size() const { return used_; }

 private:
  render::DrawCommand& AddGrown(render::DrawKind kind);
  render::DrawList& list_;
  size_t used_ = 0;
};

// What a graphic needs to know to draw itself.
struct DrawContext {
  Quad quad;               // canvas units
  float scaleFactor = 1;   // canvas units to window pixels
  float screenHeight = 0;  // window pixels
  float alpha = 1;         // the canvas groups above
  ClipRect clip;           // of the rect masks above
  // Puts the quad and the clip on cmd in window pixels.
  void Place(render::DrawCommand& cmd) const;
  // c with the groups' alpha.
  render::Rgba Paint(Color c) const { return {c.r, c.g, c.b, c.a * alpha}; }
};

// Something drawn in a canvas; it can take pointer input.
class Graphic : public engine::Component {
 public:
  void Reflect(Reflector& r) override {
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
  }
  // A graphic is always laid out as a rect.
  void Awake() override;
  // Adds the graphic's commands. The base draws nothing, which makes a bare
  // graphic an invisible hit area.
  virtual void Emit(DrawSink& sink, const DrawContext& ctx) const;

  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplies color when drawn, so a selectable can show its state
  // (pressed, disabled) without touching the configured colour.
  Color tint = Color::White();
  Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

// Where an object is in the world: what Transform::position, lossyScale and
// worldRotationZ give.
struct WorldPlace {
  engine::Vec3 position;
  engine::Vec3 scale{1, 1, 1};
  float rotation = 0;
};

// One graphic of a frame, with where it is drawn and the groups above it.
struct GraphicEntry {
  Graphic* graphic;
  Canvas* canvas;
  Quad quad{};
  GroupState group{};
  ClipRect clip{};
};

// The graphics of one frame in drawing order (back to front). Each sorting
// canvas (a root canvas, or a nested one with override sorting) opens a
// block; a nested canvas without override sorting draws inside its parent's
// block in sibling order; a disabled canvas hides everything below it.
// A graphic wholly outside the rect masks above it is left out.
// Blocks go by sort key, then scene order.
// The collector keeps the tree's shape from call to call (see
// Scene::ShapeVersion): over an unchanged tree a call reads each active
// object's transform and the components it draws, and looks at nothing else.
class GraphicCollector {
 public:
  struct Block {
    long long sortKey = 0;
    uint32_t sceneOrder = 0;  // of the canvas that opened it
    size_t begin = 0, end = 0;  // range in graphics()
  };
  // What a visitor is told of an object's components: its enabled world
  // drawables and animators, in component order, each with its kind.
  enum WorldKind : uint32_t { kWorldSprite = 1, kWorldText = 2, kWorldParticles = 4, kWorldAnimator = 8 };
  struct WorldComponent {
    const engine::Component* component;
    WorldKind kind;
  };
  // Told of the frame in scene order (the numbering Block::sceneOrder uses):
  // every active object that carries an enabled world drawable (a sprite
  // renderer, a text mesh, a particle system), with those components and its
  // place in the world; and every graphic drawn, with the block it sorts in.
  class Visitor {
   public:
    virtual void VisitWorld(uint32_t sceneOrder, const WorldPlace& place, std::span<const WorldComponent> found) = 0;
    virtual void VisitGraphic(const Graphic& graphic, const Canvas& canvas, const Quad& quad, const GroupState& group,
                              const ClipRect& clip, const Block& block) = 0;

   protected:
    ~Visitor() = default;
  };

  GraphicCollector();
  ~GraphicCollector();
  GraphicCollector(const GraphicCollector&) = delete;
  GraphicCollector& operator=(const GraphicCollector&) = delete;

  // This frame's graphics() and blocks().
  void Collect(engine::Scene& scene);
  // The same walk told to a visitor; graphics() is left as it was. World
  // objects are visited only when asked for.
  void Visit(engine::Scene& scene, Visitor& visitor, bool world);
  const std::vector<GraphicEntry>& graphics() const { return sorted_; }
  const std::vector<Block>& blocks() const { return sortedBlocks_; }

 private:
  struct State;
  struct Node;
  // A group, graphic or rect mask of a node, enabled, with its kinds.
  struct Part {
    engine::Component* component;
    uint32_t kinds;
  };
  void Learn(engine::Scene& scene);
  void LearnFrom(engine::GameObject& go, int32_t parent);
  template <typename Out>
  void Pass(engine::Scene& scene, Out& out);
  template <typename Out>
  void PassLeaf(const Node& n, uint32_t order, const State& parent, Out& out);
  static WorldPlace PlaceOf(const engine::Transform& t, const State& parent, bool laidOut,
                            const engine::Transform::Rect& r);
  std::span<const Part> PartsOf(const Node& n) const;
  std::span<const WorldComponent> WorldOf(const Node& n) const;

  uint64_t identity_ = 0, version_ = 0;
  // Every active object in scene order, parents before their children.
  std::vector<Node> nodes_;
  std::vector<Part> parts_;
  std::vector<WorldComponent> world_;
  // The states nodes with children hand down, and a leaf's.
  std::vector<State> states_;
  std::unique_ptr<State> leaf_;
  Vec2 canvasSize_;
  float insetY_ = 0;  // the banner strip, in canvas units
  std::vector<GraphicEntry> entries_;
  std::vector<uint32_t> entryBlock_;
  std::vector<Block> blocks_;
  std::vector<uint32_t> rank_;
  std::vector<Block> sortedBlocks_;
  std::vector<GraphicEntry> sorted_;
};

// Every active graphic in drawing order, with its canvas.
std::vector<GraphicEntry> CollectGraphics(engine::Scene& scene);

}  // namespace ui
