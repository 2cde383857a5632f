/*
 * Adds BotPlayer to the engine's global component registry, the only type registered here.
 */
#include "bot/bot_components.h"

#include "bot/bot_player.h"
#include "platform/engine/scene.h"

namespace bot {

void RegisterBotComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<BotPlayer>();
}

}  // namespace bot
