#include "online/server_link.h"

#include "online/rest/api_endpoints.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/connection_tester.h"
#include "platform/engine/scene.h"
#include "platform/net/ca_file.h"
#include "platform/net/http_client.h"
#include "platform/net/websocket_client.h"
#include "platform/util/log.h"

namespace online {

namespace {

// The part of an address after "scheme://host[:port]": its path, or empty.
std::string PathOf(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const auto slash = url.find('/', scheme + 3);
  return slash == std::string::npos ? std::string() : url.substr(slash);
}

struct ServerParts {
  std::string socketScheme;  // the socket's scheme for the server's
  std::string authority;     // host and port
};

bool SplitServerUrl(const std::string& serverUrl, ServerParts& parts) {
  std::string rest;
  if (serverUrl.starts_with("http://")) {
    parts.socketScheme = "ws://";
    rest = serverUrl.substr(7);
  } else if (serverUrl.starts_with("https://")) {
    parts.socketScheme = "wss://";
    rest = serverUrl.substr(8);
  } else {
    return false;
  }
  parts.authority = rest.substr(0, rest.find_first_of("/?#"));
  // An address without a host would point the socket at "ws:///...".
  return !parts.authority.empty() && parts.authority.front() != ':';
}

}  // namespace

bool IsServerUrl(const std::string& serverUrl) {
  ServerParts parts;
  return SplitServerUrl(serverUrl, parts);
}

std::string SocketUrlFor(const std::string& serverUrl, const std::string& configuredSocketUrl) {
  ServerParts parts;
  if (!SplitServerUrl(serverUrl, parts)) return {};
  return parts.socketScheme + parts.authority + PathOf(configuredSocketUrl);
}

void AttachServerLink(engine::Scene& scene, net::HttpClient* http, net::WebSocketClient* socket,
                      const std::string& serverUrl, net::Reachability* reachability, const std::string& caFile) {
  ConnectionTester::SetReachability(reachability);
  // Handing another scene's objects this scene's transports would leave them
  // pointing at freed clients once this game ends.
  auto* api = ApiEndpoints::instance && &ApiEndpoints::instance->scene() == &scene ? ApiEndpoints::instance : nullptr;
  auto* handler =
      WebSocketHandler::instance && &WebSocketHandler::instance->scene() == &scene ? WebSocketHandler::instance : nullptr;
  if (api) api->SetHttpClient(http);
  if (handler) handler->SetSocketClient(socket);
  const std::string trusted = !caFile.empty() ? caFile : api ? api->caFile : std::string();
  if (!trusted.empty()) {
    // Told now: otherwise the first sign of a bad file is a failed connection.
    if (const std::string problem = net::CheckCaFile(trusted); !problem.empty()) util::LogError(problem);
    util::LogInfo("server certificates: ", trusted);
  }
  if (http) http->SetCaFile(trusted);
  if (socket) socket->SetCaFile(trusted);
  if (serverUrl.empty()) return;
  const std::string socketUrl = SocketUrlFor(serverUrl, handler ? handler->socketUrl : std::string());
  if (socketUrl.empty()) {
    util::LogError("server address must be http:// or https:// and a host: ", serverUrl);
    return;
  }
  std::string base = serverUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (api) api->baseUrl = base;
  if (handler) handler->socketUrl = socketUrl;
  util::LogInfo("server: ", base, ", socket: ", socketUrl);
}

void DetachReachability(net::Reachability* reachability) { ConnectionTester::ReleaseReachability(reachability); }

}  // namespace online
