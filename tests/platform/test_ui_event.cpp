// UI events: run-time listeners changing during a call, and persistent calls
// wired in scene files, checked by the loader and run by a tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/input_router.h"
#include "platform/ui/ui_components.h"

namespace {

using nlohmann::json;

// AddListener returns an id that RemoveListener accepts once: the first removal of a returns true,
// the second false. Invoke(1) reaches both listeners, Invoke(2) only b and Invoke(3) none, which
// gives the log below.
TEST(UiEvent, ListenersRunInOrderAndCanBeRemoved) {
  ui::Event<int> e;
  std::string log;
  const int a = e.AddListener([&](int v) { log += "a" + std::to_string(v) + " "; });
  const int b = e.AddListener([&](int v) { log += "b" + std::to_string(v) + " "; });
  EXPECT_NE(a, b);
  e.Invoke(1);
  EXPECT_TRUE(e.RemoveListener(a));
  EXPECT_FALSE(e.RemoveListener(a));
  e.Invoke(2);
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_EQ(log, "a1 b1 b2 ");
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(UiEvent, ChangesDuringInvokeAreSafe) {
  ui::Event<> e;
  std::string log;
  // The ids exist only once AddListener has returned, so the lambdas capture these variables by
  // reference and read them while Invoke runs.
  int self = 0, later = 0;
  self = e.AddListener([&] {
    log += "self ";
    e.RemoveListener(self);
  });
  e.AddListener([&] {
    log += "remover ";
    e.RemoveListener(later);
    // Added during the call: first heard by the next one.
    e.AddListener([&] { log += "added "; });
  });
  later = e.AddListener([&] { log += "later "; });
  // The remover takes out later before its turn comes, so later is never heard. In the second call
  // the remover runs again and adds another listener, while the one added in the first call is now
  // heard.
  e.Invoke();
  log += "| ";
  e.Invoke();
  EXPECT_EQ(log, "self remover | remover added ");
  EXPECT_EQ(e.ListenerCount(), 3u);  // the remover and the two it added

  // Clearing from inside a call stops the rest of that call.
  ui::Event<> f;
  std::string heard;
  f.AddListener([&] {
    heard += "first ";
    f.RemoveAllListeners();
  });
  f.AddListener([&] { heard += "second "; });
  f.Invoke();
  // The list is empty by now, so "first " stays in the log once.
  f.Invoke();
  EXPECT_EQ(heard, "first ");
}

// A game component taking calls by name.
class Counter final : public engine::Component {
 public:
  const char* TypeName() const override { return "UiEventCounter"; }
  bool CallMethod(std::string_view name, bool dryRun) override {
    // The name is checked before dryRun is looked at, so a dry run gives the same answer as a real
    // call but leaves value alone.
    if (name != "Add" && name != "Reset") return false;
    if (!dryRun) value = name == "Add" ? value + 1 : 0;
    return true;
  }
  int value = 0;
};

json ButtonWiredTo(const std::string& name, json calls) {
  // The rect gives a size and no position; TapCentre relies on the button lying over the middle of
  // the window.
  return {{"name", name},
          {"rect", {{"sizeDelta", {300, 120}}}},
          {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}, {"onClick", std::move(calls)}}})}};
}

json SceneFile(json objects) { return {{"objects", std::move(objects)}}; }

// nlohmann::json turns a brace list made up of string-keyed pairs into an object, so lists of
// components or calls are spelled json::array.
json Call(const char* target, const char* method) { return {{"target", target}, {"method", method}}; }

