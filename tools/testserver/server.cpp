/*
 * Serves a REST interface, a set of /control/ paths and a WebSocket endpoint on one loopback port,
 * in plain HTTP and, once a certificate is loaded, over TLS too. Accept gives each connection to
 * an HttpSession, going through DetectSession when there is a TLS context. The session passes
 * ordinary requests to Impl::HandleHttp and moves its stream into a WsSessionOn when an upgrade is
 * authorized. Socket messages go to the hub, whose answers come back through SendTo and the
 * `sockets` map. Handlers share the state in Impl without locks, so they must not run at the same
 * time.
 */
#include "server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "accounts.h"
#include "database.h"
#include "match_hub.h"
#include "protocol.h"
#include "social.h"

namespace testserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace p = protocol;
using tcp = asio::ip::tcp;
using nlohmann::json;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;
// Sends the reply of one request; no reply closes the connection unanswered.
using Responder = std::function<void(std::optional<Response>)>;

std::map<std::string, std::string> DefaultPaths() {
  std::map<std::string, std::string> paths;
  for (const auto& [name, path] : p::kDefaultPaths) paths.emplace(name, path);
  return paths;
}

// Starts from the defaults and overrides them, so a file need list only the paths it changes. A
// name outside the defaults throws, which catches a misspelt operation at load time.
std::map<std::string, std::string> LoadPaths(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file);
  // With exceptions switched off, a parse error yields a discarded value, which is not an object.
  // Malformed text and a top-level array therefore end in the same error below.
  const json document = json::parse(in, nullptr, false);
  if (!document.is_object()) throw std::runtime_error(file + " is not a JSON object");
  auto paths = DefaultPaths();
  for (const auto& [name, path] : document.items()) {
    if (!paths.contains(name)) throw std::runtime_error(file + ": unknown operation " + name);
    // The order of the tests matters: get<std::string>() throws on a value that is not a string,
    // and front() may not be called on an empty one.
    if (!path.is_string() || path.get<std::string>().empty() || path.get<std::string>().front() != '/') {
      throw std::runtime_error(file + ": the path of " + name + " must be a text starting with /");
    }
    paths[name] = path.get<std::string>();
  }
  return paths;
}

