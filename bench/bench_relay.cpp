// A turn from one player to the other on loopback, three ways, interleaved
// turn by turn so a noisy machine moves all of them alike:
//   project    - the game's socket clients (network thread, main-thread
//                dispatcher drained in a spin, no frame wait) through
//                chiprow_testserver;
//   bare       - blocking WebSocket clients without threads through the same
//                server: what the server's relay costs on its own;
//   reference  - the same text relayed verbatim by a raw TCP relay process;
//   wss        - the game's clients again, over TLS to the same server.
// Turns go both ways in turn. Counters: median and p99 of each (us) and the
// project / reference ratios.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../tools/testserver/protocol.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "platform/util/log.h"
#include "support/test_certificates.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace protocol = testserver::protocol;
using tcp = boost::asio::ip::tcp;

// A card turn's record as the controller writes it: the board and both hands.
std::string TurnText(int serial) {
  json board = {{"lastPutCard", serial % 100}, {"isJokerUsed", false}};
  for (int i = 0; i < 100; ++i) board["boardPucks"].push_back((i + serial) % 3);
  for (int i = 0; i < 54; ++i) board["remainingDeckCards"].push_back(i + 40);
  board["playerHandCards"] = {3, 17, 52, 88, 101};
  board["opponentHandCards"] = {5, 9, 60, 71, 99};
  board["turnTime"] = 12.34;
  return json{{std::string(protocol::kKindMember), std::string(protocol::out::kTurn)}, {"board", board.dump()}}.dump();
}

// A substring test, not a parse: the transport is measured, not the reading.
bool IsTurnPlayed(const std::string& text) { return text.find(protocol::in::kTurnPlayed) != std::string::npos; }

std::string Bearer(const std::string& token) { return std::string(protocol::value::kAuthPrefix) + token; }

void NoDelay(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// ---------------------------------------------------------------- reference

// A child process that accepts two connections and copies whatever arrives
// on one to the other, as the server does with a turn.
class RawRelay {
 public:
  RawRelay() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 2) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen for the relay");
    }
    port_ = ntohs(address.sin_port);
    pid_ = fork();
    if (pid_ == 0) Serve();
    close(listener_);
    a_ = Connect();
    b_ = Connect();
  }
  ~RawRelay() {
    close(a_);
    close(b_);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // Sends text from one end and reads all of it at the other.
  void Pass(const std::string& text, bool fromA) {
    const int from = fromA ? a_ : b_, to = fromA ? b_ : a_;
    if (write(from, text.data(), text.size()) != static_cast<ssize_t>(text.size())) throw std::runtime_error("write");
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(to, buffer_.data(), std::min(buffer_.size(), text.size() - got));
      if (n <= 0) throw std::runtime_error("the relay closed");
      got += static_cast<std::size_t>(n);
    }
  }

 private:
  [[noreturn]] void Serve() {
    std::array<int, 2> peers{accept(listener_, nullptr, nullptr), accept(listener_, nullptr, nullptr)};
    for (int fd : peers) NoDelay(fd);
    std::array<pollfd, 2> polls{pollfd{peers[0], POLLIN, 0}, pollfd{peers[1], POLLIN, 0}};
    std::array<char, 1 << 16> data{};
    while (poll(polls.data(), polls.size(), -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (!(polls[i].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(peers[i], data.data(), data.size());
        if (n <= 0) _exit(0);
        if (write(peers[1 - i], data.data(), static_cast<std::size_t>(n)) != n) _exit(1);
      }
    }
    _exit(0);
  }

  int Connect() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot reach the relay");
    }
    NoDelay(fd);
    return fd;
  }

  int listener_ = -1;
  unsigned short port_ = 0;
  pid_t pid_ = -1;
  int a_ = -1, b_ = -1;
  std::array<char, 1 << 16> buffer_{};
};

// ---------------------------------------------------------------- bare clients

// A blocking client on the calling thread: no network thread, no dispatcher.
class BareClient {
 public:
  BareClient(unsigned short port, const std::string& token) : ws_(io_) {
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
    ws_.set_option(websocket::stream_base::decorator([token](websocket::request_type& request) {
      request.set(std::string(protocol::value::kAuthHeader), Bearer(token));
    }));
    ws_.handshake("127.0.0.1", std::string(protocol::kSocketPath));
    ws_.text(true);
  }
  void Send(const std::string& text) { ws_.write(boost::asio::buffer(text)); }
  // Reads until a relayed turn arrives.
  void ReadTurn() {
    for (;;) {
      buffer_.consume(buffer_.size());
      ws_.read(buffer_);
      if (IsTurnPlayed(beast::buffers_to_string(buffer_.data()))) return;
    }
  }
  std::string ReadText() {
    buffer_.consume(buffer_.size());
    ws_.read(buffer_);
    return beast::buffers_to_string(buffer_.data());
  }

 private:
  boost::asio::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
};

// ---------------------------------------------------------------- game clients

struct GameClient {
  GameClient() : client(dispatcher) {
    client.SetListener({[this] { open = true; },
                        [this](const std::string& text) {
                          if (IsTurnPlayed(text)) ++turns;
                          else if (text.find(protocol::in::kMatchFound) != std::string::npos) matched = true;
                        },
                        [this](int, const std::string&) { lost = true; },
                        [this](const std::string&) { lost = true; }});
  }
  net::MainThreadDispatcher dispatcher;
  net::WebSocketClient client;
  bool open = false;
  bool matched = false;
  bool lost = false;  // closed or failed
  long long turns = 0;
};

