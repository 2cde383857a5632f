// Frame cost of a headless scene: 1,000 objects (sprites and UI), 100 running
// tweens and 50 routines, one Tick plus the drawing walk per iteration; and
// beside it the same scene and work done from flat arrays, the reference the
// engine's frame is measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/tween.h"
#include "platform/render/draw_list.h"
#include "platform/render/scene_draw.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace {

// Puts one load of sprites, UI items, tweens and timed waits through the engine's Scene, filled by
// BuildScene, and through the plain arrays of flat::Frame, then times a frame of each. Both
// builders use the same counts, positions and sizes, so a change to the load on one side needs the
// same change on the other, or the ratio no longer compares like with like. A full frame first
// steps the state by 1/60 s and then rebuilds its draw commands from it. The instantiation
// benchmark stands apart, with its own scene and prefab.
class Spinner final : public engine::Component {
 public:
  const char* TypeName() const override { return "BenchSpinner"; }
  void Update() override { transform().localEulerAngles.z += 1; }
};

// Never finishes: each pass suspends for 0.05 s, about three frames of 1/60 s. Without the wait
// the loop would never hand control back.
engine::Routine Loop(engine::Component*) {
  for (;;) co_await engine::Wait(0.05);
}

class RoutineHost final : public engine::Component {
 public:
  const char* TypeName() const override { return "BenchRoutineHost"; }
  void Start() override { StartCoroutine(Loop(this)); }
};

