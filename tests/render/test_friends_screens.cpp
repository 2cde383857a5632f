// The shipped friends page, friendly-battle screens and room popups at four
// window shapes: what each shows is drawn on screen, and each is rendered
// offscreen to /tmp/chiprow_friends_<screen>_<w>x<h>.png to be looked at.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/feedback/notification_handler.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/footer_navigation.h"
#include "lobby/screens/ui_manager.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/private_room_handler.h"
#include "platform/render/scene_draw.h"
#include "platform/render/stage.h"
#include "offscreen_shot.h"
#include "render_test_util.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;

// Builds a friend whose other fields follow from the arguments: Theo gets the id id-Theo and the
// username Theo7. The remainder by 6 keeps the profile within 0 to 5, so level 11 gives 5. Levels
// count from zero here, and the screens show one more.
online::FriendItemData Friend(const char* name, const char* status, int coins, int level) {
  online::FriendItemData f;
  f.friendId = std::string("id-") + name;
  f.name = name;
  f.username = std::string(name) + "7";
  f.status = status;
  f.coins = coins;
  f.level = level;
  f.profile = level % 6;
  f.canInvite = std::string(status) == "offline";
  f.lastActiveAt = "2020-01-01T00:00:00Z";
  return f;
}

// Each test runs once per window shape. Without a server, the tests hand the replies straight to
// the handlers found in SetUp, then let time pass, check the texts and save a picture. ExpectTexts
// and Shoot both build a fresh frame, so no call to Frame is needed before them.
class FriendsScreens : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    wiring::RuntimeOptions options;
    // A wide window shows the game on its 3:4 stage, as the app lays it out.
    const render::Stage stage = render::StageIn(w, h);
    // The scene gets the size of the stage, which can be narrower than the window named by the
    // test parameter.
    options.width = stage.w;
    options.height = stage.h;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    panel = online::FriendPanelHandler::instance;
    battles = online::FriendlyBattleScreenHandler::instance;
    rooms = online::PrivateRoomHandler::instance;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(battles, nullptr);
    ASSERT_NE(rooms, nullptr);
    // No server here: the toasts of the failed requests would cover the page.
    if (auto* toasts = core::NotificationHandler::Instance) toasts->gameObject()->SetActive(false);
    // A fixed name lets the battle screens be checked for the player's own side.
    core::PlayerDataManager::Instance->SetPlayerName("Nova");
    core::PlayerDataManager::Instance->SetCoins(4200);
    game.Advance(0.2f);
  }
  void TearDown() override {
    shots.Close();
  }

  void Frame() {
    // Starting from an empty list drops the commands of the last frame, so a pointer from
    // TextCommand must not be kept across this call.
    list = {};
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
  }
  const DrawCommand* TextCommand(const std::string& text) const {
    for (const DrawCommand& c : list.commands)
      if (c.kind == DrawKind::Text && c.text == text) return &c;
    return nullptr;
  }
  bool OnScreen(const DrawCommand& c) const {
    // One pixel of overhang is allowed on each side, so rounding at small sizes does not count as
    // leaving the screen.
    return c.cx - c.w / 2 >= -1 && c.cx + c.w / 2 <= list.width + 1 && c.cy - c.h / 2 >= -1 &&
           c.cy + c.h / 2 <= list.height + 1;
  }
  // A missing text ends this check at once, but the assertion returns from this helper alone and
  // the calling test goes on. A text that is found but hangs over the edge is noted and the rest
  // are still checked.
  void ExpectTexts(std::initializer_list<std::string> texts) {
    Frame();
    for (const std::string& text : texts) {
      const DrawCommand* c = TextCommand(text);
      ASSERT_NE(c, nullptr) << text;
      EXPECT_TRUE(OnScreen(*c)) << text;
    }
  }
  void Shoot(const std::string& screen) {
    // The file name carries the window's shape, while the picture has the size of the stage.
    const auto [w, h] = GetParam();
    const std::string path = "/tmp/chiprow_friends_" + screen + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    Frame();
    shots.Save(list, path);
  }
  void OpenFriendsPage() {
    lobby::UiManager::instance->footerScript->GoToPanel(lobby::kFriendsPageIndex);
    // The wait lets the page change finish before anything is checked.
    game.Advance(0.6f);
  }

  wiring::GameRuntime game;
  online::FriendPanelHandler* panel = nullptr;
  online::FriendlyBattleScreenHandler* battles = nullptr;
  online::PrivateRoomHandler* rooms = nullptr;
  render::DrawList list;
  render_test::OffscreenShot shots;
};

