// An online match through the local server: the game's socket on one side,
// a bare socket on the other.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "online/messages/wire_texts.h"
#include "online_fixture.h"
#include "platform/util/log.h"
#include "support/testserver_process.h"

namespace {

using core::GameType;
using core::OpponentType;
using nlohmann::json;
using onlinetest::Calls;
namespace protocol = testserver::protocol;

// One server process serves the whole suite, while the signed-in game (world), the second player
// (peer) and both guests are made anew for each test. A test acts through world->socket or
// peer->Send, then waits with Until for the effect on the other side: a call recorded in Calls()
// on the game's side, or a frame found with peer->Of on the bare socket's side. Messages cross
// real connections, so a check that depends on delivery needs such a wait before it.
class Match : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<testsupport::TestServerProcess>(std::vector<std::string>{"--ping-interval-ms", "100"});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    // The server outlives the test, so players still searching or matches left by the previous
    // test are cleared here. This comes before CreateGuest, so that nothing this test registers is
    // touched by the reset.
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    me = server_->CreateGuest();
    world->SignIn(me);
    world->socket->Connect();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests may take both
    // connections as open. TearDown still runs then, and resetting a peer that was never made does
    // no harm.
    ASSERT_TRUE(world->Until([&] { return world->socket->isSocketConnected; }));
    peer = std::make_unique<onlinetest::Peer>(*server_, server_->CreateGuest());
    // Peer owns its dispatcher and the scene is handed a bare pointer to it. From here the waits
    // on the scene also bring in the peer's messages, which the next wait for peer->open relies
    // on.
    world->AlsoDrain(&peer->dispatcher);
    ASSERT_TRUE(world->Until([&] { return peer->open; }));
  }
  void TearDown() override {
    // The pointer to the peer's dispatcher is taken back before the peer that owns it is
    // destroyed; the world goes last because it is the one holding that pointer.
    world->AlsoDrain(nullptr);
    peer.reset();
    world.reset();
  }

  // Both look for a card match at one table; the server pairs them.
  void StartMatch() {
    // SendFindMatch takes only the lobby, so the mode has to be set beforehand. It must agree with
    // the "card" in the peer's own request, as must the lobby "Paris", for the two to be paired.
    world->match->gameType = GameType::Cards;
    world->socket->SendFindMatch("Paris");
    peer->Send({{"request", protocol::out::kFindMatch}, {"lobby", "Paris"}, {"gameType", "card"}});
    ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == OpponentType::vsPlayer; }));
    // The two sides hear of the match on separate connections, so one having arrived says nothing
    // about the other. Callers read the peer's match_found frame right after this and need it to
    // be there.
    ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kMatchFound).empty(); }));
  }
  // The board travels as plain text: what the peer sends as "board" comes out unchanged in
  // CardGameManager.ApplyTurnMessage. Tests can therefore use labels such as "b1" that are not
  // JSON.
  void SendPeerTurn(const std::string& board) {
    peer->Send({{"request", protocol::out::kTurn}, {"board", board}});
  }

  // Static because gtest builds a new Match object for each test, while the process has to last
  // from SetUpTestSuite to TearDownTestSuite.
  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  std::unique_ptr<onlinetest::Peer> peer;
  testsupport::Guest me;
};

std::unique_ptr<testsupport::TestServerProcess> Match::server_;

TEST_F(Match, MatchmakingPairsThePlayersAndStopsTheFallback) {
  StartMatch();
  // SendFindMatch starts this routine. Were it still running after the pairing, it could later put
  // the computer in a seat that a person already holds.
  EXPECT_FALSE(world->socket->botFallbackRoutine.IsRunning());
  EXPECT_EQ(world->data->opponentData.userId, peer->guest.userId);
  const json found = peer->Of(protocol::in::kMatchFound).front();
  EXPECT_EQ(world->data->currentGameid, found.at("gameId"));
  // The server picks who begins, so the test compares the flag with the server's choice instead of
  // expecting a fixed side.
  EXPECT_EQ(world->match->isMyTurn, found.at("turn") == me.userId);
  EXPECT_TRUE(Calls().Has("MatchingScreenManager.ShowEstimate"));
}

