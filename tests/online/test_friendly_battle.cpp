// Friendly battles: the table choice's checks, the cancel counter, an invite
// arriving during a match, and invites accepted, rejected, cancelled and
// sent to an unavailable friend through the local server.
#include <gtest/gtest.h>

#include <memory>

#include "../../tools/testserver/protocol.h"
#include "online_fixture.h"
#include "support/testserver_process.h"
#include "test_friends_fixture.h"

namespace {

using core::GameType;
using core::OpponentType;
namespace protocol = testserver::protocol;

// The handler with the objects it shows.
online::FriendlyBattleScreenHandler* AddBattleScreens(engine::Scene& scene) {
  engine::GameObject* root = scene.CreateObject("RealBattles");
  auto* battles = root->AddComponent<online::FriendlyBattleScreenHandler>();
  // Screens start closed, so a test that finds one open knows that the handler opened it.
  const auto screen = [&](const char* name) {
    engine::GameObject* go = scene.CreateObject(name, root);
    go->SetActive(false);
    return go;
  };
  battles->lobbySelectionScreen = screen("Choice");
  battles->sentScreen = screen("Sent");
  battles->receiveScreen = screen("Receive");
  battles->receiveScreen->AddComponent<engine::Animator>();
  battles->sentCoinAmountText = scene.CreateObject("Fee", root)->AddComponent<ui::Text>();
  battles->receiveLobbyCoinText = scene.CreateObject("TheirFee", root)->AddComponent<ui::Text>();
  // The labels are used by index, and the invite popup writes the third one. With fewer than
  // three, that access would run past the end of the list.
  for (int i = 0; i < 3; ++i) battles->opponentNameText.push_back(scene.CreateObject("Name", root)->AddComponent<ui::Text>());
  return battles;
}

// With 5000 coins the friend can afford the tables used here, so a refusal has to come from
// another check. A test that wants a poor friend lowers the amount itself.
online::FriendItemData Rich(const std::string& id) {
  online::FriendItemData f = socialtest::Friend("Theo", "theo7");
  f.friendId = id;
  f.coins = 5000;
  return f;
}

class FriendlyBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    battles = AddBattleScreens(*world.scene);
    // 300 coins cover the first table, whose fee is 100, but not the second. The refusal test
    // depends on the amount lying between those two fees.
    world.data->SetCoins(300);
    world.Frame();
  }
  socialtest::SocialScene world;
  online::FriendlyBattleScreenHandler* battles = nullptr;
};

TEST_F(FriendlyBattle, ATableIsRefusedWithoutAModeOrCoinsAndNothingIsSent) {
  struct Case {
    const char* label;
    const char* mode;  // null: none chosen
    int table;
    int friendCoins;
    std::string_view toast;
  };
  // Each case breaks a single condition. The first runs before any SelectMode, so no mode has been
  // chosen yet. The second picks a table that costs more than the player's 300 coins. The third
  // leaves the friend one coin short, 99 against a fee of 100.
  const Case cases[] = {
      {"no mode", nullptr, 0, 5000, online::kChooseModeToast},
      {"too few own coins", "dice", 1, 5000, online::kBattleTooFewCoinsToast},
      {"a friend with too few", "card", 0, 99, online::kFriendTooFewCoinsToast},
  };
  for (const Case& c : cases) {
    online::FriendItemData f = Rich("f1");
    f.coins = c.friendCoins;
    battles->OpenForFriend(f);
    if (c.mode) battles->SelectMode(c.mode);
    battles->FriendlyBattleTableClick(c.table);
    // The sent screen opens half a second after a table is chosen. Waiting 0.6 s proves that it
    // stays closed, not merely that it is late.
    world.Advance(0.6);
    EXPECT_EQ(world.Toast(), c.toast) << c.label;
    EXPECT_TRUE(world.socket->sent.empty()) << c.label;
    EXPECT_FALSE(battles->sentScreen->activeSelf()) << c.label;
  }
  battles->SelectMode("CARD");
  EXPECT_EQ(battles->currentSelectedGameType, GameType::Cards) << "any letter case";
  // The line before left the mode on cards, so this shows that a text other than "card" really
  // switches to dice.
  battles->SelectMode("anything");
  EXPECT_EQ(battles->currentSelectedGameType, GameType::Dice);
}

