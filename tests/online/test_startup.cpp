// The start-up: the splash against each version reply of the local server,
// its timing on the fake clock, and the internet test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "core/feedback/notification_handler.h"
#include "core/player_data/player_data_manager.h"
#include "online/rest/api_manager.h"
#include "online/signin/sign_in_texts.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/blocking_screens.h"
#include "online/startup/connection_tester.h"
#include "online_fixture.h"
#include "platform/net/reachability.h"
#include "platform/services/open_address.h"
#include "startup_fixture.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
using onlinetest::Calls;
using startuptest::FakeRest;
using startuptest::SplashParts;

// These values all differ from the socket's own 6, 0 and 4, so a check can tell copied timings
// from untouched ones.
const json kIntervals = {{"disconnectAfterPing", 7}, {"sendPongAfterReceivePing", 1}, {"reconnectAfterProfileUpdate", 9}};

// The smallest reply that lets the start-up go on. A test passes other intervals when it wants to
// see what becomes of them.
json Accepted(const json& intervals = kIntervals) {
  return {{"success", true}, {"maintenanceActive", false}, {"subject", ""}, {"info", ""}, {"intervals", intervals}};
}

// ------------------------------------------------------------ against the server

class StartupOnServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    // The account tests' splash does not start; this one does, on the next frame.
    parts = startuptest::BuildSplash(*world->scene);
  }
  void TearDown() override { world.reset(); }

  // Takes the step by value because it adds the path to it. The server has to confirm the script;
  // otherwise a test would go on with the server's ordinary reply and check the wrong case.
  void ScriptVersion(json step) {
    step["path"] = "/api/version";
    ASSERT_TRUE(server_->Control("script", step).at("success").get<bool>());
  }
  // Counts the requests since the last reset. The path has no entry until the first request
  // arrives, hence the default of 0.
  int VersionRequests() { return server_->Control("requests").at("counts").value("/api/version", 0); }
  // Runs the start-up until the version reply is handled, then one second more.
  void StartAndSettle() {
    // Both halves are needed. Nothing is in flight before the first request either, and a request
    // already counted by the server may still be waiting for its reply on the client.
    ASSERT_TRUE(world->Until([&] { return VersionRequests() >= 1 && world->http.InFlight() == 0; }));
    world->AdvanceScene(1.0);
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  SplashParts parts;
};

std::unique_ptr<testsupport::TestServerProcess> StartupOnServer::server_;

// One reply and everything it should lead to. An empty toast means that the text is not checked,
// not that no toast may appear.
struct VersionCase {
  const char* name;
  json step;  // the server's scripted reply
  double requestTimeout;
  int forceUpdateScreens;
  int maintenanceScreens;
  bool barStarts;  // and with it the sign-in choices
  bool restartOffered;
  std::string toast;
  bool upToDate;
  bool timingsCopied;
};

