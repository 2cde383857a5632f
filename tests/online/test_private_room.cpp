// Private rooms: the join code rules, the code reveal, the waiting-room exit
// counter, and a room between a player and a friend through the local server.
#include <gtest/gtest.h>

#include <memory>

#include "../../tools/testserver/protocol.h"
#include "online_fixture.h"
#include "support/testserver_process.h"
#include "test_friends_fixture.h"

namespace {

namespace protocol = testserver::protocol;

// The handler with the objects it shows, in a scene without a server.
struct RoomScreens {
  // Wires a handler by hand: the input and toggles hang under the screens they belong to, and the
  // frame at the end runs once all fields are filled, so work the handler does in that frame finds
  // them set.
  explicit RoomScreens(socialtest::SocialScene& world) {
    engine::GameObject* root = world.Object("Rooms");
    rooms = root->AddComponent<online::PrivateRoomHandler>();
    rooms->createRoomScreen = world.Object("Create", root, false);
    rooms->joinRoomScreen = world.Object("Join", root, false);
    rooms->waitingRoomScreen = world.Object("Waiting", root, false);
    rooms->toggleCard = world.Object("Cards", rooms->createRoomScreen.get())->AddComponent<ui::Toggle>();
    rooms->toggleDice = world.Object("Dice", rooms->createRoomScreen.get())->AddComponent<ui::Toggle>();
    rooms->joinRoomInput = world.Object("Code", rooms->joinRoomScreen.get())->AddComponent<ui::InputField>();
    engine::GameObject* display = world.Object("Display", rooms->waitingRoomScreen.get());
    rooms->waitingRoomCodeText = world.Object("Text", display)->AddComponent<ui::Text>();
    rooms->waitingLoadObj = world.Object("Spinner", rooms->waitingRoomScreen.get());
    world.Frame();
  }
  // Judges by the Display object that holds the text, not by the text itself: a code may already
  // be stored in the text while its parent is still hidden.
  bool CodeShowing() const { return rooms->waitingRoomCodeText->gameObject()->parent()->activeSelf(); }
  // Belongs to the scene passed to the constructor, so that scene has to be declared before this
  // struct and outlive it.
  online::PrivateRoomHandler* rooms = nullptr;
};

// The table pins both ends of the length rule: five characters are too short, six and twelve are
// sent, thirteen are invalid. "A|B" breaks two rules at once and gets the invalid toast, which
// proves which check runs first.
TEST(PrivateRoomCode, TypedCodesAreRaisedCheckedAndBounded) {
  struct Case {
    const char* typed;
    const char* sent;  // null: refused with the toast
    // Compared in the refused cases; an accepted code is checked against an empty toast instead.
    std::string_view toast;
  };
  const Case cases[] = {
      {"ab12cd", "AB12CD", {}},
      {"AB12C", nullptr, online::kShortRoomCodeToast},
      {"A|B", nullptr, online::kInvalidRoomCodeToast},  // the forbidden text before the length
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL", {}},
      {"ABCDEFGHIJKLM", nullptr, online::kInvalidRoomCodeToast},
      {"", nullptr, online::kShortRoomCodeToast},
  };
  // A new scene for each case, so that the sent list and the toast hold nothing from the case
  // before.
  for (const Case& c : cases) {
    socialtest::SocialScene world;
    RoomScreens screens(world);
    screens.rooms->joinRoomInput->text = c.typed;
    screens.rooms->JoinRoomButtonClick();
    if (c.sent) {
      // Fatal, because the next line reads the first entry and an empty list has none.
      ASSERT_EQ(world.socket->sent.size(), 1u) << c.typed;
      EXPECT_EQ(world.socket->sent[0].body, c.sent);
      EXPECT_EQ(world.Toast(), "") << c.typed;
    } else {
      EXPECT_TRUE(world.socket->sent.empty()) << c.typed;
      EXPECT_EQ(world.Toast(), c.toast) << c.typed;
    }
  }
}

// The same code is accepted by the table above, so the connection flag alone explains why nothing
// goes out.
TEST(PrivateRoomCode, NothingIsSentWhileTheSocketIsDown) {
  socialtest::SocialScene world;
  RoomScreens screens(world);
  world.socket->isSocketConnected = false;
  screens.rooms->joinRoomInput->text = "ab12cd";
  screens.rooms->JoinRoomButtonClick();
  EXPECT_TRUE(world.socket->sent.empty());
}

// One scene runs through three clicks in a row: refused without a mode, accepted with both modes
// on, then repeated with a code that comes late. The later steps build on the toggles and screens
// left by the earlier ones.
TEST(PrivateRoomCreate, TheModeDecidesTheRoomAndTheSpinnerStaysAMoment) {
  socialtest::SocialScene world;
  RoomScreens screens(world);
  auto* rooms = screens.rooms;
  rooms->OpenCreateRoom();
  // No toggle is on yet. The click must leave the sent list empty, or the count of one after the
  // next click would not belong to that click.
  rooms->CreateRoomButtonClick();
  EXPECT_EQ(world.Toast(), online::kChooseRoomModeToast);
  EXPECT_TRUE(world.socket->sent.empty());

  // Nothing in this setup switches one toggle off when the other goes on, so the handler itself
  // has to choose between them.
  rooms->toggleCard->SetIsOn(true);
  rooms->toggleDice->SetIsOn(true);
  rooms->CreateRoomButtonClick();
  ASSERT_EQ(world.socket->sent.size(), 1u);
  EXPECT_EQ(world.socket->sent[0].body, "card") << "both on: a card room";
  EXPECT_FALSE(rooms->createRoomScreen->activeSelf());
  EXPECT_TRUE(rooms->waitingRoomScreen->activeSelf());

  // The code after 0.05 s shows after the random least wait of 0.3 to 0.6 s.
  world.Advance(0.05);
  rooms->SetRoomCode("123456");
  // Now at 0.05 + 0.2 = 0.25 s, below the shortest possible wait of 0.3 s, so the code must be
  // hidden whatever wait was drawn.
  world.Advance(0.2);
  EXPECT_FALSE(screens.CodeShowing());
  EXPECT_TRUE(rooms->waitingLoadObj->activeSelf());
  // Now at 0.65 s, past the longest wait of 0.6 s, so the result again does not depend on the
  // random draw.
  world.Advance(0.4);
  EXPECT_TRUE(screens.CodeShowing());
  EXPECT_FALSE(rooms->waitingLoadObj->activeSelf());

  // A late code shows at the next tenth of a second.
  rooms->CreateRoomButtonClick();
  // One second outlasts any least wait, so from here on it is the lack of a code that keeps the
  // display hidden. It also shows that a new room hides the code shown for the last one.
  world.Advance(1.0);
  EXPECT_FALSE(screens.CodeShowing());
  rooms->SetRoomCode("654321");
  // Slightly more than a tenth of a second, so that one check by the handler surely falls inside
  // it.
  world.Advance(0.12);
  EXPECT_TRUE(screens.CodeShowing());
  EXPECT_EQ(rooms->waitingRoomCodeText->text, "654321");
}

// Two scenes in turn use one preference store. The first exit gives no interstitial, the second
// does, and the third is made offline to show that counting does not depend on the leave being
// sent.
TEST(PrivateRoomWaiting, EverySecondExitShowsAnInterstitialAndTheCountIsKept) {
  storage::PreferenceStore prefs;
  // Declared before both scenes, since they keep working with a pointer to it.
  prefs.OpenInMemory();
  {
    // The inner block ends this scene before the next one starts, so the count can reach the
    // second scene only through the store.
    socialtest::SocialScene world(&prefs);
    RoomScreens screens(world);
    screens.rooms->waitingRoomScreen->SetActive(true);
    screens.rooms->SetRoomCode("111111");
    screens.rooms->WaitingRoomBackClick();
    // A full second is longer than the delay of the interstitial checked below, so a zero here
    // means none was due, not that it was still on its way.
    world.Advance(1);
    EXPECT_EQ(world.ads->interstitials, 0);
    ASSERT_EQ(world.socket->Count("leave"), 1u);
    EXPECT_EQ(world.socket->sent[0].body, "111111");
  }
  // Another run of the app on the same store.
  socialtest::SocialScene world(&prefs);
  RoomScreens screens(world);
  screens.rooms->waitingRoomScreen->SetActive(true);
  screens.rooms->WaitingRoomBackClick();
  // The two steps bracket the delay: nothing at 0.4 s, one interstitial at 0.6 s.
  world.Advance(0.4);
  EXPECT_EQ(world.ads->interstitials, 0);
  world.Advance(0.2);
  EXPECT_EQ(world.ads->interstitials, 1);
  // One exit from the first scene plus one from this scene.
  EXPECT_EQ(screens.rooms->GetWaitingRoomExitCount(), 2);

  // With the socket down the room stays open, and the exit still counts.
  world.socket->isSocketConnected = false;
  screens.rooms->waitingRoomScreen->SetActive(true);
  screens.rooms->WaitingRoomBackClick();
  world.Advance(0.5);
  EXPECT_TRUE(screens.rooms->waitingRoomScreen->activeSelf());
  // This scene has its own socket, so the leave of the first run is not in its list. The one
  // counted here comes from the second exit.
  EXPECT_EQ(world.socket->Count("leave"), 1u) << "only the exit made while connected";
  EXPECT_EQ(world.Toast(), online::kRoomOfflineToast);
  EXPECT_EQ(screens.rooms->GetWaitingRoomExitCount(), 3);
}

TEST(PrivateRoomErrors, AreShownExceptWhileTheWaitingRoomIsOpen) {
  socialtest::SocialScene world;
  RoomScreens screens(world);
  online::PrivateRoomErrorData error;
  error.MESSAGE = "No open room with this code";
  screens.rooms->OnRoomError(error);
  EXPECT_EQ(world.Toast(), error.MESSAGE);
  // Without clearing, the text of the first error would still stand there and the last check could
  // not tell whether the second error was shown.
  world.toasts->text->text.clear();
  screens.rooms->waitingRoomScreen->SetActive(true);
  screens.rooms->OnRoomError(error);
  EXPECT_EQ(world.Toast(), "");
}

// ------------------------------------------------------------ through the server

class PrivateRoomOnline : public ::testing::Test {
 protected:
  // Starting a process is slow, so the suite shares one server and each test resets its state
  // instead.
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  // Order matters here: reset the server, build the scene, sign in, swap in the handler under
  // test, and connect last, so that no message arrives before the objects it changes exist.
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    me = server_->CreateGuest();
    world->SignIn(me);
    auto& scene = *world->scene;
    // The fixture's scene brings its own Rooms object. It is removed, and a frame passes, before
    // the real handler is added, so that the two do not stand side by side.
    scene.Destroy(scene.Find("Rooms"));
    world->Frame();
    engine::GameObject* root = scene.CreateObject("RealRooms");
    rooms = root->AddComponent<online::PrivateRoomHandler>();
    rooms->createRoomScreen = scene.CreateObject("Create", root);
    rooms->joinRoomScreen = scene.CreateObject("Join", root);
    rooms->waitingRoomScreen = scene.CreateObject("Waiting", root);
    // Only the dice toggle is wired here; toggleCard stays unset, so tests that create a room
    // through the handler choose dice.
    rooms->toggleDice = scene.CreateObject("Dice", rooms->createRoomScreen.get())->AddComponent<ui::Toggle>();
    rooms->joinRoomInput = scene.CreateObject("Code", rooms->joinRoomScreen.get())->AddComponent<ui::InputField>();
    engine::GameObject* display = scene.CreateObject("Display", rooms->waitingRoomScreen.get());
    rooms->waitingRoomCodeText = scene.CreateObject("Text", display)->AddComponent<ui::Text>();
    rooms->waitingLoadObj = scene.CreateObject("Spinner", rooms->waitingRoomScreen.get());
    for (auto* screen : {rooms->createRoomScreen.get(), rooms->joinRoomScreen.get(), rooms->waitingRoomScreen.get()}) {
      screen->SetActive(false);
    }
    peer = std::make_unique<onlinetest::Peer>(*server_, server_->CreateGuest());
    // The peer's messages wait in its own dispatcher. Draining it along with the world lets one
    // Until call move both players forward.
    world->AlsoDrain(&peer->dispatcher);
    world->socket->Connect();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs half
    // connected.
    ASSERT_TRUE(world->Until([&] { return world->socket->isSocketConnected && peer->open; }));
  }
  // The world lets go of the peer's dispatcher before the peer is destroyed; otherwise it would
  // hold a pointer to a freed object.
  void TearDown() override {
    world->AlsoDrain(nullptr);
    peer.reset();
    world.reset();
  }
  bool AllRoomScreensClosed() const {
    return !rooms->createRoomScreen->activeSelf() && !rooms->joinRoomScreen->activeSelf() &&
           !rooms->waitingRoomScreen->activeSelf();
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  testsupport::Guest me;
  // Owned by the scene inside world, so it dangles once world is reset.
  online::PrivateRoomHandler* rooms = nullptr;
  std::unique_ptr<onlinetest::Peer> peer;
};

std::unique_ptr<testsupport::TestServerProcess> PrivateRoomOnline::server_;

TEST_F(PrivateRoomOnline, AFriendJoinsTheCreatedRoomAndBothGetTheMatchStart) {
  rooms->OpenCreateRoom();
  rooms->toggleDice->SetIsOn(true);
  rooms->CreateRoomButtonClick();
  ASSERT_TRUE(world->Until([&] { return !rooms->currentRoomCode.empty(); }));
  // A copy, because the handler may change its own code when the match starts, and the third
  // player needs this value later.
  const std::string code = rooms->currentRoomCode;
  EXPECT_EQ(code.size(), online::kRoomCodeLength);
  // The longest wait of 0.6 s plus a tenth for the next check gives 0.7 s.
  world->AdvanceScene(0.7);
  EXPECT_EQ(rooms->waitingRoomCodeText->text, code);

  peer->Send({{"request", protocol::out::kJoinRoom}, {"roomCode", code}});
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == core::OpponentType::vsPlayer; }));
  // Waited for separately: the two match starts travel on two sockets, and either can come first.
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kMatchFound).empty(); }));
  EXPECT_EQ(peer->Of(protocol::in::kMatchFound)[0].at("matchType"), "friend");
  EXPECT_EQ(world->match->gameType, core::GameType::Dice);
  EXPECT_TRUE(world->match->isPlayingWithFriend);
  EXPECT_TRUE(AllRoomScreensClosed());
  EXPECT_EQ(rooms->waitingRoomCodeText->text, core::kMissingTimeText);

  // The room is full now: a third player is turned away.
  onlinetest::Peer late(*server_, server_->CreateGuest());
  ASSERT_TRUE(world->Until([&] {
    late.dispatcher.Drain();
    return late.open;
  }));
  late.Send({{"request", protocol::out::kJoinRoom}, {"roomCode", code}});
  ASSERT_TRUE(world->Until([&] {
    late.dispatcher.Drain();
    return !late.Of(protocol::in::kRoomError).empty();
  }));
}

