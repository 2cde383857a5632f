#pragma once
// The walk that turns a scene into what one frame draws.
#include "platform/render/draw_list.h"

namespace engine {
class Scene;
}

namespace render {

// Particles are drawn as this sprite, one per particle.
inline constexpr const char* kParticleSprite = "shape:circle";

// Fills list with the scene's frame, back to front: world sprites, world
// texts and particles through the main camera (none without a camera), and
// the canvases' graphics. World items and canvases that are not overlays
// interleave by sorting layer, then sorting order, then scene order; overlay
// canvases come after every world item. The clear colour is the camera's
// background. The list's earlier commands and the walk's own storage are
// reused, so a steady scene builds its frame without allocating.
void BuildDrawList(engine::Scene& scene, DrawList& list);

}  // namespace render
