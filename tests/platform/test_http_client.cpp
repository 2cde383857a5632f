/*
 * Runs net::HttpClient against a real test server process over local sockets. One server serves
 * the whole suite and is reset before each test, while gtest builds a new fixture, and with it a
 * new client, for each test. Callbacks are delivered while the client is pumped, so a test has to
 * keep pumping until its result is in. Most tests do this through Run; those about overlap,
 * cancelling and nested sends call Send and Pump themselves. Script sets the server's reply for a
 * path beforehand, which makes statuses, bodies and delays predictable.
 */
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "platform/net/http_client.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
using testserver::protocol::DefaultPath;

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  // The server outlives each test, so accounts and scripts from the one before must go;
  // DoesNotFollowRedirects counts accounts from zero.
  void SetUp() override { server_->Control("reset"); }

  static std::string Url(std::string_view operation) { return server_->BaseUrl() + std::string(DefaultPath(operation)); }

  // Headers are taken by value so that Content-Type can be appended after the caller's own.
  // Callback and timeout keep their defaults until the caller or Run sets them.
  static net::HttpRequest Post(std::string url, std::string body, std::vector<net::HttpHeader> headers = {}) {
    net::HttpRequest request;
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.headers.push_back({"Content-Type", "application/json"});
    return request;
  }

  // Sends one request and pumps until its callback ran; counts the calls.
  net::HttpResult Run(net::HttpRequest request, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    // Stays empty until the callback runs, which tells "no answer yet" from a result with default
    // values.
    std::optional<net::HttpResult> result;
    int calls = 0;
    request.callback = [&](const net::HttpResult& r) {
      ++calls;
      result = r;
    };
    client_.Send(std::move(request));
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one.
    // After a timeout the checks below still run and value_or supplies a default result.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, [&] { client_.Pump(); }, timeout));
    // Further pumping must not report the same request again.
    for (int i = 0; i < 20; ++i) client_.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client_.InFlight(), 0u);
    return result.value_or(net::HttpResult{});
  }

  // The script is taken by value because the path is added here. A reply without a "success"
  // member counts as a failure.
  void Script(std::string_view operation, json script) {
    script["path"] = std::string(DefaultPath(operation));
    ASSERT_TRUE(server_->Control("script", script).value("success", false));
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  net::HttpClient client_;
};

std::unique_ptr<testsupport::TestServerProcess> HttpClientTest::server_;

TEST_F(HttpClientTest, PostsBodyAndHeadersAndReadsTheReply) {
  const net::HttpResult guest = Run(Post(Url("generateGuest"), "{}"));
  ASSERT_EQ(guest.kind, net::HttpResultKind::Success);
  EXPECT_EQ(guest.status, 200);
  const std::string token = json::parse(guest.body).at("accessToken");

  // A raw UTF-8 body arrives unchanged: the name comes back in the account record.
  const std::string name = "Zo\xC3\xAB \xE2\x99\xA0";
  // Kept in a named list because two requests below carry the same token.
  const std::vector<net::HttpHeader> auth = {{"Authorization", "Bearer " + token}};
  ASSERT_EQ(Run(Post(Url("changeProfileUrl"), json{{"name", name}}.dump(), auth)).kind, net::HttpResultKind::Success);
  const net::HttpResult account = Run(Post(Url("getPlayerDataUrl"), "{}", auth));
  ASSERT_EQ(account.kind, net::HttpResultKind::Success);
  EXPECT_EQ(json::parse(account.body).at("data").at(0).at("name"), name);

  // Without the header the same request is refused with the server's error text.
  const net::HttpResult refused = Run(Post(Url("getPlayerDataUrl"), "{}"));
  EXPECT_EQ(refused.kind, net::HttpResultKind::HttpError);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(json::parse(refused.body).at("error"), testserver::protocol::value::kUnauthorized);
}

// The border lies between 399 and 400. A 408 sent by the server is still an HttpError, since a
// reply did arrive; ConnectionError is left for requests that got none.
TEST_F(HttpClientTest, ClassifiesScriptedRepliesByStatus) {
  struct Case {
    unsigned status;
    std::string body;
    net::HttpResultKind kind;
  };
  const std::vector<Case> cases = {
      {200, R"({"success":true})", net::HttpResultKind::Success},
      {399, "edge of success", net::HttpResultKind::Success},
      {400, R"({"error":"bad"})", net::HttpResultKind::HttpError},
      {408, "request took too long", net::HttpResultKind::HttpError},
      {500, R"({"success":false,"error":"database down"})", net::HttpResultKind::HttpError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Each pass scripts the same path again, so a reply left over from an earlier case would show
    // as a wrong status or body.
    Script("versionUrl", {{"status", c.status}, {"body", c.body}});
    const net::HttpResult result = Run(Post(Url("versionUrl"), "{}"));
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.status, static_cast<long>(c.status));
    EXPECT_EQ(result.body, c.body);
  }
}

TEST_F(HttpClientTest, DoesNotFollowRedirects) {
  // Location names the guest path because a request there leaves a trace: the account count would
  // no longer be zero.
  Script("versionUrl", {{"status", 302},
                        {"body", "moved"},
                        {"headers", {{"Location", std::string(DefaultPath("generateGuest"))}}}});
  const net::HttpResult result = Run(Post(Url("versionUrl"), "{}"));
  EXPECT_EQ(result.status, 302);
  EXPECT_EQ(result.body, "moved");
  EXPECT_EQ(server_->Control("state").at("accounts"), 0) << "the redirect target was requested";
}

