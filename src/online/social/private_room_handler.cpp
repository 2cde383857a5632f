#include "online/social/private_room_handler.h"

namespace online {

PrivateRoomHandler* PrivateRoomHandler::instance = nullptr;

void PrivateRoomHandler::Awake() { instance = this; }

void PrivateRoomHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void PrivateRoomHandler::CloseAllRoomScreens() {}
void PrivateRoomHandler::SetRoomCode(const std::string&) {}
void PrivateRoomHandler::OnRoomError(const PrivateRoomErrorData&) {}

}  // namespace online
