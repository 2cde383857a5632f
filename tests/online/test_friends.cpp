// The friends page without a server: list order, the filter, the refresh
// cadence, the info popup, the row invite and the search request.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/social/friend_lists.h"
#include "test_friends_fixture.h"

namespace {

using online::FriendItemData;
using socialtest::Friend;
using socialtest::Names;

struct OrderCase {
  const char* label;
  std::vector<std::pair<const char*, const char*>> given;  // name, status
  std::vector<std::string> shown;
};

// Only the exact status "offline" moves a friend back, and both groups keep the order they came
// in. From a, b, c, d with c offline the result is a, b, d, c, even though b is playing.
TEST(FriendListOrder, NotOfflineFirstThenOfflineEachInServerOrder) {
  const OrderCase cases[] = {
      {"mixed", {{"a", "online"}, {"b", "playing"}, {"c", "offline"}, {"d", "online"}}, {"a", "b", "d", "c"}},
      {"offline first from the server", {{"a", "offline"}, {"b", "offline"}, {"c", "online"}}, {"c", "a", "b"}},
      {"an unknown status is not offline", {{"a", "offline"}, {"b", ""}}, {"b", "a"}},
      {"empty", {}, {}},
  };
  for (const OrderCase& c : cases) {
    std::vector<FriendItemData> list;
    for (const auto& [name, status] : c.given) list.push_back(Friend(name, "", status));
    EXPECT_EQ(Names(online::OrderFriendList(list)), c.shown) << c.label;
  }
}

TEST(FriendFilter, NameMatchesComeFirstThenByNameAndUsername) {
  const std::vector<FriendItemData> stored = {Friend("Bob", "andy"), Friend("anna", "zed"), Friend("Dan", "dx")};
  // The filter ignores letter case and looks only at the start of a text. "An" finds anna by name
  // and Bob through his username andy. Dan is left out because his name merely contains it.
  EXPECT_EQ(Names(online::FilterFriendEntries(stored, "An")), (std::vector<std::string>{"anna", "Bob"}));
  EXPECT_EQ(Names(online::FilterFriendEntries(stored, "")), (std::vector<std::string>{"Bob", "anna", "Dan"}));
  EXPECT_TRUE(online::FilterFriendEntries(stored, "x").empty()) << "dx only contains it";
  // Equal names fall back to the username; a missing username never matches.
  const std::vector<FriendItemData> twins = {Friend("Sam", "sz"), Friend("Sam", "sa"), Friend("Zoe", "")};
  // Both Sams match by name, so the username decides: sa comes before sz although it was stored
  // second.
  EXPECT_EQ(online::FilterFriendEntries(twins, "s")[0].username, "sa");
  EXPECT_EQ(online::FilterFriendEntries(twins, "s").size(), 2u);
}

class FriendsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* root = world.Object("Friends");
    panel = root->AddComponent<online::FriendPanelHandler>();
    friends = world.Object("List", root)->AddComponent<online::FriendScrollController>();
    panel->friendScrollController = friends;
    panel->noFriendListPanel = world.Object("NoFriends", root, false);
    panel->friendOptionObject = world.Object("Info", root, false);
    // The panel gets no pointer to Above and Below, so it has to reach them through the popup's
    // own objects. Their nesting and order here are part of what the tests rely on.
    engine::GameObject* body = world.Object("Body", panel->friendOptionObject.get());
    above = world.Object("Above", body);
    below = world.Object("Below", body);
    panel->infoFriendlyBattleButton = world.Object("Battle", panel->friendOptionObject.get());
    panel->infoWatchMatchObj = world.Object("Watch", panel->friendOptionObject.get());
    // The limit point stays at its starting position, and the popup test places its rows well to
    // either side, at 50 and -50.
    engine::GameObject* minPoint = world.Object("MinPoint", root);
    panel->friendInfoMinPoint = &minPoint->transform();
    panel->searchFriendInput = world.Object("Search", root)->AddComponent<ui::InputField>();
    // The popup's invite button hands the friend to this handler, so a real one is needed,
    // together with the choice screen it opens.
    engine::GameObject* battleGo = world.Object("Battles");
    battles = battleGo->AddComponent<online::FriendlyBattleScreenHandler>();
    battles->lobbySelectionScreen = world.Object("Choice", battleGo, false);
    world.Frame();
  }
  // Builds a row with its reference point at the given height, which decides which side of the
  // popup is used. The reference is set before the data so that the row is complete when it is
  // filled.
  online::FriendListCellView* Row(const FriendItemData& data, float y) {
    engine::GameObject* go = world.Object("Row");
    auto* row = go->AddComponent<online::FriendListCellView>();
    engine::GameObject* ref = world.Object("Ref", go);
    ref->transform().SetPosition({0, y, 0});
    row->infoPopupPosReference = &ref->transform();
    row->SetData(data);
    return row;
  }

  socialtest::SocialScene world;
  online::FriendPanelHandler* panel = nullptr;
  online::FriendScrollController* friends = nullptr;
  online::FriendlyBattleScreenHandler* battles = nullptr;
  engine::GameObject* above = nullptr;
  engine::GameObject* below = nullptr;
};

