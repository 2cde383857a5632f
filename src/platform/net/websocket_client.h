#pragma once
// One WebSocket connection at a time, on Boost.Beast with its own network
// thread. Every event is posted to the main-thread dispatcher and carries the
// generation of the connection that produced it; an event whose generation is
// no longer current (the connection was replaced or closed since) is dropped
// before it reaches the listener, so the game never sees a stale connection.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/main_thread_dispatcher.h"

namespace net {

namespace detail {
class WebSocketSession;
struct WebSocketNetwork;
struct WebSocketCore;
}  // namespace detail

struct WebSocketOptions {
  // Resolve, TCP connect, TLS and the upgrade together.
  std::chrono::milliseconds handshakeTimeout{10000};
  // Keep-alive: after half this time without any received data the client
  // sends a ping frame; after the whole time the connection is dead and an
  // Error event follows. Zero switches both off.
  std::chrono::milliseconds idleTimeout{20000};
  // A larger incoming message is refused: the connection is closed with
  // status 1009 and an Error event follows.
  std::size_t maxMessageBytes = 1u << 20;
};

// Each connection ends with exactly one Close or Error event, unless it was
// closed or replaced from this side first (then it reports nothing more).
struct WebSocketListener {
  std::function<void()> onOpen;
  std::function<void(const std::string& text)> onMessage;
  // The peer closed with a close frame.
  std::function<void(int code, const std::string& reason)> onClose;
  // Connecting failed (name, refused, TLS, upgrade refused) or the connection
  // broke without a close frame, timed out or got an over-large message.
  std::function<void(const std::string& error)> onError;
};

class WebSocketClient {
 public:
  explicit WebSocketClient(MainThreadDispatcher& dispatcher, WebSocketOptions options = {});
  // Drops the connection at once (no close handshake, no more events).
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Main thread.
  void SetListener(WebSocketListener listener);

  // Main thread. The certificates wss trusts: a PEM file of them, or empty
  // for the system's store. Applies from the next Connect.
  void SetCaFile(std::string file);

  // Main thread. Opens "ws://host[:port]/path" or "wss://host[:port]/path"
  // (wss verifies the peer against the trusted certificates, checks the
  // host name and sends it as SNI). The headers go into the upgrade request;
  // they are never logged. A connection still open or opening is closed
  // first and its events are dropped. Returns the new generation.
  std::uint64_t Connect(const std::string& url, const std::vector<HttpHeader>& headers);

  // Any thread. Queues a text frame; frames go out in order, one write at a
  // time. False (and the text dropped) when there is no open connection.
  bool Send(std::string text);

  // Main thread. Starts the close handshake of the current connection (after
  // the frames already queued) or abandons it while still opening. Nothing of
  // that connection reaches the listener afterwards.
  void Close(int code = 1000, const std::string& reason = {});

  // Main thread. True from the delivered Open event until a Close or Error
  // event is delivered, or Close() or Connect() is called.
  bool IsOpen() const;

  // The generation whose events currently reach the listener.
  std::uint64_t Generation() const;

 private:
  MainThreadDispatcher& dispatcher_;
  WebSocketOptions options_;
  // Main-thread state, reached weakly by posted events.
  std::shared_ptr<detail::WebSocketCore> core_;
  // The io_context, the TLS context (made at the first wss connection) and
  // the network thread.
  std::unique_ptr<detail::WebSocketNetwork> network_;
  std::mutex mutex_;  // guards current_
  std::shared_ptr<detail::WebSocketSession> current_;
};

}  // namespace net
