// The game's fixed protocol texts against the local server's, and the kind
// texts' resistance to what players type.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "../../tools/testserver/protocol.h"
#include "online/messages/wire_texts.h"
#include "online/socket/web_socket_handler.h"
#include "online_fixture.h"

namespace {

namespace protocol = testserver::protocol;
using nlohmann::json;
using online::IncomingKind;

// Builds the text a kind has inside a compact JSON frame: member and kind in quotes with no space
// after the colon, for example "request":"server_ping". This is how nlohmann's dump() writes a
// member when it is given no indent. The arguments go in unescaped, so they must not contain
// quotes or backslashes.
std::string QuotedKind(std::string_view kind) {
  return "\"" + std::string(protocol::kKindMember) + "\":\"" + std::string(kind) + "\"";
}

TEST(WireTexts, IncomingKindsAreTheServersInDispatchOrder) {
  EXPECT_EQ(online::kKindMember, protocol::kKindMember);
  // The loop reads both tables with the same index, so unequal sizes have to end the test here,
  // before a read past the end of the shorter one.
  ASSERT_EQ(online::kIncomingKindTexts.size(), protocol::in::kDispatchOrder.size());
  for (std::size_t i = 0; i < protocol::in::kDispatchOrder.size(); ++i) {
    // Position matters as much as spelling: the position of a text is the numeric value of its
    // IncomingKind, which PlayerTextCannotPassForAnEarlierKind relies on when it compares a found
    // kind with an index.
    EXPECT_EQ(online::kIncomingKindTexts[i], QuotedKind(protocol::in::kDispatchOrder[i])) << "row " << i + 1;
  }
  // The enum value serves as an index into the text table. This ties the one kind matched without
  // regard to case to the account notice, so a row inserted on one side alone shows up here.
  EXPECT_EQ(online::kIncomingKindTexts[static_cast<int>(online::kLowerCasedKind)],
            QuotedKind(protocol::in::kAccountBlocked));
}

TEST(WireTexts, OutgoingKindsMembersAndValuesAreTheServers) {
  // The game's text stands first and the server's second in each pair. Both are string views, so
  // the loop compares characters and not addresses. A kind without a row here is not compared, so
  // a new outgoing kind needs its own row.
  const std::pair<std::string_view, std::string_view> kinds[] = {
      {online::outgoing::kPong, protocol::out::kPong},
      {online::outgoing::kFindMatch, protocol::out::kFindMatch},
      {online::outgoing::kTurn, protocol::out::kTurn},
      {online::outgoing::kDiceRolled, protocol::out::kDiceRolled},
      {online::outgoing::kBonusMove, protocol::out::kBonusMove},
      {online::outgoing::kGameOver, protocol::out::kGameOver},
      {online::outgoing::kCancelMatchmaking, protocol::out::kCancelMatchmaking},
      {online::outgoing::kRematchRequest, protocol::out::kRematchRequest},
      {online::outgoing::kFriendRequest, protocol::out::kFriendRequest},
      {online::outgoing::kFriendListRequest, protocol::out::kFriendListRequest},
      {online::outgoing::kRematchResponse, protocol::out::kRematchResponse},
      {online::outgoing::kEmote, protocol::out::kEmote},
      {online::outgoing::kBattleInvite, protocol::out::kBattleInvite},
      {online::outgoing::kBattleAnswer, protocol::out::kBattleAnswer},
      {online::outgoing::kBattleCancel, protocol::out::kBattleCancel},
      {online::outgoing::kCreateRoom, protocol::out::kCreateRoom},
      {online::outgoing::kJoinRoom, protocol::out::kJoinRoom},
      {online::outgoing::kLeaveRoom, protocol::out::kLeaveRoom},
      {online::outgoing::kProfileUpdated, protocol::out::kProfileUpdated},
  };
  for (const auto& [game, server] : kinds) EXPECT_EQ(game, server);
  // The request for the friend list and its reply share one text.
  EXPECT_EQ(online::kIncomingKindTexts[static_cast<int>(IncomingKind::FriendList)],
            QuotedKind(online::outgoing::kFriendListRequest));

  namespace m = online::member;
  namespace pm = protocol::member;
  // Member names follow the same scheme as the kinds. A misspelt member would still give valid
  // JSON, and the receiver would just not find the value, which is why the names are compared one
  // by one.
  const std::pair<std::string_view, std::string_view> members[] = {
      {m::kBoard, pm::kBoard},           {m::kAppVersion, pm::kAppVersion},     {m::kGameType, pm::kGameType},
      {m::kLobby, pm::kLobby},           {m::kFriend, pm::kFriend},             {m::kGameId, pm::kGameId},
      {m::kAnswer, pm::kAnswer},         {m::kText, pm::kText},                 {m::kRoomCode, pm::kRoomCode},
      {m::kName, pm::kName},             {m::kAvatar, pm::kAvatar},             {m::kWinner, pm::kWinner},
      {m::kUserId, pm::kUserId},         {m::kUsername, pm::kUsername},         {m::kNewUsername, pm::kNewUsername},
      {m::kEmail, pm::kEmail},           {m::kCoinChange, pm::kCoinChange},     {m::kLevel, pm::kLevel},
      {m::kExperience, pm::kExperience}, {m::kMigrate, pm::kMigrate},           {m::kGamesPlayed, pm::kGamesPlayed},
      {m::kWinCount, pm::kWinCount},     {m::kLoseCount, pm::kLoseCount},       {m::kLinkProvider, pm::kLinkProvider},
      {m::kLinkToken, pm::kLinkToken},   {m::kLoginProvider, pm::kLoginProvider}, {m::kLoginToken, pm::kLoginToken},
      {m::kNoAdsPurchased, pm::kNoAdsPurchased}, {m::kTransactionId, pm::kTransactionId},
      {m::kReceipt, pm::kReceipt},
      {m::kReporterId, pm::kReporterId}, {m::kReportedUserId, pm::kReportedUserId}, {m::kCategory, pm::kCategory},
      {m::kPlatform, pm::kPlatform},     {m::kReportId, pm::kReportId},         {m::kSuggestionId, pm::kSuggestionId},
      {m::kPage, pm::kPage},             {m::kLimit, pm::kLimit},
  };
  for (const auto& [game, server] : members) EXPECT_EQ(game, server);

  namespace pv = protocol::value;
  // The game keeps these values in two namespaces, core and online. On the server side the REST
  // method sits directly in protocol and not among the values.
  const std::pair<std::string_view, std::string_view> values[] = {
      {core::kCardGameTypeText, pv::kCardGame},     {core::kDiceGameTypeText, pv::kDiceGame},
      {online::kRandomMatchTypeText, pv::kRandomMatch}, {core::kFriendMatchTypeText, pv::kFriendMatch},
      {online::kAcceptAnswer, pv::kAccept},           {online::kRejectAnswer, pv::kReject},
      {online::kOnlineStatusText, pv::kOnline},       {online::kOfflineStatusText, pv::kOffline},
      {online::kActiveAccountStatus, pv::kActiveAccount}, {online::kGuestAuthType, pv::kGuestAuth},
      {online::kAuthHeader, pv::kAuthHeader},         {online::kAuthPrefix, pv::kAuthPrefix},
      {online::kRestMethod, protocol::kRestMethod},   {online::kRejectedSignInText, pv::kUnauthorized},
  };
  for (const auto& [game, server] : values) EXPECT_EQ(game, server);
}

TEST(WireTexts, ShippedSceneHasThePathsOfTheServerAndTheLocalServerAddress) {
  std::ifstream in(std::string(CHIPROW_ASSET_DIR) + "/scene/05_server.json");
  // A file that did not open has to stop the test here, since json::parse throws on an empty
  // stream and would hide the real cause.
  ASSERT_TRUE(in);
  const json scene = json::parse(in);
  // Both start as JSON null and become objects when their component turns up, which is what the
  // check after the loops looks at. Should a type occur twice in the scene, the last one is kept.
  json endpoints, socket;
  for (const auto& object : scene.at("objects")) {
    for (const auto& component : object.at("components")) {
      if (component.at("type") == "ApiEndpoints") endpoints = component;
      if (component.at("type") == "WebSocketHandler") socket = component;
    }
  }
  // Calling value() or at() on a null json throws, so a missing component is reported here first.
  ASSERT_TRUE(endpoints.is_object() && socket.is_object());
  for (const auto& [name, path] : protocol::kDefaultPaths) {
    // The empty default turns a missing path into a plain mismatch with its name printed, where
    // at() would throw and end the loop at the first gap.
    EXPECT_EQ(endpoints.value(std::string(name), std::string()), path) << name;
  }
  const std::string base = endpoints.at("baseUrl");
  // With a start position of 0, rfind can match at index 0 alone, so this is a prefix test.
  EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
  // Dropping the four characters of "http" leaves "://host:port", and putting "ws" in front gives
  // the socket address on the same host and port. The scene's two addresses therefore have to
  // change together.
  EXPECT_EQ(socket.at("socketUrl").get<std::string>(), "ws" + base.substr(4) + std::string(protocol::kSocketPath));
}

// Kinds are found by searching the frame for their text. If one text lay inside another, a frame
// of the longer kind would also match the shorter one, and the dispatch order would decide between
// them. The closing quote in the text keeps a kind that is a mere prefix of another from matching.
TEST(WireTexts, NoKindTextContainsAnotherOne) {
  for (std::size_t i = 0; i < online::kIncomingKindTexts.size(); ++i) {
    for (std::size_t j = 0; j < online::kIncomingKindTexts.size(); ++j) {
      if (i == j) continue;
      EXPECT_EQ(online::kIncomingKindTexts[i].find(online::kIncomingKindTexts[j]), std::string_view::npos)
          << online::kIncomingKindTexts[i] << " contains " << online::kIncomingKindTexts[j];
    }
  }
}

// What the server writes for a name, emote or reason that a player typed to
// look like another message: JSON escaping keeps the quotes out of reach.
TEST(WireTexts, PlayerTextCannotPassForAnEarlierKind) {
  // Each trick stands on both sides of the forged kind and tries to break out of the JSON string:
  // a quote to close it, a backslash to use up the escape, a brace or comma to begin new
  // structure. In the dump a typed "request":" becomes \"request\":\", so the backslash before the
  // closing quote of the member name breaks the match.
  const std::string tricks[] = {"", "\"", "\\", "\\\"", "}", "\",\"", "\n"};
  // Starts at 1 because the first kind has none before it. Earlier kinds are the ones worth
  // forging: the lowest in the order wins, so a forged later kind could not displace the real one.
  for (std::size_t late = 1; late < protocol::in::kDispatchOrder.size(); ++late) {
    for (std::size_t early = 0; early < late; ++early) {
      for (const std::string& trick : tricks) {
        const std::string typed = trick + QuotedKind(protocol::in::kDispatchOrder[early]) + trick;
        // nlohmann's default object sorts its keys, so the typed members are written ahead of
        // "request" and a search meets the forged text before the real kind. The gameData member
        // is JSON dumped into a string, so its quotes are escaped twice.
        json frame = {{std::string(protocol::kKindMember), std::string(protocol::in::kDispatchOrder[late])},
                      {"name", typed},
                      {"message", typed},
                      {"reason", typed},
                      {"gameData", json{{"nested", typed}}.dump()}};
        EXPECT_EQ(static_cast<std::size_t>(online::FindIncomingKind(frame.dump())), late)
            << "typed " << typed << " in a " << protocol::in::kDispatchOrder[late] << " frame";
      }
    }
  }
}

TEST(WireTexts, FirstKindInOrderWinsAndOnlyTheNoticeIsCaseBlind) {
  struct Case {
    std::string frame;
    IncomingKind expected;
  };
  // The later rows show that the match is on raw text and not on parsed JSON. A space after the
  // colon or a bare word without quotes gives None, and so does an empty frame. Upper case is
  // accepted for the account notice, while the ping and the sign-in notice in another case are not
  // recognised.
  const Case cases[] = {
      // Two kind texts in one frame, in both orders: the earlier kind in the
      // dispatch order wins wherever it stands.
      {R"({"request":"turn_played","x":{"request":"match_found"}})", IncomingKind::MatchStart},
      {R"({"request":"match_found","x":{"request":"turn_played"}})", IncomingKind::MatchStart},
      {R"({"request":"opponent_back","gameData":{"request":"opponent_away"}})", IncomingKind::OpponentAway},
      {R"({"request":"opponent_away","gameData":{"request":"opponent_back"}})", IncomingKind::OpponentAway},
      {R"({"request":"server_ping"})", IncomingKind::ServerPing},
      {R"({"REQUEST":"SERVER_PING"})", IncomingKind::None},
      {R"({"REQUEST":"ACCOUNT_BLOCKED","error":"x"})", IncomingKind::AccountBlocked},
      {R"({"Request":"Signed_In_Elsewhere"})", IncomingKind::None},
      {R"({"request": "match_found"})", IncomingKind::None},
      {"match_found", IncomingKind::None},
      {"", IncomingKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(online::FindIncomingKind(c.frame), c.expected) << c.frame;
}

}  // namespace
