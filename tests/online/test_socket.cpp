// The socket against the local server: opening, pings and the watchdog,
// reconnecting, refused upgrades, oversized frames, pauses and the sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "online/messages/wire_texts.h"
#include "online_fixture.h"
#include "platform/util/log.h"
#include "support/testserver_process.h"

namespace {

using core::OpponentType;
using nlohmann::json;
using onlinetest::Calls;
namespace protocol = testserver::protocol;

// One server process serves the whole suite, while the scene in world and the guest in me are new
// for each test. Nothing in the scene moves unless a test steps it, through Until, Frame or
// AdvanceScene, so the waits below can be checked to a fraction of a second.
class Socket : public ::testing::Test {
 protected:
  // Pause derives from this class and inherits this static pair, so googletest runs it again for
  // that suite: server_ is filled anew after the teardown of the Socket suite emptied it.
  static void SetUpTestSuite() {
    // Pings well inside the watchdog's wait, though test frames run faster than real time.
    server_ = std::make_unique<testsupport::TestServerProcess>(std::vector<std::string>{"--ping-interval-ms", "100"});
  }
  static void TearDownTestSuite() { server_.reset(); }
  // The order matters: the server is reset first, so the guest is created in the state the test
  // will run with, and the scene must exist before SignIn can hand it that guest.
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    me = server_->CreateGuest();
    world->SignIn(me);
  }
  // Only the scene goes; the server keeps running. Tests that loop over cases call TearDown and
  // SetUp themselves, so that no screen, timer or opponent type leaks from one case into the next.
  void TearDown() override { world.reset(); }

  bool Connected() const { return world->socket->isSocketConnected; }
  // A failed ASSERT leaves only this helper. The calling test is marked as failed but still runs
  // its next lines.
  void ConnectAndWait() {
    world->socket->Connect();
    ASSERT_TRUE(world->Until([&] { return Connected(); }));
  }
  // Asks the server rather than the client, so it proves that the connection belongs to this user
  // on the far side too. Each call is a fresh request for the server's state.
  bool ServerSees(const std::string& userId) {
    const json connected = server_->Control("state").at("connected");
    return std::find(connected.begin(), connected.end(), userId) != connected.end();
  }
  // Waits for the next server ping to reach the handler: the watchdog restarts.
  bool NextPing() {
    const auto before = world->socket->pingWatchdogRoutine.Lock();
    return world->Until([&] {
      const auto now = world->socket->pingWatchdogRoutine.Lock();
      return now && now != before;
    });
  }
  void Silence(bool on) { server_->Control("silence-pings", {{"on", on}}); }
  // With the server silenced: lets pings already on their way arrive, then
  // sends one more, so the watchdog restarts at a frame the test knows.
  bool LastPing() {
    // Real time passes here while the scene stands still: 300 ms is three of the server's 100 ms
    // ping intervals. The Frame after it lets the scene take in what arrived, so that NextPing
    // does not mistake a late ping for the one sent below.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    world->Frame();
    server_->Control("send", {{"userId", me.userId}, {"message", {{"request", "server_ping"}}}});
    return NextPing();
  }
  void RefuseUpgrades(bool on) { server_->Control("refuse-upgrade", {{"on", on}}); }
  std::string ErrorText() const { return world->socket->errorText->text; }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  // Held by pointer so that a looping test can drop it and build another within one test body.
  std::unique_ptr<onlinetest::OnlineScene> world;
  testsupport::Guest me;
};

std::unique_ptr<testsupport::TestServerProcess> Socket::server_;

TEST_F(Socket, OpensOnlyForASignedInPlayerWithTheTokenInTheHandshake) {
  world->account->isUserLoggedIn = false;
  world->socket->Connect();
  // The two states differ: socket holds a value as soon as an attempt exists, while
  // isSocketConnected turns true only once the connection is open. An empty socket therefore shows
  // that Connect did not even try.
  EXPECT_FALSE(world->socket->socket.has_value());
  world->account->isUserLoggedIn = true;
  ConnectAndWait();
  EXPECT_TRUE(ServerSees(me.userId));
  EXPECT_FALSE(world->Showing(world->socket->lowInternetBgBlocker));
}

