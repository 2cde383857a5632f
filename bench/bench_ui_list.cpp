// Frame cost of a recycling list of friends-style rows (avatar, name, coins,
// status) with 10 and with 500 cells: one Tick plus the drawing walk per
// iteration while the list scrolls through the same 600 units, so both lists
// build and recycle rows alike. The two figures should match.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/scene_draw.h"
#include "platform/ui/ui_components.h"

namespace {

// Shows one index in a cloned row. The two Text components are looked up by child name on the
// first Show and then kept, so a reused row pays for the text changes alone. The template must
// have children called Name and Coins.
class BenchRow final : public ui::ListCellView {
 public:
  const char* TypeName() const override { return "BenchRow"; }
  void Show(int index) {
    if (!name) {
      name = gameObject()->FindChild("Name")->GetComponent<ui::Text>();
      coins = gameObject()->FindChild("Coins")->GetComponent<ui::Text>();
    }
    // Index 3 reads "Friend 3" with 375 coins.
    name->text = "Friend " + std::to_string(index);
    coins->text = std::to_string(index * 125);
  }
  void RefreshCell() override {}
  ui::Text* name = nullptr;
  ui::Text* coins = nullptr;
};

class BenchSource final : public ui::ListDataSource {
 public:
  const char* TypeName() const override { return "BenchSource"; }
  int GetNumberOfCells(ui::RecyclingListView&) override { return cells; }
  float GetCellViewSize(ui::RecyclingListView&, int) override { return 150; }
  // The cast relies on rowTemplate being a BenchRow, which BuildList sees to. The row is refilled
  // on each request, because a recycled one may still carry the texts of another index.
  ui::ListCellView* GetCellView(ui::RecyclingListView& list, int index) override {
    auto* row = static_cast<BenchRow*>(list.GetCellView(rowTemplate));
    row->Show(index);
    return row;
  }
  int cells = 0;
  ui::ListCellView* rowTemplate = nullptr;
};

engine::GameObject* RectObject(engine::Scene& s, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                               engine::Vec2 size) {
  engine::GameObject* go = s.CreateObject(name, parent);
  go->transform().isRect = true;
  go->transform().anchoredPosition = pos;
  go->transform().sizeDelta = size;
  return go;
}

ui::RecyclingListView* BuildList(engine::Scene& s, int cells) {
  // Rows are made by cloning, which goes by registered type.
  ui::RegisterUiComponents();
  engine::ComponentRegistry::Global().Register<BenchRow>();
  engine::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<ui::Canvas>();
  engine::GameObject* view = RectObject(s, "Friends", canvas, {0, 0}, {900, 900});
  view->AddComponent<ui::Image>()->sprite = "panel";
  view->AddComponent<ui::RectMask>();
  engine::GameObject* content = RectObject(s, "Content", view, {0, 0}, {0, 0});

  // The template hangs under the prefab root, outside the canvas, and serves as the source for
  // clones. At 150 units a row, six fill the 900-unit view; ten cells make 1500, which leaves just
  // the 600 units the benchmark scrolls over.
  engine::GameObject* row = RectObject(s, "Row", s.PrefabRoot(), {0, 0}, {900, 150});
  row->AddComponent<ui::Image>()->sprite = "panel";
  RectObject(s, "Avatar", row, {-360, 0}, {120, 120})->AddComponent<ui::Image>()->sprite = "shape:circle";
  RectObject(s, "Name", row, {-50, 25}, {400, 50})->AddComponent<ui::Text>();
  RectObject(s, "Coins", row, {-50, -30}, {400, 40})->AddComponent<ui::Text>();
  RectObject(s, "Status", row, {380, 0}, {40, 40})->AddComponent<ui::Image>()->sprite = "shape:circle";
  auto* tmpl = row->AddComponent<BenchRow>();

  auto* list = view->AddComponent<ui::RecyclingListView>();
  list->content = &content->transform();
  list->inertia = false;
  auto* source = s.CreateObject("Source")->AddComponent<BenchSource>();
  // Both fields are set before SetDataSource, so the list finds its count and template whenever it
  // asks.
  source->cells = cells;
  source->rowTemplate = tmpl;
  list->SetDataSource(source);
  return list;
}

void BM_RecyclingListFrame(benchmark::State& state) {
  engine::Scene scene;
  ui::RecyclingListView* list = BuildList(scene, static_cast<int>(state.range(0)));
  render::DrawList draw;
  // One frame ahead of the loop keeps the first-frame work out of the timing.
  scene.Tick(1 / 60.0f);
  float at = 0, step = 37;
  for (auto _ : state) {
    // Back and forth over 600 units: rows leave and come into view.
    at += step;
    // Turning back undoes the overshoot and takes one step the other way: 592 + 37 = 629 is past
    // 600, so step becomes -37 and at becomes 629 - 74 = 555. At the low end, -37 turns into 37.
    if (at > 600 || at < 0) {
      step = -step;
      at += 2 * step;
    }
    list->SetScrollPosition(at);
    scene.Tick(1 / 60.0f);
    render::BuildDrawList(scene, draw);
    benchmark::DoNotOptimize(draw.commands.data());
  }
  // Both are read once after the loop; draws is the command count of the last frame, not a total.
  state.counters["rows"] = static_cast<double>(list->RowsMade());
  state.counters["draws"] = static_cast<double>(draw.commands.size());
}
BENCHMARK(BM_RecyclingListFrame)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
