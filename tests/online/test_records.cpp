// Reply and message records read tolerantly: nulls ignored, unknown members
// skipped, wrong types keep their defaults; the records the game writes come
// out in the server's own member order; a hand past the game's size refuses
// the whole record; and where the server link points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardmode/board_socket_data.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/socket_receive_data.h"
#include "online/server_link.h"
#include "online/socket/web_socket_handler.h"
#include "online_fixture.h"
#include "platform/engine/scene.h"
#include "platform/net/http_client.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "platform/util/log.h"

namespace {

// A match start as the test server writes it: every member, in its order.
constexpr const char* kMatchStartGolden =
    R"({"request":"match_found","matchType":"friend",)"
    R"("player":{"userId":"u-1","name":"Ann","profile":3,"status":"online","reconnectAttempt":0,)"
    R"("cards":[7,60,12,99,1],"diceValues":[6,2],"level":4,"experience":12.5},)"
    R"("opponent":{"userId":"u-2","name":"Bo \"B\"","profile":0,"status":"offline","reconnectAttempt":2,)"
    R"("cards":[3,4,5,6,104],"diceValues":[1,1],"level":0,"experience":0.0},)"
    R"("turn":"u-2","lobby":"Harbour","gameType":"card","randomDice":[6,2],"gameData":"","gameId":"g-7",)"
    R"("remainingTimeMs":15000})";

// Builds the record whose written form is the golden text above, so the two must be changed
// together. gameData is left at its default and comes out as an empty text. The hand test also
// uses it as a record that is already full.
core::GameInitiateData BuildMatchStart() {
  core::GameInitiateData record;
  record.request = "match_found";
  record.matchType = "friend";
  // The values go in by position: userId, name, profile, status, reconnectAttempt, cards,
  // diceValues, level, experience. Reordering the struct's members would shift them. 12.5 is exact
  // in a float, so it is written without stray digits.
  record.player = {"u-1", "Ann", 3, "online", 0, {7, 60, 12, 99, 1}, {6, 2}, 4, 12.5f};
  record.opponent = {"u-2", "Bo \"B\"", 0, "offline", 2, {3, 4, 5, 6, 104}, {1, 1}, 0, 0};
  record.turn = "u-2";
  record.lobby = "Harbour";
  record.gameType = "card";
  record.randomDice = {6, 2};
  record.gameId = "g-7";
  record.remainingTimeMs = 15000;
  return record;
}

// Compares whole texts, so a member that is added, dropped, renamed or moved makes it fail, as
// does a number written in another form, such as 0 for 0.0.
TEST(Records, TheMatchStartWritesTheServersTextAndReadsItBack) {
  EXPECT_EQ(util::WriteObject(BuildMatchStart()).dump(), kMatchStartGolden);

  // Starts from defaults, so whatever the second writing prints beyond them must have been read
  // from the text.
  core::GameInitiateData read;
  ASSERT_TRUE(online::ReadRecord(kMatchStartGolden, read));
  EXPECT_EQ(util::WriteObject(read).dump(), kMatchStartGolden);
  // The backslashes belong to the JSON text; the value read holds plain quotes.
  EXPECT_EQ(read.opponent.name, "Bo \"B\"");
  EXPECT_EQ(read.opponent.cards, (std::vector<int>{3, 4, 5, 6, 104}));
  EXPECT_EQ(read.player.diceValues, (std::vector<int>{6, 2}));
  EXPECT_FLOAT_EQ(read.player.experience, 12.5f);
  EXPECT_EQ(read.remainingTimeMs, 15000);
}

TEST(Records, TheAccountRecordWritesEveryMemberInOrder) {
  // Filled by position as well. The numbers all differ, so two of them written in each other's
  // place would change the text.
  core::UserDetail account{"u-1", "Ann", "ann", "ann@example.org", 2, 1500, true, "guest", "neo",
                             3, 40, "active", "", "2026-01-02T03:04:05Z"};
  const std::string golden =
      R"({"id":"u-1","name":"Ann","username":"ann","email":"ann@example.org","profile":2,"coins":1500,)"
      R"("adspurchased":true,"auth_type":"guest","new_username":"neo","level":3,"experience":40,)"
      R"("accountstatus":"active","blocktime":"","globalTimestamp":"2026-01-02T03:04:05Z"})";
  EXPECT_EQ(util::WriteObject(account).dump(), golden);
  core::UserDetail read;
  ASSERT_TRUE(online::ReadRecord(golden, read));
  EXPECT_EQ(util::WriteObject(read).dump(), golden);
}

