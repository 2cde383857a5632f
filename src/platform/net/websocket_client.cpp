/*
 * Runs a connection as a chain of asynchronous steps on one network thread: resolve, connect, TLS
 * for wss, upgrade, then a read loop beside a write queue. The client's methods post their work to
 * that thread, and a session answers through its emit function, which posts to the dispatcher,
 * where the generation is compared before the listener is called. The mutex guards the pointer to
 * the current session, and the session's atomic open flag lets Send answer at once from another
 * thread. The step handlers check finished_ because a cancelled operation still completes.
 */
#include "platform/net/websocket_client.h"

#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/util/log.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace detail {

// Decides what the text and number of an event mean: Message carries the payload, Error a
// description, Close the peer's reason and code, and Open neither.
enum class EventKind { Open, Message, Close, Error };

// Shared so that posted events can hold it weakly: an event that outlives the client finds it gone
// and does nothing. It has no lock, so it must stay on the main thread. Generation 0 means neither
// Connect nor Close has been called.
struct WebSocketCore {
  WebSocketListener listener;
  std::uint64_t generation = 0;
  bool open = false;
};

struct WebSocketNetwork {
  asio::io_context io;
  // Keeps io.run() going between connections, when nothing is pending.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  // Network thread only.
  std::string caFile;
  std::shared_ptr<asio::ssl::context> tls;

  // Made on first use, not in the constructor: reading the system store costs
  // more than the rest of start-up, and most runs never open a wss socket. A
  // failure is not kept, so the next connection tries again.
  std::shared_ptr<asio::ssl::context> Tls(std::string& error) {
    // One context serves the later wss connections until SetCaFile resets it.
    if (tls) return tls;
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    boost::system::error_code ec;
    if (caFile.empty()) {
      context->set_default_verify_paths(ec);
      if (ec) error = "cannot load the system's trusted certificates: " + ec.message();
    } else {
      context->load_verify_file(caFile, ec);
      if (ec) error = "cannot load the certificates of " + caFile + ": " + ec.message();
    }
    if (ec) return nullptr;
    // Nothing older than TLS 1.2, whatever the system's configuration allows.
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    context->set_verify_mode(asio::ssl::verify_peer);
    tls = std::move(context);
    return tls;
  }
};

struct ParsedUrl {
  bool secure = false;
  std::string host;
  std::string port;
  std::string target;
  std::string hostHeader;
};

std::optional<ParsedUrl> ParseUrl(const std::string& url) {
  ParsedUrl parsed;
  std::string rest;
  if (url.rfind("ws://", 0) == 0) {
    rest = url.substr(5);
  } else if (url.rfind("wss://", 0) == 0) {
    parsed.secure = true;
    rest = url.substr(6);
  } else {
    return std::nullopt;
  }
  // A query may follow the authority without a slash, so either character ends it.
  const auto slash = rest.find_first_of("/?");
  const std::string authority = rest.substr(0, slash);
  parsed.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (parsed.target.front() == '?') parsed.target.insert(0, "/");
  if (authority.empty()) return std::nullopt;

  std::string portText;
  // An IPv6 literal has colons of its own, so the port is looked for only behind the bracket. The
  // resolver gets the host without brackets, while hostHeader keeps them.
  if (authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    parsed.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      portText = authority.substr(close + 2);
    }
  } else {
    const auto colon = authority.rfind(':');
    parsed.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (parsed.host.empty()) return std::nullopt;
  if (portText.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // Also reached by "host:" with nothing after the colon, which passes the digit check and gets
  // the default port.
  parsed.port = portText.empty() ? (parsed.secure ? "443" : "80") : portText;
  parsed.hostHeader = authority;
  return parsed;
}

// Network-thread object of one connection. All members below are touched only
// on the network thread, except `open`.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  using Emit = std::function<void(EventKind, std::string, int)>;
  virtual ~WebSocketSession() = default;
  virtual void Start() = 0;
  virtual void Write(std::string text) = 0;
  virtual void Close(int code, std::string reason) = 0;
  virtual void Abort() = 0;
  // Written on the network thread and read by Send on others. The answer can be out of date when
  // the posted Write runs, so Write checks it again.
  std::atomic<bool> open{false};
};

// One body for the plain and the TLS stream. Calls that exist only on the TLS stream must stay
// inside if constexpr (kSecure), or the plain version does not compile.
template <class Ws>
class SessionImpl final : public WebSocketSession {
 public:
  static constexpr bool kSecure = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

