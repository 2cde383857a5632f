/*
 * Builds tweens and steps them on each Update call. The transform helpers turn a getter and a
 * setter into a start and an apply callback and hand them to TweenManager::To, which queues a
 * tween the caller can still configure before the next Update. Update uses up the delay, runs the
 * start callback, counts finished plays, applies the eased progress and then completes. Killing a
 * tween only sets a flag: Update drops flagged tweens at its end, while KillAll empties the list
 * at once.
 */
#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  constexpr float kPi = 3.14159265358979f;
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  // Only the input is clamped. The Back curves still leave 0..1: OutBack at 0.5 gives 1 - 0.338 +
  // 0.425, about 1.088.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
  }
  return t;
}

Ease EaseFromName(const std::string& name) {
  static const std::pair<const char*, Ease> kNames[] = {
      {"Linear", Ease::Linear},       {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InBack", Ease::InBack},     {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},
  };
  for (auto& [n, e] : kNames)
    if (name == n) return e;
  return Ease::OutQuad;
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) {
    // A tween completed before its first step still needs its start callback, because apply may
    // read the start value captured there.
    if (!started_ && onStart_) onStart_();
    started_ = true;
    // A yoyo with an even number of plays ends where it began: 2 plays finish at progress 0, 3
    // plays at progress 1.
    if (apply_ && !target_.expired()) apply_(Evaluate(ease_, loopType_ == LoopType::Yoyo && loops_ % 2 == 0 ? 0 : 1));
  }
  // Set before the completion callback runs, so a Kill from inside it returns at once.
  killed_ = true;
  if (complete && onComplete_) {
    auto fn = std::move(onComplete_);
    fn();
  }
}

TweenPtr TweenManager::To(const Object* target, float duration, std::function<void()> onStart,
                          std::function<void(float)> apply) {
  auto t = std::make_shared<Tween>();
  if (target) t->target_ = target->Token();
  // The raw pointer is for comparing targets and for telling a tween without a target from one
  // whose target died, since an empty token counts as expired too.
  t->targetRaw_ = target;
  t->duration_ = std::max(duration, 0.0f);
  t->onStart_ = std::move(onStart);
  t->apply_ = std::move(apply);
  tweens_.push_back(t);
  return t;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  // The count is taken first, so tweens appended by callbacks wait for the next Update. The second
  // bound covers a callback that shortens the list through KillAll.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
    // This copy keeps the tween alive if a callback clears the list.
    TweenPtr tw = tweens_[i];
    if (tw->killed_) continue;
    if (tw->targetRaw_ && tw->target_.expired()) {
      tw->killed_ = true;
      continue;
    }
    float dt = tw->unscaled_ ? unscaledDelta : scaledDelta;
    if (tw->delay_ > 0) {
      tw->delay_ -= dt;
      if (tw->delay_ > 0) continue;
      // The part of the step left after the delay goes into the play: a delay of 0.1 s and a step
      // of 0.25 s leave 0.15 s.
      dt = -tw->delay_;
      tw->delay_ = 0;
    }
    if (!tw->started_) {
      tw->started_ = true;
      if (tw->onStart_) tw->onStart_();
    }
    tw->elapsed_ += dt;
    bool finished = false;
    float progress;
    // One long step can finish several plays: with duration 1 and 3 plays, an elapsed time of 2.5
    // counts two plays and leaves progress 0.5 in the third.
    while (true) {
      progress = tw->duration_ > 0 ? tw->elapsed_ / tw->duration_ : 1.0f;
      if (progress < 1) break;
      tw->played_++;
      if (tw->loops_ >= 0 && tw->played_ >= tw->loops_) {
        progress = 1;
        finished = true;
        break;
      }
      if (tw->duration_ <= 0) break;  // an endless zero-length loop holds still
      tw->elapsed_ -= tw->duration_;
    }
    // played_ counts finished plays, so an odd count means the return leg, where progress 0.25
    // becomes 0.75. A finished tween is left out because its last play is already counted.
    const bool backwards = tw->loopType_ == LoopType::Yoyo && (tw->played_ % 2 == 1) && !finished;
    float p = backwards ? 1 - progress : progress;
    if (finished && tw->loopType_ == LoopType::Yoyo && tw->played_ % 2 == 0) p = 0;
    if (tw->apply_) tw->apply_(Evaluate(tw->ease_, p));
    // The apply callback may have killed the tween, and then completion must not run from here.
    if (finished && !tw->killed_) {
      tw->killed_ = true;
      if (tw->onComplete_) {
        auto fn = std::move(tw->onComplete_);
        fn();
      }
    }
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_; });
}

int TweenManager::KillTarget(const Object* target, bool complete) {
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // Every destroyed object asks, so the miss must cost no reference count.
    if (tweens_[i]->killed_ || tweens_[i]->targetRaw_ != target) continue;
    const TweenPtr tw = tweens_[i];  // its callbacks may change the list
    tw->Kill(complete);
    ++n;
  }
  return n;
}

void TweenManager::KillAll() {
  // The flag tells holders of a TweenPtr, and an Update that is still running, that the tween is
  // over. No completion callback runs.
  for (auto& t : tweens_) t->killed_ = true;
  tweens_.clear();
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->killed_; }));
}

namespace {
template <typename V, typename Get, typename Set>
TweenPtr Make(Transform& t, V to, float duration, Get get, Set set) {
  // Both callbacks share this value. It is read when the tween starts, not when it is made, so a
  // delayed tween sets out from wherever the transform is by then.
  auto from = std::make_shared<V>();
  Transform* tr = &t;
  return t.scene().tweens().To(
      &t, duration, [from, tr, get] { *from = get(*tr); },
      [from, tr, to, set](float e) { set(*tr, Lerp(*from, to, e)); });
}
}  // namespace

TweenPtr DOMove(Transform& t, Vec3 to, float duration) {
  return Make(t, to, duration, [](Transform& x) { return x.position(); },
              [](Transform& x, Vec3 v) { x.SetPosition(v); });
}
TweenPtr DOLocalMove(Transform& t, Vec3 to, float duration) {
  return Make(t, to, duration, [](Transform& x) { return x.localPosition; },
              [](Transform& x, Vec3 v) { x.localPosition = v; });
}
TweenPtr DOAnchorPos(Transform& t, Vec2 to, float duration) {
  return Make(t, to, duration, [](Transform& x) { return x.anchoredPosition; },
              [](Transform& x, Vec2 v) { x.anchoredPosition = v; });
}
TweenPtr DOScale(Transform& t, Vec3 to, float duration) {
  return Make(t, to, duration, [](Transform& x) { return x.localScale; },
              [](Transform& x, Vec3 v) { x.localScale = v; });
}
TweenPtr DOScale(Transform& t, float to, float duration) { return DOScale(t, Vec3{to, to, to}, duration); }
TweenPtr DORotate(Transform& t, Vec3 to, float duration) {
  return Make(t, to, duration, [](Transform& x) { return x.localEulerAngles; },
              [](Transform& x, Vec3 v) { x.localEulerAngles = v; });
}
TweenPtr DOLocalRotate(Transform& t, Vec3 to, float duration) { return DORotate(t, to, duration); }

TweenPtr DOValue(const Object& owner, TweenManager& m, float from, float to, float duration,
                 std::function<void(float)> onValue) {
  // No start callback is needed, since the start value is fixed by the caller.
  return m.To(&owner, duration, nullptr, [from, to, fn = std::move(onValue)](float e) { fn(Lerp(from, to, e)); });
}

}  // namespace engine