TEST_F(Match, WithoutAnOpponentTheComputerTakesTheSeatAfterTheFallbackWait) {
  world->match->gameType = GameType::Cards;
  world->socket->SendFindMatch("Rome");
  ASSERT_TRUE(world->socket->botFallbackRoutine.IsRunning());
  // The peer is connected but never asks for a match, so nobody can be paired. The two steps
  // bracket the wait: at 11.9 s the seat is still empty, and at 11.9 + 5.2 = 17.1 s the computer
  // sits there and the socket is closed.
  world->AdvanceScene(11.9);
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::None);
  world->AdvanceScene(5.2);
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::vsAI);
  EXPECT_FALSE(world->socket->socket.has_value()) << "closed 0.2 s after the computer took the seat";
  const auto estimate = Calls().Matching("MatchingScreenManager.ShowEstimate");
  ASSERT_EQ(estimate.size(), 1u);
}

TEST_F(Match, TurnsAreRelayedInOrderToTheControllers) {
  StartMatch();
  // Drops what the pairing recorded, so that the count of three below covers the turns alone.
  Calls().Clear();
  world->socket->SendTurn(R"({"lastPutCard":12})");
  // Waiting until the peer has the game's turn fixes the order: the server has handled it before
  // "b1" is sent on the other connection.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kTurnPlayed).empty(); }));
  EXPECT_EQ(peer->Of(protocol::in::kTurnPlayed).front().at("gameData"), R"({"lastPutCard":12})");
  SendPeerTurn("b1");
  SendPeerTurn("b2");
  // Three and not two, because the server also sends the game's own turn back to it. The own turn
  // passes through ApplyTurnMessage just like the two from the peer.
  ASSERT_TRUE(world->Until([&] { return Calls().Count("CardGameManager.ApplyTurnMessage") == 3; }));
  EXPECT_EQ(Calls().Matching("CardGameManager.ApplyTurnMessage"),
            (std::vector<std::string>{R"(CardGameManager.ApplyTurnMessage({"lastPutCard":12}))",
                                      "CardGameManager.ApplyTurnMessage(b1)", "CardGameManager.ApplyTurnMessage(b2)"}));
}

TEST_F(Match, AGameOverEndsTheMatchForBoth) {
  StartMatch();
  world->socket->SendGameOver(me.userId);
  ASSERT_TRUE(world->Until([&] { return Calls().Has("UiManager.OnGameComplete"); }));
  // Comparing the whole list, not just looking for the call, also shows that the result was
  // reported once and with the right winner.
  EXPECT_EQ(Calls().Matching("UiManager.OnGameComplete"), std::vector<std::string>{"UiManager.OnGameComplete(" + me.userId + ")"});
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kGameComplete).empty(); }));
  EXPECT_TRUE(server_->Control("state").at("matches").empty());
}

TEST_F(Match, EmotesAndTheOpponentGoingAwayAndComingBack) {
  StartMatch();
  // The text holds a quoted piece that looks like the request field of a match_found frame. Code
  // that searched the raw message for that piece instead of parsing it would take this emote for a
  // new match.
  peer->Send({{"request", protocol::out::kEmote}, {"text", R"(GG "request":"match_found")"}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("EmotManager.ShowEmote"); }));
  EXPECT_EQ(Calls().Matching("EmotManager.ShowEmote").front(),
            R"(EmotManager.ShowEmote(GG "request":"match_found",opponent))");

  server_->Control("drop", {{"userId", peer->guest.userId}});
  // The old peer is about to be replaced, so the scene must let go of its dispatcher first; the
  // new one is attached after the new peer exists.
  world->AlsoDrain(nullptr);
  world->AdvanceScene(3.1);  // no hurry: the banner waits
  ASSERT_TRUE(world->Until([&] { return Calls().Has("CardGameManager.ShowConnectionBanner(111)"); }));
  // Copied out because the assignment below destroys the peer that holds it. Connecting with the
  // same identity is what makes the server treat this as the player's return, not as somebody new.
  const auto guest = peer->guest;
  peer = std::make_unique<onlinetest::Peer>(*server_, guest);
  world->AlsoDrain(&peer->dispatcher);
  ASSERT_TRUE(world->Until([&] { return Calls().Has("CardGameManager.ShowConnectionBanner(011)"); }));
  EXPECT_TRUE(Calls().Has("CardGameManager.ScheduleReconnectBannerHide"));
  // The peer's reconnect data travels on its own connection: it may land after our banner.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kReconnectData).empty(); }));
  // The wait above shows that reconnect data came; the size shows that it was not sent twice.
  EXPECT_EQ(peer->Of(protocol::in::kReconnectData).size(), 1u);
}

