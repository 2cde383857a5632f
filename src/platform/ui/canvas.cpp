#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/engine/animator.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/type_mask.h"

namespace ui {

using engine::Transform;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Most objects are not turned or squashed: skip the trigonometry for them.
float CosDeg(float degrees) { return degrees == 0 ? 1.0f : std::cos(degrees * kDegToRad); }
float SinDeg(float degrees) { return degrees == 0 ? 0.0f : std::sin(degrees * kDegToRad); }

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  // This after inner.
  Affine After(const Affine& i) const {
    return {a * i.a + b * i.c, a * i.b + b * i.d, c * i.a + d * i.c, c * i.b + d * i.d,
            a * i.tx + b * i.ty + tx, c * i.tx + d * i.ty + ty};
  }
};

// What a rect object does to everything inside it: scale (squashed by turns
// about x and y) and a turn about z, both about its pivot.
struct Local {
  Affine m;
  float sx = 1, sy = 1, rz = 0;
};

Local LocalOf(const Transform& t, const Transform::Rect& r) {
  Local l;
  const Vec2 pv{r.x + r.w * t.pivot.x, r.y + r.h * t.pivot.y};
  const engine::Vec3 turn = t.localEulerAngles;
  if (turn.x == 0 && turn.y == 0 && turn.z == 0) {
    // The same products as below with cos 1 and sin 0, signs of zero and all.
    l.sx = t.localScale.x;
    l.sy = t.localScale.y;
    l.rz = turn.z;
    l.m = {l.sx, -0.0f * l.sy, 0.0f * l.sx, l.sy, 0, 0};
  } else {
    l.sx = t.localScale.x * CosDeg(turn.y);
    l.sy = t.localScale.y * CosDeg(turn.x);
    l.rz = turn.z;
    const float cs = CosDeg(l.rz), sn = SinDeg(l.rz);
    l.m = {cs * l.sx, -sn * l.sy, sn * l.sx, cs * l.sy, 0, 0};
  }
  l.m.tx = pv.x - (l.m.a * pv.x + l.m.b * pv.y);
  l.m.ty = pv.y - (l.m.c * pv.x + l.m.d * pv.y);
  return l;
}

// The ancestors' effect on an object inside a canvas.
struct Placement {
  Affine m;
  Vec2 scale{1, 1};
  float rotation = 0;
  Placement Then(const Local& l) const { return {m.After(l.m), {scale.x * l.sx, scale.y * l.sy}, rotation + l.rz}; }
  Quad QuadOf(const Transform::Rect& r) const {
    return {m.Apply(r.Center()), {r.w * scale.x, r.h * scale.y}, rotation, scale};
  }
};

// Transform::CanvasRect for a rect laid out in its parent's rect.
Transform::Rect Anchored(const Transform& t, const Transform::Rect& pr) {
  const float ax0 = pr.x + pr.w * t.anchorMin.x, ay0 = pr.y + pr.h * t.anchorMin.y;
  const float ax1 = pr.x + pr.w * t.anchorMax.x, ay1 = pr.y + pr.h * t.anchorMax.y;
  const float w = (ax1 - ax0) + t.sizeDelta.x;
  const float h = (ay1 - ay0) + t.sizeDelta.y;
  const float px = engine::Lerp(ax0, ax1, t.pivot.x) + t.anchoredPosition.x;
  const float py = engine::Lerp(ay0, ay1, t.pivot.y) + t.anchoredPosition.y;
  return {px - w * t.pivot.x, py - h * t.pivot.y, w, h};
}

Transform::Rect Unanchored(const Transform& t) {
  return {t.localPosition.x - t.sizeDelta.x * t.pivot.x, t.localPosition.y - t.sizeDelta.y * t.pivot.y,
          t.sizeDelta.x, t.sizeDelta.y};
}

// The world drawables are asked about here too, so the drawing walk looks
// at each component once. They come first, so their bits are the world
// visitor's kinds.
using Kinds = TypeMask<engine::SpriteRenderer, engine::TextMesh, engine::ParticleSystem, engine::Animator, Canvas,
                       CanvasGroup, Graphic, RectMask>;
