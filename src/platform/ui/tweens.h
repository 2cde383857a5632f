#pragma once
// Tweens on UI components. Each belongs to its component: killing the
// component's tweens (TweenManager::KillTarget) or destroying it ends them.
#include "platform/engine/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace ui {

engine::TweenPtr DOFade(CanvasGroup& group, float to, float duration);
// The graphic's colour alpha (images and texts).
engine::TweenPtr DOFade(Graphic& graphic, float to, float duration);
engine::TweenPtr DOColor(Graphic& graphic, Color to, float duration);
engine::TweenPtr DOFillAmount(Image& image, float to, float duration);

}  // namespace ui