TEST_F(StartupOnServer, EachVersionReplyLeadsWhereItShould) {
  // Two rows are easy to misread. A 500 with an error body still starts the bar, though the
  // version does not count as up to date. Timings of 0 come with an accepted reply, so the
  // start-up goes on, but they are not copied and the socket keeps its own.
  const VersionCase cases[] = {
      {"accepted", {{"body", Accepted()}}, 100, 0, 0, true, false, "", true, true},
      {"refused",
       {{"body", {{"success", false}, {"error", "Please update chiprow."}}}},
       100, 1, 0, false, false, "Please update chiprow.", false, false},
      {"maintenance",
       {{"body", {{"success", true}, {"maintenanceActive", true}, {"subject", "Back soon"}, {"info", "New tables"}}}},
       100, 0, 1, false, false, "", false, false},
      {"408", {{"status", 408}, {"body", json::object()}}, 100, 0, 0, false, true,
       std::string(online::kTimeoutToast), false, false},
      {"500 with an error", {{"status", 500}, {"body", {{"error", "boom"}}}}, 100, 0, 0, true, false, "", false, false},
      {"connection closed", {{"status", 0}}, 100, 0, 0, false, true, std::string(online::kConnectionErrorToast), false,
       false},
      {"no answer in time", {{"delayMs", 3000}, {"body", Accepted()}}, 0.3, 0, 0, false, true,
       std::string(online::kConnectionErrorToast), false, false},
      {"not JSON", {{"body", "<html>busy</html>"}}, 100, 0, 0, false, true, std::string(online::kGenericFailureToast),
       false, false},
      {"timings that would drop every connection",
       {{"body", Accepted({{"disconnectAfterPing", 0}, {"sendPongAfterReceivePing", 0}, {"reconnectAfterProfileUpdate", 0}})}},
       100, 0, 0, true, false, "", true, false},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The timeout and the script are both set before any frame has run, so they already apply to
    // the first request. In the row without an answer the client gives up after 0.3 s while the
    // server holds its reply for 3000 ms.
    world->api->requestTimeoutSeconds = c.requestTimeout;
    ScriptVersion(c.step);
    StartAndSettle();
    EXPECT_EQ(parts.ForceUpdateScreens(), c.forceUpdateScreens);
    EXPECT_EQ(parts.MaintenanceScreens(), c.maintenanceScreens);
    EXPECT_EQ(parts.BarStarted(), c.barStarts);
    // The scene has no stored sign-in, so wherever the bar starts the choices must be showing too,
    // and nowhere else.
    EXPECT_EQ(world->Showing(world->ui->welcomeScreen), c.barStarts) << "no stored sign-in: the choices follow the bar";
    EXPECT_EQ(parts.restart->activeSelf(), c.restartOffered);
    if (!c.toast.empty()) {
      EXPECT_EQ(world->Toast(), c.toast);
    }
    EXPECT_EQ(world->data->isVersionUpToDate, c.upToDate);
    // An accepted reply gives 7, 1 and 9. In the other rows the socket's own 6, 0 and 4 must still
    // stand, also after the reply full of zeros.
    EXPECT_EQ(world->socket->disconnectAfterPing, c.timingsCopied ? 7.0f : 6.0f);
    EXPECT_EQ(world->socket->sendPongAfterReceivePing, c.timingsCopied ? 1.0f : 0.0f);
    EXPECT_EQ(world->socket->reconnectAfterProfileUpdate, c.timingsCopied ? 9.0f : 4.0f);
    EXPECT_TRUE(parts.splashObject->activeSelf()) << "the splash stays until the bar is done";
  }
}

TEST_F(StartupOnServer, MaintenanceScreenShowsTheReplyTexts) {
  ScriptVersion({{"body", {{"success", true}, {"maintenanceActive", true}, {"subject", "Back soon"}, {"info", "New tables"}}}});
  StartAndSettle();
  // The screen exists only once a maintenance reply has opened it, so the pointer is checked
  // before its component is read.
  engine::GameObject* screen = parts.splash->maintenanceScreen.get();
  ASSERT_NE(screen, nullptr);
  auto* notice = screen->GetComponent<online::MaintenanceScript>();
  EXPECT_EQ(notice->titleText->text, "Back soon");
  EXPECT_EQ(notice->descriptionText->text, "New tables");
}

