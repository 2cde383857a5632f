#pragma once

namespace core {
// Registers every game component type with the scene's component registry.
void RegisterGameComponents();

// One registration function per area; each lives beside the code it registers.
void RegisterBoardComponents();    // board, match state, tutorial, emotes, camera fit
void RegisterServiceComponents();  // player data, feedback services, card faces, widgets
}  // namespace core

namespace cardmode {
void RegisterCardComponents();
}
namespace dicemode {
void RegisterDiceComponents();
}
namespace bot {
void RegisterBotComponents();
}
namespace online {
void RegisterOnlineComponents();
}
namespace lobby {
void RegisterLobbyComponents();
}
