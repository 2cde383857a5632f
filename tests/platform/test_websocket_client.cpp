/*
 * Runs net::WebSocketClient against a real test server process that the whole suite shares. The
 * client posts its events to a MainThreadDispatcher, and a Peer records them only when that
 * dispatcher is drained, which Until does while it waits. A test therefore acts through the client
 * or the server's control commands, waits with Until for the event it needs, and only then checks
 * the recorded list. Settle covers the opposite need: it gives an unwanted event time to turn up
 * before a test states that there was none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

// One client with everything its listener heard, in order.
struct Peer {
  // The callbacks capture this, so a Peer has to stay at one address while its client can still
  // deliver events.
  explicit Peer(net::MainThreadDispatcher& dispatcher, net::WebSocketOptions options = {})
      : client(dispatcher, options) {
    client.SetListener({
        [this] { events.push_back({"open", {}, 0}); },
        [this](const std::string& text) { events.push_back({"message", text, 0}); },
        [this](int code, const std::string& reason) { events.push_back({"close", reason, code}); },
        [this](const std::string& error) { events.push_back({"error", error, 0}); },
    });
  }

  // One shape for all four callbacks: text holds the frame, the close reason or the error, and
  // code is 0 except for a close.
  struct Event {
    std::string kind;
    std::string text;
    int code;
  };

  int Count(const std::string& kind) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
  }
  // Messages whose kind member is `kind`.
  std::vector<json> Messages(std::string_view kind) const {
    std::vector<json> found;
    for (const Event& e : events) {
      if (e.kind != "message") continue;
      // With exceptions off, a frame that isn't JSON parses to a discarded value, fails is_object
      // and is skipped. Plain text frames such as "stale frame" therefore don't end the test here.
      json message = json::parse(e.text, nullptr, false);
      if (message.is_object() && message.value(std::string(protocol::kKindMember), "") == kind) found.push_back(message);
    }
    return found;
  }

  net::WebSocketClient client;
  std::vector<Event> events;
};

// The server is static and outlives the single tests, while gtest builds a new fixture, and so a
// new dispatcher_, for each one. Peers are locals of the test body and are destroyed before the
// dispatcher they refer to.
class WebSocketClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A short ping interval lets a test see several pings well inside the three seconds Until
    // waits by default.
    server_ = std::make_unique<testsupport::TestServerProcess>(std::vector<std::string>{"--ping-interval-ms", "150"});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { server_->Control("reset"); }

  // The result is false when the time runs out first, so callers wrap it in ASSERT_TRUE where
  // later lines depend on the event.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    return testsupport::PumpUntil(done, [&] { dispatcher_.Drain(); }, timeout);
  }
  // The condition never holds, so this runs for the full time and keeps delivering events
  // meanwhile.
  void Settle(std::chrono::milliseconds time) { Until([] { return false; }, time); }

  static std::vector<net::HttpHeader> Auth(const std::string& token) {
    return {{std::string(protocol::value::kAuthHeader), std::string(protocol::value::kAuthPrefix) + token}};
  }

  // Connects a peer as a new guest and waits for the open event.
  testsupport::Guest ConnectGuest(Peer& peer) {
    // Expects exactly one open event, so it suits a fresh peer. Tests that reconnect call Connect
    // themselves and wait for a count of 2.
    const testsupport::Guest guest = server_->CreateGuest();
    peer.client.Connect(server_->SocketUrl(), Auth(guest.token));
    EXPECT_TRUE(Until([&] { return peer.Count("open") == 1; }));
    return guest;
  }

  static bool Send(Peer& peer, std::string_view kind, json payload = json::object()) {
    // The payload is a copy, so adding the kind member leaves the caller's object as it was; b can
    // send the same `find` as a.
    payload[std::string(protocol::kKindMember)] = std::string(kind);
    return peer.client.Send(payload.dump());
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  net::MainThreadDispatcher dispatcher_;
};

std::unique_ptr<testsupport::TestServerProcess> WebSocketClientTest::server_;

TEST_F(WebSocketClientTest, OpensWithTokenAndReceivesServerPings) {
  Peer peer(dispatcher_);
  EXPECT_FALSE(peer.client.Send("{}")) << "nothing to send on before a connection";
  ConnectGuest(peer);
  EXPECT_TRUE(peer.client.IsOpen());
  // Two pings show that they repeat. The test is >= because one drain may deliver more than one.
  ASSERT_TRUE(Until([&] { return peer.Messages(protocol::in::kServerPing).size() >= 2; }));
  EXPECT_EQ(peer.Count("error"), 0);
  EXPECT_EQ(peer.Count("close"), 0);
}

TEST_F(WebSocketClientTest, RefusedUpgradesAreErrors) {
  struct Case {
    const char* name;
    bool refuseAll;
    std::string token;
    std::string status;
  };
  // The last case carries a valid token, so only the refusal switch can cause its failure, and 403
  // tells it apart from the 401 of a bad token.
  const std::vector<Case> cases = {
      {"no token", false, "", "401"},
      {"unknown token", false, "not-a-token", "401"},
      {"upgrades refused", true, server_->CreateGuest().token, "403"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->Control("refuse-upgrade", {{"on", c.refuseAll}});
    // A new peer for each case starts its event counts at zero.
    Peer peer(dispatcher_);
    // An empty token sends no header at all, which is a different request from a header with an
    // unknown token.
    peer.client.Connect(server_->SocketUrl(), c.token.empty() ? std::vector<net::HttpHeader>{} : Auth(c.token));
    ASSERT_TRUE(Until([&] { return peer.Count("error") == 1; }));
    EXPECT_NE(peer.events.back().text.find(c.status), std::string::npos) << peer.events.back().text;
    EXPECT_EQ(peer.Count("open"), 0);
    EXPECT_FALSE(peer.client.IsOpen());
  }
}

TEST_F(WebSocketClientTest, ServerRelaysBetweenTwoMatchedClients) {
  Peer a(dispatcher_);
  Peer b(dispatcher_);
  const auto guestA = ConnectGuest(a);
  const auto guestB = ConnectGuest(b);
  const json find = {{"lobby", "Paris"}, {"gameType", protocol::value::kCardGame}, {"appVersion", "1.0"}};
  ASSERT_TRUE(Send(a, protocol::out::kFindMatch, find));
  // The first client must be searching before the second asks, because the checks below expect a
  // as the player and b as the opponent.
  ASSERT_TRUE(Until([&] { return a.Messages(protocol::in::kSearchStarted).size() == 1; }));
  ASSERT_TRUE(Send(b, protocol::out::kFindMatch, find));
  ASSERT_TRUE(Until([&] {
    return a.Messages(protocol::in::kMatchFound).size() == 1 && b.Messages(protocol::in::kMatchFound).size() == 1;
  }));
  const json start = a.Messages(protocol::in::kMatchFound)[0];
  EXPECT_EQ(start, b.Messages(protocol::in::kMatchFound)[0]);
  EXPECT_EQ(start["player"]["userId"], guestA.userId);
  EXPECT_EQ(start["opponent"]["userId"], guestB.userId);

  // A turn reaches both devices and names the other side as next.
  const std::string board = R"({"lastPutCard":7,"boardPucks":[0,1]})";
  ASSERT_TRUE(Send(a, protocol::out::kTurn, {{"board", board}}));
  ASSERT_TRUE(Until([&] {
    return a.Messages(protocol::in::kTurnPlayed).size() == 1 && b.Messages(protocol::in::kTurnPlayed).size() == 1;
  }));
  // The board travels as a JSON string and not as a nested object, so this compares the text
  // character for character.
  EXPECT_EQ(b.Messages(protocol::in::kTurnPlayed)[0]["gameData"], board);
  EXPECT_EQ(b.Messages(protocol::in::kTurnPlayed)[0]["turn"], guestB.userId);

  // An emote goes only to the other side, verbatim.
  ASSERT_TRUE(Send(b, protocol::out::kEmote, {{"text", "Well played \xF0\x9F\x98\x80"}}));
  ASSERT_TRUE(Until([&] { return a.Messages(protocol::in::kOpponentEmote).size() == 1; }));
  EXPECT_EQ(a.Messages(protocol::in::kOpponentEmote)[0]["message"], "Well played \xF0\x9F\x98\x80");
  EXPECT_TRUE(b.Messages(protocol::in::kOpponentEmote).empty());

  ASSERT_TRUE(Send(b, protocol::out::kGameOver, {{"winnerId", guestB.userId}}));
  ASSERT_TRUE(Until([&] {
    return a.Messages(protocol::in::kGameComplete).size() == 1 && b.Messages(protocol::in::kGameComplete).size() == 1;
  }));
  EXPECT_EQ(a.Messages(protocol::in::kGameComplete)[0]["winnerId"], guestB.userId);
}

TEST_F(WebSocketClientTest, EventsOfAReplacedConnectionNeverReachTheListener) {
  Peer peer(dispatcher_);
  const auto guest = ConnectGuest(peer);
  const std::uint64_t first = peer.client.Generation();

  // A message of the first connection is already posted but not yet delivered
  // when the second connection starts. Pings are off so that it is the only
  // event in the queue.
  server_->Control("silence-pings", {{"on", true}});
  // Delivers pings that were already on their way, so that a pending event below can only be the
  // stale frame.
  Settle(std::chrono::milliseconds(50));
  server_->Control("send", {{"userId", guest.userId}, {"text", "stale frame"}});
  // The pump is empty on purpose: draining here would deliver the frame to the listener before the
  // connection is replaced.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return dispatcher_.Pending() > 0; }, [] {}));
  const std::uint64_t second = peer.client.Connect(server_->SocketUrl(), Auth(guest.token));
  EXPECT_GT(second, first);
  // Nothing has been drained since Connect, so the new connection can't count as open yet.
  EXPECT_FALSE(peer.client.IsOpen());

  ASSERT_TRUE(Until([&] { return peer.Count("open") == 2; }));
  Settle(std::chrono::milliseconds(200));
  for (const auto& e : peer.events) EXPECT_NE(e.text, "stale frame");
  EXPECT_EQ(peer.Count("close"), 0) << "the first connection's close was reported";
  EXPECT_EQ(peer.Count("error"), 0);
  EXPECT_TRUE(peer.client.IsOpen());
}

TEST_F(WebSocketClientTest, OverLargeFrameIsRefusedWithAnErrorAndTheClientRecovers) {
  Peer peer(dispatcher_);
  const auto guest = ConnectGuest(peer);
  // 3 << 20 is 3 * 1048576 = 3145728 bytes of padding.
  server_->Control("send", {{"userId", guest.userId}, {"text", "x"}, {"padBytes", 3 << 20}});
  ASSERT_TRUE(Until([&] { return peer.Count("error") == 1; }));
  EXPECT_NE(peer.events.back().text.find("larger than"), std::string::npos) << peer.events.back().text;
  // Server pings may arrive before the large frame, so they are taken off the count; what is left
  // would be the refused frame.
  EXPECT_EQ(peer.Count("message") - static_cast<int>(peer.Messages(protocol::in::kServerPing).size()), 0);
  EXPECT_FALSE(peer.client.IsOpen());

  peer.client.Connect(server_->SocketUrl(), Auth(guest.token));
  ASSERT_TRUE(Until([&] { return peer.Count("open") == 2; }));
  ASSERT_TRUE(Send(peer, protocol::out::kFriendListRequest));
  EXPECT_TRUE(Until([&] { return peer.Messages(protocol::in::kFriendList).size() == 1; }));
}

TEST_F(WebSocketClientTest, DropByTheServerIsACloseWithItsCode) {
  Peer peer(dispatcher_);
  const auto guest = ConnectGuest(peer);
  server_->Control("drop", {{"userId", guest.userId}});
  ASSERT_TRUE(Until([&] { return peer.Count("close") == 1; }));
  // Codes from 4000 to 4999 are left to applications by the WebSocket standard, so this one comes
  // from the server's own drop command.
  EXPECT_EQ(peer.events.back().code, 4000);
  EXPECT_EQ(peer.events.back().text, "dropped by the server");
  EXPECT_EQ(peer.Count("error"), 0);
  EXPECT_FALSE(peer.client.IsOpen());
  EXPECT_FALSE(peer.client.Send("{}"));
}

TEST_F(WebSocketClientTest, LocalCloseReportsNothingAndDisconnectsFromTheServer) {
  Peer peer(dispatcher_);
  const auto guest = ConnectGuest(peer);
  ASSERT_EQ(server_->Control("state").at("connected"), json::array({guest.userId}));
  // Taken before Close: a ping already in the queue must not be added to the list afterwards
  // either.
  const std::size_t before = peer.events.size();
  peer.client.Close();
  EXPECT_FALSE(peer.client.IsOpen());
  // A local close produces no event to wait for, so the server's own list of connected users is
  // polled instead.
  ASSERT_TRUE(Until([&] { return server_->Control("state").at("connected").empty(); }));
  Settle(std::chrono::milliseconds(200));
  EXPECT_EQ(peer.events.size(), before);
}

TEST_F(WebSocketClientTest, KeepAlivePingsHoldAQuietConnection) {
  net::WebSocketOptions options;
  // The wait of 1200 ms below spans four of these periods.
  options.idleTimeout = std::chrono::milliseconds(300);
  Peer peer(dispatcher_, options);
  ConnectGuest(peer);
  server_->Control("silence-pings", {{"on", true}});
  // Several idle periods without a single message from the server: only the
  // answers to the client's own pings keep the connection alive.
  Settle(std::chrono::milliseconds(1200));
  EXPECT_EQ(peer.Count("error"), 0);
  EXPECT_TRUE(peer.client.IsOpen());
  ASSERT_TRUE(Send(peer, protocol::out::kFriendListRequest));
  EXPECT_TRUE(Until([&] { return peer.Messages(protocol::in::kFriendList).size() == 1; }));
}

TEST_F(WebSocketClientTest, BadAddressesAreErrors) {
  const std::vector<std::string> urls = {
      "http://127.0.0.1/ws",                                               // not a socket address
      "wss://127.0.0.1:" + std::to_string(server_->Port()) + "/ws",       // the server speaks no TLS
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Peer peer(dispatcher_);
    peer.client.Connect(url, {});
    ASSERT_TRUE(Until([&] { return peer.Count("error") == 1; }));
    EXPECT_EQ(peer.Count("open"), 0);
  }
}

}  // namespace