namespace {

// 16 MiB for one HTTP body, 16 * 1,048,576 = 16,777,216 bytes; the socket limit below is 1 MiB for
// one message. Exceeding either fails the read, which ends the connection.
constexpr std::size_t kMaxRequestBody = 16u << 20;
constexpr std::size_t kMaxSocketMessage = 1u << 20;
// WebSocket sets aside close codes 4000 to 4999 for private use, so these three cannot be mistaken
// for a code the protocol defines.
constexpr int kDroppedCode = 4000;
constexpr int kReplacedCode = 4001;
constexpr int kAccountEndedCode = 4002;

// The modes HandleVersion can be put in. "ok" has no branch there: it is what remains when no
// other mode matches.
constexpr std::array<std::string_view, 6> kVersionModes = {"ok", "refused", "maintenance", "408", "500", "hang"};

// Copies the HTTP version and keep-alive wish from the request, so HttpSession::Write can decide
// from the response alone whether to read another request. prepare_payload sets the content length
// from the body and so has to come after it.
Response JsonResponse(const Request& request, http::status status, const json& body) {
  Response response{status, request.version()};
  response.set(http::field::content_type, "application/json");
  response.keep_alive(request.keep_alive());
  response.body() = body.dump();
  response.prepare_payload();
  return response;
}

Response Refusal(const Request& request, http::status status, std::string error) {
  return JsonResponse(request, status, {{"success", false}, {"error", std::move(error)}, {"details", ""}});
}

// Gives an empty string both for a missing header and for one without the expected prefix, so
// callers have one case to handle. rfind at position 0 is a starts-with test, and it is
// case-sensitive.
std::string BearerToken(const Request& request) {
  const auto header = request.find(http::field::authorization);
  if (header == request.end()) return {};
  const std::string value(header->value());
  if (value.rfind(p::value::kAuthPrefix, 0) != 0) return {};
  return value.substr(p::value::kAuthPrefix.size());
}

// Without a '?' find returns npos, and substr then keeps the whole target.
std::string PathOf(const Request& request) {
  std::string target(request.target());
  return target.substr(0, target.find('?'));
}

// Decodes form-style text: "a%20b+c" becomes "a b c". A '%' not followed by two hex digits is kept
// as it stands, so "50%" and "%zz" come out unchanged instead of failing.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The query's name=value pairs, for controls that are asked with a GET.
void AddQuery(const Request& request, json& body) {
  const std::string target(request.target());
  const auto mark = target.find('?');
  if (mark == std::string::npos) return;
  std::string_view query(target);
  query.remove_prefix(mark + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    const std::string name = PercentDecoded(pair.substr(0, eq));
    // Members already in the JSON body win over the query, and the first of two equal names wins:
    // "?n=1&n=2" gives n = "1". Query values are stored as text, including numbers and true or
    // false.
    if (!name.empty() && !body.contains(name)) {
      body[name] = eq == std::string_view::npos ? std::string() : PercentDecoded(pair.substr(eq + 1));
    }
    // Needed to end the loop: for the last pair amp is npos, and npos + 1 wraps to 0, so
    // remove_prefix would remove nothing and the same pair would come round forever.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
}

// The socket timings the version reply hands the clients, whole seconds.
json DefaultIntervals() {
  return {{"disconnectAfterPing", 6}, {"sendPongAfterReceivePing", 0}, {"reconnectAfterProfileUpdate", 4}};
}

json Kind(std::string_view kind) { return {{std::string(p::kKindMember), std::string(kind)}}; }

// True just for a JSON boolean true. A missing member, a number or the text "true" gives false, so
// a flag has to come in the JSON body, not in the query.
bool Flag(const json& body, const char* name) {
  const auto it = body.find(name);
  return it != body.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

bool IsVersionMode(const std::string& mode) {
  return std::find(kVersionModes.begin(), kVersionModes.end(), mode) != kVersionModes.end();
}

// Declared ahead because Impl keeps shared pointers to sessions, while the session template
// further down needs Impl to be complete.
class WsSession;

// A canned reply for one path, set by /control/script and used up by HandleHttp. `count` is the
// number of requests it still answers; the entry is erased when that reaches 0.
struct Script {
  unsigned status = 200;  // 0: close the connection without a reply
  std::chrono::milliseconds delay{0};
  std::string body;
  std::map<std::string, std::string> headers;
  int count = 1;
};

// The accept handler and the HTTP sessions hold shared pointers to this object, so it can outlive
// the Server that made it. Member order matters: `accounts` and `versionMode` are initialized from
// `options`, and `social` and `hub` from `accounts`, so each has to be declared after what it
// uses.
struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
  // The parameter hides the member of the same name and has been moved from after the third
  // initializer, which is why everything later reads this->options.
  Impl(asio::io_context& io, ServerOptions options)
      : io(io),
        acceptor(io),
        options(std::move(options)),
        accounts(this->options.signinKey,
                 this->options.dataDir.empty() ? nullptr : std::make_unique<Database>(this->options.dataDir)),
        versionMode(this->options.versionMode),
        social(accounts),
        hub(accounts, social, [this](const std::string& userId, const json& message) { SendTo(userId, message.dump()); }) {
    // HandleRest looks up "freshAuth" with at(), which throws on a missing key, so the map has to
    // be filled before any request arrives.
    if (this->options.paths.empty()) this->options.paths = DefaultPaths();
    accounts.SetStoreKey(this->options.storeKey);
    // One file name without the other also gets here, so that LoadTls throws instead of the server
    // quietly running without TLS.
    if (!this->options.tlsCertFile.empty() || !this->options.tlsKeyFile.empty()) LoadTls();
  }

  void LoadTls() {
    if (options.tlsCertFile.empty() || options.tlsKeyFile.empty()) {
      throw std::runtime_error("TLS needs both a certificate and a key file");
    }
    tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    beast::error_code ec;
    tls->use_certificate_chain_file(options.tlsCertFile, ec);
    if (ec) throw std::runtime_error("cannot load the certificate " + options.tlsCertFile + ": " + ec.message());
    tls->use_private_key_file(options.tlsKeyFile, asio::ssl::context::pem, ec);
    if (ec) throw std::runtime_error("cannot load the key " + options.tlsKeyFile + ": " + ec.message());
  }

  // Kept out of the constructor because Accept calls shared_from_this, which needs a shared_ptr
  // that already owns the object. The calls here use the throwing overloads, so a port that is
  // taken surfaces as an exception from Server's constructor.
  void Listen() {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), options.port);
    acceptor.open(endpoint.protocol());
    // Has to be set before bind to have an effect. On many systems it allows a quick restart on
    // the same port while old connections still linger.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    Accept();
  }

  void Accept();
  void HandleHttp(Request request, Responder respond);
  void HandleRest(const Request& request, const std::string& path, const Responder& respond);
  void HandleVersion(const Request& request, const Responder& respond);
  json HandleControl(const std::string& path, const json& body);
  // The user an upgrade request may connect as, or the refusal to send.
  std::optional<std::string> AuthorizeUpgrade(const Request& request, Response& refusal);
  // Closes the user's socket, unless it was opened with `keepTokenDigest`,
  // after sending `notice` when there is one; the hub hears the user left.
  void EndSocket(const std::string& userId, const json& notice, int code, const std::string& keepTokenDigest = {},
                 const std::string& onlyTokenDigest = {});
  void Register(const std::shared_ptr<WsSession>& session);
  void Unregister(const WsSession* session);
  void SendTo(const std::string& userId, std::string text);
  void Drop(const std::string& userId);
  void Reset();

