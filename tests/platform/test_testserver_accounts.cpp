// The test server's account side: the version reply modes, provider sign-in
// with verified identity tokens, linking, e-mail one-time codes, blocked
// accounts and accounts kept across a crash of the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testserver_fixture.h"

namespace {

using testserver_test::DefaultPath;
using testserver_test::json;
using testserver_test::TestServerRest;
using testserver_test::TestServerSocket;
namespace protocol = testserver::protocol;
namespace m = protocol::member;

// Checks the server's accounts from the outside, by sending requests and then reading the stored
// state back through Account, AccountCount or Control. Signed identity tokens are built from plain
// claims with the test key, so a case can change one claim and keep a matching signature. Control
// reaches what a client cannot: the version mode, the clock, the mailbox, blocking and rewards.
// Several cases count accounts from zero, so each test relies on starting with none. Tests that
// need special start options or a restart run a server process of their own.
const std::string& Key() { return testsupport::TestSigninKey().raw; }

// Always signs with the test key. A case that needs another key or another header calls
// SignIdentityToken directly.
std::string Token(const json& claims) { return testsupport::SignIdentityToken(Key(), claims); }

// The provider and the user id stand beside the token as well as inside it, so a caller can make
// the two disagree to provoke a refusal.
json SignInBody(const std::string& provider, const std::string& userId, const std::string& idToken) {
  return {{std::string(m::kLoginToken), idToken}, {std::string(m::kUsername), userId},
          {std::string(m::kLoginProvider), provider}};
}

// The helpers are static and use server_, so they depend on the fixture keeping the server as a
// static member.
class Accounts : public TestServerRest {
 protected:
  // The provider argument only forms the end of the path. The body is passed separately, so the
  // two can name different providers.
  static testsupport::PlainReply SignIn(const std::string& provider, const json& body) {
    return server_->Post(std::string(DefaultPath("freshAuth")) + provider, body.dump());
  }
  // Gives an empty string when the mailbox holds no code. The address goes into the query as it
  // is, so it has to be one that needs no escaping.
  static std::string Code(const std::string& address) {
    const json mailbox = server_->Control("mailbox?email=" + address);
    return mailbox.value("code", "");
  }
};

TEST_F(Accounts, VersionReplyFollowsItsScriptedMode) {
  // A refusal still has status 200 and is told apart only by its success member, so both are
  // listed. The maintenance value is compared for status 200 only.
  struct Case {
    const char* mode;
    unsigned status;
    bool success;
    bool maintenance;
  };
  const std::vector<Case> cases = {
      {"ok", 200, true, false},
      {"refused", 200, false, false},
      {"maintenance", 200, true, true},
      {"408", 408, false, false},
      {"500", 500, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(server_->Control("version", {{"mode", c.mode}}).at("success").get<bool>());
    // Each mode holds until changed, for the start-up and the checks after matches alike.
    for (int repeat = 0; repeat < 2; ++repeat) {
      const auto reply = Call("versionUrl", {{std::string(m::kAppVersion), "1.0.0"}});
      ASSERT_EQ(reply.status, c.status);
      const json body = json::parse(reply.body);
      EXPECT_EQ(body.at("success"), c.success);
      // The replies with an error status are checked for status and success only, as the members
      // below are expected just with 200.
      if (c.status != 200) continue;
      EXPECT_EQ(body.at("maintenanceActive"), c.maintenance);
      EXPECT_EQ(body.at("intervals").at("disconnectAfterPing"), 6);
      // Both sides are turned into booleans, so the error text must be there for a refusal and
      // must be empty otherwise. The next check ties the subject to maintenance in the same way.
      EXPECT_EQ(!body.at("error").get<std::string>().empty(), !c.success) << "a refusal says why";
      EXPECT_EQ(!body.at("subject").get<std::string>().empty(), c.maintenance);
    }
  }
  // An unknown mode is reported as failed instead of being taken as one of the known ones.
  EXPECT_FALSE(server_->Control("version", {{"mode", "sometimes"}}).at("success").get<bool>());
  server_->Control("version", {{"mode", "ok"}, {"intervals", {{"sendPongAfterReceivePing", 3}}}});
  const json timed = json::parse(Call("versionUrl", {{std::string(m::kAppVersion), "1.0.0"}}).body);
  EXPECT_EQ(timed.at("intervals").at("sendPongAfterReceivePing"), 3);
  EXPECT_EQ(timed.at("intervals").at("disconnectAfterPing"), 6) << "intervals not named keep their value";
}

TEST_F(Accounts, HangingVersionRequestIsNeverAnswered) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  // The mode has to be set before the request goes out, as it decides how the server treats it.
  server_->Control("version", {{"mode", "hang"}});
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server_->Port()));
  http::request<http::string_body> request{http::verb::post, std::string(DefaultPath("versionUrl")), 11};
  request.set(http::field::host, "127.0.0.1");
  request.body() = R"({"appVersion":"1.0.0"})";
  // Sets the content length from the body, so it has to come after the body is filled in. Without
  // it the server could not tell where the request ends.
  request.prepare_payload();
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  bool answered = false;
  // An asynchronous read can be given up after a fixed time, while a blocking one would never
  // return from a server that stays silent. The flag turns true only for a complete response.
  http::async_read(stream, buffer, response, [&](beast::error_code ec, std::size_t) { answered = !ec; });
  // Runs the pending read for at most 400 ms. The stream stays open afterwards, so the guest
  // request below is made while this one still hangs.
  io.run_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(answered);
  // Other requests are served meanwhile.
  EXPECT_EQ(Call("generateGuest", json::object()).status, 200u);
}

