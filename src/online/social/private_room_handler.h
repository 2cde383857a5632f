#pragma once
#include <string>

#include "online/messages/socket_receive_data.h"
#include "platform/engine/game_object.h"

namespace online {

// Private rooms between friends.
// Operations other subsystems call are virtual so tests can observe them.
class PrivateRoomHandler : public engine::Component {
 public:
  static PrivateRoomHandler* instance;
  const char* TypeName() const override { return "PrivateRoomHandler"; }
  void Awake() override;
  void OnDestroy() override;

  // Closes the waiting, create and join screens; every online match start calls it.
  virtual void CloseAllRoomScreens();
  // The code of the room the server created for the player.
  virtual void SetRoomCode(const std::string& code);
  virtual void OnRoomError(const PrivateRoomErrorData& error);
};

}  // namespace online