  SessionImpl(WebSocketNetwork& network, ParsedUrl url, std::vector<HttpHeader> headers,
              WebSocketOptions options, Emit emit)
      : network_(network),
        resolver_(network.io),
        url_(std::move(url)),
        headers_(std::move(headers)),
        options_(options),
        emit_(std::move(emit)) {}

  void Start() override {
    if (finished_) return;
    if constexpr (kSecure) {
      std::string error;
      tls_ = network_.Tls(error);
      if (!tls_) return Fail(error);
      ws_.emplace(network_.io, *tls_);
    } else {
      ws_.emplace(network_.io);
    }
    resolver_.async_resolve(url_.host, url_.port,
                            [self = Self()](beast::error_code ec, tcp::resolver::results_type results) {
                              self->OnResolve(ec, std::move(results));
                            });
  }

  // Starts a write only when none is running; otherwise OnWrite picks the text up. With A, B and C
  // queued in a row, A goes out at once, and each completion pops one text and starts the next.
  void Write(std::string text) override {
    if (!open || closing_ || finished_) return;
    queue_.push_back(std::move(text));
    if (!writing_) DoWrite();
  }

  // While opening there is no WebSocket to close politely, so the connection is aborted. Once
  // open, closing_ makes Write refuse new texts, and the close frame goes out now or, with a write
  // running, from OnWrite after the queue is empty.
  void Close(int code, std::string reason) override {
    if (finished_ || closing_) return;
    closing_ = true;
    if (!open) {
      Abort();
      return;
    }
    closeReason_.code = static_cast<std::uint16_t>(code);
    // A close frame holds at most 125 bytes, two of them the code, so the reason is cut to the 123
    // that fit.
    closeReason_.reason = reason.substr(0, closeReason_.reason.max_size());
    if (!writing_) DoClose();
  }

  void Abort() override {
    // Set before anything is cancelled, so the handlers that then complete with an error stay
    // silent. Abort itself emits nothing.
    finished_ = true;
    open = false;
    resolver_.cancel();
    if (!ws_) return;
    beast::error_code ignored;
    beast::get_lowest_layer(*ws_).socket().close(ignored);
  }

 private:
  // Captured by every asynchronous handler here, which keeps the session and its buffers alive
  // while an operation is pending, even after the client has let go of it.
  std::shared_ptr<SessionImpl> Self() {
    return std::static_pointer_cast<SessionImpl>(shared_from_this());
  }

  void Fail(const std::string& what) {
    // The first ending wins: a read and a write can both fail when a connection breaks, and only
    // one may produce an Error event.
    if (finished_) return;
    finished_ = true;
    open = false;
    emit_(EventKind::Error, what, 0);
  }

