#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
  l.sx = t.localScale.x * CosDeg(t.localEulerAngles.y);
  l.sy = t.localScale.y * CosDeg(t.localEulerAngles.x);
  l.rz = t.localEulerAngles.z;
  const float cs = CosDeg(l.rz), sn = SinDeg(l.rz);
  l.m = {cs * l.sx, -sn * l.sy, sn * l.sx, cs * l.sy, 0, 0};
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
// at each component once.
using Kinds =
    TypeMask<Canvas, CanvasGroup, Graphic, RectMask, engine::SpriteRenderer, engine::TextMesh, engine::ParticleSystem>;
constexpr uint32_t kCanvas = Kinds::Bit<Canvas>();
constexpr uint32_t kMask = Kinds::Bit<RectMask>();
constexpr uint32_t kGroup = Kinds::Bit<CanvasGroup>();
constexpr uint32_t kGraphic = Kinds::Bit<Graphic>();
constexpr uint32_t kWorld =
    Kinds::Bit<engine::SpriteRenderer>() | Kinds::Bit<engine::TextMesh>() | Kinds::Bit<engine::ParticleSystem>();
constexpr uint32_t kNoBlock = static_cast<uint32_t>(-1);

Kinds& KindsOf() {
  thread_local Kinds kinds;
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

long long SortKeyFor(bool overlay, int sortingLayerIndex, int sortingOrder) {
  const long long overlayBit = overlay ? 1 : 0;
  return (overlayBit << 40) + (static_cast<long long>(sortingLayerIndex) << 24) +
         (static_cast<long long>(sortingOrder) + (1 << 23));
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
  Kinds& kinds = KindsOf();
  GroupState st;
  for (const engine::GameObject* g = go; g; g = g->parent()) {
    const auto& comps = g->components();
    for (size_t i = 1; i < comps.size(); ++i) {
      const engine::Component* c = comps[i].get();
      if (!(kinds.Of(*c) & kGroup) || !c->enabled()) continue;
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

render::DrawCommand& DrawSink::Add(render::DrawKind kind) {
  static const render::DrawCommand kFresh;
  if (used_ == list_.commands.size()) list_.commands.emplace_back();
  render::DrawCommand& c = list_.commands[used_++];
  // Field by field, so the strings keep the buffers an earlier frame grew.
  c.kind = kind;
  c.cx = kFresh.cx;
  c.cy = kFresh.cy;
  c.w = kFresh.w;
  c.h = kFresh.h;
  c.rotation = kFresh.rotation;
  c.color = kFresh.color;
  c.sprite.clear();
  c.fill = kFresh.fill;
  c.fillAmount = kFresh.fillAmount;
  c.text.clear();
  c.fontSize = kFresh.fontSize;
  c.align = kFresh.align;
  c.bold = kFresh.bold;
  c.clipX = kFresh.clipX;
  c.clipY = kFresh.clipY;
  c.clipW = kFresh.clipW;
  c.clipH = kFresh.clipH;
  c.backdrop = kFresh.backdrop;
  return c;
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

void GraphicCollector::Walk(engine::GameObject& go, const State& parent) {
  if (!go.activeInHierarchy()) return;
  const uint32_t order = order_++;

  State st = parent;
  Kinds& kinds = KindsOf();
  const auto& comps = go.components();
  Canvas* canvas = nullptr;
  uint32_t seen = 0;
  bool masks = false;
  found_.clear();
  // The transform always comes first; it is none of these.
  for (size_t i = 1; i < comps.size(); ++i) {
    engine::Component* c = comps[i].get();
    const uint32_t m = kinds.Of(*c);
    if (!m) continue;
    seen |= m;
    if ((m & kCanvas) && !canvas) canvas = static_cast<Canvas*>(c);
    if ((m & kGroup) && c->enabled()) {
      const auto* g = static_cast<const CanvasGroup*>(c);
      st.group.alpha *= g->alpha;
      st.group.interactable = st.group.interactable && g->interactable;
      st.group.blocksRaycasts = st.group.blocksRaycasts && g->blocksRaycasts;
    }
    if ((m & kGraphic) && c->enabled()) found_.push_back(static_cast<Graphic*>(c));
    if ((m & kMask) && c->enabled()) masks = true;
  }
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

  const Transform& t = go.transform();
  const bool laidOut = t.isRect && parent.parentIsTransform && parent.parentIsRect;
  Transform::Rect r;
  if (laidOut && !canvas)
    r = Anchored(t, parent.rect);
  else if (canvas)
    r = canvas->coversBanner ? Transform::Rect{0, 0, canvasSize_.x, canvasSize_.y}
                             : Transform::Rect{0, insetY_, canvasSize_.x, canvasSize_.y - insetY_};
  else
    r = Unanchored(t);

  // Transform::position, lossyScale and worldRotationZ, from the parent's.
  WorldPlace& w = st.place;
  if (!parent.parentIsTransform) {
    w = {t.localPosition, t.localScale, t.localEulerAngles.z};
  } else {
    const WorldPlace& p = parent.place;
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
  }
  if ((seen & kWorld) && world_) world_->VisitWorld(go, order, w);

  const bool drawn = !found_.empty() && st.block != kNoBlock && !st.hidden;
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
      for (Graphic* g : found_) {
        entries_.push_back({g, st.canvas, quad, st.group, parent.clip});
        entryBlock_.push_back(st.block);
      }
    if (masks) st.clip = parent.clip.Within(quad);
  }

  st.rect = r;
  st.parentIsTransform = true;
  st.parentIsRect = t.isRect;
  st.chain = passesChain ? full : Placement{};
  const auto& kids = go.children();
  for (size_t i = 0; i < kids.size(); ++i) Walk(*kids[i], st);
}

void GraphicCollector::Collect(engine::Scene& scene, WorldVisitor* world) {
  world_ = world;
  order_ = 0;
  entries_.clear();
  entryBlock_.clear();
  blocks_.clear();
  const float f = ScaleFactorFor(scene);
  canvasSize_ = {scene.screenWidth / f, scene.screenHeight / f};
  insetY_ = static_cast<float>(scene.screenHeight - scene.ViewHeight()) / f;
  const State top;
  for (engine::GameObject* root : {scene.Root(), scene.PersistentRoot()})
    for (size_t i = 0; i < root->children().size(); ++i) Walk(*root->children()[i], top);
  world_ = nullptr;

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

std::vector<GraphicEntry> CollectGraphics(engine::Scene& scene) {
  GraphicCollector c;
  c.Collect(scene);
  return c.graphics();
}

}  // namespace ui
