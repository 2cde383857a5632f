#include "core/game_components.h"

#include "online/rest/api_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/socket/web_socket_handler.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/social/private_room_handler.h"
#include "platform/engine/scene.h"

namespace online {

void RegisterOnlineComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<ApiManager>();
  r.Register<ApiEndpoints>();
  r.Register<WebSocketHandler>();
  r.Register<MatchingScreenManager>();
  r.Register<PrivateRoomHandler>();
}

}  // namespace online
