// UI controls driven by real pointer and text events through Scene::Tick and
// the input router.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/ui/input_router.h"
#include "platform/ui/ui_components.h"

namespace {

using engine::GameObject;
using engine::InputEvents;
using engine::PointerEvent;
using engine::Vec2;

// Every Frame and Type call moves time on by one such step, which the caret test counts on.
constexpr float kFrame = 1 / 60.0f;

// A scene with one canvas in a 540 x 960 window: the canvas is 1080 x 1920
// units at half a pixel each.
class UiWorld {
 public:
  UiWorld() {
    canvasObject = scene.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<ui::Canvas>();
  }

  // A rect centred at pos (canvas units from the parent's centre).
  GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* go = scene.CreateObject(name, parent);
    auto& t = go->transform();
    t.isRect = true;
    t.anchoredPosition = pos;
    t.sizeDelta = size;
    return go;
  }
  // Puts an Image on the object before the control, which gives the control a graphic to be hit
  // and tinted. The default size reaches 150 units to each side of the centre and 60 up and down.
  template <typename T>
  T* Widget(const std::string& name, GameObject* parent, Vec2 pos = {0, 0}, Vec2 size = {300, 120}) {
    GameObject* go = Rect(name, parent, pos, size);
    go->AddComponent<ui::Image>();
    return go->AddComponent<T>();
  }

  // Window pixels of a point given in canvas units from the canvas centre.
  Vec2 At(Vec2 fromCentre) const {
    // Moves the origin from the centre of the canvas to its corner: on 1080 x 1920 units, {100,
    // -200} becomes {640, 760} before the conversion to pixels.
    const Vec2 size = canvas->CanvasSize();
    return ui::CanvasToScreen(*canvas, {size.x / 2 + fromCentre.x, size.y / 2 + fromCentre.y});
  }

  // One tick with the given pointer events; with none, it just lets the controls update.
  void Frame(std::vector<PointerEvent> pointer = {}) {
    InputEvents e;
    e.pointer = std::move(pointer);
    scene.Tick(kFrame, e);
  }
  void Press(Vec2 p) { Frame({{PointerEvent::Kind::Down, p.x, p.y}}); }
  void MoveTo(Vec2 p) { Frame({{PointerEvent::Kind::Move, p.x, p.y}}); }
  void Release(Vec2 p) { Frame({{PointerEvent::Kind::Up, p.x, p.y}}); }
  // Down and up arrive in two separate frames, so a tap moves time on by two steps.
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }
  // Text, backspace and enter travel in a single frame's input, without any pointer event.
  void Type(const std::string& text, bool backspace = false, bool enter = false) {
    InputEvents e;
    e.textInput = text;
    e.backspace = backspace;
    e.enter = enter;
    scene.Tick(kFrame, e);
  }

  // Public because the table tests build a UiWorld of their own for each case instead of using a
  // fixture.
  engine::Scene scene;
  GameObject* canvasObject = nullptr;
  ui::Canvas* canvas = nullptr;
};

class UiWidgets : public ::testing::Test, public UiWorld {};

// Takes persistent calls by name, as game components do.
class Receiver final : public engine::Component {
 public:
  const char* TypeName() const override { return "UiWidgetsReceiver"; }
  // The result tells whether the name is known. A dry run gives the same answer but must not count
  // as a hit.
  bool CallMethod(std::string_view name, bool dryRun) override {
    if (name != "Hit") return false;
    if (!dryRun) ++hits;
    return true;
  }
  int hits = 0;
};

// ---------------------------------------------------------------- button

