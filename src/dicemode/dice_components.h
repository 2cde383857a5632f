#pragma once

namespace dicemode {
// Registers the dice mode's component types with the scene's component registry.
void RegisterDiceComponents();
}  // namespace dicemode