// A bad member costs only itself: the members after it in the same object are still read, and the
// object keeps its place in the list.
TEST(Records, TheAccountReplyReadsPastNullsUnknownsAndWrongTypes) {
  online::FetchUserResponseData reply;
  ASSERT_TRUE(online::ReadRecord(R"({"success":true,"error":null,"extra":{"a":[1]},"data":[
      {"id":"u1","name":null,"coins":"lots","profile":2.9,"adspurchased":1,"level":4,"experience":17.5,
       "accountstatus":"active","new_username":"neo","future":true},
      {"id":"second"}]})",
                                 reply));
  ASSERT_EQ(reply.data.size(), 2u);
  const core::UserDetail& account = reply.data[0];
  EXPECT_EQ(account.id, "u1");
  EXPECT_EQ(account.name, "");
  EXPECT_EQ(account.coins, 0) << "a text is not a number";
  // 2.9 becomes 2: a fraction is cut off, not rounded. The 17.5 of experience becomes 17 in the
  // same way.
  EXPECT_EQ(account.profile, 2);
  EXPECT_FALSE(account.adspurchased) << "a number is not a flag";
  EXPECT_EQ(account.level, 4);
  EXPECT_EQ(account.experience, 17);
  EXPECT_EQ(account.new_username, "neo");
  // The reply carried a null here, which leaves the default empty text in place.
  EXPECT_EQ(reply.error, "");
}

// Reading needs exactly one object and nothing behind it. "null" and "[]" are valid JSON but not
// objects, and "{} {}" starts with a complete object yet is refused for what follows.
TEST(Records, TextsThatAreNotOneObjectAreRefused) {
  for (const char* text : {"", "null", "[]", "[{}]", "\"x\"", "{", "{} {}", "<html>"}) {
    online::ApiErrorReceiveDataData record;
    // A value set beforehand shows that a refused text does not even reset the record to its
    // defaults.
    record.error = "kept";
    EXPECT_FALSE(online::ReadRecord(text, record)) << text;
    EXPECT_EQ(record.error, "kept") << text;
  }
}

// Number kinds differ by record: here remainingTimeMS is a float and keeps its half, while the
// match start holds remainingTimeMs as a whole number.
TEST(Records, SocketRecordsKeepTheirOwnNumberKinds) {
  online::ReconnectData back;
  ASSERT_TRUE(online::ReadRecord(R"({"request":"reconnect_data","remainingTimeMS":41234.5,"timeTaken":3,
      "player":{"userId":"a","cards":[1,null,"x",4],"status":"offline"},"gameType":"dice","gameData":"{}"})",
                                 back));
  EXPECT_FLOAT_EQ(back.remainingTimeMS, 41234.5f);
  // A null inside a list is not skipped as a null member is: [1, null, "x", 4] reads as 1, 0, 0,
  // 4, so positions in the hand stay right.
  EXPECT_EQ(back.player.cards, (std::vector<int>{1, 0, 0, 4})) << "unreadable entries keep their place";
  EXPECT_EQ(back.player.status, "offline");
  EXPECT_EQ(back.gameType, "dice");

  online::PrivateRoomCreatedReceivedData room;
  ASSERT_TRUE(online::ReadRecord(R"({"roomCode":"123456","expiryTime":1700000000000})", room));
  // Far above 2147483647, so the member has to be wider than 32 bits.
  EXPECT_EQ(room.expiryTime, 1700000000000);

  online::FriendDataList friends;
  ASSERT_TRUE(online::ReadRecord(R"({"data":[{"friendId":"f","canInvite":true,"level":"3"},7]})", friends));
  // The 7 is not an object but still takes a place, as a record with default values. The level "3"
  // is text and therefore stays 0.
  ASSERT_EQ(friends.data.size(), 2u);
  EXPECT_TRUE(friends.data[0].canInvite);
  EXPECT_EQ(friends.data[0].level, 0);
  EXPECT_EQ(friends.data[1].friendId, "");
}

// Follows the timings from the reply text through the record into the socket's own fields. Three
// different numbers show that none lands in another's place.
TEST(Records, TheVersionRepliesTimingsGoToTheSocket) {
  online::VersionReceiveData version;
  ASSERT_TRUE(online::ReadRecord(R"({"success":true,"maintenanceActive":false,
      "intervals":{"disconnectAfterPing":9,"sendPongAfterReceivePing":1,"reconnectAfterProfileUpdate":3}})",
                                 version));
  onlinetest::OnlineScene world;
  world.socket->ApplyIntervals(version.intervals);
  EXPECT_EQ(world.socket->disconnectAfterPing, 9);
  EXPECT_EQ(world.socket->sendPongAfterReceivePing, 1);
  EXPECT_EQ(world.socket->reconnectAfterProfileUpdate, 3);
}