TEST_F(HttpClientTest, RefusedPortIsAConnectionError) {
  // A port that was free a moment ago has no listener.
  boost::asio::io_context io;
  // Port 0 lets the system choose a free port. The number has to be read before close(), and the
  // acceptor closed before the request, or the connection would be accepted instead of refused.
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  const auto port = probe.local_endpoint().port();
  probe.close();

  const net::HttpResult result = Run(Post("http://127.0.0.1:" + std::to_string(port) + "/api/version", "{}"));
  EXPECT_EQ(result.kind, net::HttpResultKind::ConnectionError);
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.error.empty());
}

TEST_F(HttpClientTest, StalledServerTimesOutAsConnectionError) {
  // The server holds its reply for 5 s, the request gives up after 0.3 s and Run waits at most 2
  // s. A callback within those 2 s can therefore only come from the request's own timeout.
  Script("versionUrl", {{"status", 200}, {"delayMs", 5000}, {"body", "too late"}});
  net::HttpRequest request = Post(Url("versionUrl"), "{}");
  request.timeoutSeconds = 0.3;
  const net::HttpResult result = Run(std::move(request), std::chrono::seconds(2));
  EXPECT_EQ(result.kind, net::HttpResultKind::ConnectionError);
  EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpClientTest, OverlappingRequestsFinishIndependentlyEachOnce) {
  // The slow request goes out first but is answered 400 ms late, so the order "fast", "slow" shows
  // that the second request does not queue behind the first.
  Script("versionUrl", {{"status", 200}, {"delayMs", 400}, {"body", "slow"}});
  std::vector<std::string> order;
  int slowCalls = 0;
  int fastCalls = 0;
  net::HttpRequest slow = Post(Url("versionUrl"), "{}");
  slow.callback = [&](const net::HttpResult& r) {
    ++slowCalls;
    order.push_back(r.body);
  };
  net::HttpRequest fast = Post(Url("generateGuest"), "{}");
  fast.callback = [&](const net::HttpResult& r) {
    ++fastCalls;
    order.push_back(r.kind == net::HttpResultKind::Success ? "fast" : "fast failed");
  };
  const int slowId = client_.Send(std::move(slow));
  const int fastId = client_.Send(std::move(fast));
  EXPECT_NE(slowId, fastId);
  EXPECT_EQ(client_.InFlight(), 2u);

  // The wait needs to see exactly one entry between two pumps; the 400 ms delay keeps both replies
  // from landing in the same one.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return order.size() == 1; }, [&] { client_.Pump(); }));
  EXPECT_EQ(client_.InFlight(), 1u);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return order.size() == 2; }, [&] { client_.Pump(); }));
  for (int i = 0; i < 20; ++i) client_.Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
  EXPECT_EQ(slowCalls, 1);
  EXPECT_EQ(fastCalls, 1);
  EXPECT_EQ(client_.InFlight(), 0u);
}

// Covers two ways to drop a request: Cancel, and destroying the client while the request is
// pending. Both sends share one callback, so a single counter catches either.
TEST_F(HttpClientTest, CancelledAndAbandonedRequestsNeverCallBack) {
  Script("versionUrl", {{"status", 200}, {"delayMs", 200}, {"count", 2}});
  int calls = 0;
  net::HttpRequest request = Post(Url("versionUrl"), "{}");
  request.callback = [&](const net::HttpResult&) { ++calls; };
  // Passed without std::move because the second client sends the same request again below.
  const int id = client_.Send(request);
  EXPECT_TRUE(client_.Cancel(id));
  // The first Cancel already removed the id, so a second one finds nothing and returns false.
  EXPECT_FALSE(client_.Cancel(id));
  EXPECT_EQ(client_.InFlight(), 0u);
  {
    net::HttpClient doomed;
    doomed.Send(request);
    doomed.Pump();
  }
  // Give both replies time to arrive; nothing may report them.
  testsupport::PumpUntil([] { return false; }, [&] { client_.Pump(); }, std::chrono::milliseconds(400));
  // The wait above has a condition that is never true, so it pumps for its full 400 ms, twice the
  // scripted delay of 200 ms.
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbackMaySendTheNextRequest) {
  std::optional<net::HttpResult> second;
  net::HttpRequest first = Post(Url("generateGuest"), "{}");
  first.callback = [&](const net::HttpResult& r) {
    const std::string token = json::parse(r.body).at("accessToken");
    net::HttpRequest next = Post(Url("getPlayerDataUrl"), "{}", {{"Authorization", "Bearer " + token}});
    next.callback = [&](const net::HttpResult& r2) { second = r2; };
    // This Send happens inside Pump, while the first result is still being delivered, so the
    // client must accept new requests at that point. The inner callback runs after this one has
    // returned and touches only `second`, which lives in the test body.
    client_.Send(std::move(next));
  };
  client_.Send(std::move(first));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return second.has_value(); }, [&] { client_.Pump(); }));
  EXPECT_EQ(second->kind, net::HttpResultKind::Success);
}

// Even a request that cannot start reports through Pump. Callers can rely on Send returning before
// their callback runs.
TEST_F(HttpClientTest, UnsupportedAddressReportsFromPumpNotFromSend) {
  int calls = 0;
  std::optional<net::HttpResult> result;
  net::HttpRequest request = Post("ftp://127.0.0.1/file", "");
  request.callback = [&](const net::HttpResult& r) {
    ++calls;
    result = r;
  };
  client_.Send(std::move(request));
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, [&] { client_.Pump(); }));
  EXPECT_EQ(result->kind, net::HttpResultKind::ConnectionError);
  EXPECT_EQ(calls, 1);
}

}  // namespace
