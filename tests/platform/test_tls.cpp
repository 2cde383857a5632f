// https and wss against the local server with certificates made for the run:
// the clients trust only the CA file they are given, check the host, and a
// certificate for another host or from another CA is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "core/player_data/player_data_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/net/ca_file.h"
#include "platform/net/http_client.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "support/test_certificates.h"
#include "support/testserver_process.h"
#include "wiring/game_runtime.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
namespace protocol = testserver::protocol;

// Runs the socket client, the HTTP client and the whole game runtime against local TLS servers,
// varying the CA file and the certificate the server presents. A Peer records what its socket
// reports, and TlsTest supplies two servers, one of them with a certificate for another host.
// Events reach a Peer while the fixture drains the dispatcher, so waits go through Until. Refusals
// are checked from both ends where possible: the client reports an error and the server's state
// shows no trace of the connection. The closing tests check certificate files and server start
// arguments without any connection.
struct Peer {
  explicit Peer(net::MainThreadDispatcher& dispatcher, const std::string& caFile) : client(dispatcher) {
    client.SetCaFile(caFile);
    // The callbacks capture this, so a Peer has to stay at the address where it was built.
    client.SetListener({
        [this] { ++opens; },
        [this](const std::string& text) {
          // With exceptions off, malformed text parses to a discarded value, which is not an
          // object and is therefore dropped.
          json message = json::parse(text, nullptr, false);
          if (message.is_object()) messages.push_back(std::move(message));
        },
        [this](int, const std::string&) { ++closes; },
        [this](const std::string& error) { errors.push_back(error); },
    });
  }
  // Returns copies in arrival order, so an index into the result is the n-th message of that kind.
  // A message without a kind counts as having an empty one.
  std::vector<json> Of(std::string_view kind) const {
    std::vector<json> found;
    for (const json& m : messages) {
      if (m.value(std::string(protocol::kKindMember), "") == kind) found.push_back(m);
    }
    return found;
  }

  net::WebSocketClient client;
  int opens = 0;
  int closes = 0;
  std::vector<std::string> errors;
  std::vector<json> messages;
};

// The certificates and both servers are made once for the suite and shared; the dispatcher is new
// for each test.
class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Comes first because both servers are started with files that this object provides.
    certificates_ = std::make_unique<testsupport::TestCertificates>();
    server_ = std::make_unique<testsupport::TestServerProcess>(
        std::vector<std::string>{"--tls-cert", certificates_->ServerCertFile(), "--tls-key",
                                 certificates_->ServerKeyFile()});
    wrongHost_ = std::make_unique<testsupport::TestServerProcess>(
        std::vector<std::string>{"--tls-cert", certificates_->WrongHostCertFile(), "--tls-key",
                                 certificates_->WrongHostKeyFile()});
  }
  static void TearDownTestSuite() {
    // Servers go before the certificates, the reverse of how they were set up.
    wrongHost_.reset();
    server_.reset();
    certificates_.reset();
  }
  void SetUp() override {
    // The servers outlive a single test, and checks such as one account in total need a clean
    // start.
    server_->Control("reset");
    wrongHost_->Control("reset");
  }

  // The host can be replaced to reach the same server by name instead of by address, which changes
  // what the certificate has to match.
  static std::string SocketUrl(const testsupport::TestServerProcess& server, const std::string& host = "127.0.0.1") {
    return "wss://" + host + ":" + std::to_string(server.Port()) + "/ws";
  }
  static std::string GuestUrl(const testsupport::TestServerProcess& server) {
    return "https://127.0.0.1:" + std::to_string(server.Port()) + std::string(protocol::DefaultPath("generateGuest"));
  }
  static std::vector<net::HttpHeader> Auth(const std::string& token) {
    return {{std::string(protocol::value::kAuthHeader), std::string(protocol::value::kAuthPrefix) + token}};
  }
  // Drains the dispatcher between checks, which lets socket events reach the Peers, and gives up
  // after five seconds.
  bool Until(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [&] { dispatcher_.Drain(); }, std::chrono::seconds(5));
  }
  // Counts must match exactly, so a duplicate message makes the wait fail instead of passing
  // unnoticed.
  static bool BothGot(const Peer& a, const Peer& b, std::string_view kind, std::size_t count) {
    return a.Of(kind).size() == count && b.Of(kind).size() == count;
  }
  // The payload is taken by value because the kind is written into it before sending; callers give
  // only the other members.
  static bool Send(Peer& peer, std::string_view kind, json payload = json::object()) {
    payload[std::string(protocol::kKindMember)] = std::string(kind);
    return peer.client.Send(payload.dump());
  }

  static std::unique_ptr<testsupport::TestCertificates> certificates_;
  static std::unique_ptr<testsupport::TestServerProcess> server_;
  static std::unique_ptr<testsupport::TestServerProcess> wrongHost_;
  net::MainThreadDispatcher dispatcher_;
};