// The connection drops in the middle of a match; the chain brings it back
// and the server's reconnect data restores the match before the 2 s wait ends.
TEST_F(Match, ADroppedConnectionIsRestoredWithReconnectData) {
  StartMatch();
  // StartMatch waits only for the pairing, so the signs of a game under way, the status and the
  // card screen, are set by hand before the connection is cut.
  world->match->Status = core::GameStatus::PLAYING;
  world->ui->gameplayCardScreen->SetActive(true);
  // The turns before and after the drop carry different labels, so the wait at the end cannot be
  // satisfied by the call recorded here.
  SendPeerTurn("before-the-drop");
  ASSERT_TRUE(world->Until([&] { return Calls().Has("CardGameManager.ApplyTurnMessage(before-the-drop)"); }));

  server_->Control("drop", {{"userId", me.userId}});
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->socket->DisconnectScreen); }));
  // The limit is raised to ten seconds because closing, connecting again and receiving the
  // reconnect data all have to happen within this one wait.
  ASSERT_TRUE(world->Until([&] { return Calls().Has("CardGameManager.RestoreAfterReconnect"); }, std::chrono::seconds(10)));
  EXPECT_EQ(Calls().Matching("CardGameManager.RestoreAfterReconnect"),
            std::vector<std::string>{"CardGameManager.RestoreAfterReconnect(" + world->data->currentGameid + ")"});
  // Restoring the match has to stop this wait. Left running, it would run out after 2 s and end a
  // match that had already been resumed; the 3 s advance below goes past that point and expects no
  // reload.
  EXPECT_FALSE(world->socket->gameReconnectWaitRoutine.IsRunning());
  EXPECT_FALSE(world->Showing(world->socket->DisconnectScreen));
  world->AdvanceScene(3);
  EXPECT_EQ(world->reloads, 0);
  EXPECT_TRUE(world->socket->isSocketConnected);
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kOpponentBack).empty(); }));

  // The match goes on over the new connection.
  SendPeerTurn("after-the-drop");
  EXPECT_TRUE(world->Until([&] { return Calls().Has("CardGameManager.ApplyTurnMessage(after-the-drop)"); }));
}

TEST_F(Match, AResumeTheServerDoesNotConfirmEndsTheMatch) {
  StartMatch();
  world->match->Status = core::GameStatus::PLAYING;
  world->ui->gameplayCardScreen->SetActive(true);
  // Any non-empty value will do: it is here so that the empty turn time checked at the end shows
  // that it was cleared.
  world->data->SetTurnTime("2024-01-01T00:00:00.000Z");
  // The server no longer knows the match: its reconnect data never comes.
  peer->Send({{"request", protocol::out::kGameOver}, {"winnerId", peer->guest.userId}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("UiManager.OnGameComplete"); }));
  server_->Control("drop", {{"userId", me.userId}});
  ASSERT_TRUE(world->Until([&] { return world->socket->gameReconnectWaitRoutine.IsRunning(); }, std::chrono::seconds(10)));
  // The wait is known to be running at this point, so 2.1 s of scene time takes it just past its 2
  // s end without depending on how long the reconnect took.
  world->AdvanceScene(2.1);
  EXPECT_EQ(world->Toast(), online::kMatchNotResumedToast);
  EXPECT_EQ(world->data->GetTurnTime(), "");
  EXPECT_EQ(world->reloads, 1);
  EXPECT_FALSE(world->socket->socket.has_value());
}