TEST(TestServerVersion, StartsInTheModeOfItsOption) {
  testsupport::TestServerProcess server({"--version-mode", "maintenance"});
  const auto reply = server.Post(std::string(DefaultPath("versionUrl")), R"({"appVersion":"1.0.0"})");
  EXPECT_TRUE(json::parse(reply.body).at("maintenanceActive").get<bool>());
  // Moves away from the start mode first, so that the reset has something to undo. Without this
  // step the last check would pass even if the reset did nothing.
  server.Control("version", {{"mode", "ok"}});
  server.Control("reset");
  EXPECT_TRUE(json::parse(server.Post(std::string(DefaultPath("versionUrl")), R"({"appVersion":"1.0.0"})").body)
                  .at("maintenanceActive")
                  .get<bool>())
      << "a reset returns to the mode of the option";
}

TEST_F(Accounts, ProviderSignInTakesOnlyVerifiedIdentityTokens) {
  // The refused tokens below start from these claims, and each differs from a good one in a single
  // point, so a failure leads straight to the check concerned.
  const json good = testsupport::IdentityClaims("google", "g-7", "Gina", "gina@example.com");
  json otherProvider = good;
  otherProvider["iss"] = "facebook";
  json otherUser = good;
  otherUser["sub"] = "g-8";
  json expired = good;
  // One second in the past is enough to count as expired.
  expired["exp"] = testsupport::UnixNow() - 1;
  json noExpiry = good;
  noExpiry.erase("exp");
  const std::string valid = Token(good);
  std::string tampered = valid;
  // The first dot ends the header, so this is the third character of the payload. Flipping its
  // lowest bit changes it whatever it was.
  tampered[tampered.find('.') + 3] ^= 1;  // a payload byte, signature unchanged
  struct Case {
    const char* what;
    std::string token;
  };
  // The cut-off case keeps the last dot, so the token still has three parts with an empty third
  // one. The case with algorithm "none" is signed with the right key, so only its header speaks
  // against it.
  const std::vector<Case> refused = {
      {"signed with another key", testsupport::SignIdentityToken(std::string(32, 'k'), good)},
      {"issued by another provider", Token(otherProvider)},
      {"for another user", Token(otherUser)},
      {"expired", Token(expired)},
      {"without expiry", Token(noExpiry)},
      {"unsigned algorithm", testsupport::SignIdentityToken(Key(), good, {{"alg", "none"}})},
      {"payload changed after signing", tampered},
      {"not a token", "id-token"},
      {"signature cut off", valid.substr(0, valid.rfind('.') + 1)},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const auto reply = SignIn("google", SignInBody("google", "g-7", c.token));
    EXPECT_EQ(reply.status, 401u);
    EXPECT_FALSE(json::parse(reply.body).at("error").get<std::string>().empty());
  }
  // Counted after all nine refusals, so an account created by any one of them would show here.
  EXPECT_EQ(AccountCount(), 0u) << "a refused sign-in creates nothing";
  // The token itself is valid, so the answer is 400 for a request that contradicts itself and not
  // the 401 of a failed identity check.
  EXPECT_EQ(SignIn("facebook", SignInBody("google", "g-7", valid)).status, 400u) << "path and body name one provider";

  const auto first = SignIn("google", SignInBody("google", "g-7", valid));
  ASSERT_EQ(first.status, 200u);
  const json created = json::parse(first.body);
  EXPECT_TRUE(created.at("isNewUser").get<bool>());
  // The request body carries neither name nor e-mail address, so both values in the record must
  // come from the claims in the token.
  const json record = Account(created.at("accessToken"));
  EXPECT_EQ(record.at("name"), "Gina");
  EXPECT_EQ(record.at("email"), "gina@example.com");
  EXPECT_EQ(record.at("auth_type"), "google");

  const json again = json::parse(SignIn("google", SignInBody("google", "g-7", Token(good))).body);
  EXPECT_FALSE(again.at("isNewUser").get<bool>());
  EXPECT_EQ(again.at("userId"), created.at("userId"));
  // Each sign-in gives an access token of its own, although the account stays the same.
  EXPECT_NE(again.at("accessToken"), created.at("accessToken"));
  EXPECT_EQ(AccountCount(), 1u);
}

TEST(TestServerSignIn, WithoutAKeyEveryProviderSignInIsRefused) {
  // Started without a sign-in key. The token below is signed correctly, so the refusal comes from
  // the server having nothing to check it with.
  testsupport::TestServerProcess server;
  const std::string token = Token(testsupport::IdentityClaims("apple", "a-1"));
  const auto reply = server.Post(std::string(DefaultPath("freshAuth")) + "apple", SignInBody("apple", "a-1", token).dump());
  EXPECT_EQ(reply.status, 401u);
  EXPECT_EQ(server.Control("state").at("accounts"), 0);
}

