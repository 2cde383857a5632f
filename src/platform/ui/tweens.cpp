#include "platform/ui/tweens.h"

#include <memory>

#include "platform/engine/scene.h"

namespace ui {

namespace {

// The start value is read when the tween starts (after its delay), not when
// it is made. The tween dies with its target before it could touch a
// destroyed one.
template <typename C, typename V, typename Get, typename Set>
engine::TweenPtr Make(C& target, V to, float duration, Get get, Set set) {
  auto from = std::make_shared<V>();
  C* t = &target;
  return target.scene().tweens().To(
      &target, duration, [from, t, get] { *from = get(*t); }, [from, t, to, set](float e) { set(*t, *from, to, e); });
}

Color LerpColor(Color a, Color b, float e) {
  return {engine::Lerp(a.r, b.r, e), engine::Lerp(a.g, b.g, e), engine::Lerp(a.b, b.b, e), engine::Lerp(a.a, b.a, e)};
}

}  // namespace

engine::TweenPtr DOFade(CanvasGroup& group, float to, float duration) {
  return Make(group, to, duration, [](CanvasGroup& g) { return g.alpha; },
              [](CanvasGroup& g, float from, float end, float e) { g.alpha = engine::Lerp(from, end, e); });
}

engine::TweenPtr DOFade(Graphic& graphic, float to, float duration) {
  return Make(graphic, to, duration, [](Graphic& g) { return g.color.a; },
              [](Graphic& g, float from, float end, float e) { g.color.a = engine::Lerp(from, end, e); });
}

engine::TweenPtr DOColor(Graphic& graphic, Color to, float duration) {
  return Make(graphic, to, duration, [](Graphic& g) { return g.color; },
              [](Graphic& g, Color from, Color end, float e) { g.color = LerpColor(from, end, e); });
}

engine::TweenPtr DOFillAmount(Image& image, float to, float duration) {
  return Make(image, to, duration, [](Image& i) { return i.fillAmount; },
              [](Image& i, float from, float end, float e) { i.fillAmount = engine::Lerp(from, end, e); });
}

}  // namespace ui