  asio::io_context& io;
  tcp::acceptor acceptor;
  ServerOptions options;
  std::unique_ptr<asio::ssl::context> tls;  // null: plain connections only
  AccountStore accounts;
  std::string versionMode;
  json versionIntervals = DefaultIntervals();
  // Requests held unanswered by the hanging version mode, until a reset.
  std::vector<Responder> held;
  Social social;
  MatchHub hub;
  std::map<std::string, std::shared_ptr<WsSession>> sockets;  // user id -> current socket
  std::map<std::string, Script> scripts;                      // by path
  // What the clients asked of the REST paths: the latest request as it
  // arrived, and how many requests each path got.
  json lastRequest = json::object();
  std::map<std::string, int> requestCounts;
  // Stops just the JSON ping messages; the ping timer in each session keeps running.
  bool silencePings = false;
  bool refuseUpgrade = false;
};

// A socket of one user, over TCP or TLS; the registry holds it by this base.
class WsSession {
 public:
  WsSession(std::string userId, std::string tokenDigest)
      : userId_(std::move(userId)), tokenDigest_(std::move(tokenDigest)) {}
  virtual ~WsSession() = default;

  const std::string& UserId() const { return userId_; }
  const std::string& TokenDigestOf() const { return tokenDigest_; }

  virtual void Send(std::string text) = 0;
  // Closes after the frames already queued; the session no longer counts for
  // its user (the caller has already updated the registry).
  virtual void CloseWith(int code, std::string reason) = 0;

 private:
  std::string userId_;
  std::string tokenDigest_;  // of the access token the socket was opened with
};

// Sequences the writes and the close of one socket. Beast permits one outstanding write per
// stream, so frames wait in `queue_` and each finished write starts the next one. The pending
// handlers hold shared pointers to the session, which keep it alive even after the registry has
// let go of it.
template <class Next>
class WsSessionOn final : public WsSession, public std::enable_shared_from_this<WsSessionOn<Next>> {
 public:
  WsSessionOn(Next stream, Server::Impl& server, std::string userId, std::string tokenDigest)
      : WsSession(std::move(userId), std::move(tokenDigest)),
        ws_(std::move(stream)),
        pingTimer_(ws_.get_executor()),
        server_(server) {}

