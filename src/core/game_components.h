#pragma once

namespace core {
// One registration function per area; each lives beside the code it registers.
void RegisterBoardComponents();    // board, match state, tutorial, emotes, camera fit
void RegisterServiceComponents();  // player data, feedback services, card faces, widgets
}  // namespace core
