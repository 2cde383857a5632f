/*
 * Tests pings against a real server process on the local machine and against a port where nobody
 * listens. Answers come back through the dispatcher, so a callback runs when the test drains it
 * and not before. The offline switch is an environment variable, which the fixture removes after
 * each test so that it cannot affect the next.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <optional>

#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/reachability.h"
#include "support/testserver_process.h"

namespace {

class ReachabilityTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("CHIPROW_OFFLINE"); }

  // Turns the callback into a return value by draining the dispatcher until an answer is in. An
  // empty result means that none came, which matches neither true nor false in the tests.
  std::optional<bool> Ping(net::Reachability& reachability, std::uint16_t port) {
    std::optional<bool> reached;
    reachability.Ping("127.0.0.1", port, std::chrono::seconds(2), [&](bool r) { reached = r; });
    testsupport::PumpUntil([&] { return reached.has_value(); }, [&] { dispatcher_.Drain(); });
    return reached;
  }

  static std::uint16_t ClosedPort() {
    boost::asio::io_context io;
    // Port 0 lets the system choose a free port, so the number was valid a moment ago but has no
    // listener.
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();  // closed again when the probe goes
  }

  net::MainThreadDispatcher dispatcher_;
};

TEST_F(ReachabilityTest, PingTellsListeningFromClosedPorts) {
  testsupport::TestServerProcess server;
  net::Reachability reachability(dispatcher_);
  EXPECT_EQ(Ping(reachability, server.Port()), std::optional<bool>(true));
  EXPECT_EQ(Ping(reachability, ClosedPort()), std::optional<bool>(false));
}

TEST_F(ReachabilityTest, OfflineSwitchFailsEveryPingWithoutTrying) {
  testsupport::TestServerProcess server;
  net::Reachability reachability(dispatcher_);
  EXPECT_TRUE(reachability.IsReachable());
  setenv("CHIPROW_OFFLINE", "1", 1);
  EXPECT_FALSE(reachability.IsReachable());
  EXPECT_EQ(Ping(reachability, server.Port()), std::optional<bool>(false));
  // The value counts, not the mere presence of the variable: "0" means online.
  setenv("CHIPROW_OFFLINE", "0", 1);
  EXPECT_TRUE(reachability.IsReachable());
}

TEST_F(ReachabilityTest, NoCallbackAfterDestruction) {
  testsupport::TestServerProcess server;
  bool called = false;
  {
    net::Reachability reachability(dispatcher_);
    reachability.Ping("127.0.0.1", server.Port(), std::chrono::seconds(1), [&](bool) { called = true; });
    // Waits without draining, so the answer is already queued when the object is destroyed. The
    // drain afterwards must then drop it.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dispatcher_.Pending() > 0; }, [] {}));
  }
  dispatcher_.Drain();
  EXPECT_FALSE(called);
}

}  // namespace