TEST_F(StartupOnServer, LaterChecksChangeNoTimingAndOpenOneForcedUpdate) {
  ScriptVersion({{"body", Accepted()}});
  StartAndSettle();
  ASSERT_EQ(world->socket->disconnectAfterPing, 7.0f);

  // Different from both the defaults and the 7, 1 and 9 already copied, so any change made by the
  // later reply would show.
  ScriptVersion({{"body", Accepted({{"disconnectAfterPing", 30}, {"sendPongAfterReceivePing", 3}, {"reconnectAfterProfileUpdate", 20}})}});
  world->account->CheckVersion(false);
  // The start-up's own request counts as the first, so the later check brings the total to two.
  ASSERT_TRUE(world->Until([&] { return VersionRequests() >= 2 && world->http.InFlight() == 0; }));
  world->AdvanceScene(0.2);
  EXPECT_EQ(world->socket->disconnectAfterPing, 7.0f) << "only the start-up's reply sets the timings";
  EXPECT_EQ(world->socket->sendPongAfterReceivePing, 1.0f);
  EXPECT_EQ(world->socket->reconnectAfterProfileUpdate, 9.0f);

  // The step is to be used twice, once for each of the two checks started below without waiting in
  // between.
  ScriptVersion({{"count", 2}, {"body", {{"success", false}, {"error", "Please update chiprow."}}}});
  world->account->CheckVersion(false);
  world->account->CheckVersion(false);
  // One request from the start-up, one from the first later check and two refused ones make four.
  ASSERT_TRUE(world->Until([&] { return VersionRequests() >= 4 && world->http.InFlight() == 0; }));
  world->AdvanceScene(0.2);
  // Two refusals arrived, but the second must not stack another screen on the first.
  EXPECT_EQ(parts.ForceUpdateScreens(), 1);
  EXPECT_FALSE(world->data->isVersionUpToDate);

  auto* update = parts.splash->forceUpdateScreen->GetComponent<online::ForceUpdateScript>();
  // The opener is shared by the whole process, so addresses left by an earlier test are removed
  // before the click is judged.
  services::AddressOpener::Device().Clear();
  update->DownloadNowButtonClick();
  EXPECT_EQ(services::AddressOpener::Device().opened(), std::vector<std::string>{"https://store.example/chiprow"});
}

TEST_F(StartupOnServer, StoredGuestIsSignedInAndTheSplashCloses) {
  const auto guest = server_->CreateGuest();
  // Stored before any frame has run, because the start-up looks for a sign-in as it goes and would
  // otherwise offer the choices.
  world->data->SetAccessToken(guest.token);
  world->data->SetIsLoggedIn(1);
  // A longer limit than usual, since the version check, the account request, the filling of the
  // bar and the hold all have to pass first.
  ASSERT_TRUE(world->Until([&] { return !parts.splashObject->activeSelf(); }, std::chrono::seconds(15)));
  EXPECT_EQ(world->data->userDetailData.id, guest.userId);
  EXPECT_TRUE(world->account->isUserLoggedIn);
  EXPECT_TRUE(world->Showing(world->ui->homeScreen));
  EXPECT_FALSE(world->Showing(world->ui->welcomeScreen));
}

// ------------------------------------------------------------ on the fake clock

// A scene with the account state, the splash and a REST client the test answers.
class StartupClock : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().Clear();
    // The clock is set for the class as a whole, not for one object, so it is in place before the
    // player data is created, and TearDown has to take it back.
    core::PlayerDataManager::SetDeviceClock(&clock);
    prefs.OpenInMemory();
    // A fixed seed gives the random choices in the scene the same course on each run.
    random.Seed(11);
    engine::SceneServices services;
    services.prefs = &prefs;
    services.random = &random;
    scene = std::make_unique<engine::Scene>(services);
    data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();
    engine::GameObject* toastGo = scene->CreateObject("Toasts");
    toasts = toastGo->AddComponent<core::NotificationHandler>();
    toasts->text = scene->CreateObject("Text", toastGo)->AddComponent<ui::Text>();
    ui = scene->CreateObject("UiManager")->AddComponent<onlinetest::RecordingUi>();
    ui->welcomeScreen = Hidden("Welcome");
    ui->homeScreen = Hidden("Home");
    ui->headerObject = Hidden("Header");
    ui->secureDataScreen = Hidden("SecureData");
    rest = scene->CreateObject("Rest")->AddComponent<FakeRest>();
    // The address is never contacted. The short paths are the keys under which the tests find
    // requests with Pending and Answer.
    rest->baseUrl = "http://server";
    rest->versionUrl = "/version";
    rest->getPlayerDataUrl = "/user";
    account = scene->CreateObject("Account")->AddComponent<online::ApiManager>();
    engine::GameObject* testerGo = scene->CreateObject("Tester");
    tester = testerGo->AddComponent<onlinetest::ScriptedTester>();
    testerGo->AddComponent<online::ConnectionTesterHost>()->connectionTester = tester;
    parts = startuptest::BuildSplash(*scene);
    // A reload is only counted. The scene stays as it is, so the pointers held by the test remain
    // valid after a restart.
    scene->SetReloadHandler([this](engine::Scene&) { ++reloads; });
  }
  void TearDown() override {
    // The scene goes first, while the clock is still set, and only then is the clock taken away
    // from the class.
    scene.reset();
    core::PlayerDataManager::SetDeviceClock(nullptr);
  }
  engine::GameObject* Hidden(const char* name) {
    engine::GameObject* go = scene->CreateObject(name);
    go->SetActive(false);
    return go;
  }
  void Frame() {
    scene->Tick(kStep);
    clock.Advance(kStep);
  }
  // Frames until done holds, at most seconds of scene time; the scene time when it held.
  std::optional<double> FramesUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t <= seconds; t += kStep) {
      if (done()) return scene->time().time;
      Frame();
    }
    return std::nullopt;
  }
  std::string AccountRecord(const std::string& status) {
    // The account comes as a list with one record in it, which is the form the client expects from
    // the server.
    return json{{"data", json::array({{{"id", "u1"}, {"name", "Ann"}, {"coins", 500}, {"accountstatus", status}}})}}
        .dump();
  }

  static constexpr float kStep = 1.0f / 60.0f;
  // The clock, the preferences and the random source are used by the scene through pointers. They
  // are declared before it and so are destroyed after it.
  onlinetest::FakeClock clock;
  storage::PreferenceStore prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  // The scene owns the components behind these pointers; they must not be used once TearDown has
  // dropped it.
  core::PlayerDataManager* data = nullptr;
  core::NotificationHandler* toasts = nullptr;
  onlinetest::RecordingUi* ui = nullptr;
  FakeRest* rest = nullptr;
  online::ApiManager* account = nullptr;
  onlinetest::ScriptedTester* tester = nullptr;
  SplashParts parts;
  int reloads = 0;
};

