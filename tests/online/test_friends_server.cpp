// Friends against the local server: two players befriend each other through
// the search and a request, the request badges, and the server refusing
// what a player may not do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../tools/testserver/protocol.h"
#include "online_fixture.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

// One server process serves the whole suite, since starting it for each test would be slow, and a
// reset before each test keeps accounts, requests and friendships from leaking into the next one.
class FriendsOnline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    server_->Control("reset");
    paths = onlinetest::ShippedPaths();
  }
  // A REST operation as a player sends it.
  testsupport::PlainReply Rest(const char* operation, const json& body, const testsupport::Guest& who) const {
    // Looks the path up by operation name; at() throws on a name that is not in the table, so a
    // misspelt operation fails the test instead of posting to a wrong path.
    return server_->Post(paths.at(operation).get<std::string>(), body.dump(), who.token);
  }
  json RestJson(const char* operation, const json& body, const testsupport::Guest& who) const {
    // Drops the status, so use Rest where the status matters; a body that is not JSON throws here.
    return json::parse(Rest(operation, body, who).body);
  }
  std::string Username(const testsupport::Guest& who) const {
    // Asked through the server's control channel, because a Guest is used here for its id and
    // token, while the search needs the name.
    return server_->Control("account", {{"userId", who.userId}}).at("account").at("new_username");
  }
  // The requests waiting for a player, oldest first.
  json Inbox(const testsupport::Guest& who) const { return RestJson("inboxRequestUrl", json::object(), who).at("data"); }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  json paths;
};

std::unique_ptr<testsupport::TestServerProcess> FriendsOnline::server_;

TEST_F(FriendsOnline, TwoPlayersBefriendThroughTheSearchAndSeeEachOtherOnTheList) {
  onlinetest::OnlineScene world(server_->BaseUrl());
  const testsupport::Guest me = server_->CreateGuest();
  const testsupport::Guest other = server_->CreateGuest();
  world.SignIn(me);
  // The real panel in place of the fixture's recorder.
  world.scene->Destroy(world.scene->Find("Friends"));
  world.Frame();
  engine::GameObject* root = world.scene->CreateObject("FriendsPanel");
  auto* panel = root->AddComponent<online::FriendPanelHandler>();
  panel->friendScrollController = world.scene->CreateObject("List", root)->AddComponent<online::FriendScrollController>();
  panel->findFriendScrollController =
      world.scene->CreateObject("Found", root)->AddComponent<online::FindFriendScrollController>();
  panel->searchFriendInput = world.scene->CreateObject("Search", root)->AddComponent<ui::InputField>();
  panel->noUserFoundPanel = world.scene->CreateObject("NoUser", root);
  // The panel's fields are wired before this frame, so whatever runs on its first tick finds them
  // set.
  world.Frame();

  panel->searchFriendInput->text = Username(other);
  panel->SearchFriendClick();
  // The reply comes in asynchronously, so the test keeps the scene running until a row arrives.
  // ASSERT stops the test on a time-out, before at(0) below would read an empty list.
  ASSERT_TRUE(world.Until([&] { return !panel->findFriendScrollController->_data.empty(); }));
  EXPECT_FALSE(panel->noUserFoundPanel->activeSelf());
  auto* row = world.scene->CreateObject("Row")->AddComponent<online::FindFriendCellView>();
  row->addFriendObject = world.scene->CreateObject("Add", row->gameObject());
  row->friendRequestSentObj = world.scene->CreateObject("Sent", row->gameObject());
  // The row is built by hand and given the found player's data, since the test drives the cell
  // directly and not through a list view.
  row->SetData(panel->findFriendScrollController->_data.at(0));
  ASSERT_EQ(row->data.id, other.userId);
  EXPECT_TRUE(row->addFriendObject->activeSelf());
  row->OnClickAddFriend();
  ASSERT_TRUE(world.Until([&] { return row->friendRequestSentObj->activeSelf(); }));
  EXPECT_FALSE(row->addFriendObject->activeSelf());
  // Sending a request also counts as progress of type 7, seen through the fixture's call record.
  EXPECT_TRUE(onlinetest::Calls().Has("DailyChallangeManager.AddProgressByType(7)"));

  // A second request to the same player is refused with a reason to read.
  row->OnClickAddFriend();
  // Waiting for a non-empty toast works only because the first request left none.
  ASSERT_TRUE(world.Until([&] { return !world.Toast().empty(); }));
  EXPECT_EQ(world.Toast(), "Your request is already on its way");

  const json requests = Inbox(other);
  // Still one: the refused second click did not add another request.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("userid"), me.userId);
  // The other player has no scene of their own, so their acceptance goes straight over REST with
  // their token.
  ASSERT_EQ(Rest("inboxResponseUrl", {{"requestId", requests[0].at("requestid")}, {"answer", "accept"}}, other).status,
            200u);

  // The other player needs an open socket before the list is requested, or the status expected
  // below could not be online.
  onlinetest::Peer peer(*server_, other);
  world.AlsoDrain(&peer.dispatcher);
  ASSERT_TRUE(world.Until([&] { return peer.open; }));
  world.socket->Connect();
  ASSERT_TRUE(world.Until([&] { return world.socket->isSocketConnected; }));
  panel->RequestFriendList();
  ASSERT_TRUE(world.Until([&] { return !panel->friendScrollController->_data.empty(); }));
  EXPECT_EQ(panel->friendScrollController->_data[0].friendId, other.userId);
  EXPECT_EQ(panel->friendScrollController->_data[0].status, "online");
  EXPECT_FALSE(panel->friendScrollController->_data[0].canInvite);

  // A search now says they are friends.
  panel->SearchFriendClick();
  // The list may still hold the row of the first search, so the wait is on the flag and not on the
  // list being filled.
  ASSERT_TRUE(world.Until([&] { return panel->findFriendScrollController->_data.at(0).alreadyFriends; }));
  // The peer is declared after world and is therefore destroyed first; world must let go of its
  // dispatcher before that.
  world.AlsoDrain(nullptr);
}