bool Spin(const std::function<bool()>& done, const std::function<void()>& pump) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    pump();
  }
  return true;
}

json FindMatch() {
  return {{std::string(protocol::kKindMember), std::string(protocol::out::kFindMatch)},
          {"lobby", "Paris"},
          {"gameType", std::string(protocol::value::kCardGame)},
          {"appVersion", "1.0"}};
}

// Two game clients in one match.
struct GamePair {
  // An empty caFile: the system's store (only used for ws://).
  GamePair(const testsupport::TestServerProcess& server, const std::string& url, const std::string& caFile) {
    for (GameClient* side : {&a, &b}) {
      side->client.SetCaFile(caFile);
      const auto guest = server.CreateGuest();
      side->client.Connect(url, {{std::string(protocol::value::kAuthHeader), Bearer(guest.token)}});
      if (!Spin([&] { return side->open; }, [&] { Pump(); })) throw std::runtime_error("a game client did not connect");
      side->client.Send(FindMatch().dump());
    }
    if (!Spin([&] { return a.matched && b.matched; }, [&] { Pump(); })) throw std::runtime_error("no match");
  }
  void Pump() {
    a.dispatcher.Drain();
    b.dispatcher.Drain();
  }
  // Seconds from the send to the other side's listener; negative when a
  // connection was lost.
  double Turn(const std::string& turn, bool fromA) {
    GameClient& sender = fromA ? a : b;
    GameClient& receiver = fromA ? b : a;
    const long long before = receiver.turns, senderBefore = sender.turns;
    const auto start = Clock::now();
    sender.client.Send(turn);
    // Yielding, as a frame loop would give the core up: a bare spin can starve
    // the network thread it waits for on a busy machine.
    while (receiver.turns == before && !receiver.lost) {
      receiver.dispatcher.Drain();
      std::this_thread::yield();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The sender's own copy of the turn, so it does not queue behind the next one.
    while (sender.turns == senderBefore && !sender.lost) {
      sender.dispatcher.Drain();
      std::this_thread::yield();
    }
    return a.lost || b.lost ? -1 : seconds;
  }
  GameClient a, b;
};

struct Stats {
  double median = 0, p99 = 0;
};

Stats Of(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2] * 1e6, samples[std::min(samples.size() - 1, samples.size() * 99 / 100)] * 1e6};
}

void BM_TurnRelayAgainstRawTcp(benchmark::State& state) {
  util::Log::SetEnabled(false);
  RawRelay raw;  // forked before any thread exists
  const testsupport::TestCertificates certificates;
  testsupport::TestServerProcess server({"--ping-interval-ms", "600000", "--tls-cert", certificates.ServerCertFile(),
                                         "--tls-key", certificates.ServerKeyFile()});
  std::optional<GamePair> plain, secure;
  try {
    plain.emplace(server, server.SocketUrl(), "");
    secure.emplace(server, "wss://127.0.0.1:" + std::to_string(server.Port()) + "/ws", certificates.CaFile());
  } catch (const std::exception& e) {
    return state.SkipWithError(e.what());
  }

  const auto bareA = server.CreateGuest(), bareB = server.CreateGuest();
  BareClient x(server.Port(), bareA.token), y(server.Port(), bareB.token);
  x.Send(FindMatch().dump());
  y.Send(FindMatch().dump());
  for (BareClient* side : {&x, &y}) {
    while (side->ReadText().find(protocol::in::kMatchFound) == std::string::npos) {
    }
  }

  std::vector<double> project, projectTls, bare, reference;
  int serial = 0;
  for (auto _ : state) {
    const std::string turn = TurnText(serial);
    const bool fromA = serial++ % 2 == 0;

    const double projectSeconds = plain->Turn(turn, fromA);
    const double tlsSeconds = secure->Turn(turn, fromA);
    if (projectSeconds < 0 || tlsSeconds < 0) return state.SkipWithError("a game client lost its connection");

    BareClient& from = fromA ? x : y;
    BareClient& to = fromA ? y : x;
    auto start = Clock::now();
    from.Send(turn);
    to.ReadTurn();
    const double bareSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    from.ReadTurn();

    start = Clock::now();
    raw.Pass(turn, fromA);
    const double rawSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    project.push_back(projectSeconds);
    projectTls.push_back(tlsSeconds);
    bare.push_back(bareSeconds);
    reference.push_back(rawSeconds);
    state.SetIterationTime(projectSeconds);
  }
  util::Log::SetEnabled(true);
  const Stats p = Of(project), t = Of(projectTls), w = Of(bare), r = Of(reference);
  state.counters["project_median_us"] = p.median;
  state.counters["project_p99_us"] = p.p99;
  state.counters["wss_median_us"] = t.median;
  state.counters["wss_p99_us"] = t.p99;
  state.counters["bare_median_us"] = w.median;
  state.counters["bare_p99_us"] = w.p99;
  state.counters["reference_median_us"] = r.median;
  state.counters["reference_p99_us"] = r.p99;
  state.counters["ratio_median"] = p.median / r.median;
  state.counters["ratio_p99"] = p.p99 / r.p99;
}
BENCHMARK(BM_TurnRelayAgainstRawTcp)->UseManualTime()->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