TEST_F(Socket, AnUnknownTokenIsRefusedAtTheHandshake) {
  // SetUp has already signed the guest in, so the client still believes it may connect; only the
  // token is wrong, and the refusal has to come from the server.
  world->data->SetAccessToken("forged");
  world->socket->Connect();
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->socket->DisconnectScreen); }));
  EXPECT_FALSE(Connected());
  // The status code of the refused handshake has to survive into the text on the screen.
  EXPECT_NE(ErrorText().find("401"), std::string::npos) << ErrorText();
}

TEST_F(Socket, PingsAreAnsweredAndKeepTheConnection) {
  ConnectAndWait();
  // Each round needs a further restart of the watchdog, so five in a row show a steady stream and
  // not just one ping after opening.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(NextPing());
  world->AdvanceScene(1);
  ASSERT_TRUE(NextPing());
  EXPECT_TRUE(Connected());
  EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
}

// The server falls silent during an online match: closed after the
// watchdog's wait, retried half a second later, and the lost screen two
// seconds after the close while the connection stays down.
TEST_F(Socket, ASilentServerDuringAnOnlineMatchIsCaughtByTheWatchdog) {
  world->match->currentOpponentType = OpponentType::vsPlayer;
  // The times below are worked out from a wait of 6 s. If the default changes, the test stops here
  // instead of failing later with puzzling numbers.
  ASSERT_EQ(world->socket->disconnectAfterPing, 6);
  ConnectAndWait();
  Silence(true);
  world->tester->connected = false;  // keeps the connection down once closed
  ASSERT_TRUE(LastPing());
  // Kept to prove afterwards that the same watchdog ran through the whole wait. A stray ping would
  // have replaced it and moved the moment of closing.
  const auto last = world->socket->pingWatchdogRoutine.Lock();
  Calls().Clear();
  world->AdvanceScene(5.9);
  EXPECT_TRUE(world->socket->socket.has_value());
  EXPECT_EQ(world->socket->pingWatchdogRoutine.Lock(), last) << "no ping came since";
  // 5.9 + 0.15 puts the scene at 6.05 s after the last ping, just past the wait of 6 s, while the
  // check before it stood just short of it.
  world->AdvanceScene(0.15);
  EXPECT_FALSE(world->socket->socket.has_value());
  EXPECT_FALSE(Connected());
  EXPECT_TRUE(world->Showing(world->socket->lowInternetBgBlocker));
  EXPECT_FALSE(Calls().Has("ConnectionTester.RunCheck"));
  // The scene is now 6.55 s past the last ping, so the retry due half a second after the close has
  // begun. It stops at the internet test, which fails as long as tester->connected is false.
  world->AdvanceScene(0.5);
  EXPECT_EQ(Calls().Count("ConnectionTester.RunCheck"), 1) << "the attempt starts with the internet test";
  world->AdvanceScene(1.3);  // two seconds after the close
  // The steps add up to 5.9 + 0.15 + 0.5 + 1.3 = 7.85 s, still short of 8 s, which is the
  // watchdog's 6 plus the 2 after the close. The next step of 0.15 reaches it.
  EXPECT_NE(ErrorText(), online::kPingLostText);
  world->AdvanceScene(0.15);
  EXPECT_EQ(ErrorText(), online::kPingLostText);
  EXPECT_TRUE(world->Showing(world->socket->DisconnectScreen));
  // The time of the loss is kept while the connection is down. A successful reconnect empties it
  // again, as the refused upgrade test checks.
  EXPECT_FALSE(world->socket->disconnectTime.empty());

  // Once the test passes again, the chain gets back.
  world->tester->connected = true;
  Silence(false);
  ASSERT_TRUE(world->Until([&] { return Connected(); }, std::chrono::seconds(10)));
  EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
}