static_assert(Kinds::Bit<engine::SpriteRenderer>() == GraphicCollector::kWorldSprite &&
              Kinds::Bit<engine::TextMesh>() == GraphicCollector::kWorldText &&
              Kinds::Bit<engine::ParticleSystem>() == GraphicCollector::kWorldParticles &&
              Kinds::Bit<engine::Animator>() == GraphicCollector::kWorldAnimator);
constexpr uint32_t kCanvas = Kinds::Bit<Canvas>();
constexpr uint32_t kMask = Kinds::Bit<RectMask>();
constexpr uint32_t kGroup = Kinds::Bit<CanvasGroup>();
constexpr uint32_t kGraphic = Kinds::Bit<Graphic>();
constexpr uint32_t kWorldDrawn = GraphicCollector::kWorldSprite | GraphicCollector::kWorldText |
                                 GraphicCollector::kWorldParticles;
constexpr uint32_t kWorld = kWorldDrawn | GraphicCollector::kWorldAnimator;
constexpr uint32_t kNoBlock = static_cast<uint32_t>(-1);

// The table answers once per type; the component keeps its answer.
uint32_t KindsOf(const engine::Component& c) {
  uint32_t kinds = c.CachedKinds();
  if (kinds == engine::Component::kKindsUnknown) {
    thread_local Kinds table;
    kinds = table.Of(c);
    c.CacheKinds(kinds);
  }
  return kinds;
}

}  // namespace

// ---------------------------------------------------------------- canvas

float ScaleFactorFor(const engine::Scene& s) {
  const float w = static_cast<float>(std::max(1, s.screenWidth));
  const float h = static_cast<float>(std::max(1, s.screenHeight));
  return std::exp((std::log(w / kReferenceWidth) + std::log(h / kReferenceHeight)) / 2);
}

void Canvas::Awake() { transform().isRect = true; }

float Canvas::ScaleFactor() const { return ScaleFactorFor(scene()); }

Vec2 Canvas::CanvasSize() const {
  const float f = ScaleFactor();
  return {scene().screenWidth / f, scene().screenHeight / f};
}

engine::Transform::Rect Canvas::RootRect() const {
  const Vec2 size = CanvasSize();
  if (coversBanner) return {0, 0, size.x, size.y};
  const float inset = static_cast<float>(scene().screenHeight - scene().ViewHeight()) / ScaleFactor();
  return {0, inset, size.x, size.y - inset};
}

const Canvas* Canvas::SortingRoot() const {
  const Canvas* root = this;
  for (const engine::GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) {
      if (root->overrideSorting) break;
      root = c;
    }
  return root;
}

int Canvas::LayerIndex() const {
  if (layerIndex_ < 0 || indexedLayer_ != sortingLayer) {
    indexedLayer_ = sortingLayer;
    layerIndex_ = engine::SortingLayerIndex(sortingLayer);
  }
  return layerIndex_;
}

long long Canvas::SortKey() const {
  const Canvas* root = SortingRoot();
  return SortKeyFor(root->overlay, root->LayerIndex(), root->sortingOrder);
}

GroupState GroupStateOf(const engine::GameObject* go) {
  // Selectables ask every frame: find the groups without a cast per component.
  GroupState st;
  for (const engine::GameObject* g = go; g; g = g->parent()) {
    const auto& comps = g->components();
    for (size_t i = 1; i < comps.size(); ++i) {
      const engine::Component* c = comps[i].get();
      if (!(KindsOf(*c) & kGroup) || !c->enabled()) continue;
      const auto* cg = static_cast<const CanvasGroup*>(c);
      st.alpha *= cg->alpha;
      st.interactable = st.interactable && cg->interactable;
      st.blocksRaycasts = st.blocksRaycasts && cg->blocksRaycasts;
    }
  }
  return st;
}

// ---------------------------------------------------------------- geometry

