// Tweens: end values under every easing, delay, restart and yoyo loops,
// completion, kill by target and death with the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/tween.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Scene;
using engine::Transform;
using engine::TweenPtr;
using engine::Vec3;

// Thirty of these float steps need not add up to exactly half a second, so tests that need a
// finished tween run at least one frame more.
constexpr float kFrame = 1 / 60.f;
constexpr float kDuration = 0.5f;  // 30 frames

// Kept by hand: an ease missing from this list is not covered by the loops over all eases.
const Ease kAllEases[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                          Ease::OutQuad,   Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic,
                          Ease::InBack,    Ease::OutBack,    Ease::InOutBack};

// Has no behaviour of its own; it gives a value tween a component as its target, where most tweens
// here have a transform.
class Owner final : public engine::Component {
 public:
  const char* TypeName() const override { return "TweensTestOwner"; }
};

class TweensTest : public ::testing::Test {
 protected:
  TweensTest() { go = scene.CreateObject("Piece"); }
  Transform& tr() { return go->transform(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  Scene scene;
  GameObject* go = nullptr;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// ------------------------------------------------------------ easing

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(engine::Evaluate(e, 0), 0, 1e-6f);
    EXPECT_NEAR(engine::Evaluate(e, 1), 1, 1e-6f);
    // The back eases leave the 0 to 1 range on the way, but a time outside it must still give the
    // plain end values.
    EXPECT_NEAR(engine::Evaluate(e, -0.5f), 0, 1e-6f);
    EXPECT_NEAR(engine::Evaluate(e, 1.5f), 1, 1e-6f);
  }
}

TEST(Easing, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The values follow from the formulas. At 0.5, InQuad is 0.5 * 0.5 = 0.25 and OutQuad mirrors it
  // as 1 - 0.25. InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and at 0.75 it is 1 - 0.0625.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},   {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
  };
  for (const auto& c : cases) EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
}

TEST(Easing, BackOvershootsOnlyWhereItShould) {
  // Each minimum starts at 1 and each maximum at 0, the opposite ends of the normal range, so only
  // real samples can satisfy the checks below.
  float inMin = 1, outMax = 0, inOutMin = 1, inOutMax = 0;
  for (int i = 1; i < 100; ++i) {
    const float t = static_cast<float>(i) / 100;
    inMin = std::min(inMin, engine::Evaluate(Ease::InBack, t));
    outMax = std::max(outMax, engine::Evaluate(Ease::OutBack, t));
    inOutMin = std::min(inOutMin, engine::Evaluate(Ease::InOutBack, t));
    inOutMax = std::max(inOutMax, engine::Evaluate(Ease::InOutBack, t));
  }
  EXPECT_LT(inMin, -0.05f) << "in-back pulls back before going";
  EXPECT_GT(outMax, 1.05f) << "out-back overshoots the end";
  EXPECT_LT(inOutMin, -0.05f);
  EXPECT_GT(inOutMax, 1.05f);
}