  // The session enters the registry once the WebSocket handshake has succeeded. If it fails, the
  // handler's pointer is the last one and the session just disappears.
  void Start(Request request) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxSocketMessage);
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;
      // Registering comes before the first read, so the hub hears OnConnected for this user before
      // any OnMessage from this socket.
      self->server_.Register(self);
      self->SchedulePing();
      self->DoRead();
    });
  }

  // Frames are dropped without notice once closing has begun, so a farewell message has to be sent
  // before CloseWith. If a write is running, its handler picks up the new frame.
  void Send(std::string text) override {
    if (closing_) return;
    queue_.push_back(std::move(text));
    if (!writing_) DoWrite();
  }

  // With a write in progress the close is left to DoWrite's handler, which first empties the
  // queue. Send(notice) followed by CloseWith therefore delivers the notice and then the close
  // frame. A second call does nothing, so the first code and reason stand.
  void CloseWith(int code, std::string reason) override {
    if (closing_) return;
    closing_ = true;
    detached_ = true;
    // The pending wait holds a pointer to this session; cancelling ends it now rather than at the
    // next ping.
    pingTimer_.cancel();
    closeReason_.code = static_cast<std::uint16_t>(code);
    // A close frame has room for at most 123 bytes of reason, so keep these texts short.
    closeReason_.reason = reason;
    if (!writing_) DoClose();
  }

 private:
  void SchedulePing() {
    pingTimer_.expires_after(server_.options.pingInterval);
    pingTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      // Testing `ec` alone is not enough: a wait that had already expired when cancel was called
      // still reports success, and `closing_` catches that case.
      if (ec || self->closing_) return;
      if (!self->server_.silencePings) {
        self->Send(json{{std::string(p::kKindMember), std::string(p::in::kServerPing)}}.dump());
      }
      // Rescheduled even while pings are silenced, so they resume at the next interval once the
      // switch is turned off.
      self->SchedulePing();
    });
  }

  void DoRead() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  // A failed read is where the end of a connection is noticed. A session detached by CloseWith
  // skips Unregister, because whoever closed it has already changed the registry and informed the
  // hub.
  void OnRead(beast::error_code ec) {
    if (ec) {
      pingTimer_.cancel();
      closing_ = true;
      if (!detached_) server_.Unregister(this);
      return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so without this the next message would arrive glued to
    // this one. `text` is a copy and stays valid.
    buffer_.consume(buffer_.size());
    if (!detached_) {
      const json message = json::parse(text, nullptr, false);
      if (message.is_object()) {
        server_.hub.OnMessage(UserId(), message);
      } else {
        Send(json{{std::string(p::kKindMember), std::string(p::in::kServerError)},
                  {"error", "Every message must be one JSON object"}}
                 .dump());
      }
    }
    // Reading goes on after CloseWith as well; messages that still arrive are discarded until the
    // read fails.
    DoRead();
  }

  void DoWrite() {
    writing_ = true;
    ws_.text(true);
    // The buffer points into the front string, which has to stay put until the handler runs. It
    // does: push_back on a deque leaves references to existing elements valid, and the pop happens
    // after the write.
    ws_.async_write(asio::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (ec) return;
      self->queue_.pop_front();
      if (!self->queue_.empty()) {
        self->DoWrite();
      } else if (self->closing_) {
        self->DoClose();
      }
    });
  }

  void DoClose() {
    // The handler has nothing to do, but its `self` keeps the stream alive until the closing
    // handshake is over.
    ws_.async_close(closeReason_, [self = this->shared_from_this()](beast::error_code) {});
  }

  websocket::stream<Next> ws_;
  asio::steady_timer pingTimer_;
  Server::Impl& server_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  websocket::close_reason closeReason_;
  // Set while a write is outstanding; Send and CloseWith start nothing on the stream themselves
  // during that time.
  bool writing_ = false;
  // No further frames are accepted. Set by CloseWith, and by OnRead when the connection has
  // failed.
  bool closing_ = false;
  // The registry no longer refers to this session, so its incoming messages and its end must not
  // reach the hub.
  bool detached_ = false;
};

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One connection's requests, over TCP or TLS, until it is upgraded or closed.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  // Lets Shutdown choose at compile time, since a plain TCP stream has no async_shutdown to call.
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

  // `buffer` holds what was read while telling TLS from plain HTTP.
  HttpSession(Stream stream, std::shared_ptr<Server::Impl> server, beast::flat_buffer buffer)
      : stream_(std::move(stream)), server_(std::move(server)), buffer_(std::move(buffer)) {}

  // Called for TLS streams alone. A member of a class template is compiled when it is used, so the
  // plain variant builds although its stream has no handshake.
  void Handshake() {
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
    // The client's first handshake bytes were already taken off the socket during detection, so
    // they are fed in from the buffer. `used` says how many the handshake took, and those must be
    // removed before HTTP is parsed from the same buffer.
    stream_.async_handshake(asio::ssl::stream_base::server, buffer_.data(),
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t used) {
                              if (ec) return self->Close();
                              self->buffer_.consume(used);
                              self->Run();
                            });
  }

  void Run() {
    // A Beast parser handles a single message, so each request on a kept-alive connection gets a
    // new one. `buffer_` is kept across requests because it may already hold the start of the
    // next.
    parser_.emplace();
    parser_->body_limit(kMaxRequestBody);
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(60));
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

 private:
  void OnRead(beast::error_code ec) {
    // Also the normal end of a kept-alive connection: the client closing its side is reported as
    // an error here.
    if (ec) return Shutdown();
    Request request = parser_->release();
    if (websocket::is_upgrade(request)) {
      Response refusal;
      if (PathOf(request) == p::kSocketPath) {
        if (auto user = server_->AuthorizeUpgrade(request, refusal)) {
          // Lifts the 60 second limit set in Run, which would otherwise cut off a long-lived
          // socket. From here the WebSocket stream applies its own timeouts.
          beast::get_lowest_layer(stream_).expires_never();
          // Taken while the request is still whole; it is moved away two lines further on.
          const std::string digest = TokenDigest(BearerToken(request));
          // The stream now belongs to the socket session, so nothing in this object may touch it
          // afterwards. Returning without starting another operation lets the HttpSession end.
          auto session = std::make_shared<WsSessionOn<Stream>>(std::move(stream_), *server_, *user, digest);
          session->Start(std::move(request));
          return;
        }
      } else {
        refusal = Refusal(request, http::status::not_found, "no socket here");
      }
      // Makes Write close the connection after a refused upgrade instead of waiting for another
      // request.
      refusal.keep_alive(false);
      return Write(std::move(refusal));
    }
    server_->HandleHttp(std::move(request),
                        [self = this->shared_from_this()](std::optional<Response> response) {
                          if (!response) return self->Shutdown();
                          self->Write(std::move(*response));
                        });
  }

  void Write(Response response) {
    // async_write refers to the message until it completes, so the handler shares ownership of it.
    auto shared = std::make_shared<Response>(std::move(response));
    http::async_write(stream_, *shared,
                      [self = this->shared_from_this(), shared](beast::error_code ec, std::size_t) {
                        if (ec || !shared->keep_alive()) return self->Shutdown();
                        self->Run();
                      });
  }

  void Shutdown() {
    if constexpr (kTls) {
      // Bounds the wait for the peer's part of the TLS shutdown; a client that does not answer
      // would otherwise keep the session alive.
      beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(5));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Close(); });
    } else {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      Close();
    }
  }

  void Close() { beast::get_lowest_layer(stream_).close(); }

  Stream stream_;
  std::shared_ptr<Server::Impl> server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