bool Quad::Contains(Vec2 p) const {
  const float dx = p.x - center.x, dy = p.y - center.y;
  const float cs = CosDeg(-rotation), sn = SinDeg(-rotation);
  const float lx = dx * cs - dy * sn;
  const float ly = dx * sn + dy * cs;
  return std::abs(lx) <= std::abs(size.x) / 2 && std::abs(ly) <= std::abs(size.y) / 2;
}

namespace {

// Half the upright extent of a turned quad.
Vec2 HalfExtent(const Quad& q) {
  const float cs = std::abs(CosDeg(q.rotation)), sn = std::abs(SinDeg(q.rotation));
  const float w = std::abs(q.size.x) / 2, h = std::abs(q.size.y) / 2;
  return {w * cs + h * sn, w * sn + h * cs};
}

}  // namespace

bool ClipRect::Overlaps(const Quad& q) const {
  if (!on) return true;
  const Vec2 e = HalfExtent(q);
  // Touching an edge is not overlapping: a row just below a list is not drawn.
  return q.center.x + e.x > x0 && q.center.x - e.x < x1 && q.center.y + e.y > y0 && q.center.y - e.y < y1;
}

ClipRect ClipRect::Within(const Quad& q) const {
  const Vec2 e = HalfExtent(q);
  ClipRect c{true, q.center.x - e.x, q.center.y - e.y, q.center.x + e.x, q.center.y + e.y};
  if (on) {
    c.x0 = std::max(c.x0, x0);
    c.y0 = std::max(c.y0, y0);
    c.x1 = std::min(c.x1, x1);
    c.y1 = std::min(c.y1, y1);
  }
  // Two boxes that miss each other leave an empty clip, never an inverted one.
  c.x1 = std::max(c.x0, c.x1);
  c.y1 = std::max(c.y0, c.y1);
  return c;
}

Quad CanvasQuad(const Transform& t) {
  // The chain of rect ancestors up to (not including) a root canvas, whose
  // own transform does not move what it holds.
  std::vector<const Transform*> chain;
  for (const Transform* a = t.parent(); a && a->isRect; a = a->parent()) {
    if (a->gameObject()->GetComponent<Canvas>() && !a->parent()) break;
    chain.push_back(a);
  }
  Placement p;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = p.Then(LocalOf(**it, (*it)->CanvasRect()));
  const Transform::Rect r = t.CanvasRect();
  return p.Then(LocalOf(t, r)).QuadOf(r);
}

Vec2 CanvasToScreen(const Canvas& c, Vec2 p) {
  const float f = c.ScaleFactor();
  return {p.x * f, c.scene().screenHeight - p.y * f};
}

Vec2 ScreenToCanvas(const Canvas& c, Vec2 screen) {
  const float f = c.ScaleFactor();
  return {screen.x / f, (c.scene().screenHeight - screen.y) / f};
}

// ---------------------------------------------------------------- drawing

render::DrawCommand& DrawSink::AddGrown(render::DrawKind kind) {
  list_.commands.emplace_back();
  return Add(kind);
}

void DrawContext::Place(render::DrawCommand& cmd) const {
  cmd.cx = quad.center.x * scaleFactor;
  cmd.cy = screenHeight - quad.center.y * scaleFactor;
  cmd.w = quad.size.x * scaleFactor;
  cmd.h = quad.size.y * scaleFactor;
  cmd.rotation = quad.rotation;
  if (clip.on) {
    cmd.clipX = clip.x0 * scaleFactor;
    cmd.clipY = screenHeight - clip.y1 * scaleFactor;
    // A clip that cuts everything still has to read as a clip (w > 0).
    cmd.clipW = std::max((clip.x1 - clip.x0) * scaleFactor, 1e-3f);
    cmd.clipH = std::max((clip.y1 - clip.y0) * scaleFactor, 1e-3f);
  }
}

void Graphic::Awake() { transform().isRect = true; }

void Graphic::Emit(DrawSink&, const DrawContext&) const {}

// ---------------------------------------------------------------- collecting

struct GraphicCollector::State {
  Placement chain;  // of the rect ancestors inside the canvas
  Transform::Rect rect;  // the parent's
  WorldPlace place;  // the parent's
  bool parentIsTransform = false;  // false for the scene's top objects
  bool parentIsRect = false;
  GroupState group;
  Canvas* canvas = nullptr;
  uint32_t block = kNoBlock;
  bool hidden = false;  // under a disabled canvas
  ClipRect clip;  // of the rect masks above
};

