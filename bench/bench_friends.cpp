// The friends panel's costs: a friend-list frame of 20 friends from the
// socket's raw text to the rows in view (kind test, parse, order, list
// reload, rows filled), and one frame of the panel's list with 10 and with
// 500 friends while it scrolls (Tick plus the drawing walk). The two frame
// figures should match: only the rows in view exist.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "online/social/friend_panel_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/scene_draw.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/ui_components.h"
#include "platform/util/log.h"

namespace {

using nlohmann::json;

// Builds the friends panel in a headless scene and drives it through the socket handler's message
// entry point, so a message takes the whole path to the list. Panel wires the parts by hand: the
// socket and panel handlers sit on objects of their own, the scroll controller and the recycling
// list share the view, and a row prefab supplies the cells. One benchmark repeats the message; the
// other sends it once, then scrolls and draws.
engine::GameObject* RectObject(engine::Scene& s, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                               engine::Vec2 size) {
  engine::GameObject* go = s.CreateObject(name, parent);
  go->transform().isRect = true;
  go->transform().anchoredPosition = pos;
  go->transform().sizeDelta = size;
  return go;
}

ui::Text* AddText(engine::Scene& s, const char* name, engine::GameObject* row, engine::Vec2 pos) {
  return RectObject(s, name, row, pos, {300, 50})->AddComponent<ui::Text>();
}

// The friends list as the shipped page has it: a 900 x 900 view of rows 170
// tall with an avatar, status, name, level, last seen and coins.
struct Panel {
  // Logging stays off for the life of a Panel, and the destructor turns it on whatever it was
  // before, so of two Panels alive at once the first to go would switch it on for the other.
  Panel() {
    util::Log::SetEnabled(false);
    prefs.OpenInMemory();
    engine::SceneServices services;
    services.prefs = &prefs;
    scene = std::make_unique<engine::Scene>(services);
    ui::RegisterUiComponents();
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<online::FriendListCellView>();
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    engine::GameObject* view = RectObject(*scene, "List", canvas, {0, 0}, {900, 900});
    view->AddComponent<ui::Image>()->sprite = "panel";
    view->AddComponent<ui::RectMask>();
    engine::GameObject* content = RectObject(*scene, "Content", view, {0, 0}, {0, 0});
    list = view->AddComponent<ui::RecyclingListView>();
    list->content = &content->transform();
    list->inertia = false;
    list->spacing = 14;

    // The height of 170 has to match cellSize below. With the spacing of 14 a row starts every 184
    // units, so five rows reach into the 900-unit view at the top of the list.
    engine::GameObject* row = RectObject(*scene, "Row", scene->PrefabRoot(), {0, 0}, {900, 170});
    row->AddComponent<ui::Image>()->sprite = "panel:row";
    auto* cell = row->AddComponent<online::FriendListCellView>();
    cell->profileImage = RectObject(*scene, "Avatar", row, {-360, 0}, {118, 118})->AddComponent<ui::Image>();
    cell->statusImage = RectObject(*scene, "Status", row, {-315, -42}, {40, 40})->AddComponent<ui::Image>();
    cell->nameText = AddText(*scene, "Name", row, {-100, 32});
    cell->levelText = AddText(*scene, "Level", row, {-190, -30});
    cell->lastSeenText = AddText(*scene, "LastSeen", row, {-20, -30});
    cell->coinText = AddText(*scene, "Coins", row, {200, 32});

    source = view->AddComponent<online::FriendScrollController>();
    source->scroller = list;
    source->cellPrefab = cell;
    source->cellSize = 170;
    panel = scene->CreateObject("Friends")->AddComponent<online::FriendPanelHandler>();
    panel->friendScrollController = source;
    panel->statusSprites = {"status:online", "status:offline", "status:busy"};
    socket = scene->CreateObject("Socket")->AddComponent<online::WebSocketHandler>();
    scene->Tick(1 / 60.0f);
  }
  ~Panel() { util::Log::SetEnabled(true); }

  static std::string FriendListFrame(int friends) {
    json frame = {{"request", "friend_list"}, {"data", json::array()}};
    for (int i = 0; i < friends; ++i) {
      // Every third friend, starting with the first, is offline: 7 of 20. The ordering step
      // therefore gets a mix, and only these friends carry a last-active time.
      const bool away = i % 3 == 0;
      // data is already an array, so the whole braced list is appended as one object made of key
      // and value pairs.
      frame["data"].push_back({{"friendId", "f" + std::to_string(i)}, {"name", "Friend " + std::to_string(i)},
                               {"username", "friend" + std::to_string(i)}, {"profile", i % 6}, {"coins", 1000 + i},
                               {"status", away ? "offline" : "online"},
                               {"lastActiveAt", away ? "2026-12-30T10:00:00Z" : ""}, {"level", i % 20},
                               {"experience", 10}, {"canInvite", away}});
    }
    return frame.dump();
  }

  // Declared before scene, so it is destroyed after it; the scene's services hold a pointer to it.
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  ui::RecyclingListView* list = nullptr;
  online::FriendScrollController* source = nullptr;
  online::FriendPanelHandler* panel = nullptr;
  online::WebSocketHandler* socket = nullptr;
};

void BM_FriendListDispatch(benchmark::State& state) {
  Panel p;
  const std::string frame = Panel::FriendListFrame(static_cast<int>(state.range(0)));
  for (auto _ : state) p.socket->OnSocketMessage(frame);
  // Guards against timing a message that was rejected or dropped: the controller must hold as many
  // friends as the frame named.
  if (p.source->_data.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the list was not taken");
  state.counters["rows"] = static_cast<double>(p.list->RowsMade());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_FriendListDispatch)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_FriendsPanelFrame(benchmark::State& state) {
  Panel p;
  p.socket->OnSocketMessage(Panel::FriendListFrame(static_cast<int>(state.range(0))));
  render::DrawList draw;
  p.scene->Tick(1 / 60.0f);
  float at = 0, step = 37;
  for (auto _ : state) {
    // Back and forth over 600 units, so both lists make and recycle rows alike.
    at += step;
    // Turning back undoes the step that overshot and takes one the other way: 592 + 37 = 629
    // becomes 555, and -37 becomes 37. The position therefore stays between 0 and 592.
    if (at > 600 || at < 0) {
      step = -step;
      at += 2 * step;
    }
    p.list->SetScrollPosition(at);
    p.scene->Tick(1 / 60.0f);
    render::BuildDrawList(*p.scene, draw);
    benchmark::DoNotOptimize(draw.commands.data());
  }
  state.counters["rows"] = static_cast<double>(p.list->RowsMade());
  state.counters["draws"] = static_cast<double>(draw.commands.size());
}
// Ten rows with their gaps take 1826 units, 926 more than the view, so even the short list has
// room for the whole scroll.
BENCHMARK(BM_FriendsPanelFrame)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