TEST(Easing, NamesAsSceneFilesWriteThem) {
  const std::pair<const char*, Ease> names[] = {
      {"Linear", Ease::Linear},   {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine}, {"InCubic", Ease::InCubic},   {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InBack", Ease::InBack},   {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack}, {"InQuad", Ease::InQuad},     {"InOutQuad", Ease::InOutQuad},
  };
  for (auto& [name, ease] : names) EXPECT_EQ(engine::EaseFromName(name), ease) << name;
  // An unknown name is not an error: it falls back to OutQuad.
  EXPECT_EQ(engine::EaseFromName("Bouncy"), Ease::OutQuad);
  EXPECT_EQ(engine::EaseFromName(""), Ease::OutQuad);
}

// ------------------------------------------------------------ tween kinds

struct Kind {
  const char* name;
  std::function<TweenPtr(Transform&)> start;  // tweens toward kTarget
  // Returns the tweened property converted so that kTarget is the right answer for every kind,
  // which lets one check serve them all.
  std::function<Vec3(Transform&)> read;
};
constexpr Vec3 kTarget{3, -2, 1};

// Rotations aim at kTarget * 30, that is 90, -60 and 30 degrees, and are read back divided by 30.
// The anchored move has only two axes, so its reader fills in the z of kTarget. The value tween
// runs from 0 to 1 and scales kTarget by it.
std::vector<Kind> Kinds() {
  return {
      {"move", [](Transform& t) { return engine::DOMove(t, kTarget, kDuration); },
       [](Transform& t) { return t.position(); }},
      {"local move", [](Transform& t) { return engine::DOLocalMove(t, kTarget, kDuration); },
       [](Transform& t) { return t.localPosition; }},
      {"scale", [](Transform& t) { return engine::DOScale(t, kTarget, kDuration); },
       [](Transform& t) { return t.localScale; }},
      {"rotate", [](Transform& t) { return engine::DORotate(t, kTarget * 30, kDuration); },
       [](Transform& t) { return t.localEulerAngles * (1 / 30.f); }},
      {"local rotate", [](Transform& t) { return engine::DOLocalRotate(t, kTarget * 30, kDuration); },
       [](Transform& t) { return t.localEulerAngles * (1 / 30.f); }},
      {"anchored move", [](Transform& t) { return engine::DOAnchorPos(t, {kTarget.x, kTarget.y}, kDuration); },
       [](Transform& t) { return Vec3{t.anchoredPosition.x, t.anchoredPosition.y, kTarget.z}; }},
      {"value",
       [](Transform& t) {
         // The setter is called on later ticks, after this function has returned, so it holds its
         // own pointer to the transform.
         Transform* tr = &t;
         return engine::DOValue(t, t.scene().tweens(), 0, 1, kDuration, [tr](float v) { tr->localPosition = kTarget * v; });
       },
       [](Transform& t) { return t.localPosition; }},
  };
}

TEST_F(TweensTest, EveryKindEndsExactlyOnItsTargetUnderEveryEase) {
  for (const Kind& kind : Kinds()) {
    for (Ease e : kAllEases) {
      SCOPED_TRACE(std::string(kind.name) + " ease " + std::to_string(static_cast<int>(e)));
      // A new scene for each pair of kind and ease, so that no position or tween carries over and
      // the final count of 0 speaks for this tween alone.
      Scene local;
      Transform& t = local.CreateObject("T")->transform();
      int completed = 0;
      kind.start(t)->SetEase(e)->OnComplete([&] { ++completed; });
      // 29 frames are about 0.483 s, just short of the duration. The three that follow pass the
      // end with room for rounding.
      for (int i = 0; i < 29; ++i) local.Tick(kFrame);
      EXPECT_EQ(completed, 0);
      for (int i = 0; i < 3; ++i) local.Tick(kFrame);
      EXPECT_EQ(completed, 1);
      ExpectNear(kind.read(t), kTarget);
      // A finished tween has to leave the scene's list and not just stop moving.
      EXPECT_EQ(local.tweens().Count(), 0u);
    }
  }
}

TEST_F(TweensTest, LinearTweenIsHalfwayAtHalfTime) {
  tr().localPosition = {1, 1, 0};
  engine::DOLocalMove(tr(), {5, -3, 2}, kDuration)->SetEase(Ease::Linear);
  Frames(15);
  // Halfway on each axis: 1 to 5 gives 3, 1 to -3 gives -1 and 0 to 2 gives 1.
  ExpectNear(tr().localPosition, {3, -1, 1}, 1e-3f);
}

TEST_F(TweensTest, ValueTweenReportsEasedValues) {
  std::vector<float> seen;
  auto* owner = go->AddComponent<Owner>();
  engine::DOValue(*owner, scene.tweens(), 10, 20, kDuration, [&](float v) { seen.push_back(v); })
      ->SetEase(Ease::InCubic);
  Frames(15);
  ASSERT_FALSE(seen.empty());
  // Halfway in time, InCubic has covered 0.5^3 = 0.125 of the range, so the value is 11.25.
  EXPECT_NEAR(seen.back(), 10 + 10 * 0.125f, 1e-2f);
  Frames(20);
  EXPECT_FLOAT_EQ(seen.back(), 20);
  // InCubic only rises, so no reported value may be lower than the one before it. An ease that
  // overshoots would not pass this.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweensTest, MoveReachesTheWorldTargetUnderAScaledParent) {
  GameObject* parent = scene.CreateObject("Board");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localScale = {2, 2, 1};
  tr().SetParent(&parent->transform());
  engine::DOMove(tr(), {4, 4, 0}, kDuration);
  Frames(31);
  ExpectNear(tr().position(), {4, 4, 0});
  // The parent sits at x = 10 with scale 2, so world 4 is (4 - 10) / 2 = -3 in local x and 4 / 2 =
  // 2 in local y.
  ExpectNear(tr().localPosition, {-3, 2, 0});
}

// ------------------------------------------------------------ delay and loops

TEST_F(TweensTest, DelayHoldsTheStartAndTheStartValueIsTakenWhenItEnds) {
  tr().localPosition = {0, 0, 0};
  engine::DOLocalMove(tr(), {10, 0, 0}, kDuration)->SetEase(Ease::Linear)->SetDelay(0.25f);
  // The delay lasts 15 frames, so these 10 are still inside it.
  Frames(10);
  ExpectNear(tr().localPosition, {0, 0, 0});
  tr().localPosition = {4, 0, 0};  // moved by someone else during the delay
  Frames(5 + 15);                   // delay over, then half the tween
  // The tween must start from the 4 set during the delay, and halfway from 4 to 10 is 7. A start
  // value taken at creation would give 5.
  ExpectNear(tr().localPosition, {7, 0, 0}, 1e-2f);
  Frames(16);
  ExpectNear(tr().localPosition, {10, 0, 0});
}

// Samples a linear local move 0 -> 10 on x at whole frames.
class LoopTest : public TweensTest {
 protected:
  // Puts x back to 0 first, since the tween takes its start from the current position, and counts
  // completions so that tests can tell one per tween from one per loop.
  TweenPtr Start(int loops, LoopType type) {
    tr().localPosition = {0, 0, 0};
    auto t = engine::DOLocalMove(tr(), {10, 0, 0}, kDuration);
    t->SetEase(Ease::Linear)->SetLoops(loops, type)->OnComplete([this] { ++completed; });
    return t;
  }
  float X() { return tr().localPosition.x; }
  int completed = 0;
};

TEST_F(LoopTest, RestartJumpsBackToTheStartEachLoop) {
  Start(3, LoopType::Restart);
  Frames(45);  // halfway through the second play
  EXPECT_NEAR(X(), 5, 1e-2f);
  Frames(10);
  // Frame 55 is 25 frames into the second play, so x is 10 * 25 / 30, about 8.33.
  EXPECT_NEAR(X(), 10 * 25 / 30.f, 1e-2f);
  Frames(20);  // 75: halfway through the third play
  EXPECT_NEAR(X(), 5, 1e-2f);
  EXPECT_EQ(completed, 0);
  // Frame 91, one past the 90 that three plays take.
  Frames(16);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(X(), 10);
  Frames(60);
  EXPECT_EQ(completed, 1) << "completion runs once, not per loop";
}

TEST_F(LoopTest, YoyoComesBackAndAnEvenCountEndsAtTheStart) {
  Start(2, LoopType::Yoyo);
  Frames(30);
  EXPECT_NEAR(X(), 10, 1e-2f);
  Frames(15);
  EXPECT_NEAR(X(), 5, 1e-2f);
  Frames(5);
  // Frame 50 is 20 frames into the way back, with 10 of 30 left, so x is about 3.33. A restarted
  // play would show 6.67 here.
  EXPECT_NEAR(X(), 10 * 10 / 30.f, 1e-2f) << "on its way back";
  Frames(11);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(LoopTest, YoyoWithAnOddCountEndsAtTheEnd) {
  Start(3, LoopType::Yoyo);
  // The plays run forward, back and forward again, ending after 90 frames on the far side.
  Frames(100);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(LoopTest, InfiniteLoopsNeverComplete) {
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    SCOPED_TRACE(type == LoopType::Yoyo ? "yoyo" : "restart");
    // The endless tween of the previous pass is still running and would write to the same x as the
    // new one.
    scene.tweens().KillAll();
    completed = 0;
    // A loop count of -1 means that the tween has no end.
    TweenPtr t = Start(-1, type);
    float lo = 100, hi = -100;
    for (int cycle = 0; cycle < 10; ++cycle) {
      for (int f = 0; f < 30; ++f) {
        scene.Tick(kFrame);
        lo = std::min(lo, X());
        hi = std::max(hi, X());
      }
      // Only yoyo is checked at the end of a cycle. Restart jumps from 10 to 0 there, and rounding
      // decides which side a frame sees.
      if (type == LoopType::Yoyo) {
        EXPECT_NEAR(X(), cycle % 2 == 0 ? 10 : 0, 0.05f) << "cycle " << cycle;
      }
    }
    Frames(15);
    EXPECT_NEAR(X(), 5, 0.05f) << "mid-cycle after ten plays";
    EXPECT_TRUE(t->IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 10);
    // The linear tween moves a third of a unit per frame, so each full play has samples below 1
    // and above 9. The two checks before this keep it from leaving the range.
    EXPECT_LT(lo, 1);
    EXPECT_GT(hi, 9);
  }
}

// ------------------------------------------------------------ kill

TEST_F(TweensTest, KillStopsWhereItIsKillWithCompleteJumpsToTheEnd) {
  int completed = 0;
  tr().localPosition = {0, 0, 0};
  TweenPtr a = engine::DOLocalMove(tr(), {10, 0, 0}, kDuration);
  a->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
  Frames(15);
  // A plain kill leaves the value where it is and does not run the completion callback.
  a->Kill();
  EXPECT_FALSE(a->IsActive());
  const float stoppedAt = tr().localPosition.x;
  Frames(30);
  EXPECT_FLOAT_EQ(tr().localPosition.x, stoppedAt);
  EXPECT_EQ(completed, 0);

  TweenPtr b = engine::DOScale(tr(), 3.0f, kDuration);
  b->OnComplete([&] { ++completed; });
  Frames(5);
  b->Kill(true);
  // No tick since the kill: both the jump to the end and the callback happen inside Kill(true).
  EXPECT_EQ(completed, 1);
  ExpectNear(tr().localScale, {3, 3, 3});
  // The tween is already dead, so a second completing kill must not run the callback again.
  b->Kill(true);
  Frames(40);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, KillTargetKillsOnlyThatTargetsTweens) {
  GameObject* other = scene.CreateObject("Other");
  int completed = 0;
  engine::DOLocalMove(tr(), {1, 0, 0}, kDuration)->OnComplete([&] { ++completed; });
  engine::DOScale(tr(), 2.0f, kDuration)->OnComplete([&] { ++completed; });
  engine::DOLocalMove(other->transform(), {5, 0, 0}, kDuration);
  EXPECT_EQ(scene.tweens().Count(), 3u);

  // Returns how many tweens it killed: the move and the scale of this transform, but not the move
  // of the other object.
  EXPECT_EQ(scene.tweens().KillTarget(&tr()), 2);
  EXPECT_EQ(scene.tweens().Count(), 1u);
  Frames(40);
  EXPECT_EQ(completed, 0);
  // Nothing has ticked since the move was created, so the position is still the original one.
  ExpectNear(tr().localPosition, {0, 0, 0});
  ExpectNear(other->transform().localPosition, {5, 0, 0});
  EXPECT_EQ(scene.tweens().KillTarget(&tr()), 0);
}

TEST_F(TweensTest, KillTargetWithCompleteFinishesThem) {
  int completed = 0;
  engine::DOLocalMove(tr(), {1, 2, 0}, kDuration)->OnComplete([&] { ++completed; });
  Frames(3);
  EXPECT_EQ(scene.tweens().KillTarget(&tr(), true), 1);
  // The callback has already run when KillTarget returns; no further tick is needed.
  EXPECT_EQ(completed, 1);
  ExpectNear(tr().localPosition, {1, 2, 0});
}

TEST_F(TweensTest, TweensDieWithTheirTarget) {
  GameObject* survivor = scene.CreateObject("Survivor");
  auto* owner = go->AddComponent<Owner>();
  int completed = 0, values = 0;
  // One tween targets the transform and the next a component of the same object; destroying the
  // object must end both without completing them.
  TweenPtr move = engine::DOMove(tr(), {5, 5, 0}, kDuration);
  move->OnComplete([&] { ++completed; });
  TweenPtr value = engine::DOValue(*owner, scene.tweens(), 0, 1, kDuration, [&](float) { ++values; });
  value->OnComplete([&] { ++completed; });
  TweenPtr kept = engine::DOLocalMove(survivor->transform(), {1, 0, 0}, kDuration);
  Frames(5);
  const int valuesBefore = values;

  scene.Destroy(go);
  Frames(1);
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(value->IsActive());
  EXPECT_TRUE(kept->IsActive());
  // The test still holds the tween, which outlives its target, so its target must read as null and
  // not point at a destroyed transform.
  EXPECT_EQ(move->Target(), nullptr);
  Frames(40);
  EXPECT_EQ(completed, 0);
  // Allows one last setter call in the tick that follows Destroy, but none after it.
  EXPECT_LE(values, valuesBefore + 1);
  ExpectNear(survivor->transform().localPosition, {1, 0, 0});
  EXPECT_EQ(scene.tweens().Count(), 0u);
}

TEST_F(TweensTest, UnscaledTweensRunWhileTimeIsFrozen) {
  GameObject* menu = scene.CreateObject("Menu");
  engine::DOLocalMove(tr(), {1, 0, 0}, kDuration);
  // SetUpdate(true) puts the tween on unscaled time, so it finishes in the same frozen frames in
  // which the other one does not move.
  engine::DOLocalMove(menu->transform(), {1, 0, 0}, kDuration)->SetUpdate(true);
  scene.time().timeScale = 0;
  Frames(31);
  ExpectNear(tr().localPosition, {0, 0, 0});
  ExpectNear(menu->transform().localPosition, {1, 0, 0});
  scene.time().timeScale = 2;
  // At scale 2 the half second takes 15 frames, and one more covers rounding. The frozen frames
  // counted for nothing.
  Frames(16);
  ExpectNear(tr().localPosition, {1, 0, 0});
}

TEST_F(TweensTest, TweenStartedFromACompletionRuns) {
  int second = 0;
  engine::DOLocalMove(tr(), {1, 0, 0}, kDuration)->OnComplete([&] {
    // Starts a tween on the same transform from inside the completion of the first, while the
    // scene is still updating its tweens.
    engine::DOLocalMove(tr(), {2, 0, 0}, kDuration)->OnComplete([&] { ++second; });
  });
  // Two tweens of 30 frames each, plus four frames for the handover and rounding.
  Frames(64);
  EXPECT_EQ(second, 1);
  ExpectNear(tr().localPosition, {2, 0, 0});
}

}  // namespace