// With a certificate the port speaks TLS and plain HTTP alike: the first
// bytes of a connection tell which.
class DetectSession : public std::enable_shared_from_this<DetectSession> {
 public:
  DetectSession(tcp::socket socket, std::shared_ptr<Server::Impl> server)
      : stream_(std::move(socket)), server_(std::move(server)) {}

  void Run() {
    stream_.expires_after(std::chrono::seconds(30));
    // Detection reads bytes without consuming them, so `buffer_` has to travel with the stream or
    // the session would miss the start of the conversation.
    beast::async_detect_ssl(stream_, buffer_, [self = shared_from_this()](beast::error_code ec, bool tls) {
      if (ec) return;
      if (tls) {
        // Not null here: Accept creates a DetectSession just when the TLS context exists.
        auto& context = *self->server_->tls;
        std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(self->stream_), context), self->server_,
                                                 std::move(self->buffer_))
            ->Handshake();
      } else {
        std::make_shared<HttpSession<beast::tcp_stream>>(std::move(self->stream_), self->server_,
                                                         std::move(self->buffer_))
            ->Run();
      }
    });
  }

 private:
  beast::tcp_stream stream_;
  std::shared_ptr<Server::Impl> server_;
  beast::flat_buffer buffer_;
};

// One accept is outstanding at a time and its handler starts the next. A failed accept skips that
// connection and carries on; an aborted one, caused by ~Server closing the acceptor, ends the
// chain and gives up its pointer to Impl.
void Server::Impl::Accept() {
  acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      // Small frames go out at once: the relay is what latency is measured through.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      if (self->tls) {
        std::make_shared<DetectSession>(std::move(socket), self)->Run();
      } else {
        std::make_shared<HttpSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), self,
                                                         beast::flat_buffer())
            ->Run();
      }
    }
    self->Accept();
  });
}
// Fills `refusal` on exactly the paths that return no user. An unknown token is answered with 401,
// while an inactive account or the /control/refuse-upgrade switch gives 403.
std::optional<std::string> Server::Impl::AuthorizeUpgrade(const Request& request, Response& refusal) {
  if (refuseUpgrade) {
    refusal = Refusal(request, http::status::forbidden, "socket upgrades are switched off");
    return std::nullopt;
  }
  auto user = accounts.UserForToken(BearerToken(request));
  if (!user) {
    refusal = Refusal(request, http::status::unauthorized, std::string(p::value::kUnauthorized));
    return std::nullopt;
  }
  const Account* account = accounts.Find(*user);
  if (!account || !AccountStore::IsActive(*account)) {
    refusal = Refusal(request, http::status::forbidden, std::string(p::value::kAccountBlockedError));
    return std::nullopt;
  }
  return user;
}

