#include "online/socket/web_socket_handler.h"

namespace online {

WebSocketHandler* WebSocketHandler::instance = nullptr;

void WebSocketHandler::Awake() { instance = this; }

void WebSocketHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void WebSocketHandler::SendTurn(const std::string&) {}
void WebSocketHandler::SendRematchResponse(const std::string&) {}
void WebSocketHandler::SendDiceRolled(const std::string&) {}
void WebSocketHandler::SendBonusMove(const std::string&) {}
void WebSocketHandler::SendGameOver(const std::string&) {}

}  // namespace online
