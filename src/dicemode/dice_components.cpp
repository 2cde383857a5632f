/*
 * Enters the dice game manager and the die face view in the engine's global component registry.
 */
#include "dicemode/dice_components.h"

#include "dicemode/dice_face_view.h"
#include "dicemode/dice_game_manager.h"
#include "platform/engine/scene.h"

namespace dicemode {

void RegisterDiceComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<DiceGameManager>();
  r.Register<DiceFaceView>();
}

}  // namespace dicemode
