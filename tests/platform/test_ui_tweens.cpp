// Fades, colour and fill tweens on UI components.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/ui/tweens.h"

namespace {

// The tweens in the cases last one second, so 30 of these steps are half a tween.
constexpr float kFrame = 1 / 60.0f;

// What a case hands back: the tween, so a test can set its ease or delay, and two closures over
// the component it drives. The closures hold a raw pointer, so they must not be called once the
// object has been destroyed.
struct Started {
  engine::TweenPtr tween;
  std::function<float()> read;
  std::function<void(float)> write;
};

struct Case {
  // Shown through SCOPED_TRACE, so a failure inside a loop tells which component it came from.
  const char* name;
  float from, to;
  std::function<Started(engine::GameObject*, float from, float to)> start;
};

std::vector<Case> Cases() {
  return {
      {"canvas group fade", 1, 0,
       [](engine::GameObject* go, float from, float to) {
         auto* g = go->AddComponent<ui::CanvasGroup>();
         // The start value goes into the component first, because the tween is given only an end
         // value and a duration.
         g->alpha = from;
         return Started{ui::DOFade(*g, to, 1), [g] { return g->alpha; }, [g](float v) { g->alpha = v; }};
       }},
      {"image fade", 0.2f, 1,
       [](engine::GameObject* go, float from, float to) {
         auto* i = go->AddComponent<ui::Image>();
         i->color.a = from;
         return Started{ui::DOFade(*i, to, 1), [i] { return i->color.a; }, [i](float v) { i->color.a = v; }};
       }},
      {"text fade", 1, 0.4f,
       [](engine::GameObject* go, float from, float to) {
         auto* t = go->AddComponent<ui::Text>();
         t->color.a = from;
         return Started{ui::DOFade(*t, to, 1), [t] { return t->color.a; }, [t](float v) { t->color.a = v; }};
       }},
      {"colour", 1, 0.5f,
       [](engine::GameObject* go, float from, float to) {
         auto* i = go->AddComponent<ui::Image>();
         i->color = {from, from, from, from};
         // The average of two channels shows when only one of them moves: it would end at (0.5 +
         // 1) / 2 = 0.75 instead of 0.5.
         return Started{ui::DOColor(*i, {to, to, to, to}, 1), [i] { return (i->color.r + i->color.a) / 2; },
                        [i](float v) { i->color = {v, v, v, v}; }};
       }},
      {"fill amount", 0, 0.75f,
       [](engine::GameObject* go, float from, float to) {
         auto* i = go->AddComponent<ui::Image>();
         i->fillAmount = from;
         return Started{ui::DOFillAmount(*i, to, 1), [i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; }};
       }},
  };
}

void Frames(engine::Scene& scene, int frames) {
  for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
}

TEST(UiTweens, ReachTheirEndOverTheDuration) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    engine::Scene scene;
    Started s = c.start(scene.CreateObject("Panel"), c.from, c.to);
    s.tween->SetEase(engine::Ease::Linear);
    // Half the duration. Only a linear ease puts the value midway here, for example 0.6 for the
    // image fade from 0.2 to 1.
    Frames(scene, 30);
    EXPECT_NEAR(s.read(), (c.from + c.to) / 2, 1e-3);
    Frames(scene, 31);  // sixty frames of a float step fall a hair short of a second
    EXPECT_FLOAT_EQ(s.read(), c.to);
    // A finished tween must also leave the scene's list.
    EXPECT_EQ(scene.tweens().Count(), 0u);
  }
}

TEST(UiTweens, StartFromTheValueWhenTheDelayEnds) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    engine::Scene scene;
    Started s = c.start(scene.CreateObject("Panel"), c.from, c.to);
    s.tween->SetEase(engine::Ease::Linear)->SetDelay(0.5f);
    // Ten frames are well inside the delay of 30, so the value must not have moved yet.
    Frames(scene, 10);
    EXPECT_FLOAT_EQ(s.read(), c.from);
    // Changed during the delay: the tween runs from here.
    const float start = (c.from + 3 * c.to) / 4;
    // For the canvas group this writes 0.25. A tween that had kept the old start of 1 would be at
    // 0.5 after half its run, not at the expected 0.125.
    s.write(start);
    Frames(scene, 50);  // the delay, then half the duration
    // A linear tween covers a sixtieth of its range per frame, so the tolerance is two frames of
    // movement.
    EXPECT_NEAR(s.read(), (start + c.to) / 2, std::abs(c.to - start) / 30);
  }
}

TEST(UiTweens, DieWithTheirTargetOrWhenKilledByIt) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    engine::Scene scene;
    engine::GameObject* go = scene.CreateObject("Panel");
    Started s = c.start(go, c.from, c.to);
    Frames(scene, 10);
    const float partway = s.read();
    EXPECT_NE(partway, c.from);
    EXPECT_NE(partway, c.to);
    // Killing by the component that owns the value stops it where it is.
    const engine::Object* target = go->components().back().get();
    // The case added its component last, so back() is the one that the tween drives.
    EXPECT_EQ(scene.tweens().KillTarget(target), 1);
    // Enough frames to finish the tween, had it survived the kill.
    Frames(scene, 60);
    EXPECT_FLOAT_EQ(s.read(), partway);
    EXPECT_FALSE(s.tween->IsActive());
  }
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    engine::Scene scene;
    Started s = c.start(scene.CreateObject("Panel"), c.from, c.to);
    Frames(scene, 10);
    scene.Destroy(scene.Find("Panel"));
    // Only 12 of about 60 frames have run by now, so an empty list means that the tween was
    // dropped, not that it finished. The value is not read, as its component belonged to the
    // destroyed object.
    Frames(scene, 2);
    EXPECT_EQ(scene.tweens().Count(), 0u);
    EXPECT_FALSE(s.tween->IsActive());
  }
}

}  // namespace
