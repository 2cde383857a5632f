/*
 * Turns one frame of a scene into a flat list of draw commands, back to front. BuildDrawList hands
 * the scene to a per-thread Walker, whose Build sets up the camera and screen numbers and then
 * lets the collector call back VisitWorld and VisitGraphic. Those append commands through a shared
 * sink and record one Tag per command, so tags_ and the command list run in parallel. Once the
 * sink is finished, PutInOrder sorts the list by those tags.
 */
#include "platform/render/scene_draw.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/canvas.h"

namespace render {

namespace {

using engine::Vec3;

using Collector = ui::GraphicCollector;
constexpr uint32_t kSprite = Collector::kWorldSprite;
constexpr uint32_t kText = Collector::kWorldText;

Rgba ToRgba(engine::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

struct ScreenPoint {
  float x = 0, y = 0;
};

// Where a command sorts: the sort key and scene order of what it belongs to
// (a world drawable's own, or its block's for a graphic).
struct Tag {
  // The key decides first and order only breaks ties: key 5 with order 9 sorts before key 6 with
  // order 0.
  long long key = 0;
  uint32_t order = 0;
  bool operator<(const Tag& o) const { return key != o.key ? key < o.key : order < o.order; }
};

// What the animator on an object adds to how it is drawn.
struct Effect {
  // The defaults change nothing, as scale and alpha are multiplied in and the other two added, so
  // an object without an animator needs no special case.
  float scale = 1, alpha = 1, rotation = 0, offsetY = 0;
};

Effect EffectOf(const engine::Animator* a) {
  if (!a) return {};
  return {a->EffectScale(), a->EffectAlpha(), a->EffectRotation(), a->EffectOffsetY()};
}

// Commands are made in scene order, each tagged with where it sorts; the
// list is then put in tag order, equal tags keeping scene order. A scene
// whose canvases and sorting layers follow its order (the usual case) needs
// no moving at all.
class Walker final : public Collector::Visitor {
 public:
  void Build(engine::Scene& scene, DrawList& list) {
    camera_ = scene.mainCamera();
    list.width = scene.screenWidth;
    list.height = scene.screenHeight;
    if (camera_) {
      list.clear = ToRgba(camera_->backgroundColor, 1);
      ppu_ = camera_->PixelsPerUnit();
      eye_ = camera_->transform().position();
    }
    halfWidth_ = scene.screenWidth / 2.0f;
    halfView_ = scene.ViewHeight() / 2.0f;
    width_ = static_cast<float>(scene.screenWidth);
    height_ = static_cast<float>(scene.screenHeight);
    ctx_.screenHeight = height_;
    ctx_.scaleFactor = ui::ScaleFactorFor(scene);
    tags_.clear();
    // The sink is local to this call, so sink_ is set only while the visit runs. PutInOrder
    // matches tags to list.commands by index and has to follow Finish.
    DrawSink sink(list);
    sink_ = &sink;
    ui_.Visit(scene, *this, camera_ != nullptr);
    sink.Finish();
    sink_ = nullptr;
    PutInOrder(list);
  }

 private:
  using DrawSink = ui::DrawSink;

  // Asks the engine once per name and remembers the answer. layers_ is never cleared, so a name's
  // index is fixed at its first use on the thread.
  [[gnu::always_inline]] int LayerIndex(const std::string& name) {
    for (const auto& [n, i] : layers_)
      if (n == name) return i;
    const int i = engine::SortingLayerIndex(name);
    layers_.emplace_back(name, i);
    return i;
  }

  // Every command so far has its tag: the new ones get this one.
  void Tagged(Tag tag) {
    // Pushes at least one tag, so callers must have added a command first. Three new particles get
    // three equal tags.
    do
      tags_.push_back(tag);
    while (tags_.size() < sink_->size());
  }

  void VisitWorld(uint32_t order, const ui::WorldPlace& place, std::span<const Collector::WorldComponent> found) override {
    const engine::Animator* animator = nullptr;
    // A lone component cannot be both an animator and something to draw, so the search is skipped.
    // With several animators, the first one found applies to every drawable of the object.
    if (found.size() > 1)
      for (const auto& f : found)
        if (f.kind == Collector::kWorldAnimator) {
          animator = static_cast<const engine::Animator*>(f.component);
          break;
        }
    const Effect fx = EffectOf(animator);
    // The sort key is worked out only for what is drawn.
    for (const auto& f : found) {
      const size_t first = sink_->size();
      if (f.kind == kSprite) {
        const auto* s = static_cast<const engine::SpriteRenderer*>(f.component);
        if (EmitSprite(*s, place, fx)) Tagged({ui::SortKeyFor(false, LayerIndex(s->sortingLayer), s->sortingOrder), order});
      } else if (f.kind == kText) {
        const auto* t = static_cast<const engine::TextMesh*>(f.component);
        if (EmitText(*t, place, fx)) Tagged({ui::SortKeyFor(false, LayerIndex(t->sortingLayer), t->sortingOrder), order});
      } else if (f.kind == Collector::kWorldParticles) {
        const auto* p = static_cast<const engine::ParticleSystem*>(f.component);
        EmitParticles(*p, place, fx);
        if (sink_->size() != first) Tagged({ui::SortKeyFor(false, LayerIndex(p->sortingLayer), 0), order});
      }
    }
  }

  void VisitGraphic(const ui::Graphic& graphic, const ui::Canvas& canvas, const ui::Quad& quad,
                    const ui::GroupState& group, const ui::ClipRect& clip, const Collector::Block& block) override {
    // Only these three fields change from one graphic to the next; the screen height and scale
    // factor stay as Build set them.
    ctx_.quad = quad;
    ctx_.alpha = group.alpha;
    ctx_.clip = clip;
    const size_t first = sink_->size();
    graphic.Emit(*sink_, ctx_);
    // Tagging here without a new command would push one tag too many and shift all later ones.
    if (sink_->size() == first) return;
    if (canvas.backdrop) sink_->MarkBackdrop(first);
    Tagged({block.sortKey, block.sceneOrder});
  }

  void PutInOrder(DrawList& list) {
    if (std::is_sorted(tags_.begin(), tags_.end())) return;
    // rank_ holds, for each final place, the index it is filled from: keys 2, 1, 1 give 1, 2, 0.
    // The sort must be stable, or equal tags would lose scene order.
    rank_.resize(tags_.size());
    std::iota(rank_.begin(), rank_.end(), 0u);
    std::stable_sort(rank_.begin(), rank_.end(), [this](uint32_t a, uint32_t b) { return tags_[a] < tags_[b]; });
    moved_.resize(list.commands.size());
    for (size_t i = 0; i < rank_.size(); ++i) std::swap(moved_[i], list.commands[rank_[i]]);
    list.commands.swap(moved_);
  }

  // Maps a world point to screen pixels, with y turned downwards: at 100 pixels per unit, a point
  // 1 right of and 1 above the eye lands 100 right of halfWidth_ and 100 above halfView_. w and h
  // are in pixels and may be negative.
  bool Project(Vec3 p, float w, float h, ScreenPoint& out) const {
    out.x = halfWidth_ + (p.x - eye_.x) * ppu_;
    out.y = halfView_ - (p.y - eye_.y) * ppu_;
    // Off screen whatever its turn (half of w + h bounds half the diagonal).
    const float r = (std::abs(w) + std::abs(h)) / 2;
    // For w 30 and h 40, r is 35, so an item at x -34 is kept and one at x -36 is dropped.
    return out.x + r >= 0 && out.x - r <= width_ && out.y + r >= 0 && out.y - r <= height_;
  }

  // True when it made a command.
  bool EmitSprite(const engine::SpriteRenderer& s, const ui::WorldPlace& place, const Effect& fx) {
    const Rgba color = ToRgba(s.color, fx.alpha);
    // A negative scale gives a negative size, which is passed on: the SDL renderer draws such a
    // sprite mirrored.
    const float w = s.size.x * place.scale.x * ppu_ * fx.scale, h = s.size.y * place.scale.y * ppu_ * fx.scale;
    ScreenPoint at;
    if (color.a <= 0 || !Project({place.position.x, place.position.y + fx.offsetY, place.position.z}, w, h, at))
      return false;
    DrawCommand& cmd = sink_->Add(DrawKind::Sprite);
    cmd.cx = at.x;
    cmd.cy = at.y;
    cmd.w = w;
    cmd.h = h;
    cmd.rotation = place.rotation + fx.rotation;
    cmd.color = color;
    cmd.sprite = s.sprite;
    return true;
  }

  // True when it made a command. Culling takes height times byte count as the width, so 5 letters
  // at 20 pixels count as 100; multi-byte characters only widen the guess.
  bool EmitText(const engine::TextMesh& m, const ui::WorldPlace& place, const Effect& fx) {
    const Rgba color = ToRgba(m.color, fx.alpha);
    const float h = m.height * std::abs(place.scale.y) * ppu_ * fx.scale;
    ScreenPoint at;
    // The width is unknown until the text is laid out: a generous guess for culling.
    if (m.text.empty() || color.a <= 0 ||
        !Project({place.position.x, place.position.y + fx.offsetY, place.position.z}, h * m.text.size(), h, at))
      return false;
    DrawCommand& cmd = sink_->Add(DrawKind::Text);
    cmd.cx = at.x;
    cmd.cy = at.y;
    cmd.h = h;
    cmd.fontSize = h;
    cmd.rotation = place.rotation + fx.rotation;
    cmd.color = color;
    cmd.text = m.text;
    cmd.bold = m.bold;
    return true;
  }

  void EmitParticles(const engine::ParticleSystem& p, const ui::WorldPlace& place, const Effect& fx) {
    const float d = p.size * ppu_ * fx.scale;
    // Keeps the division below away from a lifetime of zero or less.
    const float life = p.lifetime > 0 ? p.lifetime : 1;
    const Vec3 pos{place.position.x, place.position.y + fx.offsetY, place.position.z};
    for (const auto& particle : p.particles()) {
      // Fades linearly with age: at age 0.5 of a lifetime of 2 the factor is 0.75, and at the full
      // lifetime it is 0 and the particle is skipped.
      const Rgba color = ToRgba(p.color, fx.alpha * std::clamp(1 - particle.age / life, 0.0f, 1.0f));
      ScreenPoint at;
      if (color.a <= 0 || !Project(pos + particle.offset, d, d, at)) continue;
      DrawCommand& cmd = sink_->Add(DrawKind::Sprite);
      cmd.cx = at.x;
      cmd.cy = at.y;
      cmd.w = cmd.h = d;
      cmd.color = color;
      cmd.sprite = kParticleSprite;
    }
  }

  Collector ui_;
  const engine::Camera* camera_ = nullptr;
  DrawSink* sink_ = nullptr;
  ui::DrawContext ctx_;
  float ppu_ = 1;
  Vec3 eye_;
  float halfWidth_ = 0, halfView_ = 0, width_ = 0, height_ = 0;
  std::vector<Tag> tags_;
  std::vector<uint32_t> rank_;
  std::vector<DrawCommand> moved_;
  std::vector<std::pair<std::string, int>> layers_;
};

}  // namespace

void BuildDrawList(engine::Scene& scene, DrawList& list) {
  thread_local Walker walker;
  walker.Build(scene, list);
}

}  // namespace render
