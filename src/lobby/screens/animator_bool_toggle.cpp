/*
 * Plays the click, flips the expanded flag and writes it to the Animator on the same object; the
 * flag flips even when no Animator is found there.
 */
#include "lobby/screens/animator_bool_toggle.h"

#include <string>

#include "core/feedback/sound_manager.h"
#include "platform/engine/animator.h"

namespace lobby {

bool AnimatorBoolToggle::CallMethod(std::string_view name, bool dryRun) {
  if (name != "Expand") return false;
  if (!dryRun) Expand();
  return true;
}

void AnimatorBoolToggle::Expand() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  expanded = !expanded;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool(std::string(kExpandedParameter), expanded);
}

}  // namespace lobby