void Server::Impl::HandleHttp(Request request, Responder respond) {
  const std::string path = PathOf(request);
  // Control calls are answered before anything is recorded or scripted, so asking
  // /control/requests does not replace the request it is meant to show. Upgrade requests do not
  // come through here at all.
  if (path.rfind("/control/", 0) == 0) {
    json body = request.body().empty() ? json::object() : json::parse(request.body(), nullptr, false);
    if (!body.is_object()) return respond(Refusal(request, http::status::bad_request, "malformed JSON body"));
    AddQuery(request, body);
    // The HTTP status is 200 even when the control failed; callers have to look at "success" in
    // the body.
    return respond(JsonResponse(request, http::status::ok, HandleControl(path, body)));
  }

  json headers = json::object();
  for (const auto& field : request) headers[std::string(field.name_string())] = std::string(field.value());
  lastRequest = {{"method", std::string(request.method_string())},
                 {"path", path},
                 {"headers", std::move(headers)},
                 {"body", request.body()}};
  ++requestCounts[path];

  const auto script = scripts.find(path);
  if (script != scripts.end()) {
    // Copied because the next line may erase the entry. With count 2 the first request leaves 1,
    // the second reaches 0 and erases the script, and the third goes to HandleRest.
    const Script step = script->second;
    if (--script->second.count <= 0) scripts.erase(script);
    std::optional<Response> reply;
    if (step.status != 0) {
      Response response{static_cast<http::status>(step.status), request.version()};
      response.set(http::field::content_type, "application/json");
      // Set after the default content type, so a scripted Content-Type replaces it.
      for (const auto& [name, value] : step.headers) response.set(name, value);
      response.keep_alive(request.keep_alive());
      response.body() = step.body;
      response.prepare_payload();
      reply = std::move(response);
    }
    if (step.delay.count() <= 0) return respond(std::move(reply));
    auto timer = std::make_shared<asio::steady_timer>(io, step.delay);
    // Capturing the timer keeps it alive until it fires; destroying it earlier would cancel the
    // wait. An empty reply is delayed too, so the connection then closes after the wait.
    timer->async_wait([timer, respond, reply = std::move(reply)](beast::error_code) mutable {
      respond(std::move(reply));
    });
    return;
  }
  HandleRest(request, path, respond);
}

// Refuses in a fixed order: unknown path 404, wrong method 405, malformed body 400.
void Server::Impl::HandleRest(const Request& request, const std::string& path, const Responder& respond) {
  std::string operation;
  std::string suffix;
  for (const auto& [name, operationPath] : options.paths) {
    if (path == operationPath) {
      operation = name;
      break;
    }
  }
  if (operation.empty()) {
    // The login path may carry extra text, which is passed on as the suffix. If it were configured
    // as "/login", then "/login/abc" would give the suffix "/abc". Exact matches were tried first,
    // so another operation whose path begins the same way still wins.
    const std::string& login = options.paths.at("freshAuth");
    if (path.size() > login.size() && path.rfind(login, 0) == 0) {
      operation = "freshAuth";
      suffix = path.substr(login.size());
    }
  }
  if (operation.empty()) return respond(Refusal(request, http::status::not_found, "no such operation"));
  if (std::string_view(request.method_string().data(), request.method_string().size()) != p::kRestMethod) {
    return respond(Refusal(request, http::status::method_not_allowed, "every operation is a POST"));
  }
  const json body = request.body().empty() ? json::object() : json::parse(request.body(), nullptr, false);
  if (!body.is_object()) return respond(Refusal(request, http::status::bad_request, "malformed JSON body"));
  if (operation == "versionUrl") return HandleVersion(request, respond);
  const Reply reply = Social::Handles(operation) ? social.Handle(operation, BearerToken(request), body)
                                                 : accounts.Handle(operation, suffix, BearerToken(request), body);
  if (!reply.endSocketsOf.empty()) {
    // A null notice makes EndSocket close without sending a message first.
    const json notice = reply.tellElsewhere ? Kind(p::in::kSignedInElsewhere) : json();
    // Done before the reply is handed over, so by the time the client reads the answer the old
    // socket no longer counts for its user.
    EndSocket(reply.endSocketsOf, notice, kAccountEndedCode, reply.keepTokenDigest, reply.onlyTokenDigest);
  }
  respond(JsonResponse(request, static_cast<http::status>(reply.status), reply.body));
}

void Server::Impl::HandleVersion(const Request& request, const Responder& respond) {
  if (versionMode == "hang") {
    // The stored responder owns its HTTP session, so the client sees an open connection with no
    // answer until Reset releases it.
    held.push_back(respond);
    return;
  }
  if (versionMode == "408") return respond(Refusal(request, http::status::request_timeout, "request timed out"));
  if (versionMode == "500") return respond(Refusal(request, http::status::internal_server_error, "internal error"));
  // This is the complete "ok" answer. The two modes below change members of it and keep the 200
  // status, so clients find the same set of members in each case.
  json reply = {{"success", true},  {"maintenanceActive", false}, {"subject", ""},
                {"info", ""},       {"error", ""},                {"intervals", versionIntervals}};
  if (versionMode == "refused") {
    reply["success"] = false;
    reply["error"] = "A new version is out. Update the game to keep playing.";
  } else if (versionMode == "maintenance") {
    reply["maintenanceActive"] = true;
    reply["subject"] = "Maintenance";
    reply["info"] = "The tables are being set up again. Please come back in a few minutes.";
  }
  respond(JsonResponse(request, http::status::ok, reply));
}