std::unique_ptr<testsupport::TestCertificates> TlsTest::certificates_;
std::unique_ptr<testsupport::TestServerProcess> TlsTest::server_;
std::unique_ptr<testsupport::TestServerProcess> TlsTest::wrongHost_;

TEST_F(TlsTest, AMatchPlaysOverWssWithPeerAndHostVerified) {
  Peer a(dispatcher_, certificates_->CaFile());
  Peer b(dispatcher_, certificates_->CaFile());
  const auto guestA = server_->CreateGuest();
  const auto guestB = server_->CreateGuest();
  // One by address, one by name: both kinds of subject name are checked.
  a.client.Connect(SocketUrl(*server_), Auth(guestA.token));
  b.client.Connect(SocketUrl(*server_, "localhost"), Auth(guestB.token));
  ASSERT_TRUE(Until([&] { return a.opens == 1 && b.opens == 1; })) << (a.errors.empty() ? "" : a.errors[0])
                                                                    << (b.errors.empty() ? "" : b.errors[0]);

  const json find = {{"lobby", "Paris"}, {"gameType", protocol::value::kCardGame}, {"appVersion", "1.0"}};
  ASSERT_TRUE(Send(a, protocol::out::kFindMatch, find));
  // Puts a in the queue before b asks, so the two searches cannot cross.
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kSearchStarted).size() == 1; }));
  ASSERT_TRUE(Send(b, protocol::out::kFindMatch, find));
  ASSERT_TRUE(Until([&] { return BothGot(a, b, protocol::in::kMatchFound, 1); }));
  EXPECT_EQ(a.Of(protocol::in::kMatchFound)[0]["gameId"], b.Of(protocol::in::kMatchFound)[0]["gameId"]);

  // Turns both ways, each reaching the other side with the next turn named.
  const std::vector<std::pair<Peer*, const testsupport::Guest*>> turns = {{&a, &guestB}, {&b, &guestA}, {&a, &guestB}};
  for (std::size_t i = 0; i < turns.size(); ++i) {
    const std::string board = R"({"lastPutCard":)" + std::to_string(10 + i) + "}";
    ASSERT_TRUE(Send(*turns[i].first, protocol::out::kTurn, {{"board", board}}));
    // The sender gets the turn back too. At i = 1, b sends a board with lastPutCard 11, both sides
    // then hold two turns, and the one at index 1 names guestA.
    ASSERT_TRUE(Until([&] { return BothGot(a, b, protocol::in::kTurnPlayed, i + 1); }));
    // The board is sent as a string, and it must arrive character for character, not as reparsed
    // JSON.
    EXPECT_EQ(b.Of(protocol::in::kTurnPlayed)[i]["gameData"], board);
    EXPECT_EQ(a.Of(protocol::in::kTurnPlayed)[i]["turn"], turns[i].second->userId);
  }

  ASSERT_TRUE(Send(b, protocol::out::kGameOver, {{"winnerId", guestB.userId}}));
  ASSERT_TRUE(Until([&] { return BothGot(a, b, protocol::in::kGameComplete, 1); }));
  EXPECT_EQ(a.Of(protocol::in::kGameComplete)[0]["winnerId"], guestB.userId);
  EXPECT_TRUE(a.errors.empty() && b.errors.empty());
}

