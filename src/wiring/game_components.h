#pragma once

namespace wiring {
// Registers every game component type with the scene's component registry.
void RegisterGameComponents();
}  // namespace wiring