TEST_F(Match, DiceRollsAndBonusMovesReachTheOtherSideOnly) {
  // StartMatch is not used here because it asks for a card match on both sides.
  world->match->gameType = GameType::Dice;
  world->socket->SendFindMatch("Paris");
  peer->Send({{"request", protocol::out::kFindMatch}, {"lobby", "Paris"}, {"gameType", "dice"}});
  ASSERT_TRUE(world->Until([&] { return world->match->gameType == GameType::Dice &&
                                        world->match->currentOpponentType == OpponentType::vsPlayer; }));
  world->socket->SendDiceRolled(R"({"diceInts":[2,5]})");
  world->socket->SendBonusMove(R"({"lastPutCard":4})");
  // The roll was sent first on the same connection, so once the bonus move has arrived the roll is
  // there too, and at(0) below can read it without a wait of its own.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kOpponentBonusMove).empty(); }));
  EXPECT_EQ(peer->Of(protocol::in::kOpponentRolled).at(0).at("gameData"), R"({"diceInts":[2,5]})");
  EXPECT_EQ(peer->Of(protocol::in::kOpponentBonusMove).at(0).at("gameData"), R"({"lastPutCard":4})");

  peer->Send({{"request", protocol::out::kDiceRolled}, {"board", R"({"diceInts":[6,6]})"}});
  peer->Send({{"request", protocol::out::kBonusMove}, {"board", "b"}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("DiceGameManager.ApplyOpponentBonusMove(b)"); }));
  EXPECT_TRUE(Calls().Has("DiceGameManager.ShowOpponentRoll(66,1)"));
  // The game's own move begins with a brace and the peer's is the letter b, so the search text
  // with "({" would match only an own move. Rolls and bonus moves differ in this from turns, which
  // the sender does get back.
  EXPECT_FALSE(Calls().Has("DiceGameManager.ApplyOpponentBonusMove({")) << "the own moves do not come back";
}

TEST_F(Match, FriendRequestsRematchesAndTheFriendList) {
  StartMatch();
  world->socket->SendOpponentFriendRequest();
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kFriendRequestReceived).empty(); }));
  EXPECT_EQ(peer->Of(protocol::in::kFriendRequestReceived).at(0).at("name"), "Guest");
  EXPECT_TRUE(Calls().Has("DailyChallangeManager.AddProgressByType(7)"));

  peer->Send({{"request", protocol::out::kFriendRequest}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("CardGameManager.ShowAddFriendButton(0)"); }));

  // A rematch is asked for after a finished game, so the match is ended and the peer has seen the
  // result before the request goes out.
  world->socket->SendGameOver(peer->guest.userId);
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kGameComplete).empty(); }));
  world->socket->SendRematchRequest();
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kRematchOffer).empty(); }));
  peer->Send({{"request", protocol::out::kRematchResponse}, {"answer", protocol::value::kReject}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("UiManager.HideRematch"); }));
  EXPECT_EQ(world->Toast(), online::kDeclinedToast);

  // The same exchange with the roles turned round: this time the peer asks and the game accepts.
  peer->Send({{"request", protocol::out::kRematchRequest}});
  ASSERT_TRUE(world->Until([&] { return world->Showing(world->ui->rematchRequestReceivedScreen); }));
  // A ShowMatched recorded for the first match would satisfy the wait below at once, so the record
  // is emptied before the answer is sent.
  Calls().Clear();
  world->socket->SendRematchResponse(std::string(online::kAcceptAnswer));
  ASSERT_TRUE(world->Until([&] { return Calls().Has("MatchingScreenManager.ShowMatched"); }));

  // Each asked the other: that made them friends.
  world->socket->SendFriendListRequest();
  EXPECT_TRUE(world->Until([&] { return Calls().Has("FriendPanelHandler.ShowFriendList(1)"); }));
}