json Server::Impl::HandleControl(const std::string& path, const json& body) {
  // Gives an empty string for a missing member and for one that is not text, so the branches below
  // test for emptiness alone.
  const auto text = [&](const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const json ok = {{"success", true}};
  if (path == "/control/script") {
    Script script;
    script.status = body.value("status", 200u);
    script.delay = std::chrono::milliseconds(body.value("delayMs", 0));
    script.count = body.value("count", 1);
    const auto reply = body.find("body");
    // A JSON string is sent as its bare text, which allows replies that are not valid JSON: "oops"
    // goes out as oops. Any other value is serialized, so an object arrives as that object.
    if (reply != body.end()) script.body = reply->is_string() ? reply->get<std::string>() : reply->dump();
    const auto headers = body.find("headers");
    if (headers != body.end() && headers->is_object()) {
      for (const auto& [name, value] : headers->items()) {
        if (value.is_string()) script.headers[name] = value.get<std::string>();
      }
    }
    const std::string target = text("path");
    if (target.empty() || script.count <= 0) return {{"success", false}, {"error", "path and a count above 0 needed"}};
    // Replaces a script still pending for the same path; scripts do not queue up.
    scripts[target] = script;
    return ok;
  }
  if (path == "/control/silence-pings") {
    silencePings = Flag(body, "on");
    return ok;
  }
  if (path == "/control/pairing") {
    // Leaving out "on" switches pairing on, unlike the two switches around it, where a missing
    // "on" means off.
    hub.SetPairing(!body.contains("on") || Flag(body, "on"));
    return ok;
  }
  if (path == "/control/refuse-upgrade") {
    refuseUpgrade = Flag(body, "on");
    return ok;
  }
  if (path == "/control/drop") {
    if (Flag(body, "all")) {
      while (!sockets.empty()) Drop(sockets.begin()->first);
    } else {
      Drop(text("userId"));
    }
    return ok;
  }
  if (path == "/control/send") {
    const auto socket = sockets.find(text("userId"));
    if (socket == sockets.end()) return {{"success", false}, {"error", "user not connected"}};
    std::string frame;
    if (body.contains("message")) {
      frame = body["message"].dump();
    } else {
      // Sends the text exactly as given, so frames that are not JSON can be produced too.
      frame = text("text");
    }
    // Trailing spaces make a frame larger without changing its JSON meaning: the 7 bytes of
    // {"a":1} with padBytes 100 become a frame of 107.
    frame.append(body.value("padBytes", std::size_t{0}), ' ');
    socket->second->Send(std::move(frame));
    return ok;
  }
  if (path == "/control/account") {
    const Reply reply = accounts.Patch(body);
    return reply.body;
  }
  if (path == "/control/version") {
    const std::string mode = text("mode");
    // The mode is required even when just the intervals are to change, since an empty mode is not
    // in the list.
    if (!IsVersionMode(mode)) return {{"success", false}, {"error", "unknown version mode " + mode}};
    versionMode = mode;
    const auto intervals = body.find("intervals");
    // Merges into the current values: sending {"disconnectAfterPing": 10} leaves the other two
    // intervals as they were.
    if (intervals != body.end() && intervals->is_object()) versionIntervals.update(*intervals);
    return ok;
  }
  if (path == "/control/block") {
    Account* account = accounts.Find(text("userId"));
    if (!account) return {{"success", false}, {"error", "no such user"}};
    const bool on = !body.contains("on") || Flag(body, "on");
    account->accountStatus = std::string(on ? p::value::kBlockedAccount : p::value::kActiveAccount);
    accounts.Save(*account);
    // Blocking also ends the user's open socket, after a notice; unblocking touches just the
    // account.
    if (on) {
      json notice = Kind(p::in::kAccountBlocked);
      notice["success"] = false;
      notice["error"] = std::string(p::value::kAccountBlockedError);
      notice["details"] = "";
      EndSocket(account->id, notice, kAccountEndedCode);
    }
    return ok;
  }
  if (path == "/control/clock") {
    const auto seconds = body.find("advanceSeconds");
    // The clock moves forward alone, so negative values are refused, as is 1.5. A value from the
    // query is text and fails the integer test, so this control needs a JSON body.
    if (seconds == body.end() || !seconds->is_number_integer() || seconds->get<long long>() < 0) {
      return {{"success", false}, {"error", "advanceSeconds must be a whole number from 0"}};
    }
    accounts.AdvanceClock(std::chrono::seconds(seconds->get<long long>()));
    return ok;
  }
  if (path == "/control/reward") return accounts.GrantReward(body).body;
  if (path == "/control/kept") return accounts.Kept(text("userId")).body;
  if (path == "/control/mailbox") {
    const auto code = accounts.NewestCode(text("email"));
    if (!code) return {{"success", false}, {"error", "no live code for this address"}};
    return {{"success", true}, {"code", *code}};
  }
  if (path == "/control/state") {
    json state = hub.State();
    state["accounts"] = accounts.Count();
    state["success"] = true;
    return state;
  }
  if (path == "/control/befriend") {
    const std::string a = text("userId"), b = text("friendId");
    if (a == b || !accounts.Find(a) || !accounts.Find(b)) return {{"success", false}, {"error", "two players needed"}};
    social.Befriend(a, b);
    return ok;
  }
  if (path == "/control/requests") {
    return {{"success", true}, {"last", lastRequest}, {"counts", requestCounts}};
  }
  if (path == "/control/reset") {
    Reset();
    return ok;
  }
  return {{"success", false}, {"error", "unknown control " + path}};
}

// Keeps one socket per user. When a newer one takes over, the hub gets OnConnected without an
// OnDisconnected before it, because the replaced session is detached by CloseWith and will not
// unregister itself.
void Server::Impl::Register(const std::shared_ptr<WsSession>& session) {
  auto& slot = sockets[session->UserId()];
  if (slot) {
    // The account went on elsewhere: tell the older connection before closing it.
    slot->Send(json{{std::string(p::kKindMember), std::string(p::in::kSignedInElsewhere)}}.dump());
    slot->CloseWith(kReplacedCode, "replaced by a newer connection");
  }
  slot = session;
  hub.OnConnected(session->UserId());
}

void Server::Impl::Unregister(const WsSession* session) {
  const auto it = sockets.find(session->UserId());
  // Compares the session itself, not just the user, so a socket that ends late cannot remove the
  // one that has taken its place.
  if (it == sockets.end() || it->second.get() != session) return;
  sockets.erase(it);
  hub.OnDisconnected(session->UserId());
}

// Text for a user without a socket is discarded; nothing is stored for a later connection.
void Server::Impl::SendTo(const std::string& userId, std::string text) {
  const auto it = sockets.find(userId);
  if (it != sockets.end()) it->second->Send(std::move(text));
}

// The two digests narrow down which socket is meant: one opened with `keepTokenDigest` is spared,
// and when `onlyTokenDigest` is given any other is spared. With both empty the socket ends
// regardless. If A is the digest of the open socket, keeping B closes it and keeping A does not.
void Server::Impl::EndSocket(const std::string& userId, const json& notice, int code,
                             const std::string& keepTokenDigest, const std::string& onlyTokenDigest) {
  const auto it = sockets.find(userId);
  if (it == sockets.end()) return;
  if (!keepTokenDigest.empty() && it->second->TokenDigestOf() == keepTokenDigest) return;
  if (!onlyTokenDigest.empty() && it->second->TokenDigestOf() != onlyTokenDigest) return;
  // Holds the session past the erase, which drops the registry's pointer. The hub is told last, so
  // anything it sends to this user in response finds no socket.
  auto session = it->second;
  sockets.erase(it);
  if (notice.is_object()) session->Send(notice.dump());
  session->CloseWith(code, "account signed out or blocked");
  hub.OnDisconnected(userId);
}

void Server::Impl::Drop(const std::string& userId) {
  const auto it = sockets.find(userId);
  if (it == sockets.end()) return;
  auto session = it->second;
  sockets.erase(it);
  session->CloseWith(kDroppedCode, "dropped by the server");
  hub.OnDisconnected(userId);
}

// Puts back the state the server started with, including the version mode from the options. Paths
// and the TLS context stay as they are. The hub gets no OnDisconnected for the sockets closed
// here; its own Reset follows instead.
void Server::Impl::Reset() {
  for (auto& [userId, session] : sockets) session->CloseWith(kDroppedCode, "server reset");
  sockets.clear();
  scripts.clear();
  lastRequest = json::object();
  requestCounts.clear();
  silencePings = false;
  refuseUpgrade = false;
  versionMode = options.versionMode;
  versionIntervals = DefaultIntervals();
  // An empty reply makes each waiting HTTP session shut down its connection without an answer.
  for (auto& respond : held) respond(std::nullopt);
  held.clear();
  hub.Reset();
  social.Reset();
  accounts.Reset();
}

Server::Server(asio::io_context& io, ServerOptions options)
    : impl_(std::make_shared<Impl>(io, std::move(options))) {
  impl_->Listen();
}

// Closing the acceptor aborts the pending accept, whose handler then returns without starting
// another. The error is ignored because a destructor must not throw.
Server::~Server() {
  beast::error_code ignored;
  impl_->acceptor.close(ignored);
}

// Asks the bound socket rather than the options, so with port 0 it reports the port the system
// picked.
std::uint16_t Server::Port() const { return impl_->acceptor.local_endpoint().port(); }

}  // namespace testserver