TEST_F(Accounts, GuestLinksAProviderAndKeepsItsCoins) {
  const auto guest = server_->CreateGuest();
  // Moves the balance away from that of a new guest. A link that made a new account instead of
  // keeping this one would then show up in the coins.
  ASSERT_EQ(Call("manageCoinUrl", {{std::string(m::kCoinChange), 234}}, guest.token).status, 200u);
  const long long coins = Account(guest.token).at("coins");
  // The user name is fixed to "fb-9", so the identity token and the provider decide whether a call
  // agrees with itself.
  const auto link = [&](const std::string& token, const std::string& idToken, const std::string& provider = "facebook") {
    return Call("upgradeAuth",
                {{std::string(m::kLinkProvider), provider},
                 {std::string(m::kLinkToken), idToken},
                 {std::string(m::kUsername), "fb-9"},
                 {std::string(m::kName), "Fay"}},
                token);
  };
  // The token names "fb-10" while the body says "fb-9". The next call has the right user but a
  // token from another provider.
  EXPECT_EQ(link(guest.token, Token(testsupport::IdentityClaims("facebook", "fb-10"))).status, 401u);
  EXPECT_EQ(link(guest.token, Token(testsupport::IdentityClaims("google", "fb-9")), "facebook").status, 401u);
  EXPECT_EQ(Account(guest.token).at("auth_type"), protocol::value::kGuestAuth) << "a refused link changes nothing";

  const auto linked = link(guest.token, Token(testsupport::IdentityClaims("facebook", "fb-9")));
  ASSERT_EQ(linked.status, 200u);
  const json linkedAccount = Account(json::parse(linked.body).at("accessToken"));
  // The link changes the guest's own record, so the id stays and what belongs to it stays too.
  EXPECT_EQ(linkedAccount.at("id"), guest.userId);
  EXPECT_EQ(linkedAccount.at("coins"), coins);
  EXPECT_EQ(linkedAccount.at("auth_type"), "facebook");
  EXPECT_EQ(linkedAccount.at("name"), "Fay");

  // Signing in with that provider later reaches the same account.
  const auto back = SignIn("facebook", SignInBody("facebook", "fb-9", Token(testsupport::IdentityClaims("facebook", "fb-9"))));
  ASSERT_EQ(back.status, 200u);
  EXPECT_EQ(json::parse(back.body).at("userId"), guest.userId);
  EXPECT_EQ(Account(json::parse(back.body).at("accessToken")).at("coins"), coins);

  const auto other = server_->CreateGuest();
  // The token is valid and matches the body, so this gets past the identity check and fails with
  // 409 because the identity belongs to the first account.
  const auto taken = link(other.token, Token(testsupport::IdentityClaims("facebook", "fb-9")));
  EXPECT_EQ(taken.status, 409u);
  EXPECT_EQ(json::parse(taken.body).at("error"), "account already linked");
}

