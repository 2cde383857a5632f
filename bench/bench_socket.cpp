// The socket's costs: dispatching one incoming frame of each kind (kind
// texts plus the JSON read, handlers of other subsystems doing nothing),
// building and sending a turn message, and the loopback time from the other
// player's turn message to this side's turn handler through the local game
// server (the frame the handler would wait for in the app left out).
//
// The server is started from chiprow_testserver beside the build's app, or
// from the path in CHIPROW_TESTSERVER.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "platform/storage/preference_store.h"
#include "platform/util/json_read.h"
#include "platform/util/log.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the server

class LocalServer {
 public:
  // Starts the server as a child process and waits for the one line it prints once it listens, so
  // a caller can connect as soon as the constructor returns.
  LocalServer() {
    const char* configured = std::getenv("CHIPROW_TESTSERVER");
    // Without the variable the path comes from this executable's own location:
    // /build/bench/bench_socket gives /build/bench, then /build, then /build/chiprow_testserver.
    const std::string binary = configured ? configured
                                          : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                             "chiprow_testserver")
                                                .string();
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      // The child's standard output becomes the pipe. Both original descriptors can then be
      // closed, as the copy on STDOUT_FILENO stays open across execl.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      // The port is not fixed here. The parent takes the one in use from the printed line.
      execl(binary.c_str(), binary.c_str(), "--port", "0", "--ping-interval-ms", "1000", nullptr);
      // Reached only if execl failed. _exit ends the child without running the exit handlers and
      // stdio flushes it inherited from the parent.
      _exit(127);
    }
    // The parent must give up its write end, or the pipe would not report end of file when the
    // child dies and the read below would sit out its timeout.
    close(out[1]);
    std::string line;
    // One byte is read at a time, so reading stops exactly at the newline. The 5 second limit
    // applies to each byte, and a timeout, an end of file or a read error also ends the line.
    pollfd pfd{out[0], POLLIN, 0};
    char c = 0;
    while (poll(&pfd, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("cannot start " + binary);
    port_ = static_cast<unsigned short>(std::stoi(line.substr(prefix.size())));
  }
  ~LocalServer() {
    // Waiting after the signal reaps the child, so no server process is left over when the next
    // benchmark starts its own.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::string SocketUrl() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }

  // A new guest account: its user id and access token.
  std::pair<std::string, std::string> Guest() const {
    namespace beast = boost::beast;
    namespace http = beast::http;
    // A private io_context is enough, as each call below blocks and nothing has to run it.
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect({boost::asio::ip::make_address("127.0.0.1"), port_});
    http::request<http::string_body> request{http::verb::post, "/api/guest", 11};
    request.set(http::field::host, "127.0.0.1");
    request.body() = "{}";
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    const json reply = json::parse(response.body());
    // at() throws when a member is absent, so an error reply ends the benchmark here and not later
    // with an empty token.
    return {reply.at("userId"), reply.at("accessToken")};
  }

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

// ---------------------------------------------------------------- the game side

// Counts the relayed turns that reach the card controller.
class TurnCounter final : public cardmode::CardGameManager {
 public:
  // Replaces the controller's own handling of a turn, so the timings stop at the call into the
  // controller and hold none of its board work.
  void ApplyTurnMessage(const online::TurnReceiveData&) override { ++turns; }
  long long turns = 0;
};

// The part of the game that the socket handler works with, built in a scene without a frame loop:
// the benchmark itself drains the dispatcher and ticks the scene. Logging is off for as long as an
// object lives, so log output is not timed.
struct GameSide {
  // withMatch: the match state too, as an online match needs it.
  explicit GameSide(bool withMatch = false) {
    util::Log::SetEnabled(false);
    // The preferences stay in memory, so a run neither reads nor changes a player's stored
    // settings.
    prefs.OpenInMemory();
    engine::SceneServices services;
    services.prefs = &prefs;
    scene = std::make_unique<engine::Scene>(services);
    data = scene->CreateObject("Data")->AddComponent<core::PlayerDataManager>();
    account = scene->CreateObject("ApiManager")->AddComponent<online::ApiManager>();
    cards = scene->CreateObject("Cards")->AddComponent<TurnCounter>();
    if (withMatch) scene->CreateObject("Match")->AddComponent<core::GameManager>()->gameType = core::GameType::Cards;
    socket = scene->CreateObject("Socket")->AddComponent<online::WebSocketHandler>();
    client = std::make_unique<net::WebSocketClient>(dispatcher);
    // The handler gets a plain pointer, and the client stays owned by this struct.
    socket->SetSocketClient(client.get());
  }
  ~GameSide() {
    // The scene goes first because its socket component points at the client. Left to the members'
    // reverse order of declaration, the client would be destroyed before the scene.
    scene.reset();
    util::Log::SetEnabled(true);
  }
  // Runs frames until the socket is open.
  void Connect(const std::string& url, const std::pair<std::string, std::string>& guest) {
    // The identity is set by hand because no sign-in runs here, and it has to be in place before
    // Connect.
    data->SetAccessToken(guest.second);
    data->userDetailData.id = guest.first;
    account->isUserLoggedIn = true;
    socket->socketUrl = url;
    socket->Connect();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!socket->isSocketConnected && Clock::now() < deadline) {
      dispatcher.Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!socket->isSocketConnected) throw std::runtime_error("the socket did not open");
  }
  // What the frame hook would do: hand the network's events to the game.
  void Deliver() {
    // Drained before the tick, so the tick comes after the handlers have started their routines.
    dispatcher.Drain();
    scene->Tick(0);  // routines the handlers started, without moving time
  }

  // Declared before the scene, which holds a pointer to it through the services, so it is
  // destroyed after the scene.
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  // The client is built on this dispatcher. Declared earlier, it also outlives the client.
  net::MainThreadDispatcher dispatcher;
  std::unique_ptr<net::WebSocketClient> client;
  // This pointer and the three below refer to components owned by the scene and are valid only
  // until it is reset.
  core::PlayerDataManager* data = nullptr;
  online::ApiManager* account = nullptr;
  TurnCounter* cards = nullptr;
  online::WebSocketHandler* socket = nullptr;
};

// A turn record as the card controller writes it: a full board and both hands.
std::string BoardRecord() {
  // boardPucks needs no starting value: push_back on a null JSON value turns it into an array. The
  // result is returned as text because the frames carry the board as a string inside their own
  // JSON.
  json board = {{"lastPutCard", 37}, {"isJokerUsed", false}, {"remainingDeckCards", json::array()}};
  for (int i = 0; i < 100; ++i) board["boardPucks"].push_back(i % 3);
  for (int i = 0; i < 54; ++i) board["remainingDeckCards"].push_back(i + 40);
  board["playerHandCards"] = {3, 17, 52, 88, 101};
  board["opponentHandCards"] = {5, 9, 60, 71, 99};
  // json::array keeps the outer level a list. The name and value pairs inside it become one
  // object, so the text reads [{"indexes":[1,2,3,4,5],...}].
  board["playerSequences"] = json::array({{{"indexes", {1, 2, 3, 4, 5}}, {"turnIndex", 12}, {"id", 0}}});
  board["opponentSequences"] = json::array();
  board["turnTime"] = 12.34;
  return board.dump();
}

// One frame of every incoming kind, as the server writes them.
std::vector<std::string> FrameOfEachKind() {
  const std::string board = BoardRecord();
  const json player = {{"userId", "a1b2c3"}, {"name", "Ann"}, {"profile", 3}, {"status", "online"},
                       {"reconnectAttempt", 0}, {"cards", {1, 2, 3, 4, 5}}, {"diceValues", json::array()},
                       {"level", 4}, {"experience", 120}};
  const json dice = {{"lastPutCard", 12}, {"isRemoveCard", false}, {"isRolled", true}, {"isMove", false},
                     {"lastTurnTakeBy", "player"}, {"diceInts", {3, 4}}, {"boardData", std::vector<int>(100, 0)},
                     {"turnTime", "2024-01-01T00:00:00Z"}};
  // One slot for each kind, indexed by the enum's value. The vector never grows after this, so the
  // references taken below, such as start and list, stay valid while other slots are filled.
  // Parentheses matter: braces would make a list holding the count as its single element.
  std::vector<json> frames(online::kIncomingKindCount);
  // Resets the kind's slot to an object with only its request text and returns it, so the caller
  // can add the other members in place.
  auto kind = [&](online::IncomingKind k, const char* value) -> json& {
    json& frame = frames[static_cast<std::size_t>(k)];
    frame = {{"request", value}};
    return frame;
  };
  using K = online::IncomingKind;
  json& start = kind(K::MatchStart, "match_found");
  start.update({{"matchType", "random"}, {"player", player}, {"opponent", player}, {"turn", "a1b2c3"},
                {"lobby", "Paris"}, {"gameType", "card"}, {"randomDice", json::array()}, {"gameData", ""},
                {"gameId", "9f8e7d"}, {"remainingTimeMs", 75000}});
  kind(K::RelayedTurn, "turn_played").update({{"turn", "x"}, {"gameType", "card"}, {"gameData", board}});
  kind(K::OpponentRoll, "opponent_rolled").update({{"turn", "x"}, {"gameType", "dice"}, {"gameData", dice.dump()}});
  kind(K::OpponentBonusMove, "opponent_bonus_move").update({{"turn", "x"}, {"gameData", dice.dump()}});
  kind(K::OpponentAway, "opponent_away");
  kind(K::GameComplete, "game_complete")["winnerId"] = "a1b2c3";
  kind(K::OpponentBack, "opponent_back");
  json& back = kind(K::ReconnectData, "reconnect_data");
  // The copy also overwrites the request text that kind() just wrote, so the update has to set it
  // again. remainingTimeMS is a different key from the copied remainingTimeMs, and the frame ends
  // up with both.
  back = start;
  back.update({{"request", "reconnect_data"}, {"gameData", board}, {"remainingTimeMS", 41234.5}, {"timeTaken", 33.2}});
  kind(K::SearchStarted, "search_started");
  kind(K::SearchCancelled, "search_cancelled");
  kind(K::RematchOffer, "rematch_offer");
  kind(K::OpponentEmote, "opponent_emote")["message"] = "Well played!";
  kind(K::RequestDeclined, "request_declined");
  kind(K::FriendRequestSent, "friend_request_sent");
  kind(K::OpponentFriendRequest, "friend_request_received")["name"] = "Ann";
  json& list = kind(K::FriendList, "friend_list");
  for (int i = 0; i < 20; ++i) {
    list["data"].push_back({{"friendId", "f" + std::to_string(i)}, {"name", "Friend"}, {"username", "friend"},
                            {"profile", i}, {"coins", 1000}, {"status", "online"}, {"lastActiveAt", ""},
                            {"level", 3}, {"experience", 10}, {"canInvite", true}});
  }
  kind(K::InviteWaiting, "battle_invite_waiting")["gameId"] = "g";
  // The key is in capitals here and in room_error, unlike the emote's "message". JSON keys are
  // case-sensitive, so the spelling matters to the reader.
  kind(K::FriendUnavailable, "friend_unavailable")["MESSAGE"] = "Your friend is not available";
  // The profile is text in this frame and a number in the invitation below.
  kind(K::BattleAborted, "battle_aborted").update({{"name", "Ann"}, {"profile", "3"}, {"reason", ""}});
  kind(K::BattleInvite, "battle_invitation")
      .update({{"gameId", "g"}, {"name", "Ann"}, {"profile", 3}, {"level", 4}, {"experience", 10},
               {"lobbyId", "Paris"}, {"gameType", "card"}});
  kind(K::InviteWithdrawn, "battle_withdrawn");
  kind(K::ServerError, "server_error")["error"] = "Not in a running match";
  // The expiry value does not fit in 32 bits.
  kind(K::RoomCreated, "room_created").update({{"roomCode", "123456"}, {"expiryTime", 1700000000000}});
  kind(K::RoomError, "room_error")["MESSAGE"] = "No open room with this code";
  kind(K::ProfileSaved, "profile_saved");
  kind(K::ServerPing, "server_ping");
  kind(K::AccountBlocked, "account_blocked").update({{"success", false}, {"error", "other"}, {"details", ""}});
  kind(K::SignedInElsewhere, "signed_in_elsewhere");
  std::vector<std::string> texts;
  for (const auto& frame : frames) texts.push_back(frame.dump());
  return texts;
}

// Hands the frame straight to the handler's message entry point, so neither a server nor a
// connection is involved. The benchmark argument is the kind's index.
void BM_DispatchFrame(benchmark::State& state) {
  GameSide game;
  const auto frames = FrameOfEachKind();
  const std::string& frame = frames[static_cast<std::size_t>(state.range(0))];
  // Recognition works by substring tests in order, so a frame that happens to contain another
  // kind's text could be taken for that kind. Checking first keeps a result from appearing under
  // the wrong label.
  if (online::FindIncomingKind(frame) != static_cast<online::IncomingKind>(state.range(0))) {
    state.SkipWithError("the frame is not of its kind");
    return;
  }
  state.SetLabel(std::string(online::kIncomingKindTexts[static_cast<std::size_t>(state.range(0))]));
  long long n = 0;
  for (auto _ : state) {
    game.socket->OnSocketMessage(frame);
    // Done once in 256 frames, because pausing and resuming the timer has a cost of its own.
    if (++n % 256 == 0) {
      // Handlers that start routines leave stopped ones for the frame to clear.
      state.PauseTiming();
      game.scene->Tick(0);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
// DenseRange includes both ends, hence the minus one: each kind gets one run.
BENCHMARK(BM_DispatchFrame)->DenseRange(0, static_cast<int>(online::kIncomingKindCount) - 1);

// What the dispatch itself costs: the ordered substring tests and the parse,
// without the work the kind's handler then does with the record.
void BM_RecogniseAndParse(benchmark::State& state) {
  const auto frames = FrameOfEachKind();
  const std::string& frame = frames[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(online::kIncomingKindTexts[static_cast<std::size_t>(state.range(0))]));
  for (auto _ : state) {
    const online::IncomingKind kind = online::FindIncomingKind(frame);
    // Constructed inside the loop, so each iteration pays for a full parse and for the document's
    // set-up and release.
    const util::JsonDocument parsed(frame);
    const bool ok = parsed.IsObject();
    benchmark::DoNotOptimize(kind);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_RecogniseAndParse)->DenseRange(0, static_cast<int>(online::kIncomingKindCount) - 1);

// Times the call on the game's thread. The side is connected but has asked for no match. The
// server is declared first and so destroyed last, after the game's client has gone.
void BM_SendTurn(benchmark::State& state) {
  LocalServer server;
  GameSide game;
  game.Connect(server.SocketUrl(), server.Guest());
  const std::string board = BoardRecord();
  long long n = 0;
  for (auto _ : state) {
    game.socket->SendTurn(board);
    if (++n % 256 == 0) {
      // Let the writes drain; the server's answers are dropped unread.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      game.dispatcher.Drain();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SendTurn);

// From the other player's send to this side's turn handler, on loopback.
void BM_TurnLatency(benchmark::State& state) {
  LocalServer server;
  GameSide game(true);
  const auto me = server.Guest();
  const auto other = server.Guest();
  game.Connect(server.SocketUrl(), me);

  // The peer is a bare client with its own dispatcher, so its callbacks run only when this
  // function drains peerEvents.
  net::MainThreadDispatcher peerEvents;
  net::WebSocketClient peer(peerEvents);
  bool peerOpen = false, peerMatched = false;
  net::WebSocketListener listener;
  listener.onOpen = [&] { peerOpen = true; };
  listener.onMessage = [&](const std::string& text) {
    if (text.find(online::kIncomingKindTexts[0]) != std::string::npos) peerMatched = true;
  };
  peer.SetListener(listener);
  // The peer has no handler to identify it, so the header with the guest's access token is passed
  // by hand.
  peer.Connect(server.SocketUrl(), {{std::string(online::kAuthHeader), std::string(online::kAuthPrefix) + other.second}});
  // Both sides are driven from this one thread, so both have to be drained for either to progress.
  // The condition is tested once more after the loop, so success in the last pass counts even if
  // the deadline has gone by.
  auto pumpUntil = [&](const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < deadline) {
      game.Deliver();
      peerEvents.Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return done();
  };
  if (!pumpUntil([&] { return peerOpen; })) return state.SkipWithError("the peer did not connect");
  game.socket->SendFindMatch("Paris");
  // The same lobby and game type as the game side's request, so that the server can pair the two.
  peer.Send(json{{"request", online::outgoing::kFindMatch}, {"lobby", "Paris"}, {"gameType", "card"}}.dump());
  if (!pumpUntil([&] { return peerMatched; })) return state.SkipWithError("no match");

  // Built once outside the loop, so the samples hold no JSON writing.
  const std::string turn = json{{"request", online::outgoing::kTurn}, {"board", BoardRecord()}}.dump();
  std::vector<double> samples;
  for (auto _ : state) {
    // The count is taken before the send, so the turn cannot arrive unnoticed. The loop below
    // spins without sleeping, which would add the sleep's length to the sample, and it drains the
    // peer too so that its events do not pile up.
    const long long before = game.cards->turns;
    const auto sent = Clock::now();
    peer.Send(turn);
    while (game.cards->turns == before) {
      game.dispatcher.Drain();
      peerEvents.Drain();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    samples.push_back(seconds);
    // With manual time the library reports only what is passed here.
    state.SetIterationTime(seconds);
  }
  std::sort(samples.begin(), samples.end());
  // Indexing an empty list would be out of bounds. With 2000 sorted samples the median is index
  // 1000 and the p99 index 1980, which leaves 19 slower ones. The factor turns seconds into
  // milliseconds, while the benchmark's own column is in microseconds.
  if (!samples.empty()) {
    state.counters["median_ms"] = samples[samples.size() / 2] * 1e3;
    state.counters["p99_ms"] = samples[samples.size() * 99 / 100] * 1e3;
  }
}
// The fixed iteration count keeps the number of samples behind the percentiles the same on a fast
// or a slow machine.
BENCHMARK(BM_TurnLatency)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