struct GraphicCollector::Node {
  const Transform* transform;
  int32_t parent;      // its parent's node; -1 for a top object
  int32_t slot = -1;   // its state in states_, for its children; -1 for a leaf
  Canvas* canvas = nullptr;  // its first canvas, enabled or not
  uint32_t partsBegin = 0, partsEnd = 0;
  uint32_t worldBegin = 0, worldEnd = 0;
  uint32_t kinds = 0;  // of its enabled components
  bool plainLeaf = false;  // no children, no canvas, no group, no mask
};

std::span<const GraphicCollector::Part> GraphicCollector::PartsOf(const Node& n) const {
  return {parts_.data() + n.partsBegin, n.partsEnd - n.partsBegin};
}

std::span<const GraphicCollector::WorldComponent> GraphicCollector::WorldOf(const Node& n) const {
  return {world_.data() + n.worldBegin, n.worldEnd - n.worldBegin};
}

GraphicCollector::GraphicCollector() : leaf_(std::make_unique<State>()) {}
GraphicCollector::~GraphicCollector() = default;

void GraphicCollector::LearnFrom(engine::GameObject& go, int32_t parent) {
  if (!go.activeInHierarchy()) return;
  const auto index = static_cast<int32_t>(nodes_.size());
  Node n{&go.transform(), parent};
  n.partsBegin = static_cast<uint32_t>(parts_.size());
  n.worldBegin = static_cast<uint32_t>(world_.size());
  const auto& comps = go.components();
  // The transform always comes first; it is none of these.
  for (size_t i = 1; i < comps.size(); ++i) {
    engine::Component* c = comps[i].get();
    const uint32_t m = KindsOf(*c);
    if (!m) continue;
    if ((m & kCanvas) && !n.canvas) n.canvas = static_cast<Canvas*>(c);
    if (!c->enabled()) continue;
    n.kinds |= m;
    if (m & (kGroup | kGraphic | kMask)) parts_.push_back({c, m});
    if (m & kWorld) world_.push_back({c, static_cast<WorldKind>(m & kWorld)});
  }
  n.partsEnd = static_cast<uint32_t>(parts_.size());
  n.worldEnd = static_cast<uint32_t>(world_.size());
  const auto& kids = go.children();
  n.plainLeaf = kids.empty() && !n.canvas && !(n.kinds & (kGroup | kMask));
  if (!kids.empty()) {
    n.slot = static_cast<int32_t>(states_.size());
    states_.emplace_back();
  }
  nodes_.push_back(n);
  for (size_t i = 0; i < kids.size(); ++i) LearnFrom(*kids[i], index);
}

void GraphicCollector::Learn(engine::Scene& scene) {
  nodes_.clear();
  parts_.clear();
  world_.clear();
  states_.clear();
  for (engine::GameObject* root : {scene.Root(), scene.PersistentRoot()})
    for (size_t i = 0; i < root->children().size(); ++i) LearnFrom(*root->children()[i], -1);
  identity_ = scene.Identity();
  version_ = scene.ShapeVersion();
}

// Transform::position, lossyScale and worldRotationZ, from the parent's.
inline WorldPlace GraphicCollector::PlaceOf(const Transform& t, const State& parent, bool laidOut, const Transform::Rect& r) {
  if (!parent.parentIsTransform) return {t.localPosition, t.localScale, t.localEulerAngles.z};
  const WorldPlace& p = parent.place;
  WorldPlace w;
  if (laidOut) {
    w.position = {r.x + r.w * t.pivot.x, r.y + r.h * t.pivot.y, t.localPosition.z};
  } else {
    const float x = t.localPosition.x * p.scale.x, y = t.localPosition.y * p.scale.y;
    const float cs = CosDeg(p.rotation), sn = SinDeg(p.rotation);
    w.position = {p.position.x + x * cs - y * sn, p.position.y + x * sn + y * cs,
                  p.position.z + t.localPosition.z * p.scale.z};
  }
  w.scale = {p.scale.x * t.localScale.x, p.scale.y * t.localScale.y, p.scale.z * t.localScale.z};
  w.rotation = t.localEulerAngles.z + p.rotation;
  return w;
}

