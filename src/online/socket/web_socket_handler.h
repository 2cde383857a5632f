#pragma once
#include <string>

#include "platform/engine/game_object.h"

namespace online {

// The one socket connection to the game server.
// Operations other subsystems call are virtual so tests can observe them.
class WebSocketHandler : public engine::Component {
 public:
  static WebSocketHandler* instance;
  const char* TypeName() const override { return "WebSocketHandler"; }
  void Awake() override;
  void OnDestroy() override;

  // From the open event until a close, an error, a close request or a disconnect.
  bool isSocketConnected = false;

  // A card move: the JSON text of its turn snapshot.
  virtual void SendTurn(const std::string& gameData);
  // Dice mode, each with the JSON text of a dice board record (a dice turn
  // goes out with SendTurn too): a roll before its move, and the placement
  // of a 2 or 12 after which the same side rolls again.
  virtual void SendDiceRolled(const std::string& gameData);
  virtual void SendBonusMove(const std::string& gameData);
  // The winner's account id, sent by the winner's device.
  virtual void SendGameOver(const std::string& winnerId);
  // The answer to the opponent's rematch request.
  virtual void SendRematchResponse(const std::string& answer);
};

}  // namespace online