TEST_F(Socket, TheSameSilenceAgainstTheComputerChangesNothing) {
  for (const OpponentType type : {OpponentType::vsAI, OpponentType::vsComputer}) {
    // The first pass throws away the scene that googletest's own SetUp built, so that both
    // opponent types begin in the same way.
    TearDown();
    SetUp();
    world->match->currentOpponentType = type;
    ConnectAndWait();
    Silence(true);
    ASSERT_TRUE(LastPing());
    // Twice the 6 s wait of the watchdog, so a close that came merely late would still be noticed.
    world->AdvanceScene(12);
    EXPECT_TRUE(world->socket->socket.has_value());
    EXPECT_TRUE(Connected());
    EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
    Silence(false);
  }
}

TEST_F(Socket, ARefusedUpgradeShowsTheLostScreenAndRetriesEveryTwoSeconds) {
  RefuseUpgrades(true);
  world->socket->Connect();
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->socket->DisconnectScreen); }));
  EXPECT_NE(ErrorText().find("403"), std::string::npos) << ErrorText();
  // Counting starts when the lost screen appears: after 1.9 s there is no retry yet, and after 1.9
  // + 0.2 = 2.1 s there is exactly one, which places the wait at two seconds.
  Calls().Clear();
  world->AdvanceScene(1.9);
  EXPECT_EQ(Calls().Count("ConnectionTester.RunCheck"), 0);
  world->AdvanceScene(0.2);
  EXPECT_EQ(Calls().Count("ConnectionTester.RunCheck"), 1);
  // Its failure comes back as an error, which waits another two seconds.
  ASSERT_TRUE(world->Until([&] { return !world->socket->socket.has_value(); }));
  // Lifted only after the second attempt has failed as well, so the connection that follows comes
  // from the chain's own next retry and not from a new call to Connect.
  RefuseUpgrades(false);
  ASSERT_TRUE(world->Until([&] { return Connected(); }, std::chrono::seconds(10)));
  EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
  EXPECT_TRUE(world->socket->disconnectTime.empty());
}

TEST_F(Socket, AFailingInternetTestKeepsTheLostScreenAndTestsEveryTwoSeconds) {
  ConnectAndWait();
  // Set before the drop, so that even the first retry meets a failing internet test.
  world->tester->connected = false;
  server_->Control("drop", {{"userId", me.userId}});
  ASSERT_TRUE(world->Until([&] { return !Connected(); }));
  Calls().Clear();
  // Retries fall at 2, 4 and 6 s after the loss. At 2.05 s one has run, and at 2.05 + 4 = 6.05 s
  // three have.
  world->AdvanceScene(2.05);
  EXPECT_EQ(Calls().Count("ConnectionTester.RunCheck"), 1);
  world->AdvanceScene(4);
  EXPECT_EQ(Calls().Count("ConnectionTester.RunCheck"), 3);
  EXPECT_TRUE(world->Showing(world->socket->DisconnectScreen));
  EXPECT_FALSE(world->socket->socket.has_value()) << "no attempt while the test fails";
  world->tester->connected = true;
  ASSERT_TRUE(world->Until([&] { return Connected(); }, std::chrono::seconds(10)));
}

TEST_F(Socket, AnAccountNoticeEndsTheReconnectChain) {
  ConnectAndWait();
  // The notice must be on screen before the connection drops. It is the popup with this title that
  // holds back the reconnecting; the empty text and the button labels play no part in the test.
  world->popup->ShowConfirm(core::kAccountBlockedPopupTitle, "", 650, "a", "b", nullptr, nullptr);
  server_->Control("drop", {{"userId", me.userId}});
  ASSERT_TRUE(world->Until([&] { return !Connected(); }));
  Calls().Clear();
  // Long enough for several of the two-second retries, so a chain that was only delayed would show
  // up.
  world->AdvanceScene(10);
  EXPECT_FALSE(Calls().Has("ConnectionTester.RunCheck"));
  EXPECT_FALSE(world->socket->socket.has_value());
}