TEST_F(Match, AFriendlyBattleFromInviteToMatch) {
  // Makes the two friends directly through the server's control channel, so the test need not go
  // through the exchange of friend requests first.
  server_->Control("befriend", {{"userId", me.userId}, {"friendId", peer->guest.userId}});
  world->socket->SendFriendlyBattleInvite(peer->guest.userId, GameType::Dice, "Rome");
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kBattleInvitation).empty(); }));
  const json invite = peer->Of(protocol::in::kBattleInvitation).at(0);
  EXPECT_EQ(invite.at("lobbyId"), "Rome");
  EXPECT_EQ(invite.at("gameType"), "dice");
  world->socket->SendFriendlyBattleCancel();
  // The first invitation must be gone before the peer sends its own, so that the accepted game can
  // only be the second one.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kBattleWithdrawn).empty(); }));

  peer->Send({{"request", protocol::out::kBattleInvite}, {"friend", me.userId}, {"lobby", "Rome"}, {"gameType", "card"}});
  ASSERT_TRUE(world->Until([&] { return Calls().Has("FriendlyBattleScreenHandler.OnBattleRequestReceived"); }));
  const std::string call = Calls().Matching("FriendlyBattleScreenHandler.OnBattleRequestReceived").at(0);
  // The recorded call is text of the form name(id). The substring starts after the bracket and its
  // length leaves out the name, both brackets and nothing else: for "F(g12)" the bracket is at 1,
  // so it takes 6 - 1 - 2 = 3 characters, "g12".
  const std::string gameId = call.substr(call.find('(') + 1, call.size() - call.find('(') - 2);
  world->socket->SendFriendlyBattleAnswer(gameId, std::string(online::kAcceptAnswer));
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == OpponentType::vsPlayer; }));
  EXPECT_TRUE(world->match->isPlayingWithFriend);
}

TEST_F(Match, APrivateRoomFromCodeToMatch) {
  world->socket->SendCreatePrivateRoom("card");
  ASSERT_TRUE(world->Until([&] { return Calls().Has("PrivateRoomHandler.SetRoomCode"); }));
  const std::string call = Calls().Matching("PrivateRoomHandler.SetRoomCode").at(0);
  // A room code has six characters, so a fixed length is cut out after the bracket.
  const std::string code = call.substr(call.find('(') + 1, 6);
  world->socket->SendLeavePrivateRoom(code);
  // The server answers this one after the leave, on the same connection.
  world->socket->SendFriendListRequest();
  ASSERT_TRUE(world->Until([&] { return Calls().Has("FriendPanelHandler.ShowFriendList"); }));
  // The peer joins over another connection, which has no order relative to the game's leave. The
  // friend list answer awaited above shows that the leave has been handled.
  peer->Send({{"request", protocol::out::kJoinRoom}, {"roomCode", code}});
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kRoomError).empty(); })) << "the room was left";

  peer->Send({{"request", protocol::out::kCreateRoom}, {"gameType", "dice"}});
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kRoomCreated).empty(); }));
  // A join that fails comes first, to show that the error does not keep the join with the right
  // code from working.
  world->socket->SendJoinPrivateRoom("000000");
  ASSERT_TRUE(world->Until([&] { return Calls().Has("PrivateRoomHandler.OnRoomError"); }));
  world->socket->SendJoinPrivateRoom(peer->Of(protocol::in::kRoomCreated).at(0).at("roomCode"));
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == OpponentType::vsPlayer; }));
  // Nothing in this test sets the mode on the game's side, so Dice must have come with the match
  // from the room the peer made.
  EXPECT_EQ(world->match->gameType, GameType::Dice);
  EXPECT_TRUE(world->match->isPlayingWithFriend);
}

TEST_F(Match, TheProfileUpdateCarriesTheStoredNameAndAvatar) {
  world->data->SetPlayerName("Nova");
  world->data->SetAvatarIndex(6);
  // Sent on the same connection as the search that follows, so the server has the new name and
  // avatar before it builds the match_found frames.
  world->socket->SendProfileUpdate();
  StartMatch();
  const json found = peer->Of(protocol::in::kMatchFound).at(0);
  // The frame is the one the peer received, and the test does not rely on which of the two fields
  // holds which player: the entry is picked by user id.
  const json mine = found.at("player").at("userId") == me.userId ? found.at("player") : found.at("opponent");
  EXPECT_EQ(mine.at("name"), "Nova");
  EXPECT_EQ(mine.at("profile"), 6);
}

