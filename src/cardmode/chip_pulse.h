#pragma once
// The newest chip on a card board pulses without end; when another chip
// arrives it stops and rests at the low point of its pulse. Chips shown from
// moves, relayed turns and restores all grow in the same way before pulsing.
#include "platform/engine/game_object.h"

namespace core {
class GameManager;
}

namespace cardmode {

inline constexpr float kChipPulseScale = 0.8f;
inline constexpr float kChipPulseSeconds = 0.3f;
inline constexpr float kChipStartScale = 1.3f;
inline constexpr float kChipGrowSeconds = 0.2f;
// A chip sits low on its card so the card's label stays readable.
inline constexpr engine::Vec3 kChipLocalPosition{0, -0.4f, 0};

// Scales the chip to 0.8 and back in 0.3 s each way, for ever.
void StartPulse(engine::Transform& chip);
// Grows the chip from 1.3 to 1 in 0.2 s (InCubic), then starts its pulse.
void GrowThenPulse(engine::Transform& chip);
// The match's newest chip, if any, stops pulsing and rests at 0.8.
void SettleNewestChip(core::GameManager& match);

}  // namespace cardmode