// The mend: a close nobody on this side asked for brings the connection back,
// in the lobby as well as in a match.
TEST_F(Socket, AnUnrequestedCloseReconnectsInTheLobby) {
  world->match->currentOpponentType = OpponentType::None;
  ConnectAndWait();
  server_->Control("drop", {{"userId", me.userId}});
  // The loss has to be seen first. Without this wait the next line could be satisfied by the old
  // connection, before the drop has reached the client.
  ASSERT_TRUE(world->Until([&] { return !Connected(); }));
  ASSERT_TRUE(world->Until([&] { return Connected(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(ServerSees(me.userId));
}

TEST_F(Socket, ACloseDuringAComputerMatchOnlyClearsTheScreens) {
  world->match->currentOpponentType = OpponentType::vsAI;
  ConnectAndWait();
  // Switched on by hand, because the check below would prove nothing if the screen had been hidden
  // all along.
  world->socket->DisconnectScreen->SetActive(true);
  server_->Control("drop", {{"userId", me.userId}});
  ASSERT_TRUE(world->Until([&] { return !Connected(); }));
  // Well past the two-second retry wait, so the empty socket below means that no attempt was made,
  // not that one is still to come.
  world->AdvanceScene(5);
  EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
  EXPECT_FALSE(world->socket->socket.has_value());
}

TEST_F(Socket, AFrameOfSeveralMegabytesIsRefusedAndTheConnectionComesBack) {
  ConnectAndWait();
  // The padding is 3 << 20 = 3,145,728 bytes. The request itself is one the client knows, so if
  // the frame were let through, ShowFriendList would be called and the check below would fail.
  server_->Control("send", {{"userId", me.userId}, {"message", {{"request", "friend_list"}}}, {"padBytes", 3 << 20}});
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->socket->DisconnectScreen); }));
  EXPECT_NE(ErrorText().find("larger"), std::string::npos) << ErrorText();
  EXPECT_FALSE(Calls().Has("FriendPanelHandler.ShowFriendList"));
  ASSERT_TRUE(world->Until([&] { return Connected(); }, std::chrono::seconds(10)));
  // The same request at a normal size gets through on the new connection, which shows that size
  // alone caused the refusal.
  server_->Control("send", {{"userId", me.userId}, {"message", {{"request", "friend_list"}, {"data", json::array()}}}});
  EXPECT_TRUE(world->Until([&] { return Calls().Has("FriendPanelHandler.ShowFriendList"); }));
}

TEST_F(Socket, GarbageFramesFromTheServerAreDropped) {
  world->match->gameType = core::GameType::Cards;
  ConnectAndWait();
  // The list covers an empty text, objects cut off before their end, valid JSON that is not an
  // object, and a key with its value but no braces around them.
  for (const std::string text : {"", "{", "{\"request\":\"turn_played\"", "[]", "null", "\"request\":\"game_complete\""}) {
    server_->Control("send", {{"userId", me.userId}, {"text", text}});
  }
  // Frames on one connection arrive in order, so once this valid message has been handled, the
  // garbage before it has been dealt with and the checks below need no further wait.
  server_->Control("send", {{"userId", me.userId}, {"message", {{"request", "game_complete"}, {"winnerId", "w"}}}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("UiManager.OnGameComplete"); }));
  // Exactly one call, with the winner from the valid message: the game_complete text without
  // braces must not have counted as a second one.
  EXPECT_EQ(Calls().Matching("UiManager.OnGameComplete"), std::vector<std::string>{"UiManager.OnGameComplete(w)"});
  EXPECT_FALSE(Calls().Has("CardGameManager.ApplyTurnMessage"));
  EXPECT_TRUE(Connected());
}