TEST_F(FriendsPanel, AListArrivingWhileFilteredChangesOnlyTheEmptyNotice) {
  panel->ShowFriendList({"", {Friend("Bob", "b", "offline"), Friend("anna", "a")}});
  EXPECT_EQ(Names(friends->_data), (std::vector<std::string>{"anna", "Bob"}));
  EXPECT_FALSE(panel->noFriendListPanel->activeSelf());

  // From here _data is the filtered view and friendsStoredData the full list behind it. While a
  // filter is set, a message from the server replaces neither of them.
  panel->FriendListUpdateSearchText("bo");
  EXPECT_EQ(Names(friends->_data), (std::vector<std::string>{"Bob"}));
  panel->ShowFriendList({"", {Friend("Cid", "c")}});
  EXPECT_EQ(Names(friends->_data), (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(Names(friends->friendsStoredData), (std::vector<std::string>{"anna", "Bob"}));
  panel->ShowFriendList({});
  EXPECT_TRUE(panel->noFriendListPanel->activeSelf()) << "the notice follows the message";
  EXPECT_EQ(Names(friends->_data), (std::vector<std::string>{"Bob"}));

  panel->FriendListUpdateSearchText("");
  EXPECT_EQ(Names(friends->_data), (std::vector<std::string>{"anna", "Bob"})) << "the stored list until the next";
  // With the filter gone, the same empty message now does replace the list.
  panel->ShowFriendList({});
  EXPECT_TRUE(friends->_data.empty());
}

TEST_F(FriendsPanel, TheRefreshAsksEveryTenSecondsAndRestsWhileThePopupIsOpen) {
  panel->HeaderFriendListBtnClick();
  EXPECT_EQ(world.socket->Count("friend_list"), 1u) << "the tab asks once itself";
  // Opening the tab sends the first request and starts the ten seconds. The second is due at 10 s,
  // between the checks at 9.9 and 10.1, and the third at 20 s.
  world.Advance(9.9);
  EXPECT_EQ(world.socket->Count("friend_list"), 1u);
  world.Advance(0.2);
  EXPECT_EQ(world.socket->Count("friend_list"), 2u);
  world.Advance(10);
  EXPECT_EQ(world.socket->Count("friend_list"), 3u);

  panel->ShowFriendInfo(Row(Friend("Bob", "b"), 0));
  EXPECT_FALSE(panel->IsRefreshRunning());
  // A refresh still running would have sent at least three more requests in 35 s.
  world.Advance(35);
  EXPECT_EQ(world.socket->Count("friend_list"), 3u);

  // Closing the popup starts a full new wait: nothing is sent after 9.9 s and one request after
  // 10.1 s. Time spent with the popup open does not count.
  panel->FriendInfoCloseClick();
  world.Advance(9.9);
  EXPECT_EQ(world.socket->Count("friend_list"), 3u) << "no request when it starts again";
  world.Advance(0.2);
  EXPECT_EQ(world.socket->Count("friend_list"), 4u);
  panel->StopFriendListRefresh();
  world.Advance(20);
  EXPECT_EQ(world.socket->Count("friend_list"), 4u);
}

TEST_F(FriendsPanel, ThePopupActsOnTheFriendItOpenedForAfterTheRowIsReused) {
  online::FriendListCellView* row = Row(Friend("Bob", "b", "offline"), 0);
  panel->ShowFriendInfo(row);
  EXPECT_TRUE(panel->infoFriendlyBattleButton->activeSelf()) << "offline friends can be invited";
  // A reload hands the row to another friend while the popup stays open.
  row->SetData(Friend("Eve", "e", "playing"));

  // The row now shows Eve, but the request has to carry Bob's id. The popup must therefore keep
  // the friend it was opened with instead of asking the row again.
  panel->FriendInfoRemoveFriendClick();
  ASSERT_EQ(world.api->sent.size(), 1u);
  EXPECT_EQ(world.api->sent[0].kind, "http://server/remove");
  EXPECT_EQ(nlohmann::json::parse(world.api->sent[0].body).at("friendId"), "id-Bob");

  panel->FriendInfoFriendlyBattleClick();
  EXPECT_EQ(battles->selectedFriend.name, "Bob");
  EXPECT_TRUE(battles->lobbySelectionScreen->activeSelf());
  EXPECT_FALSE(panel->friendOptionObject->activeSelf());

  // Opening it again reads the row afresh, and this time finds Eve, who is playing. The invite
  // button gives way to the watch button.
  panel->ShowFriendInfo(row);
  EXPECT_FALSE(panel->infoFriendlyBattleButton->activeSelf()) << "a busy friend";
  EXPECT_TRUE(panel->infoWatchMatchObj->activeSelf());
  // Closing forgets the selected friend, so the remove click that follows finds nobody and the
  // count of requests stays at one.
  panel->FriendInfoCloseClick();
  panel->FriendInfoRemoveFriendClick();
  EXPECT_EQ(world.api->sent.size(), 1u) << "nothing without a selected friend";
}

TEST_F(FriendsPanel, ThePopupOpensAboveForRowsBelowTheLimitPoint) {
  // The row at 50 turns on the object named Above and the row at -50 the one named Below. The same
  // popup is used twice, so the second call also has to switch off what the first switched on.
  panel->ShowFriendInfo(Row(Friend("Top", "t"), 50));
  EXPECT_TRUE(above->activeSelf());
  EXPECT_FALSE(below->activeSelf());
  panel->ShowFriendInfo(Row(Friend("Low", "l"), -50));
  EXPECT_FALSE(above->activeSelf());
  EXPECT_TRUE(below->activeSelf());
}

TEST_F(FriendsPanel, TheRowInviteClaimsNothingWasSent) {
  online::FriendListCellView* row = Row(Friend("Bob", "b", "offline"), 0);
  engine::GameObject* invite = world.Object("Invite", row->gameObject(), false);
  engine::GameObject* button = world.Object("Button", invite, false);
  engine::GameObject* waiting = world.Object("Waiting", invite, false);
  row->inviteObject = invite;
  row->data.canInvite = true;
  // Row() already filled this row, but before it had an invite object. Filling it again with the
  // same data lets the row apply its offline and canInvite state to that object.
  row->SetData(row->data);
  ASSERT_TRUE(invite->activeSelf());
  ASSERT_TRUE(button->activeSelf());

  row->OnClickInvite();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(waiting->activeSelf());
  // The waiting sign stays up for a while after the click. By 1.6 s the whole invite object has to
  // be hidden, with no toast and no request on either channel.
  world.Advance(1.6);
  EXPECT_FALSE(invite->activeSelf());
  EXPECT_EQ(world.Toast(), "") << "no success toast for an invite that went nowhere";
  EXPECT_TRUE(world.socket->sent.empty());
  EXPECT_TRUE(world.api->sent.empty());

  row->SetData(Friend("Ann", "a", "online"));
  EXPECT_FALSE(invite->activeSelf()) << "only offline friends who may be invited";
}

TEST_F(FriendsPanel, TheSearchSendsABoundedTextAndNothingWhenEmpty) {
  panel->SearchFriendClick();
  EXPECT_EQ(world.Toast(), online::kEmptySearchToast);
  EXPECT_TRUE(world.api->sent.empty());

  // Multi-byte letters count once each, and none is cut in half.
  std::string typed;
  // Each of these 40 letters takes two bytes in UTF-8, so the text is 80 bytes long. There must be
  // at least as many letters as the limit allows, or the size check below could not hold.
  for (int i = 0; i < 40; ++i) typed += "é";
  panel->searchFriendInput->text = typed;
  panel->SearchFriendClick();
  ASSERT_EQ(world.api->sent.size(), 1u);
  const std::string sent = nlohmann::json::parse(world.api->sent[0].body).at("username");
  // Cutting by letters leaves the limit times two bytes. Cutting by bytes would leave only half of
  // that and could split a letter, which would no longer be valid UTF-8.
  EXPECT_EQ(sent.size(), online::kMaxSearchTextChars * 2);
}

}  // namespace
