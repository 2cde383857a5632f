#include "platform/render/scene_draw.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/type_mask.h"

namespace render {

namespace {

using engine::Vec3;

using Kinds = ui::TypeMask<engine::SpriteRenderer, engine::TextMesh, engine::ParticleSystem, engine::Animator>;
constexpr uint32_t kSprite = Kinds::Bit<engine::SpriteRenderer>();
constexpr uint32_t kText = Kinds::Bit<engine::TextMesh>();
constexpr uint32_t kParticles = Kinds::Bit<engine::ParticleSystem>();
constexpr uint32_t kAnimator = Kinds::Bit<engine::Animator>();

Rgba ToRgba(engine::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

struct ScreenPoint {
  float x = 0, y = 0;
};

struct WorldItem {
  long long key = 0;
  uint32_t order = 0;  // scene order of the object
  uint32_t kind = 0;   // one of the bits above
  uint32_t bucket = 0;
  const engine::Component* component = nullptr;
  const engine::Animator* animator = nullptr;
  ui::WorldPlace placed;
};

// What the animator on an object adds to how it is drawn.
struct Effect {
  float scale = 1, alpha = 1, rotation = 0, offsetY = 0;
};

Effect EffectOf(const engine::Animator* a) {
  if (!a) return {};
  return {a->EffectScale(), a->EffectAlpha(), a->EffectRotation(), a->EffectOffsetY()};
}

class Walker final : public ui::GraphicCollector::WorldVisitor {
 public:
  void Build(engine::Scene& scene, DrawList& list) {
    scene_ = &scene;
    camera_ = scene.mainCamera();
    list.width = scene.screenWidth;
    list.height = scene.screenHeight;
    if (camera_) list.clear = ToRgba(camera_->backgroundColor, 1);
    world_.clear();
    ui_.Collect(scene, camera_ ? this : nullptr);
    SortWorld();

    DrawSink sink(list);
    if (camera_) {
      ppu_ = camera_->PixelsPerUnit();
      eye_ = camera_->transform().position();
    }
    ui::DrawContext ctx;
    ctx.screenHeight = static_cast<float>(scene.screenHeight);
    ctx.scaleFactor = ui::ScaleFactorFor(scene);
    size_t w = 0;
    const auto& graphics = ui_.graphics();
    for (const auto& block : ui_.blocks()) {
      for (; w < sorted_.size(); ++w) {
        const WorldItem& it = sorted_[w];
        if (it.key > block.sortKey || (it.key == block.sortKey && it.order > block.sceneOrder)) break;
        EmitWorld(it, sink);
      }
      for (size_t i = block.begin; i < block.end; ++i) {
        const ui::GraphicEntry& e = graphics[i];
        ctx.quad = e.quad;
        ctx.alpha = e.group.alpha;
        ctx.clip = e.clip;
        const size_t first = sink.size();
        e.graphic->Emit(sink, ctx);
        if (e.canvas && e.canvas->backdrop) sink.MarkBackdrop(first);
      }
    }
    for (; w < sorted_.size(); ++w) EmitWorld(sorted_[w], sink);
    sink.Finish();
    scene_ = nullptr;
  }

 private:
  using DrawSink = ui::DrawSink;

  int LayerIndex(const std::string& name) {
    for (const auto& [n, i] : layers_)
      if (n == name) return i;
    const int i = engine::SortingLayerIndex(name);
    layers_.emplace_back(name, i);
    return i;
  }

  void VisitWorld(engine::GameObject& go, uint32_t order, const ui::WorldPlace& place) override {
    const auto& comps = go.components();
    const size_t first = world_.size();
    const engine::Animator* animator = nullptr;
    for (size_t i = 1; i < comps.size(); ++i) {
      const engine::Component* c = comps[i].get();
      const uint32_t m = kinds_.Of(*c);
      if (!m || !c->enabled()) continue;
      WorldItem it;
      it.order = order;
      it.component = c;
      if (m & kSprite) {
        const auto* s = static_cast<const engine::SpriteRenderer*>(c);
        it.kind = kSprite;
        it.key = ui::SortKeyFor(false, LayerIndex(s->sortingLayer), s->sortingOrder);
      } else if (m & kText) {
        const auto* t = static_cast<const engine::TextMesh*>(c);
        it.kind = kText;
        it.key = ui::SortKeyFor(false, LayerIndex(t->sortingLayer), t->sortingOrder);
      } else if (m & kParticles) {
        const auto* p = static_cast<const engine::ParticleSystem*>(c);
        if (p->particles().empty()) continue;
        it.kind = kParticles;
        it.key = ui::SortKeyFor(false, LayerIndex(p->sortingLayer), 0);
      } else {
        if ((m & kAnimator) && !animator) animator = static_cast<const engine::Animator*>(c);
        continue;
      }
      world_.push_back(it);
    }
    for (size_t i = first; i < world_.size(); ++i) {
      world_[i].animator = animator;
      world_[i].placed = place;
    }
  }

  // By key; items arrive in scene order, and a bucket per distinct key keeps it.
  void SortWorld() {
    if (std::is_sorted(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) { return a.key < b.key; })) {
      sorted_.swap(world_);
      return;
    }
    keys_.clear();
    for (WorldItem& it : world_) {
      size_t k = 0;
      while (k < keys_.size() && keys_[k].first != it.key) ++k;
      if (k == keys_.size()) keys_.push_back({it.key, 0});
      keys_[k].second++;
      it.bucket = static_cast<uint32_t>(k);
    }
    rank_.resize(keys_.size());
    std::iota(rank_.begin(), rank_.end(), 0u);
    std::sort(rank_.begin(), rank_.end(), [this](uint32_t a, uint32_t b) { return keys_[a].first < keys_[b].first; });
    start_.resize(keys_.size());
    size_t cursor = 0;
    for (uint32_t k : rank_) {
      start_[k] = cursor;
      cursor += keys_[k].second;
    }
    sorted_.resize(world_.size());
    for (const WorldItem& it : world_) sorted_[start_[it.bucket]++] = it;
  }

  bool Project(Vec3 p, float w, float h, ScreenPoint& out) const {
    out.x = scene_->screenWidth / 2.0f + (p.x - eye_.x) * ppu_;
    out.y = scene_->ViewHeight() / 2.0f - (p.y - eye_.y) * ppu_;
    // Off screen whatever its turn (half of w + h bounds half the diagonal).
    const float r = (std::abs(w) + std::abs(h)) / 2;
    return out.x + r >= 0 && out.x - r <= scene_->screenWidth && out.y + r >= 0 && out.y - r <= scene_->screenHeight;
  }

  void EmitWorld(const WorldItem& it, DrawSink& sink) const {
    const Effect fx = EffectOf(it.animator);
    Vec3 pos = it.placed.position;
    pos.y += fx.offsetY;
    const Vec3 scale = it.placed.scale;
    const float rotation = it.placed.rotation + fx.rotation;
    if (it.kind == kSprite) {
      const auto* s = static_cast<const engine::SpriteRenderer*>(it.component);
      const Rgba color = ToRgba(s->color, fx.alpha);
      const float w = s->size.x * scale.x * ppu_ * fx.scale, h = s->size.y * scale.y * ppu_ * fx.scale;
      ScreenPoint at;
      if (color.a <= 0 || !Project(pos, w, h, at)) return;
      DrawCommand& cmd = sink.Add(DrawKind::Sprite);
      cmd.cx = at.x;
      cmd.cy = at.y;
      cmd.w = w;
      cmd.h = h;
      cmd.rotation = rotation;
      cmd.color = color;
      cmd.sprite = s->sprite;
    } else if (it.kind == kText) {
      const auto* m = static_cast<const engine::TextMesh*>(it.component);
      const Rgba color = ToRgba(m->color, fx.alpha);
      const float h = m->height * std::abs(scale.y) * ppu_ * fx.scale;
      ScreenPoint at;
      // The width is unknown until the text is laid out: a generous guess for culling.
      if (m->text.empty() || color.a <= 0 || !Project(pos, h * m->text.size(), h, at)) return;
      DrawCommand& cmd = sink.Add(DrawKind::Text);
      cmd.cx = at.x;
      cmd.cy = at.y;
      cmd.h = h;
      cmd.fontSize = h;
      cmd.rotation = rotation;
      cmd.color = color;
      cmd.text = m->text;
      cmd.bold = m->bold;
    } else {
      const auto* p = static_cast<const engine::ParticleSystem*>(it.component);
      const float d = p->size * ppu_ * fx.scale;
      const float life = p->lifetime > 0 ? p->lifetime : 1;
      for (const auto& particle : p->particles()) {
        const Rgba color = ToRgba(p->color, fx.alpha * std::clamp(1 - particle.age / life, 0.0f, 1.0f));
        ScreenPoint at;
        if (color.a <= 0 || !Project(pos + particle.offset, d, d, at)) continue;
        DrawCommand& cmd = sink.Add(DrawKind::Sprite);
        cmd.cx = at.x;
        cmd.cy = at.y;
        cmd.w = cmd.h = d;
        cmd.color = color;
        cmd.sprite = kParticleSprite;
      }
    }
  }

  ui::GraphicCollector ui_;
  Kinds kinds_;
  engine::Scene* scene_ = nullptr;
  const engine::Camera* camera_ = nullptr;
  float ppu_ = 1;
  Vec3 eye_;
  std::vector<WorldItem> world_, sorted_;
  std::vector<std::pair<long long, size_t>> keys_;
  std::vector<uint32_t> rank_;
  std::vector<size_t> start_;
  std::vector<std::pair<std::string, int>> layers_;
};

}  // namespace

void BuildDrawList(engine::Scene& scene, DrawList& list) {
  thread_local Walker walker;
  walker.Build(scene, list);
}

}  // namespace render