// A second connection of the same account tells the first one.
TEST_F(Socket, SignedInElsewhereClosesForGoodWithItsNotice) {
  ConnectAndWait();
  onlinetest::Peer elsewhere(*server_, me);
  // The second client has its own dispatcher, which nobody else would empty. From here on the
  // scene's frames run its callbacks as well.
  world->AlsoDrain(&elsewhere.dispatcher);
  ASSERT_TRUE(world->Until([&] { return world->PopupTitle() == core::kSignedInElsewherePopupTitle; }));
  world->AdvanceScene(10);
  EXPECT_FALSE(world->socket->socket.has_value());
  EXPECT_FALSE(Calls().Has("ConnectionTester.RunCheck")) << "no reconnect under the notice";
  EXPECT_TRUE(elsewhere.open);
  // world outlives elsewhere, so the pointer to its dispatcher is taken back before elsewhere goes
  // out of scope.
  world->AlsoDrain(nullptr);
}

TEST_F(Socket, SendsWithoutASocketTakeTheFailurePathExceptFindMatchAndPong) {
  // failurePath says whether the send brings up the lost screen and then an internet test. The two
  // sends marked false must do neither, since they drop out quietly when there is no socket.
  struct Case {
    const char* name;
    std::function<void(online::WebSocketHandler&)> send;
    bool failurePath;
  };
  const Case cases[] = {
      {"turn", [](auto& s) { s.SendTurn("{}"); }, true},
      {"emote", [](auto& s) { s.SendEmote("hi"); }, true},
      {"gameOver", [](auto& s) { s.SendGameOver("me"); }, true},
      {"friendList", [](auto& s) { s.SendFriendListRequest(); }, true},
      {"findMatch", [](auto& s) { s.SendFindMatch("Paris"); }, false},
      {"pong", [](auto& s) { s.SendPong(false); }, false},
  };
  for (const auto& c : cases) {
    // A new scene for each send, because the lost screen and the pending retry of one case would
    // otherwise decide the result of the next.
    TearDown();
    SetUp();
    Calls().Clear();
    c.send(*world->socket);
    EXPECT_EQ(world->Showing(world->socket->DisconnectScreen), c.failurePath) << c.name;
    // After a failed send the internet test has to have run within 1.05 s, which is sooner than
    // the two seconds between the later retries.
    world->AdvanceScene(1.05);
    EXPECT_EQ(Calls().Has("ConnectionTester.RunCheck"), c.failurePath) << c.name;
    EXPECT_FALSE(world->socket->botFallbackRoutine.IsRunning()) << c.name;
  }
}

TEST_F(Socket, SendsThatDependOnTheMatch) {
  // isSocketConnected stays false while socket holds a value. That is a third state beside open
  // and absent, and sends in it must not raise the lost screen.
  world->socket->socket = 1;  // a connection still opening: nothing goes out
  Calls().Clear();
  world->match->currentOpponentType = OpponentType::vsAI;
  world->socket->SendRematchRequest();
  world->socket->SendOpponentFriendRequest();
  EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
  // Both sends together leave a single entry, so progress of type 7 is added once and nothing else
  // is counted.
  EXPECT_EQ(Calls().Matching("DailyChallangeManager"),
            std::vector<std::string>{"DailyChallangeManager.AddProgressByType(7)"});

  // Now there is no socket at all, and the same friend request that passed quietly above takes the
  // failure path.
  world->socket->socket.reset();
  world->match->currentOpponentType = OpponentType::vsPlayer;
  Calls().Clear();
  world->socket->SendOpponentFriendRequest();
  EXPECT_TRUE(world->Showing(world->socket->DisconnectScreen));
  EXPECT_FALSE(Calls().Has("DailyChallangeManager")) << "the failed send counts nothing";

  Calls().Clear();
  // The answer cannot be sent without a socket, yet a rejection still hides the rematch offer.
  // Accepting, below, leaves it in place.
  world->socket->SendRematchResponse(std::string(online::kRejectAnswer));
  EXPECT_TRUE(Calls().Has("UiManager.HideRematch"));
  Calls().Clear();
  world->socket->SendRematchResponse(std::string(online::kAcceptAnswer));
  EXPECT_FALSE(Calls().Has("UiManager.HideRematch"));
}

