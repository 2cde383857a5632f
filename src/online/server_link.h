#pragma once
// Hands the transports to the REST client and the socket, and points both at
// a server other than the configured one (the app's --server option).
#include <string>

namespace net {
class HttpClient;
class WebSocketClient;
class Reachability;
}  // namespace net

namespace engine {
class Scene;
}  // namespace engine

namespace online {

// Applies to the current ApiEndpoints and WebSocketHandler, when they are
// the scene's own: one in another scene (a second game running beside the
// first, in tests) keeps the transports it has, which outlive it. A non-empty
// serverUrl ("http://host:port" or "https://...") replaces the configured
// base address, and the socket address takes its host with the socket's
// configured path (ws for http, wss for https). The internet test asks
// reachability about the machine's network. Both transports trust the
// certificates of caFile (the app's --ca-file), else those of the
// configured caFile, else the system's store.
void AttachServerLink(engine::Scene& scene, net::HttpClient* http, net::WebSocketClient* socket,
                      const std::string& serverUrl, net::Reachability* reachability = nullptr,
                      const std::string& caFile = {});

// The internet test stops using reachability (the runtime that owns it ends).
void DetachReachability(net::Reachability* reachability);

// Whether serverUrl can name a game server: http:// or https:// and a host.
bool IsServerUrl(const std::string& serverUrl);

// The socket address of a server for a configured socket address:
// "http://h:1/" and "ws://x:2/ws" give "ws://h:1/ws". Empty when serverUrl
// is no server address (see IsServerUrl).
std::string SocketUrlFor(const std::string& serverUrl, const std::string& configuredSocketUrl);

}  // namespace online