TEST_F(UiWidgets, TapClicksButtonListenersAndPersistentCalls) {
  auto* button = Widget<ui::Button>("Play", canvasObject, {100, -200});
  GameObject* target = scene.CreateObject("Target");
  auto* receiver = target->AddComponent<Receiver>();
  // A path to an object binds its transform; the call finds the component.
  button->onClick.persistentCalls.push_back({&target->transform(), "Hit"});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  Tap(At({100, -200}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(receiver->hits, 1);

  // The button reaches 150 units from its centre, so this point lies ten units outside it.
  Tap(At({100 + 160, -200}));  // just right of the button
  EXPECT_EQ(clicks, 1);

  // Pressed on the button, released away from it: no click.
  Press(At({100, -200}));
  // The listener and the persistent call must both stay silent, so both counters are checked.
  Release(At({-400, 600}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(receiver->hits, 1);
}

// Each case changes one thing around a button in the middle of a full-size screen, then taps the
// centre. Whether the click arrives shows if that change blocks the pointer.
TEST(UiButton, TapIsBlockedByGroupsFlagsAndPanelsAbove) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // in as arguments.
    void (*setup)(UiWorld&, GameObject* screen, ui::Button*);
    bool clicks;
  };
  const Case cases[] = {
      {"plain", [](UiWorld&, GameObject*, ui::Button*) {}, true},
      {"group not interactable",
       [](UiWorld&, GameObject* screen, ui::Button*) { screen->AddComponent<ui::CanvasGroup>()->interactable = false; },
       false},
      {"group not blocking raycasts",
       [](UiWorld&, GameObject* screen, ui::Button*) { screen->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false; },
       false},
      {"disabled group has no say",
       [](UiWorld&, GameObject* screen, ui::Button*) {
         auto* g = screen->AddComponent<ui::CanvasGroup>();
         g->interactable = false;
         // The flag stays false, so the click can only arrive if a disabled group is left out of
         // the decision.
         g->SetEnabled(false);
       },
       true},
      {"button not interactable", [](UiWorld&, GameObject*, ui::Button* b) { b->interactable = false; }, false},
      {"button disabled", [](UiWorld&, GameObject*, ui::Button* b) { b->SetEnabled(false); }, false},
      {"panel drawn above",
       [](UiWorld& w, GameObject*, ui::Button*) {
         // The panel is a sibling of the screen and is created after it, so it is drawn over the
         // button and covers the point tapped.
         w.Rect("Panel", w.canvasObject, {0, 0}, {1080, 1920})->AddComponent<ui::Image>();
       },
       false},
      {"panel above lets presses through",
       [](UiWorld& w, GameObject*, ui::Button*) {
         w.Rect("Panel", w.canvasObject, {0, 0}, {1080, 1920})->AddComponent<ui::Image>()->raycastTarget = false;
       },
       true},
      {"panel drawn below",
       [](UiWorld& w, GameObject*, ui::Button*) {
         w.Rect("Panel", w.canvasObject, {0, 0}, {1080, 1920})->AddComponent<ui::Image>();
         // Index 0 puts the panel before the screen among the canvas's children, so the same
         // full-size panel now lies underneath.
         w.canvasObject->FindChild("Panel")->SetSiblingIndex(0);
       },
       true},
      {"inactive panel above",
       [](UiWorld& w, GameObject*, ui::Button*) {
         GameObject* p = w.Rect("Panel", w.canvasObject, {0, 0}, {1080, 1920});
         p->AddComponent<ui::Image>();
         p->SetActive(false);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so that no group or panel carries over to the next one.
    UiWorld w;
    GameObject* screen = w.Rect("Screen", w.canvasObject, {0, 0}, {1080, 1920});
    auto* button = w.Widget<ui::Button>("Button", screen);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Runs after the screen and button exist. The panel cases depend on this, since creation order
    // sets which sibling is on top.
    c.setup(w, screen, button);
    w.Tap(w.At({0, 0}));
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
  }
}

TEST(UiButton, CanvasSortingDecidesWhichButtonIsOnTop) {
  struct Case {
    bool firstOverlay;
    int firstOrder;
    bool secondOverlay;
    int secondOrder;
    int winner;  // 0: first, 1: second
  };
  const Case cases[] = {
      {true, 5, true, 1, 0},  // higher order on top, whatever the creation order
      {true, 1, true, 5, 1},
      {true, 3, true, 3, 1},  // a tie goes to scene order: the later one
      {true, -10, false, 50, 0},  // an overlay canvas is above any other
      {false, 2, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstOrder << " vs " << c.secondOrder);
    UiWorld w;
    int clicks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      // Each button has a root canvas of its own. The world's own canvas holds no graphic here and
      // serves only to convert the tap position.
      GameObject* root = w.scene.CreateObject("Canvas" + std::to_string(i));
      auto* cv = root->AddComponent<ui::Canvas>();
      cv->overlay = i == 0 ? c.firstOverlay : c.secondOverlay;
      cv->sortingOrder = i == 0 ? c.firstOrder : c.secondOrder;
      // The index is captured by value because the listener runs after the loop variable is gone;
      // the counters outlive the tap.
      w.Widget<ui::Button>("Button", root)->onClick.AddListener([&clicks, i] { ++clicks[i]; });
    }
    w.Tap(w.At({0, 0}));
    EXPECT_EQ(clicks[c.winner], 1);
    // The loser is checked too, so a tap that reached both buttons would fail.
    EXPECT_EQ(clicks[1 - c.winner], 0);
  }
}

TEST_F(UiWidgets, NestedCanvasWithOverrideSortingRisesAboveItsParent) {
  auto* below = Widget<ui::Button>("Below", canvasObject);
  GameObject* nested = Rect("Nested", canvasObject, {0, 0}, {1080, 1920});
  auto* nestedCanvas = nested->AddComponent<ui::Canvas>();
  nestedCanvas->sortingOrder = -5;
  auto* inside = Widget<ui::Button>("Inside", nested);
  // Later sibling of the nested canvas, so above it without override sorting.
  auto* above = Widget<ui::Button>("Above", canvasObject);
  // One string records who was clicked and in what order. The word "below" must never get into it.
  std::string clicked;
  below->onClick.AddListener([&] { clicked += "below "; });
  inside->onClick.AddListener([&] { clicked += "inside "; });
  above->onClick.AddListener([&] { clicked += "above "; });

  // Until it overrides sorting, the nested canvas takes its place among its siblings, so the last
  // sibling wins. With the override and order 5, the button inside it comes out on top for the
  // second tap.
  Tap(At({0, 0}));
  nestedCanvas->overrideSorting = true;
  nestedCanvas->sortingOrder = 5;
  Tap(At({0, 0}));
  EXPECT_EQ(clicked, "above inside ");
}

TEST_F(UiWidgets, ButtonTintShowsPressedAndDisabledStates) {
  auto* button = Widget<ui::Button>("Button", canvasObject);
  ui::Graphic* image = button->GetComponent<ui::Image>();
  // The controls set their tint during a tick, so a frame runs before each check.
  Frame();
  EXPECT_EQ(image->tint, button->normalColor);
  Press(At({0, 0}));
  EXPECT_EQ(image->tint, button->pressedColor);
  Release(At({0, 0}));
  EXPECT_EQ(image->tint, button->normalColor);
  // The group sits on the canvas, not on the button, so this also shows that the state is taken
  // from an ancestor.
  canvasObject->AddComponent<ui::CanvasGroup>()->interactable = false;
  Frame();
  EXPECT_EQ(image->tint, button->disabledColor);
  // The configured colour is never touched.
  EXPECT_EQ(image->color, engine::Color::White());
}

// ---------------------------------------------------------------- toggle

TEST_F(UiWidgets, ToggleFlipsOnTapAndShowsItsGraphic) {
  auto* toggle = Widget<ui::Toggle>("Sound", canvasObject);
  GameObject* check = Rect("Check", toggle->gameObject(), {0, 0}, {50, 50});
  toggle->graphic = check->AddComponent<ui::Image>();
  // Keeps each reported value, so a missing, repeated or swapped notification shows up.
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  // The toggle starts off, and this frame brings the graphic's enabled state in line with it.
  Frame();
  EXPECT_FALSE(toggle->graphic->enabled());

  Tap(At({0, 0}));
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(toggle->graphic->enabled());
  Tap(At({0, 0}));
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(toggle->graphic->enabled());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  toggle->interactable = false;
  Tap(At({0, 0}));
  EXPECT_FALSE(toggle->isOn);
  toggle->SetIsOnWithoutNotify(true);
  // Still the two entries from the first two taps: neither the blocked tap nor the silent setter
  // added one.
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(UiWidgets, ToggleGroupKeepsOneOn) {
  // Both passes share the fixture's world, so each builds its own box and removes it at the end.
  for (bool allowSwitchOff : {false, true}) {
    SCOPED_TRACE(allowSwitchOff);
    GameObject* box = Rect("Modes", canvasObject, {0, 0}, {1080, 1920});
    auto* group = box->AddComponent<ui::ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    // The toggles are 300 wide and centred at -300 and 300, so they cover -450 to -150 and 150 to
    // 450 and a tap can hit only one.
    auto* cards = Widget<ui::Toggle>("Cards", box, {-300, 0});
    auto* dice = Widget<ui::Toggle>("Dice", box, {300, 0});
    std::string heard;
    for (auto* t : {cards, dice}) {
      t->group = group;
      t->onValueChanged.AddListener([&heard, t](bool on) { heard += t->gameObject()->name + (on ? "+ " : "- "); });
    }
    // Set from code but with notification, which is where the leading "Cards+" comes from.
    cards->SetIsOn(true);
    Frame();

    Tap(At({300, 0}));
    EXPECT_FALSE(cards->isOn);
    EXPECT_TRUE(dice->isOn);
    // A second tap on the toggle that is already on. The group refuses to turn it off unless
    // allowSwitchOff is set, and a refused tap reports nothing.
    Tap(At({300, 0}));
    EXPECT_EQ(dice->isOn, !allowSwitchOff);
    // The order matters: the toggle that goes off reports before the one that comes on.
    EXPECT_EQ(heard, allowSwitchOff ? "Cards+ Cards- Dice+ Dice- " : "Cards+ Cards- Dice+ ");
    EXPECT_EQ(group->AnyTogglesOn(), !allowSwitchOff);
    scene.Destroy(box);
    // Lets the scene run a frame after the removal, before the next pass puts a new box in the
    // same place.
    scene.Tick(kFrame);
  }
}

// ---------------------------------------------------------------- input field

// What the field told its listeners; outlives the scene, whose teardown
// ends an edit still going on.
struct Heard {
  std::vector<std::string> changes, ends;
};

// The order of the bases matters. They are destroyed in reverse, so the scene in UiWorld goes
// first, while the lists in Heard can still take a last onEndEdit.
class UiInputField : public ::testing::Test, public Heard, public UiWorld {
 protected:
  void SetUp() override {
    field = Widget<ui::InputField>("Name", canvasObject, {0, 300}, {600, 100});
    field->textComponent = Rect("Text", field->gameObject(), {0, 0}, {580, 90})->AddComponent<ui::Text>();
    field->placeholder = Rect("Placeholder", field->gameObject(), {0, 0}, {580, 90})->AddComponent<ui::Text>();
    field->placeholder->text = "Your name";
    field->onValueChanged.AddListener([this](std::string s) { changes.push_back(std::move(s)); });
    field->onEndEdit.AddListener([this](std::string s) { ends.push_back(std::move(s)); });
    // Brings the label and placeholder up to date before a test looks at them.
    Frame();
  }
  // What the label shows, without the caret.
  std::string Shown() const {
    std::string s = field->textComponent->text;
    // While the field has focus, the label ends in a caret or, when that is blinked off, a space.
    // Both are one byte, so dropping one byte is enough even after accented letters.
    if (field->isFocused() && !s.empty()) s.pop_back();
    return s;
  }

  ui::InputField* field = nullptr;
};

TEST_F(UiInputField, TapFocusesAndTypingFollowsTheLimitInCharacters) {
  field->characterLimit = 8;
  Type("ignored while not focused");
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(field->placeholder->enabled());

  Tap(At({0, 300}));
  EXPECT_EQ(scene.input().focused.get(), field);
  EXPECT_TRUE(field->isFocused());
  Type("h\xC3\xA9llo");               // "héllo": 5 characters, 6 bytes
  // Five of the eight characters are taken, so only the space, "w" and "ö" still fit.
  Type(" w\xC3\xB6rld\n");            // the break is dropped, and the limit cuts "rld"
  EXPECT_EQ(field->text, "h\xC3\xA9llo w\xC3\xB6");
  EXPECT_FALSE(field->placeholder->enabled());
  EXPECT_EQ(Shown(), field->text);
  Type("more");  // at the limit: nothing changes
  Type("", true);  // backspace takes the whole "ö"
  EXPECT_EQ(field->text, "h\xC3\xA9llo w");
  // Three entries for the edits that changed the text. The text typed without focus and the "more"
  // refused at the limit are not reported.
  EXPECT_EQ(changes, (std::vector<std::string>{"h\xC3\xA9llo", "h\xC3\xA9llo w\xC3\xB6", "h\xC3\xA9llo w"}));
  EXPECT_TRUE(ends.empty());

  // Enter ends the edit: the final text is reported once and the scene's focus is cleared.
  Type("", false, true);
  EXPECT_EQ(ends, (std::vector<std::string>{"h\xC3\xA9llo w"}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(scene.input().focused.get(), nullptr);
  EXPECT_EQ(field->textComponent->text, field->text);  // no caret
}

TEST_F(UiInputField, PasswordShowsBulletsAndTheCaretBlinks) {
  field->contentType = ui::InputField::ContentType::Password;
  Tap(At({0, 300}));
  // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
  // of "cret" would be read as part of it.
  Type("s\xC3\xA9" "cret");
  EXPECT_EQ(field->text, "s\xC3\xA9" "cret");
  // Six bullets of three bytes each: one for each character, not for each of the seven bytes in
  // the text.
  EXPECT_EQ(Shown(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");

  // Typing shows the caret; it turns off after the blink time, then on again.
  std::string seen;
  // Seventy frames leave room for exactly two changes, off and on again. A blink time of 30 frames
  // fits; one of 20 would add a third change at frame 60.
  for (int f = 0; f < 70; ++f) {
    const char last = field->textComponent->text.back();
    // Records the last character only when it differs from the one before, so a run of equal
    // frames counts once.
    if (seen.empty() || seen.back() != last) seen.push_back(last);
    Frame();
  }
  EXPECT_EQ(seen, "| |");

  // The real text was kept all along, so changing the type and running a frame is enough to show
  // it again.
  field->contentType = ui::InputField::ContentType::Standard;
  Frame();
  EXPECT_EQ(Shown(), "s\xC3\xA9" "cret");
}

TEST_F(UiInputField, TapElsewhereEndsTheEdit) {
  Tap(At({0, 300}));
  Type("Ann");
  // No control lies at this point, so losing the focus does not depend on another one taking it.
  Tap(At({0, -600}));
  EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
  EXPECT_FALSE(field->isFocused());
  Type("x");
  EXPECT_EQ(field->text, "Ann");

  // Hiding the field while it is edited ends the edit too.
  Tap(At({0, 300}));
  field->gameObject()->SetActive(false);
  // Checked without a frame in between: deactivating ends the edit at once. The second "Ann" shows
  // that an edit that changed nothing still reports its end.
  EXPECT_EQ(ends, (std::vector<std::string>{"Ann", "Ann"}));
  EXPECT_EQ(scene.input().focused.get(), nullptr);
}

TEST_F(UiInputField, SetTextCutsToTheLimitAndTellsOnlyOfChanges) {
  field->characterLimit = 3;
  // Cut to "abc" and reported in that form. The next call sets the same text, so it adds no entry,
  // and the silent setter adds none either.
  field->SetText("abcdef");
  field->SetText("abc");
  field->SetTextWithoutNotify("xy");
  EXPECT_EQ(field->text, "xy");
  EXPECT_EQ(changes, (std::vector<std::string>{"abc"}));
  // The label follows on the next frame, even after a change that was not reported.
  Frame();
  EXPECT_EQ(field->textComponent->text, "xy");
}

// ---------------------------------------------------------------- slider

class UiSlider : public UiWidgets {
 protected:
  void SetUp() override {
    GameObject* go = Rect("Volume", canvasObject, {0, 0}, {400, 40});
    go->AddComponent<ui::Image>();
    slider = go->AddComponent<ui::Slider>();
    GameObject* area = Rect("Fill Area", go, {0, 0}, {0, 0});
    // Makes the area fill the bar, so the fill's anchors inside it act as fractions of the bar's
    // length.
    area->transform().Stretch();
    GameObject* fill = Rect("Fill", area, {0, 0}, {0, 0});
    fill->AddComponent<ui::Image>();
    slider->fillRect = &fill->transform();
    // The inner call creates the handle's parent first, as wide as the bar, so the handle's
    // anchors are fractions of the bar too.
    GameObject* handle = Rect("Handle", Rect("Handle Area", go, {0, 0}, {400, 40}), {0, 0}, {40, 40});
    slider->handleRect = &handle->transform();
    slider->maxValue = 10;
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    Frame();
  }
  // A point along the bar: 0 its left end, 1 its right end.
  Vec2 Along(float n) const { return At({-200 + 400 * n, 0}); }

  ui::Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(UiSlider, PressAndDragSetTheValue) {
  // The bar is 400 units wide, so this point is 100 left of the centre. A quarter of the range up
  // to 10 is 2.5, and the press alone sets it, before any movement.
  Press(Along(0.25f));
  EXPECT_FLOAT_EQ(slider->value, 2.5f);
  MoveTo(Along(0.8f));
  EXPECT_FLOAT_EQ(slider->value, 8);
  // This is 200 units beyond the right end. The drag still counts off the bar, and the value stops
  // at the maximum.
  MoveTo(Along(1.5f));  // past the end
  Release(Along(1.5f));
  EXPECT_FLOAT_EQ(slider->value, 10);
  // One entry for each new value; the release at the same point adds none.
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 8, 10}));
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);

  slider->wholeNumbers = true;
  // A fraction of 0.26 gives 2.6, which rounds to 3, while cutting off the decimals would give 2.
  // The fill and handle follow the rounded value, so they stand at 0.3.
  Press(Along(0.26f));
  Release(Along(0.26f));
  EXPECT_FLOAT_EQ(slider->value, 3);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.3f);
  // Both of the handle's anchors move together, so it travels along the bar without growing; the
  // fill grows by its right anchor.
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.3f);
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.3f);
}

TEST_F(UiSlider, IgnoresPointerWhileNotInteractable) {
  // Sets a known value while the slider still responds; this is the single entry expected in the
  // list.
  slider->SetValue(4);
  slider->interactable = false;
  Press(Along(0.9f));
  MoveTo(Along(0.1f));
  Release(Along(0.1f));
  EXPECT_FLOAT_EQ(slider->value, 4);
  EXPECT_EQ(heard, (std::vector<float>{4}));
}

TEST_F(UiSlider, ValueSetFromCodeMovesTheFillEachFrame) {
  slider->value = 2;  // a plain write, as a loading bar does every frame
  // Nothing is told of a plain write, so the slider must take up the value during the tick: 2 of
  // 10 puts the fill at 0.2, and no listener is called.
  Frame();
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.2f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