TEST_F(StartupClock, StoredSignInIsRequestedAfterTheBarStartsAndTheSplashClosesAfterTheHold) {
  data->SetAccessToken("stored-token");
  data->SetIsLoggedIn(1);
  Frame();
  EXPECT_TRUE(Calls().Has("ConnectionTester.RunCheck"));
  EXPECT_EQ(parts.appleButton->activeSelf(), false) << "the Apple objects are hidden everywhere";
  EXPECT_TRUE(parts.pulse->activeSelf());
  ASSERT_NE(rest->Pending("/version"), nullptr);
  // A token is stored, yet the version request goes out without it. Only the account request comes
  // after sign-in data.
  EXPECT_FALSE(rest->Pending("/version")->withToken);
  EXPECT_EQ(json::parse(rest->Pending("/version")->body).value("appVersion", ""), "1.0.0");

  ASSERT_TRUE(rest->Answer("/version", true, Accepted().dump()));
  // Read straight after the answer and before another frame, so it marks the moment at which the
  // bar starts.
  const double barStart = scene->time().time;
  ASSERT_TRUE(parts.BarStarted());
  ASSERT_TRUE(FramesUntil([&] { return rest->Pending("/user") != nullptr; }, 1.0));
  // The account request follows 0.05 s after the bar. Scene time moves in steps of 1/60 s, so one
  // step is allowed either way, plus a little for rounding.
  EXPECT_NEAR(rest->Pending("/user")->sentAt - barStart, 0.05, kStep + 1e-6);

  // The bar fills on its own while the account request is out; it then waits for the answer.
  const auto full = FramesUntil([&] { return parts.bar->value >= 1; }, 10);
  ASSERT_TRUE(full);
  // One more frame with a full bar, to show that a full bar alone does not close the splash.
  Frame();
  EXPECT_TRUE(parts.splashObject->activeSelf()) << "no answer yet: the splash waits";
  ASSERT_TRUE(rest->Answer("/user", true, AccountRecord("active")));
  const double answered = scene->time().time;
  const auto closed = FramesUntil([&] { return !parts.splashObject->activeSelf(); }, 5);
  ASSERT_TRUE(closed);
  // The hold of 2.7 s counts from the answer here, because the bar was full long before. With 0.1
  // s and two frames of slack the splash has to close within about 2.83 s.
  EXPECT_GE(*closed - answered, 2.7 - 1e-3);
  EXPECT_LE(*closed - answered, 2.7 + 0.1 + 2 * kStep);
  EXPECT_TRUE(ui->homeScreen->activeSelf());
  EXPECT_EQ(data->GetCoins(), 500);
}