// A leaf without a canvas, a group or a mask hands nothing down and changes
// nothing of its parent's state: what the full step would work out for it is
// its rect and place, and only when something of it is drawn.
template <typename Out>
void GraphicCollector::PassLeaf(const Node& n, uint32_t order, const State& parent, Out& out) {
  const Transform& t = *n.transform;
  const bool laidOut = t.isRect && parent.parentIsTransform && parent.parentIsRect;
  const bool drawn = (n.kinds & kGraphic) && parent.block != kNoBlock && !parent.hidden;
  const bool world = n.kinds & kWorldDrawn;
  if (!drawn && !(world && laidOut)) {
    if (world) out.World(order, PlaceOf(t, parent, false, {}), WorldOf(n));
    return;
  }
  const Transform::Rect r = laidOut ? Anchored(t, parent.rect) : Unanchored(t);
  if (world) out.World(order, PlaceOf(t, parent, laidOut, r), WorldOf(n));
  if (!drawn) return;
  const Quad quad = parent.chain.Then(LocalOf(t, r)).QuadOf(r);
  if (!parent.clip.Overlaps(quad)) return;
  for (const Part& p : PartsOf(n))
    if (p.kinds & kGraphic)
      out.Graphic(static_cast<Graphic*>(p.component), parent.canvas, quad, parent.group, parent.clip, parent.block);
}

template <typename Out>
void GraphicCollector::Pass(engine::Scene& scene, Out& out) {
  if (scene.Identity() != identity_ || scene.ShapeVersion() != version_) Learn(scene);
  blocks_.clear();
  const float f = ScaleFactorFor(scene);
  canvasSize_ = {scene.screenWidth / f, scene.screenHeight / f};
  insetY_ = static_cast<float>(scene.screenHeight - scene.ViewHeight()) / f;
  const State top;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    const auto order = static_cast<uint32_t>(i);
    const State& parent = n.parent < 0 ? top : states_[static_cast<size_t>(nodes_[static_cast<size_t>(n.parent)].slot)];
    if (n.plainLeaf) {
      PassLeaf(n, order, parent, out);
      continue;
    }
    State& st = n.slot < 0 ? *leaf_ : states_[static_cast<size_t>(n.slot)];
    st = parent;
    const std::span<const Part> parts = PartsOf(n);
    bool masks = false;
    if (n.kinds & (kGroup | kMask))
      for (const Part& p : parts) {
        if (p.kinds & kGroup) {
          const auto* g = static_cast<const CanvasGroup*>(p.component);
          st.group.alpha *= g->alpha;
          st.group.interactable = st.group.interactable && g->interactable;
          st.group.blocksRaycasts = st.group.blocksRaycasts && g->blocksRaycasts;
        }
        if (p.kinds & kMask) masks = true;
      }
    Canvas* canvas = n.canvas;
    if (canvas) {
      if (!canvas->enabled()) {
        st.hidden = true;
      } else {
        if (st.block == kNoBlock || canvas->overrideSorting) {
          blocks_.push_back({canvas->SortKey(), order, 0, 0});
          st.block = static_cast<uint32_t>(blocks_.size() - 1);
        }
        st.canvas = canvas;
      }
    }

    const Transform& t = *n.transform;
    const bool laidOut = t.isRect && parent.parentIsTransform && parent.parentIsRect;
    Transform::Rect r;
    if (laidOut && !canvas)
      r = Anchored(t, parent.rect);
    else if (canvas)
      r = canvas->coversBanner ? Transform::Rect{0, 0, canvasSize_.x, canvasSize_.y}
                               : Transform::Rect{0, insetY_, canvasSize_.x, canvasSize_.y - insetY_};
    else
      r = Unanchored(t);

    WorldPlace& w = st.place;
    w = PlaceOf(t, parent, laidOut, r);
    if (n.kinds & kWorldDrawn) out.World(order, w, WorldOf(n));

    const bool drawn = (n.kinds & kGraphic) && st.block != kNoBlock && !st.hidden;
    // A root canvas's own transform does not move what it holds, and a
    // non-rect object cuts the chain.
    const bool passesChain = t.isRect && !(canvas && !parent.parentIsTransform);
    Placement full;
    masks = masks && t.isRect && st.canvas;
    if (drawn || passesChain || masks) full = parent.chain.Then(LocalOf(t, r));
    if (drawn || masks) {
      const Quad quad = full.QuadOf(r);
      // The mask's own graphic is drawn whole, inside the masks above it only.
      if (drawn && parent.clip.Overlaps(quad))
        for (const Part& p : parts)
          if (p.kinds & kGraphic)
            out.Graphic(static_cast<Graphic*>(p.component), st.canvas, quad, st.group, parent.clip, st.block);
      if (masks) st.clip = parent.clip.Within(quad);
    }

    st.rect = r;
    st.parentIsTransform = true;
    st.parentIsRect = t.isRect;
    st.chain = passesChain ? full : Placement{};
  }
}

