#include "core/game_components.h"

namespace core {

void RegisterGameComponents() {
  RegisterBoardComponents();
  RegisterServiceComponents();
  cardmode::RegisterCardComponents();
  dicemode::RegisterDiceComponents();
  bot::RegisterBotComponents();
  online::RegisterOnlineComponents();
  lobby::RegisterLobbyComponents();
}

}  // namespace core