  void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (finished_) return;
    if (ec) return Fail("cannot resolve " + url_.host + ": " + ec.message());
    beast::get_lowest_layer(*ws_).expires_after(options_.handshakeTimeout);
    beast::get_lowest_layer(*ws_).async_connect(
        results, [self = Self()](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
  }

  void OnConnect(beast::error_code ec) {
    if (finished_) return;
    if (ec) return Fail("cannot connect: " + ec.message());
    // Turn messages are small and latency matters more than packing them.
    beast::error_code nodelayError;
    beast::get_lowest_layer(*ws_).socket().set_option(tcp::no_delay(true), nodelayError);
    if constexpr (kSecure) {
      SSL* ssl = ws_->next_layer().native_handle();
      // Has to precede the handshake, since the name travels in its first message and a server
      // with several names picks its certificate by it.
      if (!SSL_set_tlsext_host_name(ssl, url_.host.c_str())) return Fail("cannot set the TLS server name");
      ws_->next_layer().set_verify_mode(asio::ssl::verify_peer);
      // The peer check covers only the certificate chain. Without this callback a trusted
      // certificate issued for a different host would be accepted.
      ws_->next_layer().set_verify_callback(asio::ssl::host_name_verification(url_.host));
      ws_->next_layer().async_handshake(asio::ssl::stream_base::client,
                                        [self = Self()](beast::error_code ec) { self->OnTls(ec); });
    } else {
      OnTls({});
    }
  }

  void OnTls(beast::error_code ec) {
    if (finished_) return;
    if (ec) return Fail("TLS handshake failed: " + ec.message());
    // From here the WebSocket stream's own timers take over; a deadline left on the TCP stream
    // would later cut an open connection.
    beast::get_lowest_layer(*ws_).expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = options_.handshakeTimeout;
    if (options_.idleTimeout.count() > 0) {
      timeout.idle_timeout = options_.idleTimeout;
      timeout.keep_alive_pings = true;
    } else {
      timeout.idle_timeout = websocket::stream_base::none();
      timeout.keep_alive_pings = false;
    }
    ws_->set_option(timeout);
    ws_->read_message_max(options_.maxMessageBytes);
    ws_->set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
      request.set(beast::http::field::user_agent, "chiprow");
      // set replaces a field of the same name, so a caller's User-Agent wins over the one above,
      // and of two equal names the later stays.
      for (const auto& header : headers) request.set(header.name, header.value);
    }));
    ws_->async_handshake(response_, url_.hostHeader, url_.target,
                         [self = Self()](beast::error_code ec) { self->OnHandshake(ec); });
  }

  void OnHandshake(beast::error_code ec) {
    if (finished_) return;
    // Handled apart from other failures because the server did answer: a 401 reads "upgrade
    // refused with HTTP 401".
    if (ec == websocket::error::upgrade_declined) {
      return Fail("upgrade refused with HTTP " + std::to_string(response_.result_int()));
    }
    if (ec) return Fail("WebSocket handshake failed: " + ec.message());
    response_ = {};
    // Set before Open is posted, so a Send from inside onOpen finds the session open unless it has
    // ended since. The first read starts after that, which keeps Open ahead of every Message.
    open = true;
    emit_(EventKind::Open, {}, 0);
    DoRead();
  }

  void DoRead() {
    ws_->async_read(buffer_, [self = Self()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (finished_) return;
    // A close started from this side can end here too; its event carries an old generation and is
    // dropped on the main thread.
    if (ec == websocket::error::closed) {
      finished_ = true;
      open = false;
      const auto& reason = ws_->reason();
      emit_(EventKind::Close, std::string(reason.reason.c_str()), reason.code);
      return;
    }
    if (ec == websocket::error::message_too_big) {
      return Fail("incoming message larger than " + std::to_string(options_.maxMessageBytes) + " bytes");
    }
    if (ec == beast::error::timeout) return Fail("connection timed out");
    if (ec) return Fail("connection lost: " + ec.message());
    if (ws_->got_text()) {
      emit_(EventKind::Message, beast::buffers_to_string(buffer_.data()), 0);
    } else {
      util::LogWarning("WebSocket: binary frame of ", buffer_.size(), " bytes ignored");
    }
    // async_read appends to the buffer, so without this the next message would begin with the text
    // of this one.
    buffer_.consume(buffer_.size());
    DoRead();
  }

  void DoWrite() {
    writing_ = true;
    ws_->text(true);
    // The buffer points into the queue without copying. The front text must stay there until
    // OnWrite pops it; push_back on a deque leaves existing elements in place.
    ws_->async_write(asio::buffer(queue_.front()),
                    [self = Self()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(beast::error_code ec) {
    writing_ = false;
    if (finished_) return;
    if (ec) return Fail("send failed: " + ec.message());
    queue_.pop_front();
    if (!queue_.empty()) {
      DoWrite();
    } else if (closing_) {
      DoClose();
    }
  }

  // Only with no write in flight: Beast allows one write-like operation at a time.
  void DoClose() {
    // The result is ignored because the session is over either way, and the client has already
    // moved to another generation.
    ws_->async_close(closeReason_, [self = Self()](beast::error_code) { self->finished_ = true; });
  }

  WebSocketNetwork& network_;
  tcp::resolver resolver_;
  // Declared before ws_, so the stream is destroyed first. It also keeps a running connection on
  // its old context after SetCaFile has reset the shared one.
  std::shared_ptr<asio::ssl::context> tls_;  // kept alive for the stream
  std::optional<Ws> ws_;  // made in Start, on the network thread
  ParsedUrl url_;
  std::vector<HttpHeader> headers_;
  WebSocketOptions options_;
  Emit emit_;
  beast::flat_buffer buffer_;
  beast::http::response<beast::http::string_body> response_;
  std::deque<std::string> queue_;
  websocket::close_reason closeReason_;
  bool writing_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace detail

using detail::EventKind;

WebSocketClient::WebSocketClient(MainThreadDispatcher& dispatcher, WebSocketOptions options)
    : dispatcher_(dispatcher),
      options_(options),
      core_(std::make_shared<detail::WebSocketCore>()),
      network_(std::make_unique<detail::WebSocketNetwork>()) {
  // Started in the body, when all members exist. The thread uses a raw pointer, which holds
  // because the destructor joins it before network_ is released.
  network_->thread = std::thread([network = network_.get()] { network->io.run(); });
}

WebSocketClient::~WebSocketClient() {
  std::shared_ptr<detail::WebSocketSession> last;
  {
    std::lock_guard lock(mutex_);
    last.swap(current_);
  }
  if (last) asio::post(network_->io, [last] { last->Abort(); });
  network_->work.reset();
  // Makes run() return without waiting for pending operations, so the join does not depend on a
  // slow peer.
  network_->io.stop();
  network_->thread.join();
}

void WebSocketClient::SetCaFile(std::string file) {
  // Posted, so it lands between the connections already asked for and the next.
  asio::post(network_->io, [network = network_.get(), file = std::move(file)]() mutable {
    // The same path keeps the loaded context and spares reading the certificates again.
    if (network->caFile == file) return;
    network->caFile = std::move(file);
    network->tls.reset();
  });
}

void WebSocketClient::SetListener(WebSocketListener listener) { core_->listener = std::move(listener); }

std::uint64_t WebSocketClient::Connect(const std::string& url, const std::vector<HttpHeader>& headers) {
  // Raised before anything else, so events already queued become stale at once: with generation 3
  // open and a Message waiting, this makes 4 and the Message, still marked 3, is dropped.
  const std::uint64_t generation = ++core_->generation;
  core_->open = false;

  auto emit = [&dispatcher = dispatcher_, weak = std::weak_ptr<detail::WebSocketCore>(core_), generation](
                  EventKind kind, std::string text, int code) {
    dispatcher.Post([weak, generation, kind, text = std::move(text), code] {
      auto core = weak.lock();
      if (!core || core->generation != generation) return;
      auto& listener = core->listener;
      switch (kind) {
        case EventKind::Open:
          // Updated before the callback, so IsOpen() already agrees with the event inside the
          // listener.
          core->open = true;
          if (listener.onOpen) listener.onOpen();
          break;
        case EventKind::Message:
          if (listener.onMessage) listener.onMessage(text);
          break;
        case EventKind::Close:
          core->open = false;
          if (listener.onClose) listener.onClose(code, text);
          break;
        case EventKind::Error:
          core->open = false;
          if (listener.onError) listener.onError(text);
          break;
      }
    });
  };

  std::shared_ptr<detail::WebSocketSession> next;
  const auto parsed = detail::ParseUrl(url);
  if (!parsed) {
    util::LogWarning("WebSocket: not a ws:// or wss:// address: ", url);
    // Posted like any other error, so onError runs from a Drain and not inside Connect. next stays
    // null, yet the previous connection is still closed below.
    emit(EventKind::Error, "not a ws:// or wss:// address", 0);
  } else if (parsed->secure) {
    using Ws = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
    next = std::make_shared<detail::SessionImpl<Ws>>(*network_, *parsed, headers, options_, emit);
  } else {
    using Ws = websocket::stream<beast::tcp_stream>;
    next = std::make_shared<detail::SessionImpl<Ws>>(*network_, *parsed, headers, options_, emit);
  }
  util::LogInfo("WebSocket: connecting to ", url, " (generation ", generation, ")");

  std::shared_ptr<detail::WebSocketSession> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(current_, next);
  }
  // One handler does both, so the old connection begins closing before the new one starts; it does
  // not wait for the old close handshake to finish.
  asio::post(network_->io, [previous, next] {
    if (previous) previous->Close(1000, {});
    if (next) next->Start();
  });
  return generation;
}

bool WebSocketClient::Send(std::string text) {
  std::shared_ptr<detail::WebSocketSession> session;
  {
    std::lock_guard lock(mutex_);
    session = current_;
  }
  if (!session || !session->open) return false;
  asio::post(network_->io, [session, text = std::move(text)]() mutable { session->Write(std::move(text)); });
  // True means handed to the network thread, not sent: Write still drops the text if the
  // connection ends first.
  return true;
}

void WebSocketClient::Close(int code, const std::string& reason) {
  // Raised even without a session. After Connect returned 5 this makes 6, a number no connection
  // carries, so nothing more reaches the listener until the next Connect.
  ++core_->generation;
  core_->open = false;
  std::shared_ptr<detail::WebSocketSession> session;
  {
    std::lock_guard lock(mutex_);
    session.swap(current_);
  }
  if (session) asio::post(network_->io, [session, code, reason] { session->Close(code, reason); });
}

// Follows the delivered events, so it can still be false for a moment while Send already succeeds.
bool WebSocketClient::IsOpen() const { return core_->open; }

std::uint64_t WebSocketClient::Generation() const { return core_->generation; }

}  // namespace net
