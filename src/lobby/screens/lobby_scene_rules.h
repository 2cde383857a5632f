#pragma once
// Rules the scene's lobby configuration must meet before the scene runs.
#include "platform/scene/scene_loader.h"

namespace lobby {

// Refuses a scene whose player data lists no stake table (every table lookup
// falls back on the first one), or whose table carousel holds fewer cards
// than there are tables (a table could not be shown or tapped).
void AddLobbySceneValidators(scene::SceneLoader& loader);

}  // namespace lobby
