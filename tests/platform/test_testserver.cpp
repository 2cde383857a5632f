// The local game server's side of the protocol, driven through its REST
// paths and real socket clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "support/identity_tokens.h"
#include "support/testserver_process.h"
#include "testserver_fixture.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;
using protocol::DefaultPath;

using testserver_test::TestServerRest;
using testserver_test::TestServerSocket;

// Drives a local game server through its REST paths and through socket clients, and compares
// replies and frames with the constants of the protocol header. The plain tests start their own
// server process or look only at the protocol tables, while the fixture tests work on server_ with
// new guests. Socket tests connect Player objects, pair them with Match, send messages and wait in
// Until for the frames they count. Each wait is chosen so that the checks after it need no further
// waiting.
const std::string kPathsFile = std::string(CHIPROW_ASSET_DIR) + "/../tools/testserver/paths.json";

TEST(TestServerPaths, ShippedPathsFileIsTheDefaultTable) {
  std::ifstream in(kPathsFile);
  // Stops here when the file cannot be opened, since parsing a failed stream would throw and hide
  // the path that was tried.
  ASSERT_TRUE(in) << kPathsFile;
  const json file = json::parse(in);
  json defaults = json::object();
  for (const auto& [name, path] : protocol::kDefaultPaths) defaults[std::string(name)] = std::string(path);
  // Comparing whole objects catches a path that is missing, extra or changed on either side. The
  // order of the entries does not matter.
  EXPECT_EQ(file, defaults);
}

TEST(TestServerPaths, ServesThePathsOfItsPathsFile) {
  const std::string file = testing::TempDir() + "chiprow_paths.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the server starts and is given the file.
  std::ofstream(file) << R"({"generateGuest": "/v2/new-guest"})";
  testsupport::TestServerProcess server({"--paths", file});
  EXPECT_EQ(server.Post("/v2/new-guest", "{}").status, 200u);
  // An override replaces the default path instead of adding a second one, so the old path must
  // answer 404.
  EXPECT_EQ(server.Post(std::string(DefaultPath("generateGuest")), "{}").status, 404u);
  EXPECT_EQ(server.Post(std::string(DefaultPath("versionUrl")), "{}").status, 200u) << "other paths keep defaults";
  std::remove(file.c_str());
}

TEST_F(TestServerRest, TokenIsRequiredExceptForVersionGuestAndFirstSignIn) {
  const auto guest = server_->CreateGuest();
  const std::string idToken =
      testsupport::SignIdentityToken(testsupport::TestSigninKey().raw, testsupport::IdentityClaims("google", "g-123"));
  const json signIn = {{std::string(protocol::member::kLoginToken), idToken},
                       {std::string(protocol::member::kUsername), "g-123"},
                       {std::string(protocol::member::kLoginProvider), "google"}};
  EXPECT_EQ(Call("versionUrl", {{"appVersion", "1.0.0"}}).status, 200u);
  EXPECT_EQ(Call("generateGuest", json::object()).status, 200u);
  // The provider name is appended to the path and repeated in the body. The request is posted
  // without an access token.
  EXPECT_EQ(server_->Post(std::string(DefaultPath("freshAuth")) + "google", signIn.dump()).status, 200u);

  // Walking the whole table means that an operation added to kDefaultPaths is checked here too,
  // unless it is named in the exceptions below.
  for (const auto& [operation, path] : protocol::kDefaultPaths) {
    // The e-mail code sign-in is how an account without a token gets one.
    if (operation == "versionUrl" || operation == "generateGuest" || operation == "freshAuth" ||
        operation == "emailLoginOtpSendUrl" || operation == "emailLoginOtpVerifyUrl") {
      continue;
    }
    SCOPED_TRACE(std::string(operation));
    // The body is empty as well as the token forged, so a 401 here shows that the token is judged
    // before the members of the body.
    const auto refused = Call(operation, json::object(), "forged-token");
    EXPECT_EQ(refused.status, 401u);
    EXPECT_EQ(json::parse(refused.body).at("error"), protocol::value::kUnauthorized);
  }
  // A log-out ends the token.
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), guest.token).status, 200u);
  EXPECT_EQ(Call("logOutUrl", json::object(), guest.token).status, 200u);
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), guest.token).status, 401u);
}