TEST_F(StartupClock, WithoutStoredSignInTheChoicesAreUnderTheSplashWhenItCloses) {
  data->SetCoins(120);  // a balance on the device: the secure-data notice comes too
  Frame();
  ASSERT_TRUE(rest->Answer("/version", true, Accepted().dump()));
  const double barStart = scene->time().time;
  // Without a stored sign-in this step succeeds with no account request, at the same 0.05 s after
  // the bar's start at which the request would have gone out.
  const auto success = FramesUntil([&] { return account->isLoadingSuccess; }, 1);
  ASSERT_TRUE(success);
  EXPECT_NEAR(*success - barStart, 0.05, kStep + 1e-6);
  EXPECT_EQ(rest->CountTo("/user"), 0);
  EXPECT_TRUE(ui->welcomeScreen->activeSelf());
  EXPECT_TRUE(ui->secureDataScreen->activeSelf());
  const auto full = FramesUntil([&] { return parts.bar->value >= 1; }, 10);
  ASSERT_TRUE(full);
  const auto closed = FramesUntil([&] { return !parts.splashObject->activeSelf(); }, 5);
  ASSERT_TRUE(closed);
  // Nothing is left to wait for, so the hold of 2.7 s counts from the full bar, unlike the case
  // above, where the answer came after it.
  EXPECT_NEAR(*closed - *full, 2.7, 0.1 + 2 * kStep);
  EXPECT_TRUE(ui->welcomeScreen->activeSelf());
}

TEST_F(StartupClock, OfflineTheBarStopsPartWayAndTheRestartButtonSlidesIn) {
  // Set before the first frame, since that is when the start-up runs its internet test.
  tester->connected = false;
  Frame();
  const auto restart = FramesUntil([&] { return parts.restart->activeSelf(); }, 10);
  ASSERT_TRUE(restart);
  EXPECT_TRUE(rest->sent.empty()) << "no request goes out without a network";
  // The bar halts somewhere from 0.3 to 0.75. It moves once a frame, so it may pass its stop by
  // one step before it is held.
  EXPECT_GE(parts.bar->value, 0.3f);
  EXPECT_LE(parts.bar->value, 0.75f + kStep + 1e-4f) << "at most one step beyond its stop";
  EXPECT_EQ(toasts->text->text, online::kOfflineToast);
  // The wide margin of 60 allows for the part of the slide already done in the frame that made the
  // button visible.
  EXPECT_NEAR(parts.restart->transform().anchoredPosition.y, -250, 60) << "it starts below the screen";
  // Lets 0.35 s pass so that the slide can finish; the button must then stand exactly at 315.
  FramesUntil([] { return false; }, 0.35);
  EXPECT_FLOAT_EQ(parts.restart->transform().anchoredPosition.y, 315);
  EXPECT_TRUE(parts.splashObject->activeSelf());

  parts.splash->RestartClick();
  // The click only asks for the reload, which is carried out in the next frame.
  Frame();
  EXPECT_EQ(reloads, 1);
}

TEST_F(StartupClock, AnAccountRequestWithoutAnswerSendsTheBarToTheOfflinePath) {
  data->SetAccessToken("stored-token");
  data->SetIsLoggedIn(1);
  Frame();
  ASSERT_TRUE(rest->Answer("/version", true, Accepted().dump()));
  ASSERT_TRUE(FramesUntil([&] { return rest->Pending("/user") != nullptr; }, 1));
  // The failure carries the marker for a connection problem, not a refusal by the server. That
  // difference decides whether the stored sign-in is kept.
  ASSERT_TRUE(rest->Answer("/user", false, std::string(online::kConnectionErrorMarker)));
  const auto restart = FramesUntil([&] { return parts.restart->activeSelf(); }, 10);
  ASSERT_TRUE(restart);
  EXPECT_TRUE(parts.splashObject->activeSelf());
  EXPECT_EQ(data->GetAccessToken(), "stored-token") << "a connection problem keeps the stored sign-in";
}

