// The app going to the background and back reaches every active component.
#include <gtest/gtest.h>

#include "platform/engine/scene.h"

namespace {

// Records each pause callback in arrival order, true for a pause and false for a resume, so the
// test checks both how many calls came and their order.
class PauseProbe final : public engine::Component {
 public:
  const char* TypeName() const override { return "PauseProbe"; }
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  std::vector<bool> seen;
};

TEST(EnginePause, PauseAndResumeReachActiveComponentsOnly) {
  engine::Scene scene;
  auto* active = scene.CreateObject("A")->AddComponent<PauseProbe>();
  engine::GameObject* hidden = scene.CreateObject("B");
  auto* inactive = hidden->AddComponent<PauseProbe>();
  hidden->SetActive(false);
  auto* disabled = scene.CreateObject("C")->AddComponent<PauseProbe>();
  disabled->SetEnabled(false);
  scene.Tick(1 / 60.f);
  engine::InputEvents pause;
  pause.paused = true;
  scene.Tick(1 / 60.f, pause);
  // A tick with default events between the two must add nothing: the expected list has exactly two
  // entries, so a pause repeated on each paused frame would fail.
  scene.Tick(1 / 60.f);
  engine::InputEvents resume;
  resume.resumed = true;
  scene.Tick(1 / 60.f, resume);
  EXPECT_EQ(active->seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(inactive->seen.empty());
  EXPECT_TRUE(disabled->seen.empty());
}

}  // namespace
