#pragma once

namespace lobby {
// Registers the lobby's component types with the scene's component registry.
void RegisterLobbyComponents();
}  // namespace lobby
