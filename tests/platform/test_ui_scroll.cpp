// Scroll views, clipping, rows and columns, snapping and the recycling list,
// driven by pointer events through Scene::Tick as a finger would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/render/scene_draw.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/input_router.h"
#include "platform/ui/ui_components.h"

namespace {

using engine::GameObject;
using engine::InputEvents;
using engine::PointerEvent;
using engine::Vec2;

constexpr float kFrame = 1 / 60.0f;

// One canvas in a 540 x 960 window: 1080 x 1920 canvas units, half a pixel each.
class ScrollWorld {
 public:
  ScrollWorld() {
    canvasObject = scene.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<ui::Canvas>();
  }
  // A rect centred at pos from its parent's centre.
  GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* go = scene.CreateObject(name, parent);
    auto& t = go->transform();
    t.isRect = true;
    t.anchoredPosition = pos;
    t.sizeDelta = size;
    return go;
  }
  GameObject* Panel(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* go = Rect(name, parent, pos, size);
    go->AddComponent<ui::Image>();
    return go;
  }
  // Window pixels of a point in canvas units from the canvas centre.
  Vec2 At(Vec2 fromCentre) const {
    const Vec2 size = canvas->CanvasSize();
    return ui::CanvasToScreen(*canvas, {size.x / 2 + fromCentre.x, size.y / 2 + fromCentre.y});
  }
  void Frame(std::vector<PointerEvent> pointer = {}) {
    InputEvents e;
    e.pointer = std::move(pointer);
    scene.Tick(kFrame, e);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Press(Vec2 p) { Frame({{PointerEvent::Kind::Down, p.x, p.y}}); }
  void MoveTo(Vec2 p) { Frame({{PointerEvent::Kind::Move, p.x, p.y}}); }
  void Release(Vec2 p) { Frame({{PointerEvent::Kind::Up, p.x, p.y}}); }
  // A drag in canvas units, in steps one frame apart, then the release.
  void Drag(Vec2 from, Vec2 by, int steps = 10) {
    Press(At(from));
    for (int i = 1; i <= steps; ++i) MoveTo(At({from.x + by.x * i / steps, from.y + by.y * i / steps}));
    Release(At({from.x + by.x, from.y + by.y}));
  }
  void Tap(Vec2 fromCentre) {
    Press(At(fromCentre));
    Release(At(fromCentre));
  }
  // Canvas centre of an object, from the canvas centre.
  Vec2 CentreOf(GameObject* go) const {
    const Vec2 size = canvas->CanvasSize();
    const Vec2 c = ui::CanvasQuad(go->transform()).center;
    return {c.x - size.x / 2, c.y - size.y / 2};
  }

  engine::Scene scene;
  GameObject* canvasObject = nullptr;
  ui::Canvas* canvas = nullptr;
};

// A 600 x 1000 viewport at the canvas centre with a mask, and a content
// column of 10 rows of 200 hanging from its top (2000 tall).
struct ListScene : ScrollWorld {
  ListScene() {
    view = Panel("View", canvasObject, {0, 0}, {600, 1000});
    view->AddComponent<ui::RectMask>();
    content = Rect("Content", view, {0, 0}, {0, 2000});
    auto& c = content->transform();
    c.anchorMin = {0, 1};
    c.anchorMax = {1, 1};
    c.pivot = {0.5f, 1};
    for (int i = 0; i < 10; ++i) {
      GameObject* row = Panel("Row" + std::to_string(i), content, {0, -100.0f - 200.0f * i}, {600, 200});
      auto& t = row->transform();
      t.anchorMin = t.anchorMax = {0.5f, 1};
      rows.push_back(row);
    }
    scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = &content->transform();
    scroll->horizontal = false;
  }
  float Offset() const { return content->transform().anchoredPosition.y; }
  GameObject* view;
  GameObject* content;
  std::vector<GameObject*> rows;
  ui::ScrollRect* scroll;
};

// ---------------------------------------------------------------- clipping

TEST(UiRectMask, CutsDrawingAndPressesToTheMaskedRect) {
  ListScene w;
  w.Frame();
  render::DrawList list;
  render::BuildDrawList(w.scene, list);
  // The viewport's own image and rows 0 to 4, which fill it; rows below its
  // bottom edge (row 5 touches it) are left out.
  ASSERT_EQ(list.commands.size(), 1u + 5u);
  const auto& own = list.commands[0];
  EXPECT_LE(own.clipW, 0) << "the mask's own graphic is not cut";
  // The viewport is 600 x 1000 units at the centre: 300 x 500 pixels.
  for (size_t i = 1; i < list.commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(list.commands[i].clipX, 120);
    EXPECT_FLOAT_EQ(list.commands[i].clipY, 230);
    EXPECT_FLOAT_EQ(list.commands[i].clipW, 300);
    EXPECT_FLOAT_EQ(list.commands[i].clipH, 500);
  }

  // A nested mask cuts inside the outer one: a narrow box over the top edge.
  GameObject* inner = w.Rect("Inner", w.rows[0], {0, 100}, {100, 200});
  inner->AddComponent<ui::RectMask>();
  w.Panel("Dot", inner, {0, 0}, {400, 400});
  render::BuildDrawList(w.scene, list);
  const auto* dot = &list.commands[2];
  EXPECT_FLOAT_EQ(dot->clipX, 245);
  EXPECT_FLOAT_EQ(dot->clipW, 50);
  EXPECT_FLOAT_EQ(dot->clipY, 230) << "the outer top edge, not the inner box's";
  EXPECT_FLOAT_EQ(dot->clipH, 50);

  // A button under the viewport's bottom edge is out of reach; the same
  // button moved into view takes the tap.
  auto* button = w.rows[6]->AddComponent<ui::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  w.Tap(w.CentreOf(w.rows[6]));
  EXPECT_EQ(clicks, 0);
  w.content->transform().anchoredPosition.y = 1000;
  w.Frame();
  w.Tap(w.CentreOf(w.rows[6]));
  EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- scroll view

TEST(UiScrollRect, DragMovesTheContentWithTheFingerAlongItsAxesOnly) {
  ListScene w;
  w.scroll->inertia = false;
  w.Frame();
  const float x0 = w.content->transform().anchoredPosition.x;
  w.Drag({0, -300}, {150, 400});
  // The content lags the finger by the drag threshold (12 px = 24 units) at most.
  EXPECT_NEAR(w.Offset(), 400, 25);
  EXPECT_GT(w.Offset(), 370);
  EXPECT_EQ(w.content->transform().anchoredPosition.x, x0);
  EXPECT_NEAR(w.scroll->normalizedPosition().y, 1 - w.Offset() / 1000, 1e-4);
  w.Frames(30);
  EXPECT_NEAR(w.Offset(), 400, 25) << "no inertia: it stays";
}

TEST(UiScrollRect, EdgesByMovementType) {
  struct Case {
    ui::ScrollRect::MovementType type;
    float dragBy;  // up, canvas units; the content can move 1000
    float restLo, restHi;  // where it comes to rest
  };
  using M = ui::ScrollRect::MovementType;
  const Case cases[] = {
      {M::Clamped, 1600, 1000, 1000},
      {M::Clamped, -500, 0, 0},
      // Elastic: past the end it follows less than the finger, then comes back.
      {M::Elastic, 1600, 1000, 1000},
      {M::Elastic, -500, 0, 0},
      {M::Unrestricted, -500, -510, -470},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " by " << c.dragBy);
    ListScene w;
    w.scroll->inertia = false;
    w.scroll->movementType = c.type;
    w.Frame();
    w.Press(w.At({0, 0}));
    for (int i = 1; i <= 10; ++i) w.MoveTo(w.At({0, c.dragBy * i / 10}));
    if (c.type == M::Elastic) {
      // Held past the edge: beyond it, but by less than the finger went.
      if (c.dragBy > 0) {
        EXPECT_GT(w.Offset(), 1000 + 50);
        EXPECT_LT(w.Offset(), 1000 + (c.dragBy - 1000) - 100);
      } else {
        EXPECT_LT(w.Offset(), -50);
        EXPECT_GT(w.Offset(), c.dragBy + 100);
      }
    } else if (c.type == M::Clamped) {
      EXPECT_NEAR(w.Offset(), c.restLo, 0.01) << "held at the edge while dragging";
    }
    w.Release(w.At({0, c.dragBy}));
    w.Frames(60);
    EXPECT_GE(w.Offset(), c.restLo - 0.01f);
    EXPECT_LE(w.Offset(), c.restHi + 0.01f);
  }
}

TEST(UiScrollRect, FlickCarriesOnAndSlowsToAStopWithoutClickingRows) {
  ListScene w;
  w.scroll->movementType = ui::ScrollRect::MovementType::Clamped;
  int clicks = 0;
  for (GameObject* row : w.rows) row->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
  w.Frame();
  w.Drag({0, -300}, {0, 300}, 5);  // 60 units a frame
  const float released = w.Offset();
  w.Frames(10);
  const float carried = w.Offset();
  EXPECT_GT(carried, released + 50) << "inertia carries the content on";
  w.Frames(240);
  const float settled = w.Offset();
  w.Frames(10);
  EXPECT_EQ(w.Offset(), settled) << "and it stops";
  EXPECT_LE(settled, 1000);
  EXPECT_EQ(clicks, 0) << "a drag that starts on a row is a scroll, not a tap";
  // A press stops nothing by itself, but a tap on a row at rest clicks it.
  w.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- layout

TEST(UiLayoutGroup, PlacesActiveChildrenByPaddingSpacingAndAlignment) {
  struct Case {
    const char* name;
    bool vertical;
    ui::TextAnchor align;
    bool controlCross, expandMain, controlMain, reverse;
    // Expected centres (from the group's centre) and sizes of children a, b.
    Vec2 a, aSize, b, bSize;
  };
  using A = ui::TextAnchor;
  // The group is 1000 x 600; padding left 10, right 30, top 20, bottom 40;
  // spacing 15; children 200 x 100 and 300 x 150, plus an inactive one.
  const Case cases[] = {
      {"column, upper left", true, A::UpperLeft, false, false, false, false,
       {-500 + 10 + 100, 300 - 20 - 50}, {200, 100}, {-500 + 10 + 150, 300 - 20 - 100 - 15 - 75}, {300, 150}},
      {"column, middle centre", true, A::MiddleCenter, false, false, false, false,
       // inner 960 x 540 from (10, 20); the block is 265 tall, 137.5 from the top
       {-500 + 10 + 480, 300 - 20 - 137.5f - 50}, {200, 100}, {-500 + 10 + 480, 300 - 20 - 137.5f - 115 - 75}, {300, 150}},
      {"column, controlled width", true, A::LowerRight, true, false, false, false,
       {-500 + 10 + 480, 300 - 20 - 275 - 50}, {960, 100}, {-500 + 10 + 480, 300 - 20 - 275 - 115 - 75}, {960, 150}},
      {"row, equal slots filled", false, A::UpperLeft, false, true, true, false,
       // slots of (960 - 15) / 2 = 472.5
       {-500 + 10 + 236.25f, 300 - 20 - 50}, {472.5f, 100}, {-500 + 10 + 472.5f + 15 + 236.25f, 300 - 20 - 75}, {472.5f, 150}},
      {"row, equal slots, sizes kept, centred in them", false, A::MiddleCenter, false, true, false, false,
       {-500 + 10 + 236.25f, 300 - 20 - 270}, {200, 100}, {-500 + 10 + 472.5f + 15 + 236.25f, 300 - 20 - 270}, {300, 150}},
      {"row, reversed", false, A::UpperLeft, false, false, false, true,
       {-500 + 10 + 300 + 15 + 100, 300 - 20 - 50}, {200, 100}, {-500 + 10 + 150, 300 - 20 - 75}, {300, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollWorld w;
    GameObject* box = w.Rect("Box", w.canvasObject, {0, 0}, {1000, 600});
    ui::LayoutGroup* g = c.vertical ? static_cast<ui::LayoutGroup*>(box->AddComponent<ui::VerticalLayoutGroup>())
                                    : box->AddComponent<ui::HorizontalLayoutGroup>();
    g->padding = {10, 30, 20, 40};
    g->spacing = 15;
    g->childAlignment = c.align;
    (c.vertical ? g->childControlWidth : g->childControlHeight) = c.controlCross;
    (c.vertical ? g->childForceExpandHeight : g->childForceExpandWidth) = c.expandMain;
    (c.vertical ? g->childControlHeight : g->childControlWidth) = c.controlMain;
    g->reverseArrangement = c.reverse;
    GameObject* a = w.Panel("A", box, {0, 0}, {200, 100});
    w.Panel("Off", box, {0, 0}, {999, 999})->SetActive(false);
    GameObject* b = w.Panel("B", box, {0, 0}, {300, 150});
    // Stretched anchors count by the size they give, not by sizeDelta.
    b->transform().anchorMin = {0, 0};
    b->transform().anchorMax = {0.3f, 0.25f};
    b->transform().sizeDelta = {0, 0};
    w.Frame();
    const Vec2 centre = w.CentreOf(box);
    const Vec2 ac = w.CentreOf(a), bc = w.CentreOf(b);
    EXPECT_NEAR(ac.x - centre.x, c.a.x, 0.01);
    EXPECT_NEAR(ac.y - centre.y, c.a.y, 0.01);
    EXPECT_NEAR(bc.x - centre.x, c.b.x, 0.01);
    EXPECT_NEAR(bc.y - centre.y, c.b.y, 0.01);
    EXPECT_EQ(a->transform().CanvasRect().w, c.aSize.x);
    EXPECT_EQ(a->transform().CanvasRect().h, c.aSize.y);
    EXPECT_EQ(b->transform().CanvasRect().w, c.bSize.x);
    EXPECT_EQ(b->transform().CanvasRect().h, c.bSize.y);
  }
}

TEST(UiLayoutGroup, FitterSizesNestedGroupsToTheirChildren) {
  ScrollWorld w;
  GameObject* column = w.Rect("Column", w.canvasObject, {0, 0}, {500, 10});
  auto* g = column->AddComponent<ui::VerticalLayoutGroup>();
  g->padding = {0, 0, 5, 5};
  g->spacing = 10;
  column->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  // A row inside that fits its own width to three 100-wide buttons.
  GameObject* row = w.Rect("Row", column, {0, 0}, {10, 80});
  row->AddComponent<ui::HorizontalLayoutGroup>()->spacing = 20;
  row->AddComponent<ui::ContentSizeFitter>()->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) w.Panel("B" + std::to_string(i), row, {0, 0}, {100, 60});
  w.Panel("Under", column, {0, 0}, {500, 200});
  w.Frame();
  EXPECT_EQ(row->transform().CanvasRect().w, 340);
  EXPECT_EQ(column->transform().CanvasRect().h, 5 + 80 + 10 + 200 + 5);
  // A child hidden or added is laid out by the next frame.
  w.Panel("More", column, {0, 0}, {500, 100});
  row->SetActive(false);
  w.Frame();
  EXPECT_EQ(column->transform().CanvasRect().h, 5 + 200 + 10 + 100 + 5);
}

// ---------------------------------------------------------------- snapping

// Seven 600-wide cards 40 apart in a 1080-wide viewport, laid out by a row.
struct CarouselScene : ScrollWorld {
  CarouselScene() {
    view = Panel("View", canvasObject, {0, 0}, {1080, 800});
    view->AddComponent<ui::RectMask>();
    content = Rect("Cards", view, {0, 0}, {0, 800});
    auto& c = content->transform();
    c.anchorMin = c.anchorMax = {0, 0.5f};
    c.pivot = {0, 0.5f};
    auto* row = content->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 40;
    row->childAlignment = ui::TextAnchor::MiddleLeft;
    content->AddComponent<ui::ContentSizeFitter>()->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 7; ++i) cards.push_back(Panel("Card" + std::to_string(i), content, {0, 0}, {600, 700}));
    carousel = view->AddComponent<ui::SnappingCarousel>();
    carousel->content = &content->transform();
    carousel->vertical = false;
    carousel->onIndexChanged.AddListener([this](int now, int before) {
      changes += std::to_string(before) + ">" + std::to_string(now) + " ";
    });
    carousel->onSnapEnd.AddListener([this](int i) { ends.push_back(i); });
  }
  // Which card is centred, by where it is drawn.
  int Centred() const {
    for (size_t i = 0; i < cards.size(); ++i)
      if (std::abs(CentreOf(cards[i]).x) < 0.5f) return static_cast<int>(i);
    return -1;
  }
  GameObject* view;
  GameObject* content;
  std::vector<GameObject*> cards;
  ui::SnappingCarousel* carousel;
  std::string changes;
  std::vector<int> ends;
};

TEST(UiSnappingCarousel, StartsOnItsCardAndDragsSnapToTheNearestOrTheFlickedOne) {
  CarouselScene w;
  w.carousel->startingIndex = 2;
  w.Frame();
  EXPECT_EQ(w.Centred(), 2);
  EXPECT_EQ(w.carousel->SnappedIndex(), 2);
  EXPECT_EQ(w.changes, "-1>2 ");

  struct Step {
    const char* name;
    float dragBy;  // canvas units, right is positive
    int steps;     // frames the drag takes: few is a flick
    int expect;
  };
  const Step steps[] = {
      {"a short slow drag comes back", -250, 25, 2},
      {"past half a card goes on", -400, 25, 3},
      {"a short flick turns one card", 200, 2, 2},
      {"a long drag passes two", 1300, 40, 0},
      {"nothing before the first card", 700, 20, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    w.Drag({0, 0}, {s.dragBy, 0}, s.steps);
    w.Frames(30);
    EXPECT_EQ(w.carousel->SnappedIndex(), s.expect);
    EXPECT_EQ(w.Centred(), s.expect);
    EXPECT_EQ(w.carousel->CenteredIndex(), s.expect);
  }
  EXPECT_EQ(w.changes, "-1>2 2>3 3>2 2>0 ");
  EXPECT_EQ(w.ends, (std::vector<int>{2, 2, 3, 2, 0, 0}));
}

TEST(UiSnappingCarousel, ScrollToTakesItsTimeAndCallsBackOnceAtRest) {
  CarouselScene w;
  w.Frame();
  int done = 0;
  w.carousel->ScrollBy(1, 0.2f, [&] { ++done; });
  w.Frames(6);  // 0.1 s: on the way
  EXPECT_TRUE(w.carousel->IsMoving());
  EXPECT_EQ(w.Centred(), -1);
  EXPECT_EQ(done, 0);
  w.Frames(7);
  EXPECT_FALSE(w.carousel->IsMoving());
  EXPECT_EQ(w.Centred(), 1);
  EXPECT_EQ(done, 1);
  w.Frames(10);
  EXPECT_EQ(done, 1);

  // At once, clamped to the cards; the same card again changes nothing.
  w.carousel->ScrollTo(99, 0);
  EXPECT_EQ(w.Centred(), 6);
  w.carousel->ScrollTo(6, 0);
  EXPECT_EQ(w.changes, "-1>0 0>1 1>6 ");
  EXPECT_EQ(w.ends.back(), 6);

  // A drag takes over from a running scroll: its callback never comes.
  w.carousel->ScrollTo(3, 0.5f, [&] { ++done; });
  w.Frames(5);
  w.Drag({0, 0}, {-60, 0}, 20);
  w.Frames(40);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(w.carousel->IsMoving());
  EXPECT_EQ(w.Centred(), w.carousel->SnappedIndex());
}

TEST(UiPagedScrollSnap, PagesFillTheViewportAndReportWhereTheyAre) {
  ScrollWorld w;
  GameObject* view = w.Rect("Pages", w.canvasObject, {0, 0}, {0, 0});
  view->transform().Stretch();
  view->AddComponent<ui::RectMask>();
  GameObject* content = w.Rect("Content", view, {0, 0}, {0, 0});
  content->transform().anchorMin = {0, 0};
  content->transform().anchorMax = {0, 1};
  content->transform().pivot = {0, 0.5f};
  std::vector<GameObject*> pages;
  for (int i = 0; i < 5; ++i) pages.push_back(w.Panel(std::to_string(i), content, {0, 0}, {10, 10}));
  auto* snap = view->AddComponent<ui::PagedScrollSnap>();
  snap->content = &content->transform();
  snap->vertical = false;
  snap->startingPanel = 2;
  std::vector<float> homeAt;
  snap->onTransition.AddListener([&](GameObject* page, float offset) {
    if (page->name == "2") homeAt.push_back(offset);
  });
  std::string changes;
  snap->onIndexChanged.AddListener([&](int now, int before) {
    changes += std::to_string(before) + ">" + std::to_string(now) + " ";
  });
  w.Frame();
  const float width = w.canvas->CanvasSize().x;
  EXPECT_EQ(pages[2]->transform().CanvasRect().w, width);
  EXPECT_EQ(pages[2]->transform().CanvasRect().h, w.canvas->CanvasSize().y);
  EXPECT_NEAR(w.CentreOf(pages[2]).x, 0, 0.01);
  ASSERT_FALSE(homeAt.empty());
  EXPECT_NEAR(homeAt.back(), 0, 0.01);

  // Half way through a drag toward page 3 the home page reads minus half a page.
  w.Press(w.At({200, 0}));
  for (int i = 1; i <= 20; ++i) w.MoveTo(w.At({200 - width / 2 * i / 20, 0}));
  EXPECT_NEAR(homeAt.back(), -width / 2, 1);
  // Half way and still moving: the release goes on to page 3.
  w.Release(w.At({200 - width / 2, 0}));
  w.Frames(30);
  EXPECT_NEAR(homeAt.back(), -width, 0.01);
  EXPECT_EQ(snap->SnappedIndex(), 3);

  snap->GoToPanel(0);
  w.Frames(30);
  EXPECT_NEAR(homeAt.back(), 2 * width, 0.01);
  EXPECT_EQ(changes, "-1>2 2>3 3>0 ");

  // A wider window: pages grow with it and the page in view stays centred.
  w.scene.screenWidth = 900;
  w.Frame();
  const float wider = w.canvas->CanvasSize().x;
  EXPECT_GT(wider, width);
  EXPECT_EQ(pages[0]->transform().CanvasRect().w, wider);
  EXPECT_NEAR(w.CentreOf(pages[0]).x, 0, 0.01);
  EXPECT_NEAR(homeAt.back(), 2 * wider, 0.01);
}

// ---------------------------------------------------------------- recycling list

// A row that counts what the list did with it.
class CountingRow final : public ui::ListCellView {
 public:
  const char* TypeName() const override { return "TestCountingRow"; }
  void RefreshCell() override { ++refreshes; }
  int shown = -1;
  int refreshes = 0;
};

class NumberSource final : public ui::ListDataSource {
 public:
  const char* TypeName() const override { return "TestNumberSource"; }
  int GetNumberOfCells(ui::RecyclingListView&) override {
    ++countAsks;
    return count;
  }
  float GetCellViewSize(ui::RecyclingListView&, int index) override { return tallFrom >= 0 && index >= tallFrom ? 300 : 100; }
  ui::ListCellView* GetCellView(ui::RecyclingListView& list, int index) override {
    ui::ListCellView* t = index % 2 && other ? other : rowTemplate;
    auto* row = static_cast<CountingRow*>(list.GetCellView(t));
    row->shown = index;
    asked.push_back(index);
    return row;
  }
  int count = 0;
  int tallFrom = -1;  // cells from this index on are 300 tall
  int countAsks = 0;
  ui::ListCellView* rowTemplate = nullptr;
  ui::ListCellView* other = nullptr;  // a second template for odd cells
  std::vector<int> asked;
};

// A 600 x 1000 list; rows are 100 tall, 10 spacing, padding 20 at the top.
struct RecyclingScene : ScrollWorld {
  explicit RecyclingScene(int cells) {
    // Rows are made by cloning, which goes by registered type.
    engine::ComponentRegistry::Global().Register<CountingRow>();
    view = Panel("Friends", canvasObject, {0, 0}, {600, 1000});
    view->AddComponent<ui::RectMask>();
    content = Rect("Content", view, {0, 0}, {0, 0});
    GameObject* tmpl = Rect("Row", scene.PrefabRoot(), {0, 0}, {600, 100});
    tmpl->AddComponent<ui::Image>();
    list = view->AddComponent<ui::RecyclingListView>();
    list->content = &content->transform();
    list->spacing = 10;
    list->paddingTop = 20;
    source = scene.CreateObject("Source")->AddComponent<NumberSource>();
    source->count = cells;
    source->rowTemplate = tmpl->AddComponent<CountingRow>();
    list->SetDataSource(source);
    Frame();
  }
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (const auto& r : list->ActiveCellViews()) {
      EXPECT_TRUE(r->gameObject()->activeInHierarchy());
      EXPECT_EQ(static_cast<CountingRow*>(r.get())->shown, r->dataIndex());
      out.push_back(r->dataIndex());
    }
    return out;
  }
  static std::vector<int> Range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
  GameObject* view;
  GameObject* content;
  ui::RecyclingListView* list;
  NumberSource* source;
};

TEST(UiRecyclingListView, ShowsOnlyTheCellsInViewAndReusesRowsAsItScrolls) {
  RecyclingScene w(500);
  // 20 + 110 i is the top of cell i: cells 0 to 8 reach into 1000.
  EXPECT_EQ(w.Shown(), RecyclingScene::Range(0, 8));
  EXPECT_EQ(w.list->RowsMade(), 9u);
  EXPECT_EQ(w.content->transform().CanvasRect().h, 20 + 500 * 100 + 499 * 10);
  // Rows sit at their offsets, across the content.
  const auto& rows = w.list->ActiveCellViews();
  EXPECT_NEAR(w.CentreOf(rows[3]->gameObject()).y - w.CentreOf(w.view).y, 500 - 20 - 330 - 50, 0.01);
  EXPECT_EQ(rows[3]->transform().CanvasRect().w, 600);

  // Down to cell 250 and on by dragging: no new rows, only new cells asked.
  w.list->JumpToDataIndex(250);
  EXPECT_EQ(w.Shown(), RecyclingScene::Range(250, 259));
  w.source->asked.clear();
  w.list->inertia = false;
  w.Drag({0, 0}, {0, 330}, 10);  // three cells on, lagging up to the threshold
  const std::vector<int> shown = w.Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_GE(shown.front(), 252);
  EXPECT_LE(shown.front(), 253);
  EXPECT_EQ(w.source->asked.front(), 260) << "cells already shown are not asked again";
  EXPECT_LE(w.list->RowsMade(), 11u);

  // The last cell ends at the content's bottom; no cell past it is asked.
  w.list->SetScrollPosition(1e9f);
  EXPECT_EQ(w.Shown().back(), 499);
  EXPECT_LE(w.list->RowsMade(), 11u);
}

TEST(UiRecyclingListView, ReloadStartsAtTheTopAndRefreshReachesOnlyRowsInView) {
  RecyclingScene w(40);
  w.list->JumpToDataIndex(20);
  const int asksBefore = w.source->countAsks;
  w.source->count = 3;
  w.list->ReloadData();
  EXPECT_EQ(w.source->countAsks, asksBefore + 1);
  EXPECT_EQ(w.list->ScrollPosition(), 0);
  EXPECT_EQ(w.Shown(), RecyclingScene::Range(0, 2));
  // Three cells are less than the viewport: it stays at the top.
  w.Drag({0, 0}, {0, 400});
  w.Frames(60);
  EXPECT_NEAR(w.list->ScrollPosition(), 0, 0.5);

  // Every made row but the three in view is hidden; only those refresh.
  w.list->RefreshActiveCellViews();
  int refreshed = 0, hidden = 0;
  for (const auto& child : w.content->children()) {
    auto* row = child->GetComponent<CountingRow>();
    refreshed += row->refreshes;
    hidden += child->activeSelf() ? 0 : 1;
    EXPECT_EQ(row->refreshes, child->activeSelf() ? 1 : 0);
  }
  EXPECT_EQ(refreshed, 3);
  EXPECT_EQ(hidden, static_cast<int>(w.content->children().size()) - 3);

  w.source->count = 0;
  w.list->ReloadData();
  EXPECT_TRUE(w.Shown().empty());
  EXPECT_EQ(w.content->transform().CanvasRect().h, 20);
}

TEST(UiRecyclingListView, RowsOfDifferentSizesAndTemplates) {
  RecyclingScene w(0);
  GameObject* other = w.Rect("Wide", w.scene.PrefabRoot(), {0, 0}, {600, 100});
  w.source->other = other->AddComponent<CountingRow>();
  w.source->count = 30;
  w.source->tallFrom = 4;  // 0..3 are 100, the rest 300
  w.list->ReloadData();
  // Tops: 20, 130, 240, 350, 460, 770 (beyond 1000 from 1080).
  EXPECT_EQ(w.Shown(), RecyclingScene::Range(0, 5));
  EXPECT_EQ(w.content->transform().CanvasRect().h, 20 + 4 * 100 + 26 * 300 + 29 * 10);
  // Odd cells come from the other template, and only rows of it fill them.
  w.list->SetScrollPosition(20 + 4 * 110 + 10 * 310);
  for (const auto& r : w.list->ActiveCellViews()) {
    SCOPED_TRACE(r->dataIndex());
    EXPECT_EQ(r->gameObject()->name.rfind(r->dataIndex() % 2 ? "Wide" : "Row", 0), 0u);
    EXPECT_EQ(r->transform().CanvasRect().h, 300);
  }
  EXPECT_EQ(w.Shown(), RecyclingScene::Range(14, 17));
}

// ---------------------------------------------------------------- scene files

TEST(UiScrollWidgets, SceneFilesConfigureThemByName) {
  scene::RegisterPlatformComponents();
  engine::Scene s;
  scene::SceneLoader loader;
  const auto file = nlohmann::json::parse(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Footer", "rect": {"sizeDelta": [1080, 1920]},
       "components": [{"type": "RectMask"},
                      {"type": "PagedScrollSnap", "content": "./Pages", "horizontal": true, "vertical": false,
                       "startingPanel": 2, "snapDuration": 0.3, "flickSpeed": 500}],
       "children": [{"name": "Pages", "rect": {}, "children": [{"name": "0", "rect": {}}, {"name": "1", "rect": {}},
                                                              {"name": "2", "rect": {}}]}]},
      {"name": "Tables", "rect": {}, "components": [{"type": "SnappingCarousel", "content": "./Cards", "startingIndex": 1}],
       "children": [{"name": "Cards", "rect": {},
                     "components": [{"type": "HorizontalLayoutGroup", "spacing": 40, "childAlignment": 4,
                                     "padding": {"left": 12, "top": 3}, "childForceExpandWidth": true},
                                    {"type": "ContentSizeFitter", "horizontalFit": 1}]}]},
      {"name": "List", "rect": {}, "components": [{"type": "RecyclingListView", "content": "./Content", "spacing": 8,
                                                   "paddingTop": 16, "movementType": 2, "inertia": false}],
       "children": [{"name": "Content", "rect": {}, "components": [{"type": "VerticalLayoutGroup", "reverseArrangement": true}]}]}
    ]}]})");
  std::vector<std::string> errors;
  ASSERT_TRUE(loader.LoadDocuments(s, {}, {{"ui.json", file}}, errors)) << errors.front();
  auto* snap = s.FindByPath("/Canvas/Footer")->GetComponent<ui::PagedScrollSnap>();
  EXPECT_EQ(snap->content.get(), &s.FindByPath("/Canvas/Footer/Pages")->transform());
  EXPECT_EQ(snap->startingPanel, 2);
  EXPECT_FLOAT_EQ(snap->snapDuration, 0.3f);
  EXPECT_FLOAT_EQ(snap->flickSpeed, 500);
  auto* row = s.FindByPath("/Canvas/Tables/Cards")->GetComponent<ui::HorizontalLayoutGroup>();
  EXPECT_EQ(row->childAlignment, ui::TextAnchor::MiddleCenter);
  EXPECT_EQ(row->padding.left, 12);
  EXPECT_EQ(row->padding.top, 3);
  EXPECT_TRUE(row->childForceExpandWidth);
  EXPECT_EQ(s.FindByPath("/Canvas/Tables/Cards")->GetComponent<ui::ContentSizeFitter>()->horizontalFit,
            ui::ContentSizeFitter::FitMode::PreferredSize);
  EXPECT_EQ(s.FindByPath("/Canvas/Tables")->GetComponent<ui::SnappingCarousel>()->startingIndex, 1);
  auto* list = s.FindByPath("/Canvas/List")->GetComponent<ui::RecyclingListView>();
  EXPECT_EQ(list->spacing, 8);
  EXPECT_EQ(list->paddingTop, 16);
  EXPECT_EQ(list->movementType, ui::ScrollRect::MovementType::Clamped);
  EXPECT_FALSE(list->inertia);
  EXPECT_TRUE(s.FindByPath("/Canvas/List/Content")->GetComponent<ui::VerticalLayoutGroup>()->reverseArrangement);
}

}  // namespace
