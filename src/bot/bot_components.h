#pragma once

namespace bot {
// Registers the computer opponent's component types with the scene's component registry.
void RegisterBotComponents();
}  // namespace bot
