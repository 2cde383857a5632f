/*
 * Calls the registration function of each game module in turn, from core to lobby. RegisterAllOnce
 * runs it behind a process-wide flag, before any scene file is loaded.
 */
#include "wiring/game_components.h"

#include "bot/bot_components.h"
#include "cardmode/card_components.h"
#include "core/game_components.h"
#include "dicemode/dice_components.h"
#include "lobby/lobby_components.h"
#include "online/online_components.h"

namespace wiring {

void RegisterGameComponents() {
  core::RegisterBoardComponents();
  core::RegisterServiceComponents();
  cardmode::RegisterCardComponents();
  dicemode::RegisterDiceComponents();
  bot::RegisterBotComponents();
  online::RegisterOnlineComponents();
  lobby::RegisterLobbyComponents();
}

}  // namespace wiring
