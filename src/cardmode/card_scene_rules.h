#pragma once
// Rules the scene's card-mode configuration must meet before the scene runs.
#include "platform/scene/scene_loader.h"

namespace cardmode {

// Refuses a scene whose card controller does not list exactly two two-eyed
// and two one-eyed jacks by face number (1 to 52): the computer's card turn
// and the hand views read both entries of each list.
void AddCardSceneValidators(scene::SceneLoader& loader);

}  // namespace cardmode