class UiPersistentCalls : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The scene data names components by type, so
  // Counter must be registered under its TypeName before anything is loaded.
  static void SetUpTestSuite() {
    scene::RegisterPlatformComponents();
    engine::ComponentRegistry::Global().Register<Counter>();
  }
  bool Load(json canvasChildren, std::vector<std::pair<std::string, json>> prefabs = {}) {
    // Score is a root object beside the canvas, so "/Score" names a target outside both the button
    // and any prefab.
    const json counter = {{"name", "Score"}, {"components", json::array({{{"type", "UiEventCounter"}}})}};
    const json canvas = {{"name", "Canvas"},
                         {"components", json::array({{{"type", "Canvas"}}})},
                         {"children", std::move(canvasChildren)}};
    scene::SceneLoader loader;
    // The validator has to be added before LoadDocuments, which fills errors and returns false
    // when a call is rejected.
    loader.AddValidator(ui::ValidatePersistentCalls);
    return loader.LoadDocuments(scene, prefabs, {{"main.json", SceneFile(json::array({counter, canvas}))}}, errors);
  }
  void TapCentre() {
    for (auto kind : {engine::PointerEvent::Kind::Down, engine::PointerEvent::Kind::Up}) {
      // A new event list for each tick keeps Down and Up one frame apart and stops Down from being
      // sent twice.
      engine::InputEvents e;
      e.pointer.push_back({kind, scene.screenWidth / 2.0f, scene.screenHeight / 2.0f});
      scene.Tick(1 / 60.0f, e);
    }
  }

  engine::Scene scene;
  std::vector<std::string> errors;
};

TEST_F(UiPersistentCalls, TapRunsTheWiredMethodsInOrder) {
  ASSERT_TRUE(Load(json::array({ButtonWiredTo("Play", json::array({Call("/Score", "Add"), Call("/Score", "Add")}))})))
      << testing::PrintToString(errors);
  auto* counter = scene.FindByPath("/Score")->GetComponent<Counter>();
  TapCentre();
  EXPECT_EQ(counter->value, 2);

  // Run-time listeners come after the persistent calls.
  auto* button = scene.FindByPath("/Canvas/Play")->GetComponent<ui::Button>();
  int seen = -1;
  button->onClick.AddListener([&] { seen = counter->value; });
  TapCentre();
  // The first tap left 2 and the second adds two more before the listener reads the value. Reading
  // 2 or 3 would mean it ran too early, and -1 that it never ran.
  EXPECT_EQ(seen, 4);
}

TEST_F(UiPersistentCalls, LoaderReportsEveryCallThatCannotRun) {
  const json toggle = {{"name", "Sound"},
                       {"components", json::array({{{"type", "Toggle"},
                                                    {"onValueChanged", json::array({Call("/Score", "Mute")})}}})}};
  const json prefab = ButtonWiredTo("Row", json::array({Call("/Score", "Reset"), Call("/Score", "Remove")}));
  // Four of the six calls are bad: Play's second and third, Sound's only one and Row's second.
  // Loading must report them all, not stop at the first.
  EXPECT_FALSE(Load(json::array({ButtonWiredTo("Play", json::array({Call("/Score", "Add"), {{"target", nullptr}, {"method", "Add"}},
                                                                       Call("/Score", "")})),
                                  toggle}),
                    {{"row", prefab}}));
  auto mentions = [this](const std::string& a, const std::string& b) {
    int n = 0;
    // Each error adds 0 or 1, so an expected count of 1 also catches a fault reported twice.
    for (const auto& e : errors) n += e.find(a) != std::string::npos && e.find(b) != std::string::npos;
    return n;
  };
  EXPECT_EQ(errors.size(), 4u) << testing::PrintToString(errors);
  EXPECT_EQ(mentions("/Canvas/Play [Button].onClick[1]", "no target"), 1);
  EXPECT_EQ(mentions("/Canvas/Play [Button].onClick[2]", "no method named"), 1);
  EXPECT_EQ(mentions("/Canvas/Sound [Toggle].onValueChanged[0]", "'Mute'"), 1);
  // The path uses the key the prefab was loaded under, "row", not its object's name, "Row".
  EXPECT_EQ(mentions("prefab:row [Button].onClick[1]", "'Remove'"), 1);
}

TEST_F(UiPersistentCalls, ClonedPrefabCallsKeepTheirOutsideTarget) {
  ASSERT_TRUE(Load(json::array(), {{"row", ButtonWiredTo("Row", json::array({Call("/Score", "Add")}))}}))
      << testing::PrintToString(errors);
  // The canvas was loaded without children, so only this clone can take the tap. Its call must
  // still reach the Score object in the scene, which then reads 1.
  scene.Instantiate(scene.FindByPath("prefab:row"), scene.FindByPath("/Canvas"));
  TapCentre();
  EXPECT_EQ(scene.FindByPath("/Score")->GetComponent<Counter>()->value, 1);
}

}  // namespace
