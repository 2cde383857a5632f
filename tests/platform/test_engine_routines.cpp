// Routines (coroutines owned by a component) and delayed calls by name, on a
// fake clock of fixed frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;
using engine::Scene;
using engine::WaitAwaiter;

// One tick is about 16.7 ms. A timed wait can only end on a tick, so the tests accept a resume
// from the due time up to one frame later.
constexpr float kFrame = 1 / 60.f;
using Log = std::vector<std::string>;

class Host final : public Component {
 public:
  const char* TypeName() const override { return "RoutinesTestHost"; }
  void Update() override {
    // Logged before the hook runs, so whatever a routine started from the hook writes comes after
    // "Update" in the log.
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void Note(const std::string& s) {
    // Hosts that a test adds beside the fixture's own have no log unless the test sets one, and
    // then stay silent.
    if (log) log->push_back(s);
  }
  Log* log = nullptr;
  std::function<void()> onUpdate;
  // Filled in by the test once StartCoroutine has returned, so a routine can read it only after
  // its first suspension.
  RoutineHandle self;
};

// Parameters are copied into the coroutine frame, so these outlive the caller.
Routine AwaitThen(WaitAwaiter wait, std::function<void()> then) {
  co_await wait;
  then();
}

// Logs "stepN" before the wait at index N and "done" after the last one. With no waits it never
// suspends and logs just "done".
Routine Steps(Host* host, std::vector<WaitAwaiter> waits) {
  for (size_t i = 0; i < waits.size(); ++i) {
    host->Note("step" + std::to_string(i));
    co_await waits[i];
  }
  host->Note("done");
}

Routine StopsItself(Host* host) {
  host->Note("before");
  co_await engine::NextFrame();
  host->Note("stopping");
  // Stops the routine while its own body is running. The body goes on to the next co_await and
  // must not come back from there, which the missing "after" line shows.
  host->StopCoroutine(host->self);
  co_await engine::NextFrame();
  host->Note("after");
}

Routine HidesItself(Host* host) {
  // This runs inside StartCoroutine, so the owner is already inactive when the routine first
  // suspends and before the caller has its handle.
  host->gameObject()->SetActive(false);
  co_await engine::NextFrame();
  host->Note("after");
}

class RoutinesTest : public ::testing::Test {
 protected:
  RoutinesTest() {
    host = scene.CreateObject("Host")->AddComponent<Host>();
    host->log = &log;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  // Ticks until at least this much unscaled time has passed.
  void RunFor(double seconds) {
    // Measured on the unscaled clock, because scaled time stands still at a time scale of 0 and
    // the loop would never end.
    const double end = scene.time().unscaledTime + seconds;
    while (scene.time().unscaledTime < end) scene.Tick(kFrame);
  }
  // Empties the log as it returns it, so the next check sees only lines written since this call.
  Log Take() { return std::exchange(log, {}); }
  // A routine that records the real time and frame it resumed at.
  struct Resume {
    double realAt = -1;
    long long frame = -1;
    // Any frame number from 0 up counts as resumed; -1 means the code after the wait has not run.
    bool done() const { return frame >= 0; }
  };
  // The routine keeps a reference to out, so out must stay alive until the routine has resumed or
  // can no longer do so. The scene is the fixture's and outlives locals of the test body.
  RoutineHandle StartRecording(Component* owner, WaitAwaiter wait, Resume& out) {
    Scene* s = &scene;
    return owner->StartCoroutine(AwaitThen(std::move(wait), [s, &out] {
      out.realAt = s->time().realtimeSinceStartup;
      out.frame = s->time().frameCount;
    }));
  }

  Scene scene;
  Host* host = nullptr;
  Log log;
};

TEST(FakeClock, FramesAdvanceScaledUnscaledAndRealTime) {
  Scene scene;
  scene.Tick(kFrame);
  scene.time().timeScale = 2;
  scene.Tick(kFrame);
  scene.time().timeScale = 0;
  scene.Tick(kFrame);
  // A reference, so the checks after the fourth tick read the updated clock and not a snapshot.
  const engine::Time& t = scene.time();
  EXPECT_EQ(t.frameCount, 3);
  EXPECT_FLOAT_EQ(t.deltaTime, 0);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, kFrame);
  // Scaled time gets 1 + 2 + 0 frames from the three ticks, which happens to equal the three
  // unscaled frames. The tick at scale 8 below separates them: 3 + 8 = 11.
  EXPECT_NEAR(t.time, 3 * kFrame, 1e-6);
  EXPECT_NEAR(t.unscaledTime, 3 * kFrame, 1e-6);
  EXPECT_NEAR(t.realtimeSinceStartup, 3 * kFrame, 1e-6);
  scene.time().timeScale = 8;
  scene.Tick(kFrame);
  EXPECT_FLOAT_EQ(t.deltaTime, 8 * kFrame);
  EXPECT_NEAR(t.time, 11 * kFrame, 1e-6);
}

TEST_F(RoutinesTest, RunsToItsFirstAwaitWhenStartedAndEndsWhenDone) {
  RoutineHandle h = host->StartCoroutine(Steps(host, {engine::NextFrame()}));
  // Nothing has ticked yet: the body up to its first await runs inside StartCoroutine.
  EXPECT_EQ(Take(), (Log{"step0"}));
  EXPECT_TRUE(h.IsRunning());
  Frames(1);
  EXPECT_EQ(Take(), (Log{"Update", "done", "LateUpdate"}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(h);

  // Without a wait the body finishes inside StartCoroutine, so the handle that comes back is
  // already not running.
  RoutineHandle instant = host->StartCoroutine(Steps(host, {}));
  EXPECT_EQ(Take(), (Log{"done"}));
  EXPECT_FALSE(instant.IsRunning());
}

TEST_F(RoutinesTest, ScaledWaitFollowsTheTimeScale) {
  // Not a whole number of frames at any of these scales, so float rounding cannot move the resume
  // by a frame. At scale 1 it is 30.6 frames, resuming on the 31st; at scale 8 it is 3.825,
  // resuming on the 4th.
  constexpr double kWait = 0.51;
  for (float scale : {1.0f, 0.5f, 2.0f, 8.0f}) {
    SCOPED_TRACE(scale);
    scene.time().timeScale = scale;
    Resume r;
    const double start = scene.time().realtimeSinceStartup;
    StartRecording(host, engine::Wait(kWait), r);
    RunFor(kWait / scale + 0.2);
    // Must be an ASSERT: without a resume realAt is still -1 and the range checks below would mean
    // nothing.
    ASSERT_TRUE(r.done());
    EXPECT_GE(r.realAt - start, kWait / scale - 1e-6);
    EXPECT_LT(r.realAt - start, kWait / scale + kFrame + 1e-6);
  }
}

TEST_F(RoutinesTest, ZeroTimeScaleFreezesWaitButNotWaitRealtime) {
  scene.time().timeScale = 0;
  Resume scaled, real;
  StartRecording(host, engine::Wait(0.1), scaled);
  StartRecording(host, engine::WaitRealtime(0.51), real);
  const double start = scene.time().realtimeSinceStartup;
  RunFor(1.0);
  EXPECT_FALSE(scaled.done());
  ASSERT_TRUE(real.done());
  EXPECT_GE(real.realAt - start, 0.51 - 1e-6);
  EXPECT_LT(real.realAt - start, 0.51 + kFrame + 1e-6);

  scene.time().timeScale = 1;
  // The frozen second must not have used up any of the scaled wait, so its full 0.1 s is counted
  // from here.
  const double resumeFrom = scene.time().realtimeSinceStartup;
  RunFor(0.3);
  ASSERT_TRUE(scaled.done());
  EXPECT_GE(scaled.realAt - resumeFrom, 0.1 - 1e-6);
  EXPECT_LT(scaled.realAt - resumeFrom, 0.1 + kFrame + 1e-6);
}

TEST_F(RoutinesTest, NextFrameResumesOneFrameLaterBetweenUpdateAndLateUpdate) {
  Frames(3);
  Take();
  const long long started = scene.time().frameCount;
  Resume r;
  StartRecording(host, engine::NextFrame(), r);
  host->StartCoroutine(Steps(host, {engine::NextFrame(), engine::NextFrame()}));
  // Drops the "step0" that the second routine logged as it started, leaving only lines from the
  // coming frame.
  Take();
  Frames(1);
  EXPECT_EQ(r.frame, started + 1);
  EXPECT_EQ(Take(), (Log{"Update", "step1", "LateUpdate"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"Update", "done", "LateUpdate"}));
}

TEST_F(RoutinesTest, RoutineStartedDuringUpdateWaitsForTheNextFrame) {
  Resume r;
  bool started = false;
  long long startFrame = -1;
  host->onUpdate = [&] {
    // The hook runs on every Update, but the routine is to be started just once, on the first.
    if (std::exchange(started, true)) return;
    startFrame = scene.time().frameCount;
    StartRecording(host, engine::NextFrame(), r);
  };
  Frames(1);
  // Routines resume after Update, so this one was already waiting when that point of its starting
  // frame came. It must still be passed over until the next frame.
  EXPECT_FALSE(r.done());
  Frames(1);
  EXPECT_EQ(r.frame, startFrame + 1);
}

TEST_F(RoutinesTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  bool started = false;
  host->onUpdate = [&] {
    if (!std::exchange(started, true)) host->StartCoroutine(Steps(host, {engine::EndOfFrame(), engine::EndOfFrame()}));
  };
  Frames(1);
  // The first wait ends in the frame that started it, since LateUpdate was still to come. The
  // second must not end in that same pass, so "done" appears a frame later.
  EXPECT_EQ(Take(), (Log{"Update", "step0", "LateUpdate", "step1"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"Update", "LateUpdate", "done"}));
}

TEST_F(RoutinesTest, WaitUntilResumesInTheFrameThePredicateTurnsTrue) {
  bool ready = false;
  Resume r;
  StartRecording(host, engine::WaitUntil([&] { return ready; }), r);
  Frames(5);
  EXPECT_FALSE(r.done());
  // Update sets the flag and the predicate is polled after Update, so the routine resumes in this
  // very frame and not in the next.
  host->onUpdate = [&] { ready = true; };
  Frames(1);
  EXPECT_EQ(r.frame, scene.time().frameCount);

  Resume already;
  StartRecording(host, engine::WaitUntil([] { return true; }), already);
  EXPECT_TRUE(already.done()) << "a predicate already true does not suspend";
}

// The predicate holds a shared value, the way the game's start-up waits do;
// the awaiter is a named local (see WaitAwaiter), so what it holds is
// released once, when the routine ends.
Routine AwaitShared(std::shared_ptr<bool> flag) {
  auto ready = engine::WaitUntil([flag] { return *flag; });
  co_await ready;
}

TEST_F(RoutinesTest, APredicateHoldingASharedValueReleasesItOnceWhenTheRoutineEnds) {
  // Covers both paths through the awaiter: with false the routine suspends and is polled, with
  // true it runs to its end inside StartCoroutine.
  for (const bool readyAtStart : {false, true}) {
    auto flag = std::make_shared<bool>(readyAtStart);
    RoutineHandle h = host->StartCoroutine(AwaitShared(flag));
    Frames(2);
    *flag = true;
    Frames(2);
    EXPECT_FALSE(h.IsRunning()) << readyAtStart;
    // One owner left means that the routine's parameter and the copy captured by the predicate are
    // both gone. A coroutine frame kept alive would hold the count above 1.
    EXPECT_EQ(flag.use_count(), 1) << "ready at start: " << readyAtStart;
  }
}

TEST_F(RoutinesTest, WaitForResumesWhenTheOtherRoutineEndsOrIsStopped) {
  RoutineHandle slow = host->StartCoroutine(AwaitThen(engine::Wait(0.3), [] {}));
  Resume afterSlow;
  StartRecording(host, engine::WaitFor(slow), afterSlow);
  RunFor(0.2);
  EXPECT_FALSE(afterSlow.done());
  RunFor(0.2);
  EXPECT_TRUE(afterSlow.done());

  // The predicate never turns true, so stopping is the one way this routine can end, and a waiter
  // must treat that like a normal end.
  RoutineHandle forever = host->StartCoroutine(AwaitThen(engine::WaitUntil([] { return false; }), [] {}));
  Resume afterStop;
  StartRecording(host, engine::WaitFor(forever), afterStop);
  Frames(3);
  EXPECT_FALSE(afterStop.done());
  host->StopCoroutine(forever);
  Frames(1);
  EXPECT_TRUE(afterStop.done());
}

TEST_F(RoutinesTest, StopByHandleEndsOnlyThatRoutine) {
  Resume stopped, kept;
  RoutineHandle h = StartRecording(host, engine::Wait(0.1), stopped);
  RoutineHandle other = StartRecording(host, engine::Wait(0.1), kept);
  host->StopCoroutine(h);
  EXPECT_FALSE(h.IsRunning());
  // Stopping a routine again, stopping through an empty handle and, at the end of the test,
  // stopping one that has finished must all do nothing.
  host->StopCoroutine(h);
  RoutineHandle empty;
  host->StopCoroutine(empty);
  RunFor(0.5);
  EXPECT_FALSE(stopped.done());
  EXPECT_TRUE(kept.done());
  EXPECT_FALSE(other.IsRunning());
  host->StopCoroutine(other);
}

TEST_F(RoutinesTest, StopAllCoroutinesEndsEveryRoutineOfThatComponentOnly) {
  Host* neighbour = scene.CreateObject("Neighbour")->AddComponent<Host>();
  Resume a, b, c;
  RoutineHandle ha = StartRecording(host, engine::NextFrame(), a);
  RoutineHandle hb = StartRecording(host, engine::Wait(0.05), b);
  // Same scene but another owner: stopping everything on host must leave this routine to finish.
  StartRecording(neighbour, engine::NextFrame(), c);
  host->StopAllCoroutines();
  EXPECT_FALSE(ha.IsRunning());
  EXPECT_FALSE(hb.IsRunning());
  RunFor(0.2);
  EXPECT_FALSE(a.done());
  EXPECT_FALSE(b.done());
  EXPECT_TRUE(c.done());
}

TEST_F(RoutinesTest, DeactivationStopsRoutinesForGood) {
  GameObject* parent = scene.CreateObject("Parent");
  Host* child = scene.CreateObject("Child", parent)->AddComponent<Host>();
  Resume own, nested;
  RoutineHandle h = StartRecording(host, engine::Wait(0.1), own);
  RoutineHandle hc = StartRecording(child, engine::Wait(0.1), nested);
  host->gameObject()->SetActive(false);
  // The child is never deactivated itself; it turns inactive through its parent, and that has to
  // stop its routine too.
  parent->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(hc.IsRunning());
  Frames(2);
  host->gameObject()->SetActive(true);
  parent->SetActive(true);
  // Far longer than the 0.1 s waits, so a routine that was merely paused by the deactivation would
  // show up here.
  RunFor(0.5);
  EXPECT_FALSE(own.done());
  EXPECT_FALSE(nested.done());
}

TEST_F(RoutinesTest, RoutineThatHidesItsOwnObjectBeforeItsFirstAwaitStops) {
  RoutineHandle h = host->StartCoroutine(HidesItself(host));
  // The handle is dead on return, and activating the object again must not revive the routine.
  EXPECT_FALSE(h.IsRunning());
  host->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 0);
}

TEST_F(RoutinesTest, InactiveObjectCannotStartARoutine) {
  host->gameObject()->SetActive(false);
  RoutineHandle h = host->StartCoroutine(Steps(host, {engine::NextFrame()}));
  EXPECT_FALSE(h.IsRunning());
  host->gameObject()->SetActive(true);
  Frames(3);
  // Counts over the whole log, which is never emptied here, so a body run at the start or after
  // the reactivation would both be caught.
  EXPECT_EQ(std::count(log.begin(), log.end(), "step0"), 0) << "the body never ran";
}

TEST_F(RoutinesTest, DestroyStopsTheRoutinesOfTheObject) {
  Host* doomed = scene.CreateObject("Doomed")->AddComponent<Host>();
  Resume r;
  RoutineHandle h = StartRecording(doomed, engine::Wait(0.1), r);
  scene.Destroy(doomed->gameObject());
  // The handle is checked after a tick, so the test does not depend on whether Destroy acts at
  // once or later in the frame.
  Frames(1);
  EXPECT_FALSE(h.IsRunning());
  RunFor(0.5);
  EXPECT_FALSE(r.done());
}

TEST_F(RoutinesTest, RoutineThatDestroysItsOwnObjectEndsCleanly) {
  Host* doomed = scene.CreateObject("Doomed")->AddComponent<Host>();
  doomed->log = &log;
  Scene* s = &scene;
  RoutineHandle h = doomed->StartCoroutine(AwaitThen(engine::NextFrame(), [s, doomed] {
    doomed->Note("destroying");
    // The owner is destroyed from inside the routine's own resume, while the coroutine frame that
    // holds this lambda is still executing.
    s->Destroy(doomed->gameObject());
  }));
  Frames(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "destroying"), 1);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(scene.Find("Doomed"), nullptr);
}

TEST_F(RoutinesTest, RoutineCanStopItself) {
  // StartCoroutine returns at the first await, so self is set before the routine resumes and uses
  // it.
  host->self = host->StartCoroutine(StopsItself(host));
  Frames(4);
  const Log lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "before"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "stopping"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "after"), 0);
  EXPECT_FALSE(host->self.IsRunning());
}

