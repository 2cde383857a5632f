// The test server settles stake tables: both sides pay the fee when a random
// match starts, the winner takes the prize once, and a player short of the
// fee is not matched. Other tables and friend matches cost nothing.
#include <gtest/gtest.h>

#include <string>

#include "testserver_fixture.h"

namespace {

using testserver_test::json;
using testserver_test::TestServerSocket;
namespace protocol = testserver::protocol;

class Stakes : public TestServerSocket {
 protected:
  static json Find(std::string_view lobby) {
    return {{"lobby", std::string(lobby)}, {"gameType", "card"}, {"appVersion", "1.0.0"}};
  }
  long long Coins(const Player& p) { return Account(p.guest.token).at("coins").get<long long>(); }
  void Pair(Player& a, Player& b, std::string_view lobby) {
    a.Send(protocol::out::kFindMatch, Find(lobby));
    ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kSearchStarted).empty(); }));
    b.Send(protocol::out::kFindMatch, Find(lobby));
    ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kMatchFound).empty() && !b.Of(protocol::in::kMatchFound).empty(); }));
  }
};

TEST_F(Stakes, AStakeMatchTakesBothFeesAndPaysTheWinnerOnce) {
  Player a(dispatcher_), b(dispatcher_);
  Connect(a);
  Connect(b);
  const long long start = Coins(a);
  ASSERT_EQ(Coins(b), start);
  Pair(a, b, "Market");
  EXPECT_EQ(Coins(a), start - 500);
  EXPECT_EQ(Coins(b), start - 500);
  // The loser leaves and names the other side.
  b.Send(protocol::out::kGameOver, {{"winnerId", a.guest.userId}});
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kGameComplete).size() == 1; }));
  b.Send(protocol::out::kGameOver, {{"winnerId", b.guest.userId}});
  ASSERT_TRUE(Until([&] { return !b.Of(protocol::in::kServerError).empty(); }));
  EXPECT_EQ(Coins(a), start - 500 + 900);
  EXPECT_EQ(Coins(b), start - 500);
}

TEST_F(Stakes, APlayerShortOfTheFeeIsNotMatchedAndOtherTablesAreFree) {
  Player a(dispatcher_), b(dispatcher_);
  Connect(a);
  Connect(b);
  const long long start = Coins(a);
  a.Send(protocol::out::kFindMatch, Find("Summit"));
  ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kServerError).empty(); }));
  EXPECT_TRUE(a.Of(protocol::in::kSearchStarted).empty());

  Pair(a, b, "Rome");
  a.Send(protocol::out::kGameOver, {{"winnerId", a.guest.userId}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kGameComplete).size() == 1; }));
  EXPECT_EQ(Coins(a), start);
  EXPECT_EQ(Coins(b), start);
}

}  // namespace