// Every twentieth of the 600 cells spins (30) and every twelfth hosts a routine (50); the 400
// items split evenly into images and texts. The constructor of flat::Frame repeats these rules
// index by index.
void BuildScene(engine::Scene& scene) {
  scene.CreateObject("Camera")->AddComponent<engine::Camera>()->orthographicSize = 15;
  engine::GameObject* board = scene.CreateObject("Board");
  for (int i = 0; i < 600; ++i) {
    engine::GameObject* cell = scene.CreateObject("Cell", board);
    cell->transform().localPosition = {static_cast<float>(i % 25) - 12, static_cast<float>(i / 25) - 12, 0};
    auto* sr = cell->AddComponent<engine::SpriteRenderer>();
    sr->sprite = "card:" + std::to_string(i % 104 + 1);
    if (i % 20 == 0) cell->AddComponent<Spinner>();
    if (i % 12 == 0) cell->AddComponent<RoutineHost>();
  }
  engine::GameObject* canvasGo = scene.CreateObject("Canvas");
  canvasGo->transform().isRect = true;
  canvasGo->AddComponent<ui::Canvas>();
  for (int i = 0; i < 400; ++i) {
    engine::GameObject* go = scene.CreateObject("Item", canvasGo);
    go->transform().isRect = true;
    go->transform().anchoredPosition = {static_cast<float>(i % 20) * 50 - 500, static_cast<float>(i / 20) * 90 - 900};
    go->transform().sizeDelta = {48, 80};
    if (i % 2)
      go->AddComponent<ui::Image>()->sprite = "panel";
    else
      go->AddComponent<ui::Text>()->text = "Item " + std::to_string(i);
    if (i < 100)
      engine::DOScale(go->transform(), 1.2f, 0.5f)->SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  engine::Scene scene;
  BuildScene(scene);
  render::DrawList list;
  for (int i = 0; i < 3; ++i) scene.Tick(1.0f / 60);
  for (auto _ : state) {
    scene.Tick(1.0f / 60);
    render::BuildDrawList(scene, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["tweens"] = static_cast<double>(scene.tweens().Count());
  state.counters["draws"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- reference
// What BuildScene holds and a frame does (turn the spinners, wake the
// routines that are due, step the scale tweens, place every cell through the
// camera, lay the items out in the canvas, cull and emit one command each),
// with the scene as plain arrays and the commands naming their sprite and
// text by views into stable storage.
namespace flat {

struct Cell {
  float x, y, rotation;
  uint16_t sprite;
  bool spins;
};
// Tick writes only scale. label indexes Frame::names for both kinds: item 6 has 111, its own text,
// and item 7 has 104, the panel sprite.
struct Item {
  float x, y, w, h, scale;
  bool text;
  uint16_t label;
};
struct Timer {
  double at;
};
// played counts finished legs of the yoyo: the item grows while it is even and shrinks while it is
// odd.
struct Tween {
  uint16_t item;
  float elapsed;
  int played;
};
// sprite and text borrow from Frame::names, so a command is valid only while that vector stays
// unchanged.
struct Command {
  render::DrawKind kind;
  float cx, cy, w, h, rotation;
  render::Rgba color;
  std::string_view sprite, text;
  float fontSize;
};

struct Frame {
  std::vector<std::string> names;
  std::vector<Cell> cells;
  std::vector<Item> items;
  std::vector<Timer> timers;
  std::vector<Tween> tweens;
  std::vector<Command> commands;
  double time = 0;

  // The order of names fixes the indices: 0 to 103 are the cards, 104 is the panel and 105 + i is
  // the text of item i. A name inserted earlier would shift the labels after it.
  Frame() {
    for (int i = 0; i < 104; ++i) names.push_back("card:" + std::to_string(i + 1));
    names.push_back("panel");
    for (int i = 0; i < 400; ++i) names.push_back("Item " + std::to_string(i));
    for (int i = 0; i < 600; ++i) {
      cells.push_back({static_cast<float>(i % 25) - 12, static_cast<float>(i / 25) - 12, 0,
                       static_cast<uint16_t>(i % 104), i % 20 == 0});
      if (i % 12 == 0) timers.push_back({0.05});
    }
    for (int i = 0; i < 400; ++i) {
      items.push_back({static_cast<float>(i % 20) * 50 - 500, static_cast<float>(i / 20) * 90 - 900, 48, 80, 1,
                       i % 2 == 0, static_cast<uint16_t>(i % 2 == 0 ? 105 + i : 104)});
      if (i < 100) tweens.push_back({static_cast<uint16_t>(i), 0, 0});
    }
  }

  // Advances the state before it builds the commands, so they show this step's rotations and
  // scales. width and height must be positive, since their logarithms are taken.
  void Tick(float dt, int width, int height) {
    time += dt;
    for (Cell& c : cells)
      if (c.spins) c.rotation += 1;
    for (Timer& t : timers)
      if (time >= t.at - 1e-9) t.at = time + 0.05;
    constexpr float kDuration = 0.5f;
    for (Tween& tw : tweens) {
      tw.elapsed += dt;
      // Subtracting the duration keeps the remainder, and the loop covers a step longer than one
      // leg. At 0.75 s played is 1 and elapsed 0.25, so p is 0.5, eased 0.75 and the scale 1.15.
      while (tw.elapsed >= kDuration) {
        tw.elapsed -= kDuration;
        ++tw.played;
      }
      float p = tw.elapsed / kDuration;
      if (tw.played % 2 == 1) p = 1 - p;
      const float eased = 1 - (1 - p) * (1 - p);
      items[tw.item].scale = 1 + 0.2f * eased;
    }

    commands.clear();
    // The camera's view is 30 units high, so a height of 960 pixels gives 32 pixels a unit.
    const float ppu = static_cast<float>(height) / (2 * 15.0f);
    for (const Cell& c : cells) {
      const float cx = width / 2.0f + c.x * ppu, cy = height / 2.0f - c.y * ppu, r = ppu;
      // r is a whole unit, more than half the diagonal of a unit square, so no rotation could
      // bring a culled cell into view. At 540 x 960 columns -9 to 9 pass in all 24 rows, which
      // keeps 456 of the 600 cells.
      if (cx + r < 0 || cx - r > width || cy + r < 0 || cy - r > height) continue;
      commands.push_back({render::DrawKind::Sprite, cx, cy, ppu, ppu, c.rotation, {}, names[c.sprite], {}, 0});
    }
    // The geometric mean of the two ratios to a 1080 x 1920 layout. At 540 x 960 both are 0.5, so
    // f is 0.5 and the canvas measures 1080 x 1920 units.
    const float f = std::exp((std::log(width / 1080.0f) + std::log(height / 1920.0f)) / 2);
    const float canvasW = width / f, canvasH = height / f;
    for (const Item& it : items) {
      const float x = canvasW / 2 + it.x, y = canvasH / 2 + it.y;
      const float w = it.w * it.scale * f, h = it.h * it.scale * f;
      // Canvas y grows upwards and screen y downwards, hence the subtraction from height. Item 0
      // lies at (40, 60) on the canvas and lands on pixel (20, 930).
      Command cmd{it.text ? render::DrawKind::Text : render::DrawKind::Sprite, x * f, height - y * f, w, h, 0, {}, {},
                  {}, 0};
      if (it.text) {
        cmd.text = names[it.label];
        cmd.fontSize = std::max(32 * f, 10.0f) * it.scale;
      } else {
        cmd.sprite = names[it.label];
      }
      commands.push_back(cmd);
    }
  }
};

}  // namespace flat

void BM_HeadlessFrameFlatReference(benchmark::State& state) {
  flat::Frame frame;
  for (int i = 0; i < 3; ++i) frame.Tick(1.0f / 60, 540, 960);
  for (auto _ : state) {
    frame.Tick(1.0f / 60, 540, 960);
    benchmark::DoNotOptimize(frame.commands.data());
  }
  state.counters["draws"] = static_cast<double>(frame.commands.size());
}
BENCHMARK(BM_HeadlessFrameFlatReference)->Unit(benchmark::kMicrosecond);

// Both frames in turn, each sample a run of frames, so a busy machine slows
// them alike; the counters give each median per frame and their ratio.
void BM_HeadlessFrameAgainstFlatReference(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  engine::Scene scene;
  BuildScene(scene);
  render::DrawList list;
  flat::Frame frame;
  for (int i = 0; i < 3; ++i) {
    scene.Tick(1.0f / 60);
    render::BuildDrawList(scene, list);
    frame.Tick(1.0f / 60, 540, 960);
  }
  constexpr int kFrames = 20;
  auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  std::vector<double> project, reference;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      scene.Tick(1.0f / 60);
      render::BuildDrawList(scene, list);
      benchmark::DoNotOptimize(list.commands.data());
    }
    project.push_back(seconds(start) / kFrames);
    start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      frame.Tick(1.0f / 60, 540, 960);
      benchmark::DoNotOptimize(frame.commands.data());
    }
    reference.push_back(seconds(start) / kFrames);
    // The time the benchmark reports is the engine's alone, per frame; the reference shows only in
    // the counters.
    state.SetIterationTime(project.back());
  }
  // Takes the samples by value because sorting reorders them. The vector must not be empty; with
  // the 201 iterations set below, index 100 is the exact middle.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double p = median(project), r = median(reference);
  state.counters["project_us"] = p * 1e6;
  state.counters["reference_us"] = r * 1e6;
  state.counters["ratio"] = p / r;
  state.counters["draws"] = static_cast<double>(list.commands.size());
  state.counters["reference_draws"] = static_cast<double>(frame.commands.size());
}
BENCHMARK(BM_HeadlessFrameAgainstFlatReference)->UseManualTime()->Iterations(201)->Unit(benchmark::kMicrosecond);

void BM_TickOnly(benchmark::State& state) {
  engine::Scene scene;
  BuildScene(scene);
  for (auto _ : state) scene.Tick(1.0f / 60);
}
BENCHMARK(BM_TickOnly)->Unit(benchmark::kMicrosecond);

// One prefab instance (a chip: object, sprite and a child) into a scene that
// already holds state.range(0) objects. The cost must not grow with the scene.
void BM_InstantiateIntoScene(benchmark::State& state) {
  scene::RegisterPlatformComponents();
  engine::Scene scene;
  engine::GameObject* prefab = scene.CreateObject("Chip", scene.PrefabRoot());
  prefab->AddComponent<engine::SpriteRenderer>()->sprite = "chip:blue";
  scene.CreateObject("Glow", prefab)->AddComponent<engine::SpriteRenderer>();
  engine::GameObject* filler = scene.CreateObject("Filler");
  for (int64_t i = 0; i < state.range(0); ++i) scene.CreateObject("Cell", filler)->AddComponent<engine::SpriteRenderer>();
  engine::GameObject* board = scene.CreateObject("Board");
  int made = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.Instantiate(prefab, board));
    // Cleared now and then, so the scene stays near its starting size.
    if (++made % 1000 == 0) {
      state.PauseTiming();
      // Clean-up and the tick after it run with the clock paused, so they stay out of the measured
      // cost. board must then be replaced, because the next Instantiate uses it as the parent.
      scene.Destroy(board);
      scene.Tick(1.0f / 60);
      board = scene.CreateObject("Board");
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateIntoScene)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