TEST_F(Accounts, EmailCodeSignsInOnceAndOnlyWithTheRightCode) {
  const std::string address = "ann@example.com";
  const std::string send(DefaultPath("emailLoginOtpSendUrl"));
  const std::string check(DefaultPath("emailLoginOtpVerifyUrl"));
  const auto verify = [&](const std::string& code) {
    return server_->Post(check, json{{std::string(m::kEmail), address}, {std::string(m::kOtpCode), code}}.dump());
  };
  EXPECT_EQ(verify("123456").status, 400u) << "no code was sent yet";

  // The address is sent with capitals, but the code is fetched and checked under the small-letter
  // form. This works only if the server treats both spellings as one address.
  ASSERT_EQ(server_->Post(send, json{{std::string(m::kEmail), "Ann@Example.com"}}.dump()).status, 200u);
  const std::string code = Code(address);
  ASSERT_EQ(code.size(), 6u);
  EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
  // Picks a code that is sure to differ from the real one, even if that happens to be "000000".
  const std::string wrong = code == "000000" ? "000001" : "000000";
  EXPECT_EQ(verify(wrong).status, 400u);
  EXPECT_EQ(AccountCount(), 0u);

  // The right code still works after one wrong try.
  const auto signedIn = verify(code);
  ASSERT_EQ(signedIn.status, 200u);
  const json reply = json::parse(signedIn.body);
  const json record = Account(reply.at("accessToken"));
  EXPECT_EQ(record.at("email"), address);
  EXPECT_EQ(record.at("auth_type"), protocol::value::kEmailAuth);
  EXPECT_EQ(verify(code).status, 400u) << "a code is used once";

  // The next code for the same address reaches the same account.
  server_->Post(send, json{{std::string(m::kEmail), address}}.dump());
  // Reads the mailbox again, as the first code has been used and a new one was sent.
  const auto again = verify(Code(address));
  ASSERT_EQ(again.status, 200u);
  EXPECT_EQ(json::parse(again.body).at("userId"), reply.at("userId"));
  EXPECT_EQ(AccountCount(), 1u);

  // Covers an empty address, one without an at sign, one with two, one with a line break and one
  // with nothing before the at sign.
  for (const char* bad : {"", "no-at-sign", "a@b@c", "line\nbreak@example.com", "@example.com"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(server_->Post(send, json{{std::string(m::kEmail), bad}}.dump()).status, 400u);
  }
}

TEST_F(Accounts, EmailCodeIsVoidAfterFiveWrongTriesOrTenMinutes) {
  const std::string address = "bo@example.com";
  const std::string send(DefaultPath("emailLoginOtpSendUrl"));
  const auto verify = [&](const std::string& code) {
    return server_
        ->Post(std::string(DefaultPath("emailLoginOtpVerifyUrl")),
               json{{std::string(m::kEmail), address}, {std::string(m::kOtpCode), code}}.dump())
        .status;
  };
  server_->Post(send, json{{std::string(m::kEmail), address}}.dump());
  std::string code = Code(address);
  const std::string wrong = code == "999999" ? "999998" : "999999";
  // Four tries are the most that leave the code usable. The mailbox check after the loop confirms
  // this without spending the code.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(verify(wrong), 400u);
  ASSERT_EQ(Code(address), code) << "four wrong tries leave the code alive";
  EXPECT_EQ(verify(wrong), 400u);
  EXPECT_EQ(verify(code), 400u) << "the fifth wrong try voids it";

  server_->Post(send, json{{std::string(m::kEmail), address}}.dump());
  code = Code(address);
  // 9 * 60 + 50 is 590 seconds, just inside the ten minutes. The code is only looked up here,
  // since verifying it would use it up.
  server_->Control("clock", {{"advanceSeconds", 9 * 60 + 50}});
  EXPECT_EQ(Code(address), code);
  // Advances add up: 590 + 15 gives 605 seconds, which is past the limit of 600.
  server_->Control("clock", {{"advanceSeconds", 15}});
  EXPECT_EQ(verify(code), 400u) << "ten minutes old";
  EXPECT_EQ(AccountCount(), 0u);
}

TEST_F(Accounts, CodeSendsAreLimitedPerAddressUntilTheNextDay) {
  const std::string send(DefaultPath("emailLoginOtpSendUrl"));
  const auto sendTo = [&](const std::string& address) {
    return server_->Post(send, json{{std::string(m::kEmail), address}}.dump());
  };
  // Start just after midnight so the sends stay on one server day.
  const auto now = testsupport::UnixNow();
  // Moves the server to one minute past the next midnight. If 80000 seconds of the day are gone,
  // that is 86400 - 80000 + 60 = 6460 seconds ahead. Without this, a run close to midnight could
  // spread the sends over two days and miss the limit.
  server_->Control("clock", {{"advanceSeconds", 86400 - now % 86400 + 60}});
  for (int i = 0; i < 5; ++i) ASSERT_EQ(sendTo("cy@example.com").status, 200u) << i;
  // The sixth send uses capitals, so it is refused only if both spellings share one count.
  const auto refused = sendTo("CY@example.com");
  EXPECT_EQ(refused.status, 429u);
  EXPECT_EQ(json::parse(refused.body).at("error"), protocol::value::kCodeLimitError);
  EXPECT_EQ(sendTo("di@example.com").status, 200u) << "the limit is per address";
  // A full day always crosses a midnight, so the count starts again whatever the time of day.
  server_->Control("clock", {{"advanceSeconds", 86400}});
  EXPECT_EQ(sendTo("cy@example.com").status, 200u) << "a new day";
}

TEST_F(Accounts, EmailVerificationNeedsTheAccountAndTheCode) {
  const auto guest = server_->CreateGuest();
  const auto other = server_->CreateGuest();
  const json address = {{std::string(m::kEmail), "eve@example.com"}};
  EXPECT_EQ(Call("emailVerifyOtpSendUrl", address).status, 401u);
  ASSERT_EQ(Call("emailVerifyOtpSendUrl", address, guest.token).status, 200u);
  json check = address;
  check[std::string(m::kOtpCode)] = Code("eve@example.com");
  // The code is right but the token is missing. The request is refused without using up the code,
  // as the next call succeeds with the same one.
  EXPECT_EQ(Call("emailVerifyOtpVerifyUrl", check).status, 401u);
  ASSERT_EQ(Call("emailVerifyOtpVerifyUrl", check, guest.token).status, 200u);
  EXPECT_EQ(Account(guest.token).at("email"), "eve@example.com");

  // Another account cannot take the address, even with a fresh code.
  Call("emailVerifyOtpSendUrl", address, other.token);
  check[std::string(m::kOtpCode)] = Code("eve@example.com");
  // The code is fresh and correct, so 409 can only stand for the address being held by the first
  // guest.
  EXPECT_EQ(Call("emailVerifyOtpVerifyUrl", check, other.token).status, 409u);
  EXPECT_EQ(Account(other.token).at("email"), "");
}

TEST_F(Accounts, StatisticCountersAddUnderTheNamesTheMatchCodeSends) {
  const auto guest = server_->CreateGuest();
  // The name a counter is sent under can differ from the name it is kept under:
  // "blockedSequenceCount" is read back as "blockedOpponentSequences", for example.
  struct Case {
    const char* counter;
    const char* gameType;
    const char* statistic;
  };
  const std::vector<Case> cases = {
      {"blockedSequenceCount", "card", "blockedOpponentSequences"},
      {"blockedSequenceCount", "dice", "blockedOpponentSequences"},
      {"doubleEyeJokerCount", "card", "doubleEyeJokerUses"},
      {"singleEyeJokerCount", "card", "singleEyeJokerUses"},
      {"sequenceCount", "dice", "sequenceCount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    const json body = {{std::string(m::kUserId), guest.userId}, {std::string(m::kGameType), c.gameType}, {c.counter, 1}};
    // Asks the server anew on each call and returns the block of the case's game, so the same
    // lambda gives the values before and after.
    const auto statsOf = [&] {
      return json::parse(Call("getPlayerStatisticsUrl", {{"userId", guest.userId}}, guest.token).body)
          .at(std::string(c.gameType) == "dice" ? "diceStats" : "cardStats");
    };
    const long long before = statsOf().at(c.statistic);
    ASSERT_EQ(Call("syncUserStatisticsUrl", body, guest.token).status, 200u);
    ASSERT_EQ(Call("syncUserStatisticsUrl", body, guest.token).status, 200u);
    // Two posts of 1 must add exactly 2. Comparing with the earlier value keeps each case
    // independent of what the others have added.
    EXPECT_EQ(statsOf().at(c.statistic), before + 2);
  }
  const auto other = server_->CreateGuest();
  // The body is well formed and the token valid, but the user id is another account's, hence 403.
  // The two requests after it name the right user and fail with 400 for an unknown counter and an
  // unknown game.
  EXPECT_EQ(Call("syncUserStatisticsUrl", {{"userId", other.userId}, {"gameType", "card"}, {"sequenceCount", 1}},
                 guest.token)
                .status,
            403u)
      << "only one's own statistics";
  EXPECT_EQ(Call("syncUserStatisticsUrl", {{"userId", guest.userId}, {"gameType", "card"}, {"madeUpCount", 1}},
                 guest.token)
                .status,
            400u);
  EXPECT_EQ(Call("syncUserStatisticsUrl", {{"userId", guest.userId}, {"gameType", "chess"}, {"sequenceCount", 1}},
                 guest.token)
                .status,
            400u);
}

// Derives from the socket fixture and not from Accounts, so the SignIn and Code helpers are not
// available and these tests post their sign-ins themselves.
class AccountSockets : public TestServerSocket {};

TEST_F(AccountSockets, BlockingTellsTheSocketAndStopsWhatABlockedAccountMayNotDo) {
  Player a(dispatcher_);
  Connect(a);
  ASSERT_TRUE(server_->Control("block", {{"userId", a.guest.userId}}).at("success").get<bool>());
  // Waits for both the notice and the close, as they reach the client as separate events.
  ASSERT_TRUE(Until([&] { return !a.Of(protocol::in::kAccountBlocked).empty() && !a.closeCodes.empty(); }));
  EXPECT_EQ(a.Of(protocol::in::kAccountBlocked)[0].at("error"), protocol::value::kAccountBlockedError);

  EXPECT_EQ(Account(a.guest.token).at("accountstatus"), protocol::value::kBlockedAccount);
  const auto coins = Call("manageCoinUrl", {{std::string(m::kCoinChange), 10}}, a.guest.token);
  // The answer is 403 and not 401, because the token still stands for the account, which can also
  // still be read above.
  EXPECT_EQ(coins.status, 403u);
  EXPECT_EQ(json::parse(coins.body).at("error"), protocol::value::kAccountBlockedError);
  // Remembers the number of opened sockets, so that the refused attempt can be shown to have added
  // none.
  const int opens = a.opens;
  a.client.Connect(server_->SocketUrl(), {{"Authorization", "Bearer " + a.guest.token}});
  ASSERT_TRUE(Until([&] { return !a.errors.empty(); })) << "a blocked account gets no socket";
  EXPECT_EQ(a.opens, opens);

  // Without "on" the command blocks, as above. With false it lifts the block, and the token from
  // before works again for coins and for a socket.
  server_->Control("block", {{"userId", a.guest.userId}, {"on", false}});
  EXPECT_EQ(Call("manageCoinUrl", {{std::string(m::kCoinChange), 10}}, a.guest.token).status, 200u);
  Connect(a);
}

TEST_F(AccountSockets, ASecondSocketOfTheAccountTellsTheFirstItSignedInElsewhere) {
  Player first(dispatcher_), second(dispatcher_);
  Connect(first);
  // Both players now hold the same account and the same token, which makes the second connection
  // take over from the first.
  second.guest = first.guest;
  Connect(second);
  ASSERT_TRUE(Until([&] { return !first.Of(protocol::in::kSignedInElsewhere).empty() && !first.closeCodes.empty(); }));
  EXPECT_TRUE(second.Of(protocol::in::kSignedInElsewhere).empty());
}

TEST_F(Accounts, ProfileChangesAreCheckedBeforeTheyAreKept) {
  const auto guest = server_->CreateGuest();
  const auto other = server_->CreateGuest();
  const std::string takenUsername = Account(other.token).at("new_username");
  const std::string emoji = "\xF0\x9F\x99\x82";  // one character, two UTF-16 units
  // The limit is 15 UTF-16 units. Seven of these characters take 14 units and fit, while eight
  // take 16 and do not. In UTF-8 the seven already take 28 bytes, so counting bytes would refuse a
  // name that must be accepted.
  std::string sevenEmoji, eightEmoji;
  for (int i = 0; i < 7; ++i) sevenEmoji += emoji;
  eightEmoji = sevenEmoji + emoji;
  struct Case {
    const char* what;
    json body;
    bool accepted;
  };
  // All cases run on the same guest, so an accepted change remains as the starting point of the
  // cases after it.
  const std::vector<Case> cases = {
      {"name and avatar", {{"profile", 5}, {"name", "Marta Diaz"}}, true},
      {"fifteen units", {{"name", "abcdefghijklmno"}}, true},
      {"seven surrogate pairs", {{"name", sevenEmoji}}, true},
      {"sixteen units", {{"name", "abcdefghijklmnop"}}, false},
      {"eight surrogate pairs", {{"name", eightEmoji}}, false},
      {"spaces only", {{"name", "       "}}, false},
      {"empty", {{"name", ""}}, false},
      {"control character", {{"name", "line\nbreak"}}, false},
      {"markup character", {{"name", "Ann <b>Lee"}}, false},
      {"negative avatar", {{"profile", -1}}, false},
      {"avatar not a number", {{"profile", "3"}}, false},
      {"another player's username", {{"new_username", takenUsername}}, false},
      {"a free username", {{"new_username", "marta_d"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json before = Account(guest.token);
    const auto reply = Call("changeProfileUrl", c.body, guest.token);
    EXPECT_EQ(reply.status, c.accepted ? 200u : 400u);
    json after = Account(guest.token);
    if (!c.accepted) {
      json expected = before;
      // The timestamp may move between the two reads, so it is copied over, and all other members
      // still have to match exactly.
      expected["globalTimestamp"] = after.at("globalTimestamp");
      EXPECT_EQ(after, expected) << "a refused change keeps everything";
      continue;
    }
    // Only the members that the request named are compared after an accepted change.
    if (c.body.contains("name")) {
      EXPECT_EQ(after.at("name"), c.body.at("name"));
    }
    if (c.body.contains("profile")) {
      EXPECT_EQ(after.at("profile"), c.body.at("profile"));
    }
    if (c.body.contains("new_username")) {
      EXPECT_EQ(after.at("new_username"), c.body.at("new_username"));
    }
  }
}

TEST_F(AccountSockets, LogOutEverywhereTellsTheOtherDeviceAndEndsEveryToken) {
  const std::string idToken = Token(testsupport::IdentityClaims("google", "g-42", "Lou"));
  // Each call signs in to the same account again and brings a new access token, which stands for
  // one more device.
  const auto signIn = [&] {
    return json::parse(server_
                           ->Post(std::string(DefaultPath("freshAuth")) + "google",
                                  SignInBody("google", "g-42", idToken).dump())
                           .body);
  };
  Player phone(dispatcher_), tablet(dispatcher_);
  const json first = signIn();
  const json second = signIn();
  ASSERT_EQ(first.at("userId"), second.at("userId"));
  tablet.guest = {second.at("userId").get<std::string>(), second.at("accessToken").get<std::string>()};
  Connect(tablet);
  // The phone gets a token but opens no socket. It only sends the request, so the notice has to
  // reach the tablet across tokens.
  phone.guest = {first.at("userId").get<std::string>(), first.at("accessToken").get<std::string>()};
  const auto other = server_->CreateGuest();

  // Sent with the phone's token, yet it has to end the tablet's token as well as its own.
  ASSERT_EQ(Call("logOutAllDeviceUrl", json::object(), phone.guest.token).status, 200u);
  ASSERT_TRUE(Until([&] { return !tablet.Of(protocol::in::kSignedInElsewhere).empty() && !tablet.closeCodes.empty(); }));
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), tablet.guest.token).status, 401u);
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), phone.guest.token).status, 401u);
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), other.token).status, 200u) << "other accounts stay signed in";
  // Calls the client directly, as this attempt is meant to end in an error.
  tablet.client.Connect(server_->SocketUrl(), {{"Authorization", "Bearer " + tablet.guest.token}});
  ASSERT_TRUE(Until([&] { return !tablet.errors.empty(); })) << "the old token opens no socket";

  // Signing in again works and reaches the same account.
  EXPECT_EQ(signIn().at("userId"), first.at("userId"));
}