TEST_F(Socket, TheTokenNeverReachesTheLog) {
  std::vector<std::string> lines;
  // The sink writes into the local vector by reference, so ResetSink has to run before lines goes
  // out of scope.
  util::Log::SetSink([&](util::LogLevel, const std::string& line) { lines.push_back(line); });
  world->account->FetchPlayerData();
  ASSERT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; }));
  ConnectAndWait();
  world->socket->SendProfileUpdate();
  world->socket->Disconnect();
  // A second, refused token takes the logging through the error path too, where a failed handshake
  // might be written out with its details.
  world->data->SetAccessToken("forged-token-value");
  world->socket->Connect();
  world->Until([&] { return world->Showing(world->socket->DisconnectScreen); });
  util::Log::ResetSink();
  // Without this guard an empty log would pass the loop below and prove nothing.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    EXPECT_EQ(line.find(me.token), std::string::npos) << line;
    EXPECT_EQ(line.find("forged-token-value"), std::string::npos) << line;
  }
}

// ---------------------------------------------------------------- pauses

class Pause : public Socket {
 protected:
  // Moves the clock without stepping the scene, since no frames run while the app is paused. Calls
  // are cleared just before the return, so whatever is recorded afterwards was caused by the
  // resume or by later frames.
  void AwayFor(double seconds, bool advert = false) {
    world->socket->isAdShowing = advert;
    world->socket->OnApplicationPause(true);
    world->clock.Advance(seconds);
    Calls().Clear();
    world->socket->OnApplicationPause(false);
  }
};

TEST_F(Pause, EightSecondsAwayFromAnOnlineMatchReopensBehindTheBlocker) {
  world->match->currentOpponentType = OpponentType::vsPlayer;
  ConnectAndWait();
  AwayFor(8);
  EXPECT_TRUE(world->Showing(world->socket->lowInternetBgBlocker));
  EXPECT_EQ(ErrorText(), online::kReconnectingText);
  EXPECT_FALSE(world->socket->socket.has_value());
  // The client closed this connection itself, so the error that follows from it must not bring up
  // the lost screen.
  EXPECT_TRUE(world->socket->suppressNextError);
  EXPECT_EQ(world->reloads, 0);
  // 0.9 s is too early and 0.9 + 0.2 = 1.1 s is past it, which places the reopening at one second
  // after the return.
  world->AdvanceScene(0.9);
  EXPECT_FALSE(Calls().Has("ConnectionTester.RunCheck"));
  world->AdvanceScene(0.2);
  EXPECT_TRUE(Calls().Has("ConnectionTester.RunCheck"));
  ASSERT_TRUE(world->Until([&] { return Connected(); }));
  EXPECT_FALSE(world->Showing(world->socket->lowInternetBgBlocker));
}