// Writes a JSON list of the given length, "[]" for zero. The values run from 1 to 104 and then
// start over (index 103 gives 104, index 104 gives 1), so a list is refused for its length and not
// for a card number out of range.
std::string CardList(std::size_t count) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(i % 104 + 1);
  return list + "]";
}

// No deal of the game holds more than five cards; reading a longer hand
// costs what the sender chooses, so the whole record is refused and the
// record it would have filled stays exactly as it was.
TEST(Records, AHandLongerThanTheDealRefusesTheWholeRecord) {
  // Five and six mark the two sides of the limit for each player. The case with six unreadable
  // entries shows that the length counts entries, not usable cards.
  const struct {
    const char* name;
    std::string text;
    bool reads;
  } cases[] = {
      {"five cards each", R"({"gameId":"new","player":{"cards":[1,2,3,4,5]},"opponent":{"cards":[6,7,8,9,10]}})",
       true},
      {"no cards (a dice match)", R"({"gameId":"new","player":{"cards":[]},"opponent":{}})", true},
      {"six for the player", R"({"gameId":"new","player":{"cards":[1,2,3,4,5,6]}})", false},
      {"six for the opponent", R"({"gameId":"new","opponent":{"cards":[1,2,3,4,5,6]}})", false},
      {"six unreadable entries", R"({"gameId":"new","player":{"cards":[null,"x",{},[],true,0.5]}})", false},
      {"ten thousand", R"({"gameId":"new","player":{"userId":"u","cards":)" + CardList(10000) + "}}", false},
  };
  for (const auto& c : cases) {
    // Starting from a full record makes a partial change visible: after a refusal its text must
    // equal the golden one, although gameId stands before the long hand in the input.
    core::GameInitiateData record = BuildMatchStart();
    EXPECT_EQ(online::ReadRecord(c.text, record), c.reads) << c.name;
    if (c.reads) {
      EXPECT_EQ(record.gameId, "new") << c.name;
    } else {
      EXPECT_EQ(util::WriteObject(record).dump(), kMatchStartGolden) << c.name;
    }
  }

  // The reconnect record follows the same limit, tried at six and then at five on the same object.
  online::ReconnectData back;
  back.gameId = "kept";
  EXPECT_FALSE(online::ReadRecord(R"({"gameId":"g","opponent":{"cards":)" + CardList(6) + "}}", back));
  EXPECT_EQ(back.gameId, "kept");
  EXPECT_TRUE(online::ReadRecord(R"({"gameId":"g","opponent":{"cards":)" + CardList(5) + "}}", back));
  EXPECT_EQ(back.opponent.cards.size(), 5u);
}

// The turn snapshot carries the mover's pile and both hands: no more than the
// 104 cards of the game and a deal of five each.
TEST(Records, ATurnSnapshotWithAPileOrHandPastTheGamesSizesIsRefused) {
  // Builds a snapshot from three list lengths. lastPutCard comes first in the text, so a reader
  // that stored members as it went would have changed it before meeting a list that is too long.
  const auto snapshot = [](std::size_t pile, std::size_t own, std::size_t other) {
    return R"({"lastPutCard":12,"remainingDeckCards":)" + CardList(pile) + R"(,"playerHandCards":)" + CardList(own) +
           R"(,"opponentHandCards":)" + CardList(other) + "}";
  };
  const struct {
    const char* name;
    std::string text;
    bool reads;
  } cases[] = {
      {"the whole pile", snapshot(104, 0, 0), true},
      {"an empty pile and two full hands", snapshot(0, 5, 5), true},
      {"a pile of 105", snapshot(105, 5, 5), false},
      {"six in the player's hand", snapshot(90, 6, 5), false},
      {"six in the opponent's hand", snapshot(90, 5, 6), false},
      {"a pile of 500,000", snapshot(500000, 5, 5), false},
  };
  for (const auto& c : cases) {
    cardmode::BoardSocketData board;
    // Neither the default nor the 12 in the text, so the check below can tell an untouched record
    // from one that was read or cleared.
    board.lastPutCard = -3;
    EXPECT_EQ(online::ReadRecord(c.text, board), c.reads) << c.name;
    EXPECT_EQ(board.lastPutCard, c.reads ? 12 : -3) << c.name;
  }
}