TEST_F(FriendlyBattle, AnUnavailableFriendWithinHalfASecondIsAToastInsteadOfTheSentScreen) {
  battles->OpenForFriend(Rich("f1"));
  battles->SelectMode("dice");
  battles->FriendlyBattleTableClick(0);
  // The invite goes out as soon as the table is clicked. Only the sent screen waits, which gives
  // the server time to refuse.
  ASSERT_EQ(world.socket->sent.size(), 1u);
  EXPECT_EQ(world.socket->sent[0].body, "f1,dice,Harbor");
  // The refusal comes at 0.2 s and the clock then runs to 0.6 s, past the moment when the screen
  // would have opened.
  world.Advance(0.2);
  battles->OnBattleRequestError("Your friend is not available");
  world.Advance(0.4);
  EXPECT_EQ(world.Toast(), "Your friend is not available");
  EXPECT_FALSE(battles->sentScreen->activeSelf());

  // The friend and the mode are still selected from the first attempt. The refusal must count for
  // that attempt alone, or the screen would stay closed this time too.
  battles->FriendlyBattleTableClick(0);
  world.Advance(0.6);
  EXPECT_TRUE(battles->sentScreen->activeSelf()) << "a report of the last invite does not stop this one";
}

TEST(FriendlyBattleCancel, EverySecondCancelShowsAnInterstitialAndTheCountSurvivesARestart) {
  storage::PreferenceStore prefs;
  // The count lives in this store, which is declared outside the inner block so that it outlives
  // the first scene. Leaving that block destroys the scene and plays the part of a restart.
  prefs.OpenInMemory();
  {
    socialtest::SocialScene world(&prefs);
    auto* battles = AddBattleScreens(*world.scene);
    battles->CancelClickFriendlyBattleRequestSent();
    world.Advance(2);
    // The first cancel brings the count to 1, and even 2 s later no ad has been shown. The cancel
    // request itself is sent whether or not an ad follows.
    EXPECT_EQ(world.ads->interstitials, 0);
    EXPECT_EQ(world.socket->Count("cancel"), 1u);
  }
  socialtest::SocialScene world(&prefs);
  auto* battles = AddBattleScreens(*world.scene);
  battles->CancelClickFriendlyBattleRequestSent();
  // The second cancel brings the count to 2, which is due an ad. It is not there after 0.9 s and
  // is there after 1.1 s, so it comes with a delay and not on the click.
  world.Advance(0.9);
  EXPECT_EQ(world.ads->interstitials, 0);
  world.Advance(0.2);
  EXPECT_EQ(world.ads->interstitials, 1);
  EXPECT_EQ(battles->GetBattleCancelCount(), 2);
}

TEST_F(FriendlyBattle, AnInviteDuringAMatchLeavesThatMatchsTable) {
  // The running match uses another table than the invite, so overwriting currentLobby on arrival
  // would be noticed.
  world.data->currentLobby = "Market";
  world.match->currentOpponentType = OpponentType::vsPlayer;
  online::FriendBattleReqReceiveData invite;
  invite.gameId = "g7";
  invite.name = "Ines";
  invite.lobbyId = "Harbor";
  invite.gameType = "dice";
  battles->OnBattleRequestReceived(invite);
  EXPECT_TRUE(battles->receiveScreen->activeSelf());
  EXPECT_EQ(battles->opponentNameText[2]->text, "Ines");
  EXPECT_EQ(battles->receiveLobbyCoinText->text, "100") << "the invite's own table";
  EXPECT_EQ(world.data->currentLobby, "Market") << "the running match keeps its table and prize";

  // The answer leaves at once and carries the invite's game id, while the popup stays open for
  // another 0.2 s. The wait of 0.25 s below covers that.
  battles->FriendlyBattleRejectClick();
  EXPECT_FALSE(world.match->isPlayingWithFriend);
  ASSERT_EQ(world.socket->Count("answer"), 1u);
  EXPECT_EQ(world.socket->sent.back().body, "g7,reject");
  EXPECT_TRUE(battles->receiveScreen->activeSelf()) << "it closes 0.2 s later";
  world.Advance(0.25);
  EXPECT_FALSE(battles->receiveScreen->activeSelf());
}

// ------------------------------------------------------------ through the server