TEST_F(RoutinesTest, RoutineCanStartAnotherRoutine) {
  Resume inner;
  RoutineHandle innerHandle;
  host->StartCoroutine(AwaitThen(engine::NextFrame(), [&] {
    // Started while routines are being resumed, the inner one must not be picked up in the same
    // pass; it resumes on the second frame.
    innerHandle = StartRecording(host, engine::NextFrame(), inner);
  }));
  Frames(1);
  EXPECT_TRUE(innerHandle.IsRunning());
  EXPECT_FALSE(inner.done());
  Frames(1);
  EXPECT_TRUE(inner.done());
}

// ------------------------------------------------------------ delayed calls

TEST_F(RoutinesTest, InvokeCallsOnceAfterItsDelay) {
  std::vector<double> calls;
  // 0.255 s is 15.3 frames, so the call comes on the 16th, at about 0.267 s of scaled time.
  host->Invoke("Deal", 0.255, [&] { calls.push_back(scene.time().time); });
  EXPECT_TRUE(host->IsInvoking("Deal"));
  EXPECT_FALSE(host->IsInvoking("Other"));
  RunFor(1.0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_GE(calls[0], 0.255);
  EXPECT_LT(calls[0], 0.255 + kFrame + 1e-6);
  EXPECT_FALSE(host->IsInvoking("Deal"));
}

TEST_F(RoutinesTest, InvokeRepeatingCallsAtTheDelayThenEveryInterval) {
  std::vector<double> calls;
  constexpr double kDelay = 0.105, kInterval = 0.25;
  host->InvokeRepeating("Tick", kDelay, kInterval, [&] { calls.push_back(scene.time().time); });
  RunFor(1.0);
  ASSERT_EQ(calls.size(), 4u);  // 0.105, 0.355, 0.605, 0.855
  for (size_t k = 0; k < calls.size(); ++k) {
    // Each due time is counted from the start and not from the previous call, so being up to a
    // frame late must not add up over the repeats.
    const double due = kDelay + kInterval * static_cast<double>(k);
    EXPECT_GE(calls[k], due - 1e-6) << k;
    EXPECT_LT(calls[k], due + kFrame + 1e-6) << k;
  }
  EXPECT_TRUE(host->IsInvoking("Tick"));
}

TEST_F(RoutinesTest, CancelInvokeByNameLeavesTheOthers) {
  int deal = 0, tick = 0, blink = 0;
  host->Invoke("Deal", 0.1, [&] { ++deal; });
  host->InvokeRepeating("Tick", 0.05, 0.05, [&] { ++tick; });
  host->Invoke("Blink", 0.1, [&] { ++blink; });
  host->CancelInvoke("Deal");
  // A name that was never scheduled is ignored and leaves the other calls in place.
  host->CancelInvoke("Unknown");
  EXPECT_FALSE(host->IsInvoking("Deal"));
  RunFor(0.3);
  EXPECT_EQ(deal, 0);
  EXPECT_EQ(blink, 1);
  // Six calls are due by 0.3 s, but the sixth falls right on the end of the run, where rounding
  // decides, so five are enough.
  EXPECT_GE(tick, 5);

  const int ticks = tick;
  // Without a name it cancels every delayed call of the component, the repeating one included.
  host->CancelInvoke();
  EXPECT_FALSE(host->IsInvoking("Tick"));
  RunFor(0.3);
  EXPECT_EQ(tick, ticks);
}

TEST_F(RoutinesTest, RepeatingCallCanCancelItself) {
  int calls = 0;
  host->InvokeRepeating("Count", 0, 0.05, [&] {
    // Cancels from inside the running callback. The third call comes after about 0.1 s, leaving
    // most of the second for an unwanted fourth.
    if (++calls == 3) host->CancelInvoke("Count");
  });
  RunFor(1.0);
  EXPECT_EQ(calls, 3);
}

TEST_F(RoutinesTest, InvokeWaitsOnScaledTime) {
  int calls = 0;
  host->Invoke("Later", 0.1, [&] { ++calls; });
  // Set after the call was scheduled: the delay has to follow the scaled clock as it runs and not
  // a real deadline fixed in Invoke.
  scene.time().timeScale = 0;
  RunFor(1.0);
  EXPECT_EQ(calls, 0);
  scene.time().timeScale = 1;
  RunFor(0.2);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutinesTest, InvokeOfADestroyedComponentNeverRuns) {
  Host* doomed = scene.CreateObject("Doomed")->AddComponent<Host>();
  int calls = 0;
  doomed->Invoke("Later", 0.1, [&] { ++calls; });
  // Covers the repeating form as well as the single one; the shared counter must stay at 0 for
  // both.
  doomed->InvokeRepeating("Again", 0.1, 0.1, [&] { ++calls; });
  scene.Destroy(doomed->gameObject());
  RunFor(0.5);
  EXPECT_EQ(calls, 0);
}

}  // namespace
