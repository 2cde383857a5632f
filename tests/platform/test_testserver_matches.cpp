// The test server's matchmaking and match results: who is paired with whom,
// the control that pairs nobody, and which game-over it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testserver_fixture.h"

namespace {

using testserver_test::json;
using testserver_test::TestServerSocket;
namespace protocol = testserver::protocol;

// Connects players to the test server over sockets, sends matchmaking messages and reads the
// server's own view of the queue through Control("state"). Replies arrive asynchronously, so the
// tests pump with Until for a reply that must come before checking that something else did not
// happen. Messages pile up in each Player, which is why later waits compare counts or ask the
// server instead of looking for a first message.
class Matchmaking : public TestServerSocket {
 protected:
  static json Find(std::string_view lobby, std::string_view gameType) {
    return {{"lobby", std::string(lobby)}, {"gameType", std::string(gameType)}, {"appVersion", "1.0.0"}};
  }
  // Asks the server afresh on each call, so it works inside a polling condition as well as in a
  // single check.
  std::size_t Waiting() { return server_->Control("state").at("waiting").size(); }
};

TEST_F(Matchmaking, OnlyTheSameTableAndGameTypeArePaired) {
  struct Case {
    const char* what;
    json first;
    json second;
    bool paired;
  };
  const std::vector<Case> cases = {
      {"same table and type", Find("Rome", "card"), Find("Rome", "card"), true},
      {"same table, dice", Find("Rome", "dice"), Find("Rome", "dice"), true},
      {"other game type", Find("Rome", "card"), Find("Rome", "dice"), false},
      {"other table", Find("Rome", "card"), Find("Paris", "card"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one server, and an unpaired row ends with two players still searching.
    // Without a fresh start, the Rome card player left by the third row could be paired with the
    // fourth row's first player.
    server_->Control("reset");
    Player a(dispatcher_), b(dispatcher_);
    Connect(a);
    Connect(b);
    a.Send(protocol::out::kFindMatch, c.first);
    // Waiting here fixes the order: a is already in the queue when b asks. Messages from two
    // connections could otherwise be handled either way round.
    ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kSearchStarted).empty(); }));
    b.Send(protocol::out::kFindMatch, c.second);
    if (c.paired) {
      ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kMatchFound).empty() && !b.Of(protocol::in::kMatchFound).empty(); }));
      // Equal game ids show that the two were paired with each other, not merely that each found
      // some match.
      EXPECT_EQ(a.Of(protocol::in::kMatchFound)[0].at("gameId"), b.Of(protocol::in::kMatchFound)[0].at("gameId"));
      EXPECT_EQ(a.Of(protocol::in::kMatchFound)[0].at("gameType"), c.first.at("gameType"));
    } else {
      // b's own reply marks its request as handled; only then do a queue of two and the missing
      // match prove anything.
      ASSERT_TRUE(Until([&] { return !b.Of(protocol::in::kSearchStarted).empty(); }));
      EXPECT_EQ(Waiting(), 2u);
      EXPECT_TRUE(a.Of(protocol::in::kMatchFound).empty());
    }
  }
}

TEST_F(Matchmaking, WithPairingOffEveryoneWaitsUntilItIsOnAgain) {
  Player a(dispatcher_), b(dispatcher_);
  Connect(a);
  Connect(b);
  // Has to come before the searches: both ask for the same table and type, which would be paired
  // at once.
  server_->Control("pairing", {{"on", false}});
  a.Send(protocol::out::kFindMatch, Find("Rome", "card"));
  b.Send(protocol::out::kFindMatch, Find("Rome", "card"));
  ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kSearchStarted).empty() && !b.Of(protocol::in::kSearchStarted).empty(); }));
  EXPECT_EQ(Waiting(), 2u);
  EXPECT_FALSE(server_->Control("state").at("pairing").get<bool>());

  // A player who gives up leaves the queue; the fallback is the client's.
  b.Send(protocol::out::kCancelMatchmaking);
  ASSERT_TRUE(Until([&] { return !b.Of(protocol::in::kSearchCancelled).empty(); }));
  EXPECT_EQ(Waiting(), 1u);
  b.Send(protocol::out::kFindMatch, Find("Rome", "card"));
  // Polls the queue because b still holds kSearchStarted from its first search, so waiting for
  // that message would end immediately.
  ASSERT_TRUE(Until([&] { return Waiting() == 2; }));
  EXPECT_TRUE(a.Of(protocol::in::kMatchFound).empty());

  // Neither player searches again, so switching pairing on must itself match those already
  // waiting.
  server_->Control("pairing", {{"on", true}});
  ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kMatchFound).empty() && !b.Of(protocol::in::kMatchFound).empty(); }));
  EXPECT_EQ(Waiting(), 0u);
}

TEST_F(Matchmaking, AMalformedFindMatchIsRefused) {
  Player a(dispatcher_);
  Connect(a);
  // An empty table name and an unknown game type are refused one by one, hence two errors, and
  // neither request enters the queue.
  a.Send(protocol::out::kFindMatch, Find("", "card"));
  a.Send(protocol::out::kFindMatch, Find("Rome", "chess"));
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kServerError).size() == 2; }));
  EXPECT_EQ(Waiting(), 0u);
}

TEST_F(Matchmaking, GameOverMustComeFromASideAndNameASide) {
  Player a(dispatcher_), b(dispatcher_), stranger(dispatcher_);
  Connect(a);
  Connect(b);
  Connect(stranger);
  Match(a, b, protocol::value::kCardGame);

  // Refused: a winner outside the match, or no winner; the match runs on.
  for (const json& winner : {json(stranger.guest.userId), json(""), json(42)}) {
    SCOPED_TRACE(winner.dump());
    // Earlier refusals stay in a's list, so each pass waits for exactly one more than it started
    // with.
    const std::size_t errors = a.Of(protocol::in::kServerError).size();
    a.Send(protocol::out::kGameOver, {{"winnerId", winner}});
    ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kServerError).size() == errors + 1; }));
  }
  // Here the sender is the outsider, where the loop above tested the winner named by a real side.
  stranger.Send(protocol::out::kGameOver, {{"winnerId", stranger.guest.userId}});
  ASSERT_TRUE(Until([&] { return !stranger.Of(protocol::in::kServerError).empty(); }));
  EXPECT_TRUE(a.Of(protocol::in::kGameComplete).empty());
  EXPECT_TRUE(b.Of(protocol::in::kGameComplete).empty());
  EXPECT_EQ(server_->Control("state").at("matches").size(), 1u);
  a.Send(protocol::out::kTurn, {{"board", "{}"}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kTurnPlayed).size() == 1; })) << "the match still relays";

  // Either side may report either side as the winner, once.
  b.Send(protocol::out::kGameOver, {{"winnerId", a.guest.userId}});
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kGameComplete).size() == 1 && b.Of(protocol::in::kGameComplete).size() == 1; }));
  EXPECT_EQ(a.Of(protocol::in::kGameComplete)[0].at("winnerId"), a.guest.userId);
  // The match is already over, so a second report brings b an error, and a still holds a single
  // completion.
  b.Send(protocol::out::kGameOver, {{"winnerId", b.guest.userId}});
  ASSERT_TRUE(Until([&] { return !b.Of(protocol::in::kServerError).empty(); }));
  EXPECT_EQ(a.Of(protocol::in::kGameComplete).size(), 1u);
}

}  // namespace
