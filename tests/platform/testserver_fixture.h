/*
 * REST tests post JSON through Call, and socket tests build on the same fixture with Players whose
 * callbacks run while Until drains the dispatcher. Connect gives a Player a guest identity the
 * first time and keeps it, so a later Connect returns as the same user. Match expects two
 * connected players and fixes their sides by the order in which they start to search.
 */
#pragma once
// The test server's fixtures: one server per suite with the test sign-in
// key, reset before each test, and real socket clients that record frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "support/identity_tokens.h"
#include "support/testserver_process.h"

namespace testserver_test {

using nlohmann::json;
namespace protocol = testserver::protocol;
using protocol::DefaultPath;

// The socket fixture inherits this static server and its suite set-up, so each suite starts its
// own process and stops it before the next suite begins.
class TestServerRest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<testsupport::TestServerProcess>(
        std::vector<std::string>{"--signin-key", testsupport::TestSigninKey().file});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { server_->Control("reset"); }

  static testsupport::PlainReply Call(std::string_view operation, const json& body, const std::string& token = {}) {
    return server_->Post(std::string(DefaultPath(operation)), body.dump(), token);
  }
  static json Account(const std::string& token) {
    // A reply without JSON, without "data" or with an empty list throws here, which gtest reports
    // as a failure of the test.
    return json::parse(Call("getPlayerDataUrl", json::object(), token).body).at("data").at(0);
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
};

// Inline lets several test sources include this header without defining the member twice.
inline std::unique_ptr<testsupport::TestServerProcess> TestServerRest::server_;

// Socket side: two or more real clients against one server.
class TestServerSocket : public TestServerRest {
 protected:
  struct Player {
    explicit Player(net::MainThreadDispatcher& dispatcher) : client(dispatcher) {
      // Each frame has to be JSON, as parse throws on anything else. The callbacks hold this, so a
      // Player must not move.
      client.SetListener({[this] { ++opens; }, [this](const std::string& text) { frames.push_back(json::parse(text)); },
                          [this](int code, const std::string&) { closeCodes.push_back(code); },
                          [this](const std::string& error) { errors.push_back(error); }});
    }
    // Keeps the order of arrival, so back() is the newest frame of that kind.
    std::vector<json> Of(std::string_view kind) const {
      std::vector<json> found;
      for (const json& f : frames) {
        if (f.value(std::string(protocol::kKindMember), "") == kind) found.push_back(f);
      }
      return found;
    }
    void Send(std::string_view kind, json payload = json::object()) {
      payload[std::string(protocol::kKindMember)] = std::string(kind);
      // A failed assertion leaves only this helper; the calling test goes on with the failure
      // recorded.
      ASSERT_TRUE(client.Send(payload.dump()));
    }
    net::WebSocketClient client;
    testsupport::Guest guest;
    std::vector<json> frames;
    std::vector<int> closeCodes;
    std::vector<std::string> errors;
    int opens = 0;
  };

  bool Until(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [&] { dispatcher_.Drain(); });
  }
  void Connect(Player& player) {
    if (player.guest.token.empty()) player.guest = server_->CreateGuest();
    // Counting from the present value serves both uses: a first connection waits for 1, a
    // reconnection for 2.
    const int before = player.opens;
    player.client.Connect(server_->SocketUrl(), {{"Authorization", "Bearer " + player.guest.token}});
    ASSERT_TRUE(Until([&] { return player.opens == before + 1; }));
  }
  // Matches a (player side) with b (opponent side) and returns the start record.
  json Match(Player& a, Player& b, std::string_view gameType) {
    const json find = {{"lobby", "Rome"}, {"gameType", std::string(gameType)}, {"appVersion", "1.0"}};
    a.Send(protocol::out::kFindMatch, find);
    // Player a must be in the queue before b asks, or the two sides could be swapped.
    EXPECT_TRUE(Until([&] { return !a.Of(protocol::in::kSearchStarted).empty(); }));
    b.Send(protocol::out::kFindMatch, find);
    EXPECT_TRUE(Until([&] { return !a.Of(protocol::in::kMatchFound).empty() && !b.Of(protocol::in::kMatchFound).empty(); }));
    // After a timeout the result is a null json rather than a read from an empty vector.
    return a.Of(protocol::in::kMatchFound).empty() ? json() : a.Of(protocol::in::kMatchFound).back();
  }

  net::MainThreadDispatcher dispatcher_;
};

}  // namespace testserver_test
