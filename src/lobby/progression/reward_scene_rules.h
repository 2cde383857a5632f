#pragma once
// Rules the scene's challenge, daily-reward and wheel configuration must meet.
#include "platform/scene/scene_loader.h"

namespace lobby {

// Refuses a challenge list of fewer than four entries (no day could be
// drawn), a daily reward without its seven days, and a wheel whose fixed
// result is switched on (every spin would land on one sector).
void AddRewardSceneValidators(scene::SceneLoader& loader);

}  // namespace lobby