class FriendlyBattleOnline : public ::testing::Test {
 protected:
  // One server process serves the whole suite, so it starts once and not before each test.
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    // The process keeps its state between tests, so it is reset before this test creates its own
    // guests and friendship.
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    me = server_->CreateGuest();
    world->SignIn(me);
    world->data->SetCoins(1000);
    world->data->lobbyList = {{100, "Harbor", 180, "icon:flag"}};
    auto& scene = *world->scene;
    // The scene comes with a battle handler of its own. It is destroyed, and a frame is run,
    // before the real one is added, so that two handlers do not answer the same messages.
    scene.Destroy(scene.Find("Battles"));
    world->Frame();
    battles = AddBattleScreens(scene);
    friendGuest = server_->CreateGuest();
    server_->Control("befriend", {{"userId", me.userId}, {"friendId", friendGuest.userId}});
    peer = std::make_unique<onlinetest::Peer>(*server_, friendGuest);
    // The peer has its own queue of messages. Handing its dispatcher to the world lets the waits
    // below deliver to both sides.
    world->AlsoDrain(&peer->dispatcher);
    world->socket->Connect();
    // Both ends have to be connected before a test begins. An invite to a friend who is not yet
    // connected would be refused as unavailable.
    ASSERT_TRUE(world->Until([&] { return world->socket->isSocketConnected && peer->open; }));
  }
  void TearDown() override {
    // The world holds a plain pointer to the peer's dispatcher, so it has to let go of it before
    // the peer is destroyed.
    world->AlsoDrain(nullptr);
    peer.reset();
    world.reset();
  }
  // Opens the choice for the friend and invites them to the first table.
  void Invite(const std::string& friendId) {
    battles->OpenForFriend(Rich(friendId));
    battles->SelectMode("card");
    battles->FriendlyBattleTableClick(0);
    // The server's answer, if any, lands within the half second the screen waits.
    world->DeliverUntil([] { return false; }, std::chrono::milliseconds(150));
    // The condition above never holds, so the full 150 ms go to delivering messages. After these
    // 0.6 s the sent screen is open unless a refusal came in before.
    world->AdvanceScene(0.6);
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  testsupport::Guest me, friendGuest;
  online::FriendlyBattleScreenHandler* battles = nullptr;
  std::unique_ptr<onlinetest::Peer> peer;
};

// A static member that is not inline needs this definition outside the class. It stays null until
// SetUpTestSuite fills it.
std::unique_ptr<testsupport::TestServerProcess> FriendlyBattleOnline::server_;

TEST_F(FriendlyBattleOnline, AnAcceptedInviteStartsAFriendMatchOnBothSides) {
  Invite(friendGuest.userId);
  // Until() goes on delivering messages while it waits. Reading the list directly could look
  // before the invitation has made its way through the server.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kBattleInvitation).empty(); }));
  const auto invitation = peer->Of(protocol::in::kBattleInvitation)[0];
  EXPECT_EQ(invitation.at("lobbyId"), "Harbor");
  EXPECT_EQ(invitation.at("gameType"), "card");
  EXPECT_TRUE(battles->sentScreen->activeSelf());

  // Someone who was not invited cannot answer for the friend.
  onlinetest::Peer stranger(*server_, server_->CreateGuest());
  // The world already drains the friend's dispatcher, so this condition drains the stranger's
  // itself; otherwise its messages would stay queued.
  ASSERT_TRUE(world->Until([&] {
    stranger.dispatcher.Drain();
    return stranger.open;
  }));
  stranger.Send({{"request", protocol::out::kBattleAnswer}, {"gameId", invitation.at("gameId")}, {"answer", "accept"}});
  ASSERT_TRUE(world->Until([&] {
    stranger.dispatcher.Drain();
    return !stranger.Of(protocol::in::kBattleAborted).empty();
  }));
  // The stranger is told that the battle is off and gets no match. The invite itself survives,
  // because the friend's own answer below still starts one.
  EXPECT_TRUE(stranger.Of(protocol::in::kMatchFound).empty());

  peer->Send({{"request", protocol::out::kBattleAnswer}, {"gameId", invitation.at("gameId")}, {"answer", "accept"}});
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == OpponentType::vsPlayer; }));
  // The two sides hear of the match over separate connections, so each is waited for on its own.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kMatchFound).empty(); }));
  EXPECT_TRUE(world->match->isPlayingWithFriend);
  EXPECT_EQ(world->data->currentLobby, "Harbor");
  EXPECT_FALSE(battles->sentScreen->activeSelf());
  EXPECT_FALSE(battles->lobbySelectionScreen->activeSelf());
}