TEST_F(PrivateRoomOnline, JoiningAFriendsRoomByTypingItsCodeStartsTheMatch) {
  peer->Send({{"request", protocol::out::kCreateRoom}, {"gameType", "card"}});
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kRoomCreated).empty(); }));
  std::string code = peer->Of(protocol::in::kRoomCreated)[0].at("roomCode");

  rooms->OpenJoinRoom();
  // Six characters pass the handler's own length check, so the refusal has to come from the
  // server.
  rooms->joinRoomInput->text = "999999";
  rooms->JoinRoomButtonClick();
  ASSERT_TRUE(world->Until([&] { return world->Toast() == "No open room with this code"; }));
  EXPECT_TRUE(rooms->joinRoomScreen->activeSelf()) << "the popup stays for another try";

  // Someone else leaving the room does not close it.
  onlinetest::Peer other(*server_, server_->CreateGuest());
  ASSERT_TRUE(world->Until([&] {
    other.dispatcher.Drain();
    return other.open;
  }));
  other.Send({{"request", protocol::out::kLeaveRoom}, {"roomCode", code}});
  // Its reply comes after the leave was handled.
  other.Send({{"request", protocol::out::kFriendListRequest}});
  // The friend list serves as a marker: requests on one socket are handled in order, so once its
  // reply is here, the leave before it has been dealt with.
  ASSERT_TRUE(world->Until([&] {
    other.dispatcher.Drain();
    return !other.Of(protocol::in::kFriendList).empty();
  }));
  rooms->joinRoomInput->text = code;
  rooms->JoinRoomButtonClick();
  ASSERT_TRUE(world->Until([&] { return world->match->currentOpponentType == core::OpponentType::vsPlayer; }));
  EXPECT_EQ(world->match->gameType, core::GameType::Cards);
  EXPECT_TRUE(AllRoomScreensClosed());
}

TEST_F(PrivateRoomOnline, ALeftRoomCannotBeJoined) {
  rooms->toggleDice->SetIsOn(true);
  rooms->CreateRoomButtonClick();
  ASSERT_TRUE(world->Until([&] { return !rooms->currentRoomCode.empty(); }));
  world->AdvanceScene(0.7);
  // Taken before the exit, which may clear the handler's own copy.
  const std::string code = rooms->currentRoomCode;
  rooms->WaitingRoomBackClick();
  // A join of our own behind the leave: its answer means the server has
  // handled the leave, which travels on the same socket just before it.
  rooms->OpenJoinRoom();
  rooms->joinRoomInput->text = "999999";
  rooms->JoinRoomButtonClick();
  ASSERT_TRUE(world->Until([&] { return world->Toast() == "No open room with this code"; }));
  // The peer uses another socket, with no fixed order against ours. Without the wait above, its
  // join could overtake the leave and find the room still open.
  peer->Send({{"request", protocol::out::kJoinRoom}, {"roomCode", code}});
  ASSERT_TRUE(world->Until([&] { return !peer->Of(protocol::in::kRoomError).empty(); }));
  EXPECT_TRUE(peer->Of(protocol::in::kMatchFound).empty());
}

}  // namespace