// Reads the second number of statm, the resident pages, and turns it into KiB: with 4096-byte
// pages, 1000 pages give 1000 * 4 = 4000. The first number is read just to get past it. If the
// file cannot be read, the result is 0.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Ten thousand turns, each answered by the other side: none lost, none out
// of order, and the memory in use stays where it was after the first ones.
TEST_F(Match, TenThousandRelayedTurnsKeepOrderAndMemory) {
  StartMatch();
  // The log is switched back on by the destructor, because a failed ASSERT leaves the test body
  // early and later tests would otherwise run without a log.
  struct QuietLog {
    QuietLog() { util::Log::SetEnabled(false); }
    ~QuietLog() { util::Log::SetEnabled(true); }
  } quiet;
  constexpr int kTurns = 10000;
  std::vector<int> fromPeer, echoes, atPeer;
  // The game's own turns come back through the same hook as the peer's, so each board says who
  // sent it and the two are kept apart.
  world->cards->onTurn = [&](const online::TurnReceiveData& turn) {
    const json board = json::parse(turn.gameData);
    (board.at("from") == "me" ? echoes : fromPeer).push_back(board.at("n").get<int>());
  };
  // The game's turns the peer got, in arrival order; its other frames are let go.
  auto collectAtPeer = [&] {
    // Called again and again as a wait condition, so it adds what is new to atPeer and gives back
    // the last number seen, or -1 before the first, which equals no turn. Emptying the frames
    // keeps the test's own store from counting as memory growth.
    for (const auto& frame : peer->frames) {
      if (frame.value("request", std::string()) != protocol::in::kTurnPlayed) continue;
      const json board = json::parse(frame.at("gameData").get<std::string>());
      // The peer gets its own turns back as well; those are skipped.
      if (board.at("from") == "me") atPeer.push_back(board.at("n").get<int>());
    }
    peer->frames.clear();
    return !atPeer.empty() ? atPeer.back() : -1;
  };
  long warm = 0;
  // Even numbers are the game's turns and odd ones the peer's, 5000 each. Each turn is awaited
  // before the next is sent, so a lost one stops the test at its number.
  for (int n = 0; n < kTurns; n += 2) {
    world->socket->SendTurn(json{{"from", "me"}, {"n", n}}.dump());
    ASSERT_TRUE(world->DeliverUntil([&] { return collectAtPeer() == n; })) << "turn " << n;
    SendPeerTurn(json{{"from", "peer"}, {"n", n + 1}}.dump());
    ASSERT_TRUE(world->DeliverUntil([&] { return !fromPeer.empty() && fromPeer.back() == n + 1; })) << "turn " << n + 1;
    // With n going up by two this happens once in a hundred exchanges. Clearing the recorded calls
    // keeps them from piling up and being measured as growth.
    if (n % 200 == 0) {
      Calls().Clear();
      world->Frame();  // routines and pings keep their pace
    }
    // Taken after the first 500 or so exchanges, when buffers have had time to reach their working
    // size, and right after the record was cleared, since 1000 is a multiple of 200.
    if (n == 1000) warm = ResidentKilobytes();
  }
  // The loop waits for both deliveries but never for the game's own turns coming back, so the last
  // of these may still be on the way.
  ASSERT_TRUE(world->DeliverUntil([&] { return static_cast<int>(echoes.size()) == kTurns / 2; }));
  ASSERT_EQ(static_cast<int>(fromPeer.size()), kTurns / 2);
  ASSERT_EQ(static_cast<int>(atPeer.size()), kTurns / 2);
  // With the sizes known, the value at each index rules out loss, repeats and swaps together: at i
  // = 3 the lists must hold 6, 7 and 6.
  for (int i = 0; i < kTurns / 2; ++i) {
    ASSERT_EQ(atPeer[i], 2 * i);
    ASSERT_EQ(fromPeer[i], 2 * i + 1);
    ASSERT_EQ(echoes[i], 2 * i);
  }
  // The bound of 512 KiB leaves room for the three number lists, about 60 KiB of values, yet a
  // leak of 60 bytes a turn over the remaining 9000 or so turns would pass it with about 527 KiB.
  const long growth = ResidentKilobytes() - warm;
  std::printf("soak: %d relayed turns, resident memory %+ld KiB since turn 1000\n", kTurns, growth);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed memory back on purpose; its leak check at exit stands in then.
  EXPECT_LT(growth, 512);
#endif
}

}  // namespace
