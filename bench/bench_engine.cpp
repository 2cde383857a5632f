// Frame cost of a headless scene: 1,000 objects (sprites and UI), 100 running
// tweens and 50 routines, one Tick plus the drawing walk per iteration.
#include <benchmark/benchmark.h>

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

class Spinner final : public engine::Component {
 public:
  const char* TypeName() const override { return "BenchSpinner"; }
  void Update() override { transform().localEulerAngles.z += 1; }
};

engine::Routine Loop(engine::Component*) {
  for (;;) co_await engine::Wait(0.05);
}

class RoutineHost final : public engine::Component {
 public:
  const char* TypeName() const override { return "BenchRoutineHost"; }
  void Start() override { StartCoroutine(Loop(this)); }
};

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
