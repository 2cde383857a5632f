#include "core/feedback/fade_screen_script.h"

#include "core/match/match_surroundings.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/tweens.h"

namespace core {

void FadeScreenScript::Awake() {
  if (!cg) cg = GetComponent<ui::CanvasGroup>();
}

bool FadeScreenScript::CallMethod(std::string_view name, bool dryRun) {
  if (name == "DisableScreen") {
    if (!dryRun) DisableScreen();
    return true;
  }
  return false;
}

void FadeScreenScript::SetControllerDisabling(bool on) {
  disabling_ = on;
  if (auto* screens = MatchScreens::instance) screens->SetDisablingScreen(on);
}

void FadeScreenScript::FadeIn() {
  if (!cg) return;
  if (disabling_) SetControllerDisabling(false);
  ui::CanvasGroup& group = *cg;
  scene().tweens().KillTarget(&group);
  group.alpha = 0;
  group.blocksRaycasts = false;
  engine::Ref<ui::CanvasGroup> ref(&group);
  // Unscaled: popups also open while the game's time stands still.
  ui::DOFade(group, 1, kScreenFadeSeconds)->SetUpdate(true)->OnComplete([ref] {
    if (ref) ref->blocksRaycasts = true;
  });
}

void FadeScreenScript::DisableScreen() {
  if (!cg || !gameObject()->activeInHierarchy()) {
    gameObject()->SetActive(false);
    return;
  }
  SetControllerDisabling(true);
  ui::CanvasGroup& group = *cg;
  scene().tweens().KillTarget(&group);
  engine::Ref<FadeScreenScript> self(this);
  ui::DOFade(group, 0, kScreenFadeSeconds)->SetUpdate(true)->OnComplete([self] {
    if (!self) return;
    self->SetControllerDisabling(false);
    self->gameObject()->SetActive(false);
  });
}

}  // namespace core