TEST_F(FriendlyBattleOnline, ARejectedInviteClosesTheSentScreenAndACancelWithdrawsIt) {
  Invite(friendGuest.userId);
  // The peer's list keeps growing over the test, so the first invite is awaited as one entry and
  // the second as two. Waiting only for a list that is not empty would be satisfied by the old
  // invitation.
  ASSERT_TRUE(world->Until([&] { return peer->Of(protocol::in::kBattleInvitation).size() == 1; }));
  peer->Send({{"request", protocol::out::kBattleAnswer},
              {"gameId", peer->Of(protocol::in::kBattleInvitation)[0].at("gameId")},
              {"answer", "reject"}});
  ASSERT_TRUE(world->Until([&] { return !battles->sentScreen->activeSelf(); }));
  EXPECT_EQ(world->Toast(), online::kDeclinedToast);

  Invite(friendGuest.userId);
  ASSERT_TRUE(world->Until([&] { return peer->Of(protocol::in::kBattleInvitation).size() == 2; }));
  battles->CancelClickFriendlyBattleRequestSent();
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kBattleWithdrawn).empty(); }));
  EXPECT_FALSE(battles->sentScreen->activeSelf());
  // The withdrawn invite can no longer be taken up.
  peer->Send({{"request", protocol::out::kBattleAnswer},
              {"gameId", peer->Of(protocol::in::kBattleInvitation)[1].at("gameId")},
              {"answer", "accept"}});
  // The late accept is answered with an abort. Only after that has arrived does the check for no
  // opponent mean anything, since a wrongly started match could otherwise still be on its way.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kBattleAborted).empty(); }));
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::None);
}

TEST_F(FriendlyBattleOnline, AnAwayFriendOrAStrangerIsNotInvited) {
  world->AlsoDrain(nullptr);
  peer.reset();
  // Closing the peer takes a moment to reach the server. Inviting before it counts a single
  // connection could still deliver the invite to the friend who has just left.
  ASSERT_TRUE(world->Until([&] { return server_->Control("state").at("connected").size() == 1; }));
  Invite(friendGuest.userId);
  EXPECT_EQ(world->Toast(), "Your friend is not available");
  EXPECT_FALSE(battles->sentScreen->activeSelf());

  const testsupport::Guest stranger = server_->CreateGuest();
  onlinetest::Peer strangerPeer(*server_, stranger);
  // The stranger has to be online, so that the refusal below comes from not being a friend and not
  // from being away.
  ASSERT_TRUE(world->Until([&] {
    strangerPeer.dispatcher.Drain();
    return strangerPeer.open;
  }));
  Invite(stranger.userId);
  EXPECT_EQ(world->Toast(), "Only a friend can be invited");
  EXPECT_FALSE(battles->sentScreen->activeSelf());
  // Nothing else delivers this peer's messages. Without draining here, an invitation waiting in
  // its queue would go unseen and the check would pass.
  strangerPeer.dispatcher.Drain();
  EXPECT_TRUE(strangerPeer.Of(protocol::in::kBattleInvitation).empty());
}

TEST_F(FriendlyBattleOnline, AFriendsInviteIsAnsweredFromThePopup) {
  peer->Send({{"request", protocol::out::kBattleInvite}, {"friend", me.userId}, {"lobby", "Harbor"}, {"gameType", "dice"}});
  ASSERT_TRUE(world->Until([&] { return battles->receiveScreen->activeSelf(); }));
  // Accepting answers by this id, so it must have been stored when the popup opened.
  EXPECT_FALSE(battles->incomingGameId.empty());
  battles->FriendlyBattleAcceptClick();
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == OpponentType::vsPlayer; }));
  EXPECT_EQ(world->match->gameType, GameType::Dice);
  EXPECT_TRUE(world->match->isPlayingWithFriend);
  // The popup closes shortly after the answer, as it does on a reject, so the clock is moved 0.3 s
  // before looking.
  world->AdvanceScene(0.3);
  EXPECT_FALSE(battles->receiveScreen->activeSelf());
}

}  // namespace
