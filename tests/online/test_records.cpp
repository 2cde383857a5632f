// Reply and message records read tolerantly: nulls ignored, unknown members
// skipped, wrong types keep their defaults; and where the server link points.
#include <gtest/gtest.h>

#include <string>

#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/socket_receive_data.h"
#include "online/server_link.h"
#include "online/socket/web_socket_handler.h"
#include "online_fixture.h"

namespace {

TEST(Records, TheAccountReplyReadsPastNullsUnknownsAndWrongTypes) {
  online::FetchUserResponseData reply;
  ASSERT_TRUE(online::ReadRecord(R"({"success":true,"error":null,"extra":{"a":[1]},"data":[
      {"id":"u1","name":null,"coins":"lots","profile":2.9,"adspurchased":1,"level":4,"experience":17.5,
       "accountstatus":"active","new_username":"neo","future":true},
      {"id":"second"}]})",
                                 reply));
  ASSERT_EQ(reply.data.size(), 2u);
  const online::UserDetail& account = reply.data[0];
  EXPECT_EQ(account.id, "u1");
  EXPECT_EQ(account.name, "");
  EXPECT_EQ(account.coins, 0) << "a text is not a number";
  EXPECT_EQ(account.profile, 2);
  EXPECT_FALSE(account.adspurchased) << "a number is not a flag";
  EXPECT_EQ(account.level, 4);
  EXPECT_EQ(account.experience, 17);
  EXPECT_EQ(account.new_username, "neo");
  EXPECT_EQ(reply.error, "");
}

TEST(Records, TextsThatAreNotOneObjectAreRefused) {
  for (const char* text : {"", "null", "[]", "[{}]", "\"x\"", "{", "{} {}", "<html>"}) {
    online::ApiErrorReceiveDataData record;
    record.error = "kept";
    EXPECT_FALSE(online::ReadRecord(text, record)) << text;
    EXPECT_EQ(record.error, "kept") << text;
  }
}

TEST(Records, SocketRecordsKeepTheirOwnNumberKinds) {
  online::ReconnectData back;
  ASSERT_TRUE(online::ReadRecord(R"({"request":"reconnect_data","remainingTimeMS":41234.5,"timeTaken":3,
      "player":{"userId":"a","cards":[1,null,"x",4],"status":"offline"},"gameType":"dice","gameData":"{}"})",
                                 back));
  EXPECT_FLOAT_EQ(back.remainingTimeMS, 41234.5f);
  EXPECT_EQ(back.player.cards, (std::vector<int>{1, 0, 0, 4})) << "unreadable entries keep their place";
  EXPECT_EQ(back.player.status, "offline");
  EXPECT_EQ(back.gameType, "dice");

  online::PrivateRoomCreatedReceivedData room;
  ASSERT_TRUE(online::ReadRecord(R"({"roomCode":"123456","expiryTime":1700000000000})", room));
  EXPECT_EQ(room.expiryTime, 1700000000000);

  online::FriendDataList friends;
  ASSERT_TRUE(online::ReadRecord(R"({"data":[{"friendId":"f","canInvite":true,"level":"3"},7]})", friends));
  ASSERT_EQ(friends.data.size(), 2u);
  EXPECT_TRUE(friends.data[0].canInvite);
  EXPECT_EQ(friends.data[0].level, 0);
  EXPECT_EQ(friends.data[1].friendId, "");
}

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

TEST(ServerLink, TheSocketAddressFollowsTheServer) {
  struct Case {
    std::string server, configured, expected;
  };
  const Case cases[] = {
      {"http://127.0.0.1:5000", "ws://127.0.0.1:8480/ws", "ws://127.0.0.1:5000/ws"},
      {"https://game.example", "wss://other.example/socket/v2", "wss://game.example/socket/v2"},
      {"http://10.0.0.2:81/", "ws://x/ws", "ws://10.0.0.2:81/ws"},
      {"http://h:1", "", "ws://h:1"},
      {"ftp://h", "ws://x/ws", ""},
      {"127.0.0.1:5000", "ws://x/ws", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(online::SocketUrlFor(c.server, c.configured), c.expected) << c.server;
}

TEST(ServerLink, AttachingPointsBothClientsAtTheServer) {
  onlinetest::OnlineScene world;
  world.socket->socketUrl = "ws://127.0.0.1:8480/ws";
  online::AttachServerLink(&world.http, world.ws.get(), "http://127.0.0.1:6001/");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001");
  EXPECT_EQ(world.socket->socketUrl, "ws://127.0.0.1:6001/ws");
  online::AttachServerLink(&world.http, world.ws.get(), "");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001") << "no address keeps the configured one";
  online::AttachServerLink(&world.http, world.ws.get(), "nonsense");
  EXPECT_EQ(world.api->baseUrl, "http://127.0.0.1:6001");
}

}  // namespace