TEST_F(AccountSockets, APlainLogOutEndsOnlyTheSocketOfItsOwnToken) {
  const std::string idToken = Token(testsupport::IdentityClaims("google", "g-43", "Lou"));
  const auto signIn = [&] {
    const json reply = json::parse(
        server_->Post(std::string(DefaultPath("freshAuth")) + "google", SignInBody("google", "g-43", idToken).dump())
            .body);
    return testsupport::Guest{reply.at("userId").get<std::string>(), reply.at("accessToken").get<std::string>()};
  };
  Player phone(dispatcher_);
  phone.guest = signIn();
  const auto tablet = signIn();
  Connect(phone);

  // Uses the token of the device that has no socket, so any close seen on the phone would be
  // wrong.
  ASSERT_EQ(Call("logOutUrl", json::object(), tablet.token).status, 200u);
  // Expects the wait to run out: nothing may happen for 300 ms. The dispatcher has to be drained
  // meanwhile, because a close that was never delivered would make the check pass without proving
  // anything.
  EXPECT_FALSE(testsupport::PumpUntil([&] { return !phone.closeCodes.empty(); }, [&] { dispatcher_.Drain(); },
                                      std::chrono::milliseconds(300)))
      << "another device's log-out leaves this socket open";
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), phone.guest.token).status, 200u);

  ASSERT_EQ(Call("logOutUrl", json::object(), phone.guest.token).status, 200u);
  // The same request with the phone's own token does close the socket, which shows that a close
  // would have been noticed in the check above.
  EXPECT_TRUE(Until([&] { return !phone.closeCodes.empty(); })) << "the ended token's socket closes";
  EXPECT_EQ(Call("getPlayerDataUrl", json::object(), phone.guest.token).status, 401u);
}