// The same refusal seen from the socket: the frame must change neither the match nor the current
// game id, and must leave one warning naming the request.
TEST(Records, AMatchStartFrameWithAHugeHandIsLoggedAndDropped) {
  onlinetest::OnlineScene world;
  world.data->userDetailData.id = "me";
  world.data->currentGameid = "before";
  std::vector<std::string> warnings;
  util::Log::SetEnabled(true);
  // Keeps only warnings that start with "socket:", so that other log lines do not disturb the
  // count of one.
  util::Log::SetSink([&](util::LogLevel level, const std::string& line) {
    if (level == util::LogLevel::Warning && line.starts_with("socket:")) warnings.push_back(line);
  });
  // Left open inside the player object. Each message below adds a hand and closes both objects
  // with "}}".
  const std::string start = R"({"request":"match_found","turn":"me","gameId":"g9","player":{"userId":"me",)";
  world.socket->OnSocketMessage(start + R"("cards":)" + CardList(10000) + "}}");
  EXPECT_EQ(world.match->currentOpponentType, core::OpponentType::None);
  EXPECT_EQ(world.data->currentGameid, "before");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("match_found"), std::string::npos) << warnings[0];

  // The same frame with five cards goes through, so the length of the hand was what got the first
  // one dropped.
  world.socket->OnSocketMessage(start + R"("cards":)" + CardList(5) + "}}");
  EXPECT_EQ(world.match->currentOpponentType, core::OpponentType::vsPlayer);
  EXPECT_EQ(world.data->currentGameid, "g9");
  util::Log::ResetSink();
}

TEST(ServerLink, TheSocketAddressFollowsTheServer) {
  struct Case {
    std::string server, configured, expected;
  };
  // Scheme, host and port come from the server address, and the path from the configured socket
  // address: http gives ws, https gives wss. A trailing slash or a query on the server address is
  // dropped. Another scheme, no scheme or no host gives an empty result.
  const Case cases[] = {
      {"http://127.0.0.1:5000", "ws://127.0.0.1:8480/ws", "ws://127.0.0.1:5000/ws"},
      {"https://game.example", "wss://other.example/socket/v2", "wss://game.example/socket/v2"},
      {"http://10.0.0.2:81/", "ws://x/ws", "ws://10.0.0.2:81/ws"},
      {"http://h:1", "", "ws://h:1"},
      {"http://h?v=1", "ws://x/ws", "ws://h/ws"},
      {"ftp://h", "ws://x/ws", ""},
      {"127.0.0.1:5000", "ws://x/ws", ""},
      {"http://", "ws://x/ws", ""},
      {"https:///ws", "ws://x/ws", ""},
      {"http://:8480", "ws://x/ws", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(online::SocketUrlFor(c.server, c.configured), c.expected) << c.server;
}

// The good address is attached first, so that the three unusable ones after it have something to
// leave unchanged. Its trailing slash is removed, since request paths are appended with their own.
TEST(ServerLink, AttachingPointsBothClientsAtTheServer) {
  onlinetest::OnlineScene world;
  world.socket->socketUrl = "ws://127.0.0.1:8480/ws";
  online::AttachServerLink(*world.scene, &world.http, world.ws.get(), "http://127.0.0.1:6001/");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001");
  EXPECT_EQ(world.socket->socketUrl, "ws://127.0.0.1:6001/ws");
  online::AttachServerLink(*world.scene, &world.http, world.ws.get(), "");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001") << "no address keeps the configured one";
  online::AttachServerLink(*world.scene, &world.http, world.ws.get(), "nonsense");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001");
  online::AttachServerLink(*world.scene, &world.http, world.ws.get(), "http://");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001") << "an address without a host keeps the configured one";
  // Checked once after all three unusable addresses, so it covers the socket for each of them.
  EXPECT_EQ(world.socket->socketUrl, "ws://127.0.0.1:6001/ws");
}

// A second game beside the first (as tests run them) must not hand its
// transports to the first one's objects: they would point at freed clients
// once the second game ends.
TEST(ServerLink, AnotherScenesObjectsKeepTheirOwnLink) {
  onlinetest::OnlineScene world;
  world.socket->socketUrl = "ws://127.0.0.1:8480/ws";
  online::AttachServerLink(*world.scene, &world.http, world.ws.get(), "http://127.0.0.1:6001/");
  // An empty scene with no endpoints or socket of its own, so attaching to it must change nothing
  // in the first one.
  engine::Scene other;
  {
    // Declared before the socket client that refers to it, so it is destroyed after that client.
    // All three are gone when the block ends, while the first scene lives on.
    net::MainThreadDispatcher dispatcher;
    net::HttpClient http;
    net::WebSocketClient ws(dispatcher);
    online::AttachServerLink(other, &http, &ws, "http://127.0.0.1:7002/");
  }
  // Had the second call reached past its own scene, these would now show port 7002.
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001");
  EXPECT_EQ(world.socket->socketUrl, "ws://127.0.0.1:6001/ws");
}

}  // namespace
