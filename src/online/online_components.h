#pragma once

namespace online {
// Registers the server link's component types with the scene's component registry.
void RegisterOnlineComponents();
}  // namespace online
