#pragma once

namespace cardmode {
// Registers the card mode's component types with the scene's component registry.
void RegisterCardComponents();
}  // namespace cardmode
