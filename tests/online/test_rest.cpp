// SendJson and the common reply rule against the local server, with the
// real HTTP client.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "online/messages/wire_texts.h"
#include "online_fixture.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

// One call of the SendJson callback, with its arguments as they came.
struct Reply {
  bool ok = false;
  std::string text;
};

class Rest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  // The reset comes before each test because the server is shared: scripted replies and request
  // counts from an earlier test would otherwise leak into checks such as "exactly one request".
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
  }
  void TearDown() override { world.reset(); }

  // Sends and waits for the one callback; a second one would be counted.
  std::vector<Reply> Send(const std::string& path, const std::string& body, bool withToken = true,
                          bool loader = false) {
    // Shared with the callback, which may still run after this function has given up waiting and
    // returned; a plain local would be gone by then.
    auto replies = std::make_shared<std::vector<Reply>>();
    world->api->SendJson(world->api->baseUrl + path, body, withToken, loader,
                         [replies](bool ok, const std::string& text) { replies->push_back({ok, text}); });
    // Not fatal, since a fatal check cannot be used in a function that returns a value. Callers
    // check the size before they read the first reply.
    EXPECT_TRUE(world->Until([&] { return !replies->empty(); }));
    // Time for a second callback to show up, so that a size of one in the tests means exactly one
    // call.
    world->AdvanceScene(0.2);
    return *replies;
  }
  // Sets how the server answers the given path: status, body, headers and delay, with status 0
  // dropping the connection. A failed check here ends this helper, not the test that called it.
  void Script(const std::string& path, json script) {
    script["path"] = path;
    ASSERT_TRUE(server_->Control("script", script).at("success").get<bool>());
  }
  json LastRequest() { return server_->Control("requests").at("last"); }
  // A path that was not requested may be absent from the counts and is then taken as 0.
  int RequestsTo(const std::string& path) { return server_->Control("requests").at("counts").value(path, 0); }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
};

std::unique_ptr<testsupport::TestServerProcess> Rest::server_;

// The name holds characters of more than one byte, so escaping or re-encoding the body on the way
// would show in the comparison.
TEST_F(Rest, PostsTheRawBodyWithTheContentAndAuthorisationHeaders) {
  const auto guest = server_->CreateGuest();
  world->data->SetAccessToken(guest.token);
  const std::string body = R"({"appVersion":"1.0.0","name":"Zoë ✓"})";
  const auto replies = Send(world->api->getPlayerDataUrl, body);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].ok);
  // The server found the player by the token, as the body names no user id.
  EXPECT_EQ(json::parse(replies[0].text).at("data").at(0).at("id"), guest.userId);

  const json last = LastRequest();
  EXPECT_EQ(last.at("method"), protocol::kRestMethod);
  EXPECT_EQ(last.at("body"), body) << "the body goes out byte for byte";
  EXPECT_EQ(last.at("headers").at("Content-Type"), "application/json");
  EXPECT_EQ(last.at("headers").at("Accept"), "application/json");
  EXPECT_EQ(last.at("headers").at("Authorization"), "Bearer " + guest.token);
}

// The replies do not matter here: the server records the headers of refused requests too. A token
// remembered from the first request would show up as "Bearer first" again.
TEST_F(Rest, TheTokenIsReadWhenTheRequestIsSent) {
  world->data->SetAccessToken("first");
  Send(world->api->manageCoinUrl, "{}");
  EXPECT_EQ(LastRequest().at("headers").at("Authorization"), "Bearer first");
  world->data->SetAccessToken("second");
  Send(world->api->manageCoinUrl, "{}");
  EXPECT_EQ(LastRequest().at("headers").at("Authorization"), "Bearer second");
}

// Two different things: an empty token still sends the header, while withToken set to false leaves
// it out even though a token is stored.
TEST_F(Rest, AnEmptyTokenSendsThePrefixAloneAndNoTokenSendsNoHeader) {
  world->data->SetAccessToken("");
  const auto refused = Send(world->api->getPlayerDataUrl, "{}");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_FALSE(refused[0].ok);
  // The server trims the space that ends the prefix.
  EXPECT_EQ(LastRequest().at("headers").at("Authorization"), "Bearer");
  EXPECT_EQ(json::parse(refused[0].text).at("error"), protocol::value::kUnauthorized);

  world->data->SetAccessToken("secret");
  Send(world->api->versionUrl, "{}", false);
  EXPECT_FALSE(LastRequest().at("headers").contains("Authorization"));
}