TEST_F(AccountSockets, DeletionLeavesNoWayBackWithTheOldToken) {
  Player a(dispatcher_);
  const json created = json::parse(server_
                                       ->Post(std::string(DefaultPath("freshAuth")) + "apple",
                                              SignInBody("apple", "a-5", Token(testsupport::IdentityClaims("apple", "a-5"))).dump())
                                       .body);
  a.guest = {created.at("userId").get<std::string>(), created.at("accessToken").get<std::string>()};
  Connect(a);
  // The token is valid, but the user name belongs to someone else, so the request is refused with
  // 403 and the account count stays at 1.
  EXPECT_EQ(Call("deleteAccpintUrl", {{"email", ""}, {"username", "someone-else"}}, a.guest.token).status, 403u)
      << "a request naming another account deletes nothing";
  ASSERT_EQ(AccountCount(), 1u);
  ASSERT_EQ(Call("deleteAccpintUrl", {{"email", ""}, {"username", "a-5"}}, a.guest.token).status, 200u);
  ASSERT_TRUE(Until([&] { return !a.closeCodes.empty(); })) << "its socket is closed";
  EXPECT_EQ(AccountCount(), 0u);
  // Covers reading, changing and deleting a second time, as a deleted account's token must be
  // refused for each of them alike.
  for (const char* operation : {"getPlayerDataUrl", "manageCoinUrl", "deleteAccpintUrl"}) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(Call(operation, {{"coins", 1}}, a.guest.token).status, 401u);
  }
  // The same provider identity later makes a new account.
  const json again = json::parse(server_
                                     ->Post(std::string(DefaultPath("freshAuth")) + "apple",
                                            SignInBody("apple", "a-5", Token(testsupport::IdentityClaims("apple", "a-5"))).dump())
                                     .body);
  EXPECT_TRUE(again.at("isNewUser").get<bool>());
  // A new user id shows that the old record was not brought back under the same identity.
  EXPECT_NE(again.at("userId"), created.at("userId"));
}