TEST_F(FriendsOnline, EveryBadgeCountsTheRequestsAndAFailedListShowsTheEmptyNotice) {
  onlinetest::OnlineScene world(server_->BaseUrl());
  const testsupport::Guest me = server_->CreateGuest();
  world.SignIn(me);
  world.scene->Destroy(world.scene->Find("Friends"));
  world.Frame();
  engine::GameObject* root = world.scene->CreateObject("FriendsPanel");
  auto* panel = root->AddComponent<online::FriendPanelHandler>();
  panel->inboxController = world.scene->CreateObject("Requests", root)->AddComponent<online::InboxScrollController>();
  panel->noInboxPanel = world.scene->CreateObject("NoRequests", root);
  // Each label sits under its own badge object, because the test looks at the label's parent to
  // see whether the badge is shown. Two of them prove that the panel updates the whole list of
  // labels.
  for (const char* name : {"Badge1", "Badge2"}) {
    engine::GameObject* badge = world.scene->CreateObject(name, root);
    panel->inboxCountText.push_back(world.scene->CreateObject("Count", badge)->AddComponent<ui::Text>());
  }
  world.Frame();
  for (int i = 0; i < 3; ++i) {
    // A new guest sends each request, so the three come from different players and none is refused
    // as a repeat.
    ASSERT_EQ(RestJson("foundUserSendFriendRequestUrl", {{"friendId", me.userId}}, server_->CreateGuest()).at("success"),
              true);
  }
  panel->RequestInbox();
  ASSERT_TRUE(world.Until([&] { return panel->inboxController->_data.size() == 3; }));
  for (auto& label : panel->inboxCountText) {
    EXPECT_EQ(label->text, "3");
    EXPECT_TRUE(label->gameObject()->parent()->activeSelf());
  }
  EXPECT_FALSE(panel->noInboxPanel->activeSelf());

  // Replaces the server's answer for the inbox path with a failure, while the three real requests
  // stay on the server. An empty list afterwards thus comes from the error and not from missing
  // data.
  server_->Control("script", {{"path", paths.at("inboxRequestUrl")}, {"status", 500}, {"body", R"({"success":false})"}});
  panel->RequestInbox();
  // The panel held three rows until now, so their disappearance shows that the failed reply has
  // been handled.
  ASSERT_TRUE(world.Until([&] { return panel->inboxController->_data.empty(); }));
  EXPECT_TRUE(panel->noInboxPanel->activeSelf());
  EXPECT_FALSE(panel->inboxCountText[0]->gameObject()->parent()->activeSelf());
  EXPECT_EQ(world.Toast(), "") << "only the two markers give a toast";
}