TEST_F(TestServerRest, CoinChangesAreBoundedAndNeverGoBelowZero) {
  const auto guest = server_->CreateGuest();
  // The starting balance is read from the server, so the steps below hold whatever a new guest is
  // given.
  const long long start = Account(guest.token).at("coins");
  // The balance is the one expected after the step, whether the change was accepted or refused.
  struct Step {
    long long change;
    unsigned status;
    long long balance;
  };
  // The steps build on each other, so their order matters. With a start of 1000, +250 gives 1250,
  // -1251 is refused, both changes of 100001 are refused, +100000 gives 101250, -100000 returns to
  // 1250, and -1250 lands exactly on 0, which is still allowed.
  const std::vector<Step> steps = {
      {250, 200, start + 250},
      {-(start + 251), 400, start + 250},  // would go below zero
      {100001, 400, start + 250},          // over the limit
      {-100001, 400, start + 250},
      {100000, 200, start + 100250},
      {-100000, 200, start + 250},
      {-(start + 250), 200, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    const auto reply = Call("manageCoinUrl", {{std::string(protocol::member::kCoinChange), step.change}}, guest.token);
    EXPECT_EQ(reply.status, step.status);
    if (step.status == 200) {
      EXPECT_EQ(json::parse(reply.body).at("coins"), step.balance);
    }
    // Reads the account again, so the stored balance is checked apart from the reply, and after
    // refused steps too.
    EXPECT_EQ(Account(guest.token).at("coins"), step.balance);
  }
}

TEST_F(TestServerRest, ExperienceAndStatisticsAreKept) {
  const auto guest = server_->CreateGuest();
  ASSERT_EQ(Call("manageXpUrl", {{"level", 3}, {"experience", 40.5}}, guest.token).status, 200u);
  EXPECT_EQ(Account(guest.token).at("level"), 3);
  // 40.5 has an exact binary form, so an exact comparison holds after the trip through JSON.
  EXPECT_EQ(Account(guest.token).at("experience"), 40.5);

  const json counter = {{"userId", guest.userId}, {"gameType", protocol::value::kDiceGame}, {"sequenceCount", 1}};
  Call("syncUserStatisticsUrl", counter, guest.token);
  Call("syncUserStatisticsUrl", counter, guest.token);
  // This body carries totals for the card game instead of a single count. The card sequenceCount
  // staying 0 below shows that the two dice counts went to the dice block alone.
  Call("syncUserStatisticsUrl",
       {{"migrate", true}, {"userId", guest.userId}, {"gameType", protocol::value::kCardGame},
        {"gamesPlayed", 10}, {"winCount", 7}, {"loseCount", 3}},
       guest.token);
  const json stats = json::parse(Call("getPlayerStatisticsUrl", {{"userId", guest.userId}}, guest.token).body);
  EXPECT_EQ(stats.at("diceStats").at("sequenceCount"), 2);
  EXPECT_EQ(stats.at("cardStats").at("sequenceCount"), 0);
  EXPECT_EQ(stats.at("cardStats").at("gamesPlayed"), 10);
  EXPECT_EQ(stats.at("cardStats").at("winCount"), 7);
  EXPECT_EQ(stats.at("cardStats").at("loseCount"), 3);
}

TEST_F(TestServerRest, LinkingAProviderTwiceIsRefused) {
  const auto first = server_->CreateGuest();
  const auto second = server_->CreateGuest();
  const std::string idToken =
      testsupport::SignIdentityToken(testsupport::TestSigninKey().raw, testsupport::IdentityClaims("facebook", "fb-1"));
  const json link = {{std::string(protocol::member::kLinkProvider), "facebook"},
                     {std::string(protocol::member::kLinkToken), idToken},
                     {std::string(protocol::member::kUsername), "fb-1"},
                     {std::string(protocol::member::kName), "Ann"}};
  const auto linked = Call("upgradeAuth", link, first.token);
  ASSERT_EQ(linked.status, 200u);
  // Linking returns a new access token, and the account is read with that one from here on.
  const std::string newToken = json::parse(linked.body).at("accessToken");
  EXPECT_EQ(Account(newToken).at("auth_type"), "facebook");
  EXPECT_EQ(Account(newToken).at("name"), "Ann");
  // The body is the same as in the accepted request and only the guest differs, so the 409 comes
  // from the identity being linked already.
  EXPECT_EQ(Call("upgradeAuth", link, second.token).status, 409u);
}


TEST_F(TestServerSocket, MatchStartDealsDistinctHandsOrDiceThatShowTheStarter) {
  for (int round = 0; round < 3; ++round) {
    Player a(dispatcher_), b(dispatcher_), c(dispatcher_), d(dispatcher_);
    // The card match and the dice match use separate pairs, so no player enters the second match
    // while still in the first.
    for (Player* p : {&a, &b, &c, &d}) Connect(*p);
    const json cards = Match(a, b, protocol::value::kCardGame);
    // The set drops repeated numbers, so it reaches ten entries only if no card appears twice,
    // within one hand or across both.
    std::set<int> dealt;
    for (const char* side : {"player", "opponent"}) {
      ASSERT_EQ(cards[side]["cards"].size(), 5u);
      for (int card : cards[side]["cards"]) {
        EXPECT_GE(card, 1);
        EXPECT_LE(card, 104);
        dealt.insert(card);
      }
    }
    EXPECT_EQ(dealt.size(), 10u) << "a card was dealt twice";
    EXPECT_TRUE(cards["turn"] == a.guest.userId || cards["turn"] == b.guest.userId);
    EXPECT_EQ(cards["matchType"], protocol::value::kRandomMatch);
    EXPECT_EQ(cards["lobby"], "Rome");

    const json dice = Match(c, d, protocol::value::kDiceGame);
    const auto sum = [](const json& pair) { return pair[0].get<int>() + pair[1].get<int>(); };
    // The starter can be on either side of the message, so the sums are picked by user id and not
    // by position. The comparison is strict: a start with 3+4 against 5+2 would fail.
    const bool playerStarts = dice["turn"] == dice["player"]["userId"];
    const int starter = sum(dice[playerStarts ? "player" : "opponent"]["diceValues"]);
    const int other = sum(dice[playerStarts ? "opponent" : "player"]["diceValues"]);
    EXPECT_GT(starter, other);
  }
}

TEST_F(TestServerSocket, DiceMessagesGoToTheOtherSideAndTurnsToBoth) {
  Player a(dispatcher_), b(dispatcher_);
  Connect(a);
  Connect(b);
  Match(a, b, protocol::value::kDiceGame);
  a.Send(protocol::out::kDiceRolled, {{"board", R"({"isRolled":true})"}});
  a.Send(protocol::out::kBonusMove, {{"board", R"({"lastPutCard":5})"}});
  // The turn is sent last on purpose. Messages on one socket keep their order, so once it has
  // reached both sides the roll and the bonus move have been handled too, and the counts below,
  // the empty ones included, can be checked at once.
  a.Send(protocol::out::kTurn, {{"board", R"({"lastPutCard":6})"}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kTurnPlayed).size() == 1 && a.Of(protocol::in::kTurnPlayed).size() == 1; }));
  ASSERT_EQ(b.Of(protocol::in::kOpponentRolled).size(), 1u);
  ASSERT_EQ(b.Of(protocol::in::kOpponentBonusMove).size(), 1u);
  EXPECT_TRUE(a.Of(protocol::in::kOpponentRolled).empty());
  EXPECT_TRUE(a.Of(protocol::in::kOpponentBonusMove).empty());
  EXPECT_EQ(b.Of(protocol::in::kOpponentBonusMove)[0]["turn"], a.guest.userId) << "a bonus move keeps the turn";
  EXPECT_EQ(b.Of(protocol::in::kOpponentBonusMove)[0]["gameData"], R"({"lastPutCard":5})");
  // The turn passes to the other side here, while the bonus move above still named the sender.
  EXPECT_EQ(b.Of(protocol::in::kTurnPlayed)[0]["turn"], b.guest.userId);
}