TEST_F(TlsTest, WssIsRefusedUnlessTheCertificateIsTrustedForTheHost) {
  struct Case {
    const char* name;
    const testsupport::TestServerProcess* server;
    std::string caFile;
    std::string error;  // part of the error event
  };
  // The first three rows load their trust and fail on the certificate; the last fails earlier, on
  // the file itself. An empty caFile leaves the system store, which does not know a CA made for
  // this run.
  const std::vector<Case> cases = {
      {"certificate for another host", wrongHost_.get(), certificates_->CaFile(), "certificate verify failed"},
      {"signed by an untrusted CA", server_.get(), certificates_->OtherCaFile(), "certificate verify failed"},
      {"system store only", server_.get(), "", "certificate verify failed"},
      {"CA file missing", server_.get(), certificates_->Dir() + "/none.pem", "cannot load the certificates of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer(dispatcher_, c.caFile);
    // The guest is real and its token valid, so a refusal comes from the certificate and not from
    // the sign-in.
    peer.client.Connect(SocketUrl(*c.server), Auth(c.server->CreateGuest().token));
    ASSERT_TRUE(Until([&] { return !peer.errors.empty(); }));
    EXPECT_NE(peer.errors[0].find(c.error), std::string::npos) << peer.errors[0];
    EXPECT_EQ(peer.opens, 0);
    EXPECT_FALSE(peer.client.IsOpen());
    // The server must not have registered the guest either, so the refusal came before the socket
    // was established.
    EXPECT_TRUE(c.server->Control("state").at("connected").empty());
  }
}

// The trust is read at each connection, not fixed by the first one.
TEST_F(TlsTest, ANewCaFileAppliesFromTheNextConnection) {
  Peer peer(dispatcher_, certificates_->Dir() + "/none.pem");
  const auto guest = server_->CreateGuest();
  // Each pass connects with the file set before it and then installs the next. The first tries the
  // missing file, the second the untrusted CA, and only the connection after the loop uses the
  // right one.
  for (const std::string& caFile : {certificates_->OtherCaFile(), certificates_->CaFile()}) {
    peer.client.Connect(SocketUrl(*server_), Auth(guest.token));
    // An opening ends the wait as well, so a connection that wrongly succeeds is caught by the
    // assertion below instead of timing out.
    ASSERT_TRUE(Until([&] { return peer.errors.size() + peer.opens >= 1; }));
    peer.client.SetCaFile(caFile);
    ASSERT_EQ(peer.opens, 0);
    // Old errors would satisfy the next wait before the new attempt had finished.
    peer.errors.clear();
  }
  peer.client.Connect(SocketUrl(*server_), Auth(guest.token));
  ASSERT_TRUE(Until([&] { return peer.opens == 1; })) << (peer.errors.empty() ? "" : peer.errors[0]);
  EXPECT_EQ(server_->Control("state").at("connected"), json::array({guest.userId}));
}

TEST_F(TlsTest, HttpsTrustsOnlyTheGivenCertificatesForTheHost) {
  struct Case {
    const char* name;
    const testsupport::TestServerProcess* server;
    std::string caFile;
    net::HttpResultKind kind;
  };
  const std::vector<Case> cases = {
      {"trusted", server_.get(), certificates_->CaFile(), net::HttpResultKind::Success},
      {"certificate for another host", wrongHost_.get(), certificates_->CaFile(), net::HttpResultKind::ConnectionError},
      {"signed by an untrusted CA", server_.get(), certificates_->OtherCaFile(), net::HttpResultKind::ConnectionError},
      {"system store only", server_.get(), "", net::HttpResultKind::ConnectionError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::HttpClient client;
    client.SetCaFile(c.caFile);
    std::optional<net::HttpResult> result;
    net::HttpRequest request;
    request.url = GuestUrl(*c.server);
    request.body = "{}";
    request.callback = [&](const net::HttpResult& r) { result = r; };
    client.Send(std::move(request));
    // This client is driven by its own Pump, not by the fixture's dispatcher.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, [&] { client.Pump(); }));
    EXPECT_EQ(result->kind, c.kind) << result->error;
    if (c.kind == net::HttpResultKind::Success) {
      EXPECT_TRUE(json::parse(result->body).contains("accessToken")) << result->body;
    } else {
      EXPECT_TRUE(result->body.empty());
    }
  }
  // Three rows ask this server for a new guest, and the other row goes to the second server. One
  // account therefore means the two refused requests never got as far as being handled.
  EXPECT_EQ(server_->Control("state").at("accounts"), 1) << "only the trusted request reached the server";
}

TEST_F(TlsTest, TheOptionOverridesTheSceneValueAndEitherMakesTheServerTrusted) {
  struct Case {
    const char* name;
    std::string option;
    std::string sceneValue;
    bool trusted;
  };
  const std::string ca = certificates_->CaFile();
  const std::string other = certificates_->OtherCaFile();
  // The last row shows that the option replaces the scene value instead of adding to it: the right
  // CA is in the scene, yet the connection must fail.
  const std::vector<Case> cases = {
      {"neither: the system store", "", "", false},
      {"the option", ca, "", true},
      {"the scene value", "", ca, true},
      {"the option over the scene value", other, ca, false},
  };
  const fs::path scene = fs::path(certificates_->Dir()) / "scene";
  // Works on a copy, since the rows rewrite the server scene file and the shipped assets must stay
  // as they are.
  fs::copy(wiring::ShippedAssetDir() + "/scene", scene, fs::copy_options::recursive);
  const fs::path serverScene = scene / "05_server.json";
  json shipped;
  std::ifstream(serverScene) >> shipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the shipped content each time, so no row inherits the previous row's caFile.
    json edited = shipped;
    for (auto& object : edited["objects"]) {
      for (auto& component : object["components"]) {
        if (component["type"] == "ApiEndpoints") component["caFile"] = c.sceneValue;
      }
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game reads it.
    std::ofstream(serverScene) << edited.dump();
    wiring::GameRuntime game;
    wiring::RuntimeOptions options;
    options.sceneDir = scene.string();
    options.serverUrl = "https://127.0.0.1:" + std::to_string(server_->Port());
    options.caFile = c.option;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors[0]);
    // Through the game's own REST client, at the address --server gave it.
    auto* api = online::ApiEndpoints::instance;
    ASSERT_NE(api, nullptr);
    std::optional<std::pair<bool, std::string>> reply;
    api->SendJson(api->baseUrl + api->generateGuest, "{}", false, false,
                  [&](bool success, const std::string& text) { reply.emplace(success, text); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return reply.has_value(); }, [&] { game.Tick(1.0f / 60.0f); }));
    EXPECT_EQ(reply->first, c.trusted) << reply->second;
    if (!c.trusted) {
      EXPECT_EQ(reply->second, online::kConnectionErrorMarker);
      // Without a reply there is no guest to sign in, so the socket part runs only for trusted
      // rows.
      continue;
    }
    // The socket trusts the same file: the new guest's wss connection opens.
    const json guest = json::parse(reply->second);
    ASSERT_TRUE(guest.contains("accessToken")) << reply->second;
    // The token and the login flag are set by hand, standing in for the game's own login before
    // the socket connects.
    core::PlayerDataManager::Instance->SetAccessToken(guest["accessToken"]);
    online::ApiManager::instance->isUserLoggedIn = true;
    auto* socket = online::WebSocketHandler::instance;
    // The socket address follows from the https address given as serverUrl: wss, the same host and
    // port, then /ws.
    EXPECT_EQ(socket->socketUrl, "wss://127.0.0.1:" + std::to_string(server_->Port()) + "/ws");
    socket->Connect();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return socket->isSocketConnected; }, [&] { game.Tick(1.0f / 60.0f); }));
    // The earlier rows' sockets may still be closing.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return server_->Control("state").at("connected") == json::array({guest["userId"]}); }, [] {}));
  }
}