// Runs refused calls against one pending request and then accepts it for real, which shows that
// the refusals had no side effect. The friendship made that way serves for the repeat request and
// the removal.
TEST_F(FriendsOnline, TheServerRefusesAnswersRemovalsAndSearchesThatAreNotThePlayers) {
  const testsupport::Guest asker = server_->CreateGuest();
  const testsupport::Guest asked = server_->CreateGuest();
  const testsupport::Guest stranger = server_->CreateGuest();
  ASSERT_EQ(RestJson("foundUserSendFriendRequestUrl", {{"friendId", asked.userId}}, asker).at("success"), true);
  // The refusals below use this id, so the request has to stay open through the whole table.
  const std::string requestId = Inbox(asked).at(0).at("requestid");

  struct Refusal {
    const char* label;
    const char* operation;
    json body;
    // Points at one of the guests above, which outlive the table.
    const testsupport::Guest* who;
    unsigned status;
  };
  const Refusal refusals[] = {
      {"a stranger accepts", "inboxResponseUrl", {{"requestId", requestId}, {"answer", "accept"}}, &stranger, 403},
      {"the asker accepts their own", "inboxResponseUrl", {{"requestId", requestId}, {"answer", "accept"}}, &asker, 403},
      {"an answer that is neither", "inboxResponseUrl", {{"requestId", requestId}, {"answer", "maybe"}}, &asked, 400},
      {"an unknown request", "inboxResponseUrl", {{"requestId", "nope"}, {"answer", "accept"}}, &asked, 404},
      {"removing someone who is no friend", "removeFriendUrl", {{"friendId", asked.userId}}, &stranger, 404},
      {"a search too long", "findUsernameUrl", {{"username", std::string(33, 'p')}}, &stranger, 400},
      {"an empty search", "findUsernameUrl", {{"username", ""}}, &stranger, 400},
  };
  for (const Refusal& r : refusals) {
    // EXPECT lets the remaining rows run after a mismatch, and the label names the row that
    // failed.
    EXPECT_EQ(Rest(r.operation, r.body, *r.who).status, r.status) << r.label;
  }
  // A made-up token fails as 401, unlike the 403 for a signed-in player who answers a request that
  // is not theirs.
  EXPECT_EQ(Rest("inboxRequestUrl", json::object(), testsupport::Guest{"x", "not-a-token"}).status, 401u);

  // None of that touched the request: its player can still accept it.
  ASSERT_EQ(Inbox(asked).size(), 1u);
  ASSERT_EQ(Rest("inboxResponseUrl", {{"requestId", requestId}, {"answer", "accept"}}, asked).status, 200u);
  EXPECT_TRUE(Inbox(asked).empty());
  // Sent in the opposite direction to the first request, so the refusal shows that the friendship
  // holds for both players.
  const json refused = RestJson("foundUserSendFriendRequestUrl", {{"friendId", asker.userId}}, asked);
  EXPECT_EQ(refused.at("success"), false);
  EXPECT_EQ(refused.at("error"), "You are friends already");
  EXPECT_EQ(Rest("removeFriendUrl", {{"friendId", asker.userId}}, asked).status, 200u);
  // The first removal already ended the friendship on both sides, so the former friend finds
  // nothing to remove and gets 404.
  EXPECT_EQ(Rest("removeFriendUrl", {{"friendId", asked.userId}}, asker).status, 404u) << "gone both ways";
}

}  // namespace