TEST_F(TestServerSocket, DisconnectAndReturnDuringAMatch) {
  Player a(dispatcher_), b(dispatcher_);
  Connect(a);
  Connect(b);
  const json start = Match(a, b, protocol::value::kCardGame);
  // Gives the match a board and passes the turn to b, so the data sent on return has something to
  // show beyond the opening deal.
  a.Send(protocol::out::kTurn, {{"board", R"({"lastPutCard":9})"}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kTurnPlayed).size() == 1; }));

  server_->Control("drop", {{"userId", a.guest.userId}});
  // The away notice shows that the server has seen the loss. Connecting again before it could mix
  // up the two states.
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kOpponentAway).size() == 1; }));

  // Only the connection is made again. The server sends the running match by itself, without a
  // request from the client.
  Connect(a);
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kReconnectData).size() == 1 && b.Of(protocol::in::kOpponentBack).size() == 1; }));
  const json back = a.Of(protocol::in::kReconnectData)[0];
  EXPECT_EQ(back["gameId"], start["gameId"]);
  EXPECT_EQ(back["gameData"], R"({"lastPutCard":9})");
  EXPECT_EQ(back["turn"], b.guest.userId);
  EXPECT_EQ(back["player"]["cards"], start["player"]["cards"]);
  EXPECT_GT(back["remainingTimeMS"].get<double>(), 0);
  EXPECT_LE(back["remainingTimeMS"].get<double>(), 75000);
  EXPECT_EQ(back["opponent"]["status"], protocol::value::kOnline);

  // The match goes on only until one side reports its end.
  b.Send(protocol::out::kGameOver, {{"winnerId", b.guest.userId}});
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kGameComplete).size() == 1; }));
  a.Send(protocol::out::kTurn, {{"board", "{}"}});
  // The error reply shows that the late turn has been handled, so the count of b below is final:
  // it is still the one turn from before the drop.
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kServerError).size() == 1; }));
  EXPECT_EQ(b.Of(protocol::in::kTurnPlayed).size(), 1u);
}