TEST_F(StartupClock, BlockedAccountStopsTheBarAndClosesTheSplashAtOnce) {
  data->SetAccessToken("stored-token");
  data->SetIsLoggedIn(1);
  Frame();
  ASSERT_TRUE(rest->Answer("/version", true, Accepted().dump()));
  ASSERT_TRUE(FramesUntil([&] { return rest->Pending("/user") != nullptr; }, 1));
  // Gives the bar time to move, so that the answer catches it part way.
  FramesUntil([] { return false; }, 0.3);
  ASSERT_TRUE(rest->Answer("/user", true, AccountRecord("blocked")));
  // The limit of 1 s is shorter than the usual 2.7 s hold, so closing in time shows that the hold
  // was skipped.
  const auto closed = FramesUntil([&] { return !parts.splashObject->activeSelf(); }, 1);
  ASSERT_TRUE(closed);
  EXPECT_LT(parts.bar->value, 1.0f) << "the bar stopped where it was";
  EXPECT_TRUE(parts.splash->loadingBlocked);
}

TEST_F(StartupClock, ShineSweepsAgainAfterEachPass) {
  Frame();
  auto& shine = *parts.splash->shine;
  EXPECT_FLOAT_EQ(shine.anchoredPosition.x, -200);
  // The sweep runs from -200 towards the right; beyond 790 it counts as having crossed.
  ASSERT_TRUE(FramesUntil([&] { return shine.anchoredPosition.x > 790; }, 2));
  // A new sweep starts from the left after a pause of 0.5 to 2.5 s.
  ASSERT_TRUE(FramesUntil([&] { return shine.anchoredPosition.x < -199; }, 0.3));
  // Leaving -200 marks the start of the next sweep. The limit is the longest pause of 2.5 s plus
  // 0.1 s of slack.
  ASSERT_TRUE(FramesUntil([&] { return shine.anchoredPosition.x > -200 + 1e-3; }, 2.6));
}

// ------------------------------------------------------------ the internet test

class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = std::make_unique<engine::Scene>();
    // With drain set to false a finished ping stays in the queue, which looks to the tester like a
    // server that does not reply.
    scene->frameHooks.push_back([this] {
      if (drain) dispatcher.Drain();
    });
    tester = scene->CreateObject("Host")->AddComponent<online::ConnectionTester>();
    // The pointer is held by the class, not by this tester, so TearDown has to release it before
    // the fixture's own object is destroyed.
    online::ConnectionTester::SetReachability(&reachability);
  }
  void TearDown() override {
    online::ConnectionTester::ReleaseReachability(&reachability);
    // The environment belongs to the process, so a value left behind would make the following
    // tests offline as well.
    unsetenv("CHIPROW_OFFLINE");
  }
  // Frames of 1/60 s with a short sleep, until the answer or the scene time runs out.
  std::optional<bool> Check(const std::string& address, double sceneSeconds) {
    tester->pingAddress = address;
    std::optional<bool> answer;
    tester->RunCheck([&](bool connected) { answer = connected; });
    // Callers may rely on the answer coming later, in a frame, even where it could be known at
    // once, as with an empty address.
    EXPECT_FALSE(answer.has_value()) << "never within the call";
    for (double t = 0; t < sceneSeconds && !answer; t += 1.0 / 60) {
      scene->Tick(1.0f / 60.0f);
      // Gives the real ping time to finish while scene time runs ahead. 4.9 s of scene time are
      // about 294 frames, which take at least 588 ms in reality.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return answer;
  }

  net::MainThreadDispatcher dispatcher;
  // Uses the dispatcher above, so it is declared after it and destroyed before it.
  net::Reachability reachability{dispatcher};
  std::unique_ptr<engine::Scene> scene;
  online::ConnectionTester* tester = nullptr;
  bool drain = true;
};