// The marker takes the place of the body, so the server's own "slow" does not reach the player.
TEST_F(Rest, Status408WithABodyGivesTheTimeoutMarker) {
  Script(world->api->manageCoinUrl, {{"status", 408}, {"body", R"({"success":false,"error":"slow"})"}});
  const auto replies = Send(world->api->manageCoinUrl, "{}");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);
  EXPECT_EQ(replies[0].text, online::kTimeoutMarker);
  // Returns true when it had something to show; the test further down covers the false case.
  EXPECT_TRUE(online::ShowReplyFailure(replies[0].text));
  EXPECT_EQ(world->Toast(), online::kTimeoutToast);
}

TEST_F(Rest, Status500PassesTheBodyAndTheRuleShowsItsError) {
  const std::string body = R"({"success":false,"error":"Database is down","details":null})";
  Script(world->api->manageCoinUrl, {{"status", 500}, {"body", body}});
  const auto replies = Send(world->api->manageCoinUrl, "{}");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);
  // Unlike 408, other failures hand the body on unchanged, so the caller can read its error.
  EXPECT_EQ(replies[0].text, body);
  EXPECT_TRUE(online::ShowReplyFailure(replies[0].text));
  EXPECT_EQ(world->Toast(), "Database is down");
  EXPECT_EQ(RequestsTo(world->api->manageCoinUrl), 1) << "never retried";
}

TEST_F(Rest, FailuresWithoutAnErrorShowNothing) {
  const std::string bodies[] = {"", "<html>Bad gateway</html>", R"({"success":false})", R"({"error":null})", "[]"};
  for (const auto& body : bodies) {
    // Clears the text of the round before, so that an empty toast means this body showed nothing.
    world->toasts->text->text.clear();
    Script(world->api->manageCoinUrl, {{"status", 502}, {"body", body}});
    const auto replies = Send(world->api->manageCoinUrl, "{}");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, body);
    EXPECT_FALSE(online::ShowReplyFailure(replies[0].text)) << body;
    EXPECT_EQ(world->Toast(), "") << body;
  }
}

// A 302 counts as success for SendJson and its body is handed on as it came, so the caller has to
// judge by the body.
TEST_F(Rest, ARedirectIsNotFollowed) {
  Script(world->api->manageCoinUrl,
         {{"status", 302}, {"body", "moved"}, {"headers", {{"Location", world->api->baseUrl + "/elsewhere"}}}});
  const auto replies = Send(world->api->manageCoinUrl, "{}");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].ok);
  EXPECT_EQ(replies[0].text, "moved");
  EXPECT_EQ(RequestsTo("/elsewhere"), 0);
}

TEST_F(Rest, ARefusedPortGivesTheConnectionMarker) {
  // Changed before Send, which puts the base address in front of the path.
  world->api->baseUrl = "http://127.0.0.1:9";
  const auto replies = Send("/api/user", "{}");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);
  EXPECT_EQ(replies[0].text, online::kConnectionErrorMarker);
  online::ShowReplyFailure(replies[0].text);
  EXPECT_EQ(world->Toast(), online::kConnectionErrorToast);
}

// The limit drops from 100 s to 0.3 s against a reply held for 3 s. The result is the connection
// marker; the timeout marker belongs to status 408.
TEST_F(Rest, AStalledServerRunsIntoTheRequestsOwnTimeout) {
  EXPECT_EQ(world->api->requestTimeoutSeconds, 100);
  world->api->requestTimeoutSeconds = 0.3;
  Script(world->api->manageCoinUrl, {{"status", 200}, {"delayMs", 3000}, {"body", "{}"}});
  const auto replies = Send(world->api->manageCoinUrl, "{}");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);
  EXPECT_EQ(replies[0].text, online::kConnectionErrorMarker);
}

TEST_F(Rest, ADroppedConnectionGivesTheConnectionMarker) {
  Script(world->api->manageCoinUrl, {{"status", 0}});
  const auto replies = Send(world->api->manageCoinUrl, "{}");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].text, online::kConnectionErrorMarker);
}

