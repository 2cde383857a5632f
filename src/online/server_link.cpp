#include "online/server_link.h"

#include "online/rest/api_endpoints.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/connection_tester.h"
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

}  // namespace

std::string SocketUrlFor(const std::string& serverUrl, const std::string& configuredSocketUrl) {
  std::string rest;
  std::string scheme;
  if (serverUrl.rfind("http://", 0) == 0) {
    scheme = "ws://";
    rest = serverUrl.substr(7);
  } else if (serverUrl.rfind("https://", 0) == 0) {
    scheme = "wss://";
    rest = serverUrl.substr(8);
  } else {
    return {};
  }
  const std::string authority = rest.substr(0, rest.find('/'));
  return scheme + authority + PathOf(configuredSocketUrl);
}

void AttachServerLink(net::HttpClient* http, net::WebSocketClient* socket, const std::string& serverUrl,
                      net::Reachability* reachability) {
  ConnectionTester::SetReachability(reachability);
  auto* api = ApiEndpoints::instance;
  auto* handler = WebSocketHandler::instance;
  if (api) api->SetHttpClient(http);
  if (handler) handler->SetSocketClient(socket);
  if (serverUrl.empty()) return;
  const std::string socketUrl = SocketUrlFor(serverUrl, handler ? handler->socketUrl : std::string());
  if (socketUrl.empty()) {
    util::LogError("server address must start with http:// or https://: ", serverUrl);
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