TEST_F(InternetTest, ReachesAListeningServerAndNotAClosedPort) {
  testsupport::TestServerProcess server;
  // 4.9 s stays just under the tester's limit of 5 s, so both answers come from the ping itself
  // and not from its running out of time.
  EXPECT_EQ(Check(server.BaseUrl(), 4.9), std::optional<bool>(true));
  EXPECT_EQ(Check("127.0.0.1:9", 4.9), std::optional<bool>(false));
}

TEST_F(InternetTest, APingWithoutAnswerWithinItsLimitIsNotConnected) {
  testsupport::TestServerProcess server;
  drain = false;  // the ping's answer never reaches the main thread
  tester->pingAddress = server.BaseUrl();
  std::optional<bool> answer;
  tester->RunCheck([&](bool connected) { answer = connected; });
  // No sleep is needed, because only scene time counts towards the limit. After 60 * 4.9 = 294
  // frames there must be no answer yet; up to 12 more frames, or 0.2 s, carry the scene past 5 s.
  for (int frame = 0; frame < 60 * 4.9; ++frame) scene->Tick(1.0f / 60.0f);
  EXPECT_FALSE(answer.has_value());
  for (int frame = 0; frame < 12 && !answer; ++frame) scene->Tick(1.0f / 60.0f);
  EXPECT_EQ(answer, std::optional<bool>(false));
}

TEST_F(InternetTest, NoNetworkOrNoAddressIsNotConnected) {
  testsupport::TestServerProcess server;
  setenv("CHIPROW_OFFLINE", "1", 1);
  // One second is far below the ping's limit, so the three refusals here are decided without
  // waiting for it to run out.
  EXPECT_EQ(Check(server.BaseUrl(), 1), std::optional<bool>(false));
  unsetenv("CHIPROW_OFFLINE");
  EXPECT_EQ(Check("", 1), std::optional<bool>(false));
  // With no reachability object set the tester has nothing to ping with and must answer no.
  // TearDown releases the same object once more, which has to do no harm.
  online::ConnectionTester::ReleaseReachability(&reachability);
  EXPECT_EQ(Check(server.BaseUrl(), 1), std::optional<bool>(false));
}

TEST(PingAddress, ReadsHostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    std::uint16_t port;
  };
  // A port may be left out only where the scheme supplies one: https gives 443, but a bare host is
  // refused. Port 0 is refused, and so is 70000, which exceeds 65535 and would turn into 4464 if
  // it were cut to 16 bits.
  const Case cases[] = {
      {"http://127.0.0.1:8480", true, "127.0.0.1", 8480}, {"https://game.example/api", true, "game.example", 443},
      {"ws://h:1/ws", true, "h", 1},                       {"host.example:99", true, "host.example", 99},
      {"http://h:0", false, "", 0},                        {"http://h:70000", false, "", 0},
      {"http://:80", false, "", 0},                        {"plainhost", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string host;
    std::uint16_t port = 0;
    EXPECT_EQ(online::ParsePingAddress(c.text, host, port), c.ok);
    // After a refusal the contents of host and port are not checked, so callers should go by the
    // result alone.
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
}

TEST(AppRemovedPopUp, OpensOnlyAnHttpsStoreAddress) {
  const struct {
    const char* address;
    // Only an https address with a host and no space in it may open. Plain http, a script, a
    // missing host and an empty text must all leave the opener untouched.
    bool opened;
  } cases[] = {{"https://store.example/app/2", true},
               {"http://store.example/app/2", false},
               {"javascript:alert(1)", false},
               {"https:///path", false},
               {"https://store.example/a b", false},
               {"", false}};
  engine::Scene scene;
  auto* popup = scene.CreateObject("Removed")->AddComponent<online::AppRemovedPopUp>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The same popup serves all the rows and the opener is shared, so an address opened in one row
    // would otherwise be counted in the next.
    services::AddressOpener::Device().Clear();
    popup->SetAppUrl(c.address);
    popup->DownloadNowClick();
    EXPECT_EQ(services::AddressOpener::Device().opened().size(), c.opened ? 1u : 0u);
  }
}

}  // namespace
