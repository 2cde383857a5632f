#pragma once
// Tweens: a value driven from its start to its end over a duration with an
// easing, a delay, loops and a completion callback. A tween belongs to a
// target object and dies with it.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class Transform;

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
};
float Evaluate(Ease ease, float t);
// "Linear", "InOutSine", ... as scene files name them; unknown gives OutQuad.
Ease EaseFromName(const std::string& name);

enum class LoopType { Restart, Yoyo };

class Tween {
 public:
  Tween* SetEase(Ease e) { ease_ = e; return this; }
  Tween* SetDelay(float seconds) { delay_ = seconds; return this; }
  // loops: total plays; -1 without end.
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return this; }
  Tween* OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return this; }
  // Runs on unscaled time (menus that move while the game is paused).
  Tween* SetUpdate(bool unscaled) { unscaled_ = unscaled; return this; }
  void Kill(bool complete = false);
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && started_; }
  const Object* Target() const { return target_.expired() ? nullptr : targetRaw_; }

 private:
  friend class TweenManager;
  std::weak_ptr<ObjectToken> target_;
  const Object* targetRaw_ = nullptr;
  float duration_ = 0;
  float delay_ = 0;
  float elapsed_ = 0;
  int loops_ = 1;
  int played_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  bool started_ = false;
  bool killed_ = false;
  std::function<void()> onStart_;
  std::function<void(float)> apply_;
  std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

class TweenManager {
 public:
  // onStart captures the start value when the delay is over; apply gets the
  // eased progress 0..1.
  TweenPtr To(const Object* target, float duration, std::function<void()> onStart,
              std::function<void(float)> apply);
  void Update(float scaledDelta, float unscaledDelta);
  // Kills every tween of target; with complete, each jumps to its end first.
  int KillTarget(const Object* target, bool complete = false);
  void KillAll();
  size_t Count() const;

 private:
  std::vector<TweenPtr> tweens_;
};

// The tweens the game uses, on a transform.
TweenPtr DOMove(Transform& t, Vec3 to, float duration);
TweenPtr DOLocalMove(Transform& t, Vec3 to, float duration);
TweenPtr DOAnchorPos(Transform& t, Vec2 to, float duration);
TweenPtr DOScale(Transform& t, Vec3 to, float duration);
TweenPtr DOScale(Transform& t, float to, float duration);
TweenPtr DORotate(Transform& t, Vec3 toEuler, float duration);
TweenPtr DOLocalRotate(Transform& t, Vec3 toEuler, float duration);
// A plain value tween; the owner's death kills it.
TweenPtr DOValue(const Object& owner, TweenManager& m, float from, float to, float duration,
                 std::function<void(float)> onValue);

}  // namespace engine