TEST_F(TestServerSocket, RematchAcceptedStartsANewMatchDeclinedTellsTheAsker) {
  Player a(dispatcher_), b(dispatcher_);
  Connect(a);
  Connect(b);
  const json first = Match(a, b, protocol::value::kCardGame);
  a.Send(protocol::out::kGameOver, {{"winnerId", a.guest.userId}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kGameComplete).size() == 1; }));

  a.Send(protocol::out::kRematchRequest);
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kRematchOffer).size() == 1; }));
  b.Send(protocol::out::kRematchResponse, {{"answer", protocol::value::kAccept}});
  // The frames of the first match are still in the list, so the rematch is the second match
  // message, at index 1.
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kMatchFound).size() == 2 && b.Of(protocol::in::kMatchFound).size() == 2; }));
  EXPECT_NE(a.Of(protocol::in::kMatchFound)[1]["gameId"], first["gameId"]);

  // The second match has to end before a new rematch can be asked for. The roles are then swapped,
  // with b asking and a declining.
  a.Send(protocol::out::kGameOver, {{"winnerId", b.guest.userId}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kGameComplete).size() == 2; }));
  b.Send(protocol::out::kRematchRequest);
  ASSERT_TRUE(Until([&] { return a.Of(protocol::in::kRematchOffer).size() == 1; }));
  a.Send(protocol::out::kRematchResponse, {{"answer", protocol::value::kReject}});
  ASSERT_TRUE(Until([&] { return b.Of(protocol::in::kRequestDeclined).size() == 1; }));
  EXPECT_EQ(a.Of(protocol::in::kMatchFound).size(), 2u);
}

TEST(TestServerProtocol, NoKindTextContainsAnEarlierOne) {
  const auto& order = protocol::in::kDispatchOrder;
  for (std::size_t later = 0; later < order.size(); ++later) {
    // Each text is searched for all texts before it, because a reader that tries them in this
    // order would stop at the shorter one: with "turn" ahead of "turnPlayed", the second would
    // never be reached. A longer text ahead of a shorter one is allowed.
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      EXPECT_EQ(order[later].find(order[earlier]), std::string_view::npos)
          << order[later] << " would be taken for " << order[earlier];
    }
  }
  const std::string_view blocked = protocol::in::kAccountBlocked;
  // Only the capitals A to Z are ruled out, so small letters, digits and signs all pass.
  EXPECT_TRUE(std::none_of(blocked.begin(), blocked.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

}  // namespace