TEST_F(AccountSockets, ReportsAndSupportMessagesAreKeptAndReachNoOne) {
  Player reporter(dispatcher_), reported(dispatcher_);
  Connect(reporter);
  Connect(reported);
  const json report = {{std::string(m::kReporterId), reporter.guest.userId},
                       {std::string(m::kReportedUserId), reported.guest.userId},
                       {std::string(m::kGameId), "g-1"},
                       {std::string(m::kText), "Cheat: played far too fast all match long"},
                       {std::string(m::kBoard), ""}};
  const auto kept = Call("reportUserUrl", report, reporter.guest.token);
  ASSERT_EQ(kept.status, 200u);
  // A missing report id becomes an empty string here, so the check fails plainly instead of
  // throwing.
  EXPECT_FALSE(json::parse(kept.body).value(std::string(m::kReportId), "").empty());
  const json support = {{std::string(m::kUserId), reporter.guest.userId},
                        {std::string(m::kText), "The dice look slow on my phone"},
                        {std::string(m::kCategory), "Bug"},
                        {std::string(m::kPlatform), "desktop"},
                        {std::string(m::kAppVersion), "1.0.0"}};
  ASSERT_EQ(Call("suggestionSubmitUrl", support, reporter.guest.token).status, 200u);

  json inAnotherName = report;
  // Only the reporter id is changed, so it no longer matches the token. This gives 403, while the
  // empty text below gives 400.
  inAnotherName[std::string(m::kReporterId)] = reported.guest.userId;
  EXPECT_EQ(Call("reportUserUrl", inAnotherName, reporter.guest.token).status, 403u);
  json empty = support;
  empty[std::string(m::kText)] = "";
  EXPECT_EQ(Call("suggestionSubmitUrl", empty, reporter.guest.token).status, 400u);

  const json stored = server_->Control("kept", {{"userId", reporter.guest.userId}});
  // One entry of each kind also shows that the two refused requests above were not stored.
  ASSERT_EQ(stored.at("reports").size(), 1u);
  EXPECT_EQ(stored.at("reports")[0].at("text"), report.at(std::string(m::kText)));
  EXPECT_EQ(stored.at("reports")[0].at("reportedUserId"), reported.guest.userId);
  ASSERT_EQ(stored.at("supportMessages").size(), 1u);
  EXPECT_EQ(stored.at("supportMessages")[0].at("category"), "Bug");

  // A marker sent after the report arrives alone: nothing of the report went to the reported player.
  server_->Control("send", {{"userId", reported.guest.userId}, {"message", {{"request", "marker"}}}});
  ASSERT_TRUE(Until([&] { return !reported.Of("marker").empty(); }));
  for (const json& frame : reported.frames) {
    const std::string kind = frame.value(std::string(protocol::kKindMember), "");
    // Pings can come at any time and are let through. A frame without a kind gives an empty string
    // and fails.
    EXPECT_TRUE(kind == "marker" || kind == protocol::in::kServerPing) << frame.dump();
  }
}

TEST_F(Accounts, AnInboxRewardIsClaimedOnceAndTheServerKeepsTheBalance) {
  const auto player = server_->CreateGuest();
  const auto other = server_->CreateGuest();
  const json report = {{std::string(m::kReporterId), player.userId},
                       {std::string(m::kReportedUserId), other.userId},
                       {std::string(m::kText), "Abusive name: the name is an insult to all"}};
  const std::string reportId = json::parse(Call("reportUserUrl", report, player.token).body).at("reportId");
  const json support = {{std::string(m::kUserId), player.userId}, {std::string(m::kText), "Thanks for the game"}};
  const std::string suggestionId =
      json::parse(Call("suggestionSubmitUrl", support, player.token).body).at("suggestionId");

  // The report id is real but belongs to the other player, so the reward is refused. The next call
  // differs only in the user id and is accepted.
  EXPECT_FALSE(server_->Control("reward", {{"userId", other.userId}, {"coins", 50}, {"reportId", reportId}})
                   .at("success")
                   .get<bool>())
      << "a reward only for the player's own report";
  ASSERT_TRUE(server_->Control("reward", {{"userId", player.userId}, {"coins", 50}, {"reportId", reportId}})
                  .at("success")
                  .get<bool>());
  ASSERT_TRUE(server_->Control("reward", {{"userId", player.userId}, {"coins", 20}, {"suggestionId", suggestionId}})
                  .at("success")
                  .get<bool>());

  const auto list = [&] {
    return json::parse(Call("getRewardInboxUrl", {{"page", 1}, {"limit", 20}}, player.token).body);
  };
  json inbox = list();
  EXPECT_EQ(inbox.at("total"), 2);
  ASSERT_EQ(inbox.at("rewards").size(), 2u);
  for (const json& reward : inbox.at("rewards")) EXPECT_FALSE(reward.at("isClaimed").get<bool>());
  EXPECT_TRUE(json::parse(Call("getRewardInboxUrl", {{"page", 1}}, other.token).body).at("rewards").empty());

  // Read after both rewards were handed out, so it is the balance with nothing claimed yet.
  const long long balance = Account(player.token).at("coins");
  // Names only the report, so the claim concerns the reward of 50 and leaves the one of 20 alone.
  const auto claim = [&](const std::string& token) {
    return Call("claimInboxRewardUrl", {{"reportId", reportId}, {"suggestionId", ""}}, token);
  };
  // Tried before the owner claims, so the 404 cannot be the result of the reward being gone
  // already.
  EXPECT_EQ(claim(other.token).status, 404u) << "another player cannot claim it";
  const auto claimed = claim(player.token);
  ASSERT_EQ(claimed.status, 200u);
  // In this reply "balance" is the new total and "coins" is the amount of the reward alone.
  EXPECT_EQ(json::parse(claimed.body).at("balance"), balance + 50);
  EXPECT_EQ(json::parse(claimed.body).at("coins"), 50);
  EXPECT_EQ(Account(player.token).at("coins"), balance + 50);

  const auto again = claim(player.token);
  EXPECT_EQ(again.status, 409u);
  EXPECT_EQ(json::parse(again.body).at("error"), protocol::value::kAlreadyClaimedError);
  EXPECT_EQ(Account(player.token).at("coins"), balance + 50) << "claimed once";
  inbox = list();
  int unclaimed = 0;
  // Counts the rewards still open. Of the two, the one for the suggestion must be left, and the
  // refused second claim must not have touched it.
  for (const json& reward : inbox.at("rewards")) unclaimed += reward.at("isClaimed").get<bool>() ? 0 : 1;
  EXPECT_EQ(unclaimed, 1);
}