void GraphicCollector::Collect(engine::Scene& scene) {
  struct Keep {
    GraphicCollector& c;
    void World(uint32_t, const WorldPlace&, std::span<const WorldComponent>) {}
    void Graphic(ui::Graphic* g, Canvas* canvas, const Quad& quad, const GroupState& group, const ClipRect& clip,
                 uint32_t block) {
      c.entries_.push_back({g, canvas, quad, group, clip});
      c.entryBlock_.push_back(block);
    }
  } keep{*this};
  entries_.clear();
  entryBlock_.clear();
  Pass(scene, keep);

  // Blocks by key then scene order; entries keep walk order inside a block.
  rank_.resize(blocks_.size());
  std::iota(rank_.begin(), rank_.end(), 0u);
  std::sort(rank_.begin(), rank_.end(), [this](uint32_t a, uint32_t b) {
    const Block& x = blocks_[a];
    const Block& y = blocks_[b];
    return x.sortKey != y.sortKey ? x.sortKey < y.sortKey : x.sceneOrder < y.sceneOrder;
  });
  for (uint32_t b : entryBlock_) blocks_[b].end++;
  size_t cursor = 0;
  for (uint32_t b : rank_) {
    const size_t count = blocks_[b].end;
    blocks_[b].begin = blocks_[b].end = cursor;
    cursor += count;
  }
  bool inOrder = true;
  for (size_t i = 1; i < entryBlock_.size() && inOrder; ++i)
    inOrder = blocks_[entryBlock_[i - 1]].begin <= blocks_[entryBlock_[i]].begin;
  if (inOrder) {
    // The walk met the canvases in drawing order: nothing to move.
    for (uint32_t b : entryBlock_) blocks_[b].end++;
    sorted_.swap(entries_);
  } else {
    sorted_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) sorted_[blocks_[entryBlock_[i]].end++] = entries_[i];
  }
  sortedBlocks_.clear();
  for (uint32_t b : rank_) sortedBlocks_.push_back(blocks_[b]);
}

void GraphicCollector::Visit(engine::Scene& scene, Visitor& visitor, bool world) {
  struct Tell {
    GraphicCollector& c;
    Visitor& v;
    bool world;
    void World(uint32_t order, const WorldPlace& place, std::span<const WorldComponent> found) {
      if (world) v.VisitWorld(order, place, found);
    }
    // A drawn graphic always has its canvas: blocks are opened by canvases.
    void Graphic(ui::Graphic* g, Canvas* canvas, const Quad& quad, const GroupState& group, const ClipRect& clip,
                 uint32_t block) {
      v.VisitGraphic(*g, *canvas, quad, group, clip, c.blocks_[block]);
    }
  } tell{*this, visitor, world};
  Pass(scene, tell);
}

std::vector<GraphicEntry> CollectGraphics(engine::Scene& scene) {
  GraphicCollector c;
  c.Collect(scene);
  return c.graphics();
}

}  // namespace ui