// The replies come after about 50 and 600 ms, so the first wait ends well before the slow one is
// done. The loader is simply on or off: the fast reply hides it for both.
TEST_F(Rest, OverlappingRequestsShareTheLoaderWithoutCounting) {
  Script(world->api->manageCoinUrl, {{"status", 200}, {"body", "{}"}, {"delayMs", 50}});
  Script(world->api->manageXpUrl, {{"status", 200}, {"body", "{}"}, {"delayMs", 600}});
  std::vector<std::string> done;
  world->api->SendJson(world->api->baseUrl + world->api->manageCoinUrl, "{}", true, true,
                       [&](bool, const std::string&) { done.push_back("fast"); });
  world->api->SendJson(world->api->baseUrl + world->api->manageXpUrl, "{}", true, true,
                       [&](bool, const std::string&) { done.push_back("slow"); });
  EXPECT_TRUE(world->Showing(world->api->loaderObj));
  ASSERT_TRUE(world->Until([&] { return done.size() == 1; }));
  EXPECT_EQ(done[0], "fast");
  EXPECT_FALSE(world->Showing(world->api->loaderObj)) << "the first to finish hides it";
  ASSERT_TRUE(world->Until([&] { return done.size() == 2; }));
  EXPECT_FALSE(world->Showing(world->api->loaderObj));
}

// The four statuses stand for success, timeout, server error and a dropped connection.
TEST_F(Rest, TheLoaderIsHiddenBeforeTheCallbackRunsWhateverTheOutcome) {
  for (const unsigned status : {200u, 408u, 500u, 0u}) {
    Script(world->api->manageCoinUrl, {{"status", status}, {"body", "{}"}});
    // Starts as true, so the wait ends only if the callback ran and found the loader hidden; a
    // callback that still sees the loader lets the wait run out.
    bool loaderDuringCallback = true;
    world->api->SendJson(world->api->baseUrl + world->api->manageCoinUrl, "{}", true, true,
                         [&](bool, const std::string&) {
                           loaderDuringCallback = world->Showing(world->api->loaderObj);
                         });
    ASSERT_TRUE(world->Until([&] { return !loaderDuringCallback; })) << status;
  }
}

TEST_F(Rest, ARequestWithoutCallbackStillRuns) {
  world->api->SendJson(world->api->baseUrl + world->api->versionUrl, "{}", false, false, nullptr);
  // With no callback to wait for, the server's own count is the proof that the request went out.
  EXPECT_TRUE(world->Until([&] { return RequestsTo(world->api->versionUrl) == 1; }));
}

// The batch holds back Awake until EndBatch, by which time the fields are set. Awake then puts
// testUrl over baseUrl, so the live address is gone and clearing the switch afterwards cannot
// bring it back.
TEST(RestTestMode, TheTestSwitchReplacesTheBaseAddressOnceAtCreation) {
  storage::PreferenceStore prefs;
  prefs.OpenInMemory();
  engine::SceneServices services;
  services.prefs = &prefs;
  engine::Scene scene(services);
  // Fields first, then Awake, as the scene loader does it.
  scene.BeginBatch();
  auto* api = scene.CreateObject("ApiEndpoints")->AddComponent<online::ApiEndpoints>();
  api->baseUrl = "http://live.example";
  api->testUrl = "http://127.0.0.1:7";
  api->isTestMode = true;
  scene.EndBatch();
  EXPECT_EQ(online::ApiEndpoints::instance, api);
  EXPECT_EQ(api->baseUrl, "http://127.0.0.1:7");
  api->isTestMode = false;
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(api->baseUrl, "http://127.0.0.1:7") << "switching later changes nothing";
}

// Even a failure known at once is reported on a later frame, so a caller can finish its own work
// after SendJson before the callback runs.
TEST(RestWithoutClient, ReportsAConnectionErrorOnALaterFrame) {
  onlinetest::OnlineScene world;
  world.api->SetHttpClient(nullptr);
  std::vector<Reply> replies;
  world.api->SendJson("http://127.0.0.1:9/x", "{}", false, false,
                      [&](bool ok, const std::string& text) { replies.push_back({ok, text}); });
  // Checked before time moves on: a callback made inside SendJson would already be in the list.
  EXPECT_TRUE(replies.empty());
  world.AdvanceScene(0.1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].text, online::kConnectionErrorMarker);
}

}  // namespace