TEST_F(Pause, TimeAwayDecidesByOpponent) {
  struct Case {
    const char* name;
    OpponentType type;
    double seconds;
    bool advert;
    bool restarts;  // toast and the first scene again
    bool closes;
    bool reopens;  // reopened a second later
  };
  // The rows pin the limits. Online, 12 s restarts but exactly 10 s only reopens, so the limit
  // itself is still allowed. Against the computer 30 s changes nothing and 60 s restarts without
  // closing the socket. The lobby reopens after 12 s, and an advert excuses even 120 s.
  const Case cases[] = {
      {"OnlineTwelve", OpponentType::vsPlayer, 12, false, true, true, false},
      {"OnlineExactlyTen", OpponentType::vsPlayer, 10, false, false, true, true},
      {"LobbyTwelve", OpponentType::None, 12, false, false, true, true},
      {"ComputerThirty", OpponentType::vsComputer, 30, false, false, false, false},
      {"ComputerEight", OpponentType::vsAI, 8, false, false, false, false},
      {"ComputerSixty", OpponentType::vsAI, 60, false, true, false, false},
      {"AdvertTwoMinutes", OpponentType::vsPlayer, 120, true, false, true, true},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    world->match->currentOpponentType = c.type;
    ConnectAndWait();
    AwayFor(c.seconds, c.advert);
    world->AdvanceScene(0.1);
    EXPECT_EQ(world->reloads, c.restarts ? 1 : 0) << c.name;
    EXPECT_EQ(world->Toast() == online::kTooLongAwayToast, c.restarts) << c.name;
    EXPECT_EQ(world->socket->socket.has_value(), !c.closes) << c.name;
    // Together with the 0.1 s above this makes 1.1 s, just past the one-second wait before
    // reopening.
    world->AdvanceScene(1);
    EXPECT_EQ(Calls().Has("ConnectionTester.RunCheck"), c.reopens) << c.name;
    if (c.advert) {
      EXPECT_FALSE(world->socket->isAdShowing) << c.name;
    }
  }
}

TEST_F(Pause, NothingChangesWhileSignedOutOrUnderAnAccountNotice) {
  world->match->currentOpponentType = OpponentType::vsPlayer;
  ConnectAndWait();
  world->popup->ShowMessage(core::kSignedInElsewherePopupTitle, "", 650, "x", nullptr);
  // 30 s would restart an online match, as the table above shows for 12 s, so the open notice
  // alone is what prevents it here.
  AwayFor(30);
  EXPECT_TRUE(world->socket->socket.has_value());
  EXPECT_EQ(world->reloads, 0);

  // The notice and the pause flag are cleared by hand, so that the second half depends on nothing
  // but being signed out.
  world->popup->popUp->SetActive(false);
  world->socket->wasPaused = false;
  world->account->isUserLoggedIn = false;
  AwayFor(30);
  EXPECT_TRUE(world->socket->socket.has_value());
  EXPECT_FALSE(world->socket->wasPaused);
}

// The mend: the error suppressed for a close made on resume must not swallow
// the first failure of the connection that follows.
TEST_F(Pause, TheSuppressedErrorDoesNotOutliveItsConnection) {
  world->match->currentOpponentType = OpponentType::None;
  ConnectAndWait();
  // Refused only after the first connection is open, so it is the reopening that fails.
  RefuseUpgrades(true);
  AwayFor(5);
  ASSERT_TRUE(world->socket->suppressNextError);
  // Past the one-second wait: the new attempt has begun, and starting it is what clears the flag.
  world->AdvanceScene(1.1);
  ASSERT_TRUE(Calls().Has("ConnectionTester.RunCheck")) << "reopening";
  EXPECT_FALSE(world->socket->suppressNextError);
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->socket->DisconnectScreen); }));
  Calls().Clear();
  world->AdvanceScene(2.1);
  EXPECT_TRUE(Calls().Has("ConnectionTester.RunCheck")) << "the chain goes on";
  RefuseUpgrades(false);
  ASSERT_TRUE(world->Until([&] { return Connected(); }, std::chrono::seconds(10)));
}

TEST_F(Pause, ReturningAfterALongLossDuringAMatchRestarts) {
  world->match->currentOpponentType = OpponentType::vsPlayer;
  ConnectAndWait();
  world->tester->connected = false;
  server_->Control("drop", {{"userId", me.userId}});
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->socket->DisconnectScreen); }));
  // No pause takes place here. Only the clock jumps, past the 10 s limit, so the time since the
  // loss decides, and the restart comes once the internet test passes again.
  world->clock.Advance(11);
  world->tester->connected = true;
  ASSERT_TRUE(world->Until([&] { return world->reloads == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(world->Toast(), online::kTooLongAwayToast);
  EXPECT_FALSE(world->socket->socket.has_value());
}

}  // namespace
