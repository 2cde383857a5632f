/*
 * Drives a chip's scale with tweens: a new chip grows, then pulses until it is settled.
 */
#include "cardmode/chip_pulse.h"

#include "core/match/game_manager.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"

namespace cardmode {

void StartPulse(engine::Transform& chip) {
  engine::DOScale(chip, kChipPulseScale, kChipPulseSeconds)->SetLoops(-1, engine::LoopType::Yoyo);
}

void GrowThenPulse(engine::Transform& chip) {
  chip.localScale = {kChipStartScale, kChipStartScale, kChipStartScale};
  // The chip may be destroyed before the growth ends, so the callback holds a reference it can
  // test.
  engine::Ref<engine::Transform> ref(&chip);
  engine::DOScale(chip, 1.0f, kChipGrowSeconds)->SetEase(engine::Ease::InCubic)->OnComplete([ref] {
    if (ref) StartPulse(*ref);
  });
}

void SettleNewestChip(core::GameManager& match) {
  engine::GameObject* chip = match.lastPutPuck.get();
  if (!chip || chip->IsDestroyed()) return;
  engine::Transform& t = chip->transform();
  // Killed before the scale is set, or a running tween would overwrite it.
  match.scene().tweens().KillTarget(&t);
  t.localScale = {kChipPulseScale, kChipPulseScale, kChipPulseScale};
}

}  // namespace cardmode