TEST_P(FriendsScreens, TheFriendsPageShowsItsListsTabsAndPopup) {
  OpenFriendsPage();
  online::FriendDataList friends;
  // The states are mixed on purpose of the order check below: an offline friend comes first, and
  // the others are not sorted by name, level or coins.
  friends.data = {Friend("Mira", "offline", 800, 3), Friend("Theo", "online", 12500, 11),
                  Friend("Ines", "playing", 2300, 6), Friend("Bram", "online", 300, 1),
                  Friend("Lena", "offline", 50, 0), Friend("Otto", "online", 999, 4)};
  panel->ShowFriendList(friends);
  game.Advance(0.1f);
  Shoot("list");
  // Theo's level 11 has to appear as Lv. 12.
  ExpectTexts({"Friends", "Requests", "Search", "Theo", "12500", "Lv. 12", "Active now", "Create Room", "Join Room",
               "Invite"});
  // Not offline first, each part in the server's order.
  std::vector<std::string> order;
  for (const auto& f : panel->friendScrollController->_data) order.push_back(f.name);
  // Mira arrives first but drops to fifth place, ahead of Lena, who is offline too. Theo, Ines,
  // Bram and Otto keep their order, so playing and online are not told apart.
  EXPECT_EQ(order, (std::vector<std::string>{"Theo", "Ines", "Bram", "Otto", "Mira", "Lena"}));


  auto& rows = panel->friendScrollController->scroller->ActiveCellViews();
  ASSERT_GE(rows.size(), 2u);
  // The cast is unchecked. It relies on this scroller holding friend rows, which is what
  // ShowFriendList has just filled it with.
  panel->ShowFriendInfo(static_cast<online::FriendListCellView*>(rows[0].get()));
  game.Advance(0.1f);
  Shoot("info");
  ExpectTexts({"Friendly Battle", "Remove Friend"});

  panel->FriendInfoCloseClick();

  // An empty list must bring up the notice and its button in place of the rows.
  panel->ShowFriendList({});
  game.Advance(0.1f);
  Shoot("empty");
  ExpectTexts({"No friends yet", "Find Friends"});


  // The requests go nowhere without a server; their failure empties the list first.
  panel->HeaderInboxBtnClick();
  game.Advance(0.3f);
  online::InboxItemReceiveData request;
  request.requestid = "r1";
  request.name = "Sana";
  request.level = 2;
  // Level 2 has to be shown as Lv. 3, the same step of one as on the friends list.
  panel->inboxController->SetRequests({request});
  game.Advance(0.1f);
  Shoot("requests");
  ExpectTexts({"Sana", "Lv. 3"});


  panel->HeaderSearchFriendBtnClick();
  game.Advance(0.1f);
  online::FindFriendItemReceiveData found;
  found.id = "u1";
  found.name = "Kai";
  found.new_username = "player42";
  // The second result differs in its id, name and sent flag, so the flag is what must turn its
  // button from Add into Sent.
  online::FindFriendItemReceiveData asked = found;
  asked.id = "u2";
  asked.name = "Kaia";
  asked.friendRequestSent = true;
  panel->findFriendScrollController->SetResults({found, asked});
  game.Advance(0.1f);
  Shoot("search");
  ExpectTexts({"Kai", "player42", "Add", "Sent", "Search by name or username"});

}

TEST_P(FriendsScreens, TheBattleScreensShowBothPlayersTheModeAndTheTable) {
  battles->OpenForFriend(Friend("Theo", "online", 12500, 11));
  battles->SelectMode("card");
  game.Advance(0.3f);
  Shoot("battle_choice");
  ExpectTexts({"Friendly Battle", "Nova", "Theo", "Level 12", "Cards", "Dice", "Harbor", "Summit", "25,000"});


  // With no server to accept an invite, the waiting screen is switched on directly.
  battles->sentScreen->SetActive(true);
  game.Advance(0.3f);
  Shoot("battle_sent");
  ExpectTexts({"Invite Sent", "Cancel", "Waiting for your friend to answer..."});

  // The earlier screens are closed first, so their texts cannot stand in for those of the received
  // invite.
  battles->HideFriendlyBattleScreens();

  online::FriendBattleReqReceiveData invite;
  invite.gameId = "g1";
  invite.name = "Ines";
  invite.level = 5;
  // The test sets no amount on the invite, so the 2500 expected below has to follow from the lobby
  // id.
  invite.lobbyId = "Tower";
  invite.gameType = "dice";
  battles->OnBattleRequestReceived(invite);
  game.Advance(0.3f);
  Shoot("battle_receive");
  ExpectTexts({"Ines", "Level 6", "2500", "Play", "Decline"});

}

TEST_P(FriendsScreens, TheRoomPopupsShowTheirChoicesAndTheCode) {
  rooms->OpenCreateRoom();
  game.Advance(0.3f);
  Shoot("room_create");
  ExpectTexts({"Create Room", "Cards", "Dice", "Create"});

  // The create popup is closed and given time to leave before the join popup opens, as both share
  // words such as Room.
  rooms->CreateRoomCloseClick();
  game.Advance(0.3f);

  rooms->OpenJoinRoom();
  game.Advance(0.3f);
  Shoot("room_join");
  ExpectTexts({"Join Room", "ROOM CODE", "Join"});

  rooms->JoinRoomCloseClick();
  game.Advance(0.3f);

  // The mode is picked before the create button is pressed, since the press acts on the toggles as
  // they are then.
  rooms->toggleDice->SetIsOn(true);
  rooms->CreateRoomButtonClick();
  // The code is handed over here in place of the server's reply, after the click that asks for the
  // room.
  rooms->SetRoomCode("482913");
  game.Advance(1.0f);
  Shoot("room_waiting");
  ExpectTexts({"Waiting Room", "482913", "Leave", "Share"});

}

INSTANTIATE_TEST_SUITE_P(Shapes, FriendsScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