TEST(TestServerPersistence, AnAcknowledgedAccountSurvivesAKill) {
  // The process id keeps test runs at the same time apart. The folder is cleared first, in case an
  // earlier run with the same id left data behind.
  const std::string dir = testing::TempDir() + "chiprow_server_data_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  // Both server processes get the same arguments, so the second one starts from the folder that
  // the first one wrote.
  const std::vector<std::string> args = {"--data-dir", dir, "--signin-key", testsupport::TestSigninKey().file};
  const auto call = [](testsupport::TestServerProcess& server, std::string_view op, const json& body,
                       const std::string& token) { return server.Post(std::string(DefaultPath(op)), body.dump(), token); };
  // Declared outside the block below, since these values have to outlast the first server.
  std::string token, loggedOut, deletedToken;
  json before;
  long long startCoins = 0;
  {
    testsupport::TestServerProcess server(args);
    const auto guest = server.CreateGuest();
    token = guest.token;
    startCoins = json::parse(call(server, "getPlayerDataUrl", json::object(), token).body).at("data").at(0).at("coins");
    ASSERT_EQ(call(server, "manageCoinUrl", {{"coins", 777}}, token).status, 200u);
    ASSERT_EQ(call(server, "manageXpUrl", {{"level", 4}, {"experience", 12.5}}, token).status, 200u);
    ASSERT_EQ(call(server, "syncUserStatisticsUrl",
                   {{"userId", guest.userId}, {"gameType", "dice"}, {"blockedSequenceCount", 1}}, token)
                  .status,
              200u);
    ASSERT_EQ(call(server, "changeProfileUrl", {{"profile", 3}, {"name", "Kept Name"}}, token).status, 200u);
    // This account remains and only its token is ended, so it is counted again at the end of the
    // test.
    const json login = json::parse(server.Post(std::string(DefaultPath("freshAuth")) + "google",
                                               SignInBody("google", "g-1", Token(testsupport::IdentityClaims("google", "g-1"))).dump())
                                       .body);
    loggedOut = login.at("accessToken");
    ASSERT_EQ(call(server, "logOutUrl", json::object(), loggedOut).status, 200u);
    deletedToken = server.CreateGuest().token;
    ASSERT_EQ(call(server, "deleteAccpintUrl", json::object(), deletedToken).status, 200u);
    // Taken after the last change, so it holds everything the server has confirmed before it is
    // killed.
    before = json::parse(call(server, "getPlayerDataUrl", json::object(), token).body).at("data").at(0);
    // The process gets no chance to save on the way out, so whatever it has answered with 200 must
    // already be stored.
    server.Kill();
  }
  // Started only after the first process object has gone out of scope, so the two do not work on
  // the folder at the same time.
  testsupport::TestServerProcess restarted(args);
  const auto reply = call(restarted, "getPlayerDataUrl", json::object(), token);
  ASSERT_EQ(reply.status, 200u) << "the same token signs the same player in";
  json after = json::parse(reply.body).at("data").at(0);
  // The timestamp may differ between the two runs, so it is removed from both records before they
  // are compared.
  for (json* record : {&before, &after}) record->erase("globalTimestamp");
  EXPECT_EQ(after, before);
  EXPECT_EQ(after.at("coins"), startCoins + 777);
  const json stats = json::parse(call(restarted, "getPlayerStatisticsUrl", {{"userId", after.at("id")}}, token).body);
  EXPECT_EQ(stats.at("diceStats").at("blockedOpponentSequences"), 1);
  EXPECT_EQ(call(restarted, "getPlayerDataUrl", json::object(), loggedOut).status, 401u) << "a log-out stays";
  EXPECT_EQ(call(restarted, "getPlayerDataUrl", json::object(), deletedToken).status, 401u) << "a deletion stays";
  // Has to come before the new guest below, which would be a third account. The deleted guest is
  // not counted.
  EXPECT_EQ(restarted.Control("state").at("accounts"), 2) << "the guest and the provider account";
  const json newcomer = json::parse(call(restarted, "getPlayerDataUrl", json::object(), restarted.CreateGuest().token).body);
  // The restarted server has to take the loaded names into account when it gives a new guest one.
  EXPECT_NE(newcomer.at("data").at(0).at("new_username"), after.at("new_username")) << "public names stay unique";
  std::filesystem::remove_all(dir);
}

}  // namespace