TEST(CaFileCheck, AcceptsPemCertificatesOnly) {
  const testsupport::TestCertificates certificates;
  struct Case {
    std::string file;
    std::string problem;  // part of the reply; empty: accepted
  };
  const std::vector<Case> cases = {
      {certificates.CaFile(), ""},
      {certificates.ServerCertFile(), ""},  // a chain of two
      {certificates.ServerKeyFile(), "holds no PEM certificate"},
      {certificates.Dir() + "/none.pem", "cannot read the certificate file"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string problem = net::CheckCaFile(c.file);
    // Acceptance needs its own branch: searching for an empty string succeeds in any text, so the
    // check below would pass even if a problem were reported.
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

// A server that cannot serve what it was asked to does not start at all.
TEST(TlsServerStart, NeedsALoadableCertificateWithItsOwnKey) {
  const testsupport::TestCertificates certificates;
  // In order: a certificate without a key, a key without a certificate, a missing certificate
  // file, a key belonging to another certificate, and a key file given as the certificate.
  const std::vector<std::vector<std::string>> refused = {
      {"--tls-cert", certificates.ServerCertFile()},
      {"--tls-key", certificates.ServerKeyFile()},
      {"--tls-cert", certificates.Dir() + "/none.pem", "--tls-key", certificates.ServerKeyFile()},
      {"--tls-cert", certificates.ServerCertFile(), "--tls-key", certificates.WrongHostKeyFile()},
      {"--tls-cert", certificates.ServerKeyFile(), "--tls-key", certificates.ServerKeyFile()},
  };
  for (const auto& args : refused) {
    // The rows with a single option have no args[3], so it is read only when a second option is
    // present.
    SCOPED_TRACE(args[0] + " " + args[1] + (args.size() > 2 ? " " + args[3] : ""));
    // Braces make this a temporary built from args; with parentheses the statement would declare a
    // new variable named args.
    EXPECT_THROW(testsupport::TestServerProcess{args}, std::runtime_error);
  }
}

}  // namespace
