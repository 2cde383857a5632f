// Starting matches from outside the controllers, and the friend-status
// request that follows an online start.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/board_fixture.h"
#include "platform/ui/selectable.h"
#include "platform/util/log.h"

namespace {

using boardtest::MatchWorld;
using core::GameType;
using core::OpponentType;

// Builds a random card match in which the two seats differ in every field: the player side has
// profile 1 and level 4, the opponent side profile 2 and level 9. A test can therefore tell from
// the sprite or the level which side was read. Tests that need another game type, match type or
// avatar overwrite the field on the returned copy before starting the match.
core::GameInitiateData Record(const std::string& player, const std::string& opponent, const std::string& turn) {
  core::GameInitiateData r;
  r.matchType = "random";
  r.player.userId = player;
  r.player.name = player + "-name";
  r.player.profile = 1;
  r.player.level = 4;
  r.opponent.userId = opponent;
  r.opponent.name = opponent + "-name";
  r.opponent.profile = 2;
  r.opponent.level = 9;
  r.turn = turn;
  r.lobby = "Harbour";
  r.gameType = std::string(core::kCardGameTypeText);
  r.gameId = "g-77";
  return r;
}

// One seating of the record and what the match state must show for it. The first three ids go into
// the record; the rest are expectations, with "me" as the local user's id.
struct SideCase {
  const char* name;
  const char* player;
  const char* opponent;
  const char* turn;
  bool isThisPlayer;
  const char* shownOpponent;
  bool myTurn;
};

class OnlineStartSides : public ::testing::TestWithParam<SideCase> {};

TEST_P(OnlineStartSides, TakeTheOpponentAndTheTurnFromTheRecord) {
  const SideCase& c = GetParam();
  MatchWorld world;
  // Starts at the opposite of the expected value, so a start that leaves the flag alone fails in
  // all four rows.
  world.match->isMyTurn = !c.myTurn;
  world.match->isWePlacedCard = true;
  world.match->StartOnlineMatch(Record(c.player, c.opponent, c.turn));

  EXPECT_EQ(world.match->currentOpponentType, OpponentType::vsPlayer);
  EXPECT_EQ(world.match->gameType, GameType::Cards);
  EXPECT_EQ(world.match->isThisPlayer, c.isThisPlayer);
  EXPECT_EQ(world.match->isMyTurn, c.myTurn);
  // Cleared only when the first turn is the local player's.
  EXPECT_EQ(world.match->isWePlacedCard, !c.myTurn);
  EXPECT_EQ(world.data->opponentData.userId, c.shownOpponent);
  EXPECT_EQ(world.data->opponentName, std::string(c.shownOpponent) + "-name");
  // The ids decide which half of the record the opponent's data must come from. In
  // OpponentSideWaits the record's player is "rival", the same as the shown opponent, so avatar1
  // and level 4 are expected; in PlayerSideWaits the ids differ and avatar2 and level 9 are.
  const bool opponentIsPlayerSide = std::string(c.shownOpponent) == c.player;
  EXPECT_EQ(world.data->opponentSprite, opponentIsPlayerSide ? "avatar1" : "avatar2");
  EXPECT_EQ(world.data->opponentLevel, opponentIsPlayerSide ? 4 : 9);
  EXPECT_EQ(world.data->currentLobby, "Harbour");
  EXPECT_EQ(world.data->currentGameid, "g-77");
  // Stops the test here if no record was kept, because the next line dereferences the optional.
  ASSERT_TRUE(world.match->gameInitiateData.has_value());
  EXPECT_EQ(world.match->gameInitiateData->gameId, "g-77");
}

// The rows cross the local user's seat with whose turn is first. The last argument turns the row's
// name into the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, OnlineStartSides,
    ::testing::Values(SideCase{"PlayerSideMovesFirst", "me", "rival", "me", true, "rival", true},
                      SideCase{"PlayerSideWaits", "me", "rival", "rival", true, "rival", false},
                      SideCase{"OpponentSideMovesFirst", "rival", "me", "me", false, "rival", true},
                      SideCase{"OpponentSideWaits", "rival", "me", "rival", false, "rival", false}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// With a random match type the start goes to matchmaking and leaves both game controllers
// unstarted. The record is switched to dice, so the button call must land on the dice controller.
TEST(OnlineStart, ARandomMatchHandsOverToMatchmakingAndAsksTheFriendStatus) {
  MatchWorld world;
  core::GameInitiateData record = Record("me", "rival", "me");
  record.gameType = std::string(core::kDiceGameTypeText);
  world.match->StartOnlineMatch(record);

  EXPECT_EQ(world.match->gameType, GameType::Dice);
  EXPECT_FALSE(world.match->isPlayingWithFriend);
  EXPECT_EQ(world.rooms->closed, 1);
  EXPECT_EQ(world.matching->matched, 1);
  EXPECT_EQ(world.ads->prepared, 1);
  EXPECT_EQ(world.dice->startGames + world.cards->startGames, 0);
  // Must be fatal: the reference taken next would point into an empty vector.
  ASSERT_EQ(world.endpoints->requests.size(), 1u);
  const auto& request = world.endpoints->requests[0];
  EXPECT_EQ(request.url, "https://game.test/friends/status");
  EXPECT_TRUE(request.withToken);
  EXPECT_FALSE(request.showLoader);
  // The body is compared as parsed JSON, so spacing does not matter, but a second member beside
  // the opponent's id would fail.
  util::Json body;
  ASSERT_TRUE(util::ParseJson(request.body, body));
  EXPECT_EQ(body, (util::Json{{std::string(online::kFriendStatusOpponentMember), "rival"}}));
  // Both add-friend buttons are hidden while the answer is awaited.
  EXPECT_FALSE(world.screens->opponentAddFriendParentObjWin->activeSelf());
  EXPECT_EQ(world.dice->addFriendButton, (std::vector<bool>{false}));
}

// The friend match type skips matchmaking and the friend-status request, and starts the controller
// within the same call. The local user sits on the opponent side here, and the game type stays at
// the card default, so only the card controller may start.
TEST(OnlineStart, AFriendMatchStartsTheControllerAtOnce) {
  MatchWorld world;
  core::GameInitiateData record = Record("rival", "me", "rival");
  record.matchType = std::string(core::kFriendMatchTypeText);
  world.match->StartOnlineMatch(record);

  EXPECT_TRUE(world.match->isPlayingWithFriend);
  EXPECT_EQ(world.matching->matched, 0);
  EXPECT_TRUE(world.endpoints->requests.empty());
  EXPECT_EQ(world.screens->friendScreensPrepared, 1);
  EXPECT_EQ(world.challenges->reports, (std::vector<lobby::ChallangeType>{lobby::ChallangeType::BattleWithFriend}));
  // The list holds addresses of the smart pointers, so each object is reached through two
  // dereferences. The streamed name tells which of the six was left showing.
  for (const auto* hidden : {&world.screens->opponentAddFriendParentObj, &world.screens->opponentAddFriendParentObjWin,
                             &world.screens->rematchRequestReceivedScreen, &world.screens->rematchRequestSendScreen,
                             &world.screens->winScreen, &world.screens->winParticle}) {
    EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name;
  }
  EXPECT_EQ(world.screens->opponentInfoShown, 1);
  EXPECT_EQ(world.cards->startGames, 1);
  EXPECT_EQ(world.dice->startGames, 0);
  // The number of calls is left open, but there must be one; otherwise the loop below would pass
  // without checking anything.
  EXPECT_FALSE(world.cards->addFriendButton.empty());
  for (bool shown : world.cards->addFriendButton) EXPECT_FALSE(shown);
  EXPECT_EQ(world.ads->prepared, 1);
}

// Covers an index below the list, the first one past its end and one far beyond. Index 2 still
// gives avatar2 in the seating tests, so 3 is the nearest value that is out of range.
TEST(OnlineStart, AnAvatarIndexOutsideTheListShowsTheFirstAvatar) {
  for (int index : {-1, 3, 1000}) {
    MatchWorld world;
    std::vector<std::string> lines;
    // The sink writes into a vector local to this loop pass, so it is reset before the vector goes
    // out of scope.
    util::Log::SetSink([&lines](util::LogLevel, const std::string& line) { lines.push_back(line); });
    core::GameInitiateData record = Record("me", "rival", "me");
    record.opponent.profile = index;
    world.match->StartOnlineMatch(record);
    util::Log::ResetSink();
    EXPECT_EQ(world.data->opponentSprite, "avatar0") << index;
    bool logged = false;
    // Other lines may be logged during a start, so one match anywhere is enough.
    for (const auto& line : lines) logged = logged || line.find("avatar index") != std::string::npos;
    EXPECT_TRUE(logged) << index;
  }
}

// A computer match takes the matchmaking route of a random online match but sends no friend-status
// request. No record is passed in, so the game type has to be set on the match beforehand.
TEST(VsAiStart, SeatsTheComputerAsAnOnlinePlayer) {
  MatchWorld world;
  world.match->gameType = GameType::Cards;
  world.match->isWePlacedCard = true;
  world.match->StartVsAiMatch();
  EXPECT_EQ(world.match->currentOpponentType, OpponentType::vsAI);
  EXPECT_TRUE(world.match->isThisPlayer);
  EXPECT_FALSE(world.match->isWePlacedCard);
  // In a computer match the game id field holds the bot's mood text instead of a record's id.
  EXPECT_EQ(world.data->currentGameid, bot::kHappyMood);
  EXPECT_EQ(world.cards->addFriendButton, (std::vector<bool>{false}));
  EXPECT_FALSE(world.screens->opponentAddFriendParentObjWin->activeSelf());
  EXPECT_EQ(world.matching->matched, 1);
  EXPECT_EQ(world.ads->prepared, 1);
  EXPECT_TRUE(world.endpoints->requests.empty());
}

// Starts a random match and stops with the friend-status request unanswered, so each test supplies
// the reply itself.
class FriendStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.match->StartOnlineMatch(Record("me", "rival", "me"));
    // A fatal failure in SetUp skips the test body, so Answer is not run against an empty request
    // list.
    ASSERT_EQ(world.endpoints->requests.size(), 1u);
    // The start has already recorded a hide call. Clearing it leaves just the calls that the reply
    // causes.
    world.cards->addFriendButton.clear();
  }
  // Runs the stored callback synchronously, so its effects can be checked on the next line without
  // running a frame.
  void Answer(bool success, const std::string& reply) { world.endpoints->requests[0].callback(success, reply); }
  engine::GameObject* ResultButton() { return world.screens->opponentAddFriendParentObjWin.get(); }

  MatchWorld world;
};

TEST_F(FriendStatusTest, AStrangerCanBeAskedFromBothButtons) {
  // The button and its first child are put in the wrong state first, so the reply has to restore
  // both and not merely show the parent object. The null member in the reply must not stop it from
  // being read.
  ResultButton()->GetComponent<ui::Button>()->interactable = false;
  ResultButton()->Child(0)->SetActive(false);
  Answer(true, R"({"success":true,"friendRequestSent":false,"alreadyFriends":false,"extra":null})");
  EXPECT_EQ(world.cards->addFriendButton, (std::vector<bool>{true}));
  EXPECT_TRUE(ResultButton()->activeSelf());
  EXPECT_TRUE(ResultButton()->GetComponent<ui::Button>()->interactable);
  EXPECT_TRUE(ResultButton()->Child(0)->activeSelf());
  EXPECT_FALSE(ResultButton()->Child(1)->activeSelf());
}

// One reply and its effects. An empty controllerButton means the controller is not told anything,
// while {false} means it is told once to hide its button.
struct ReplyCase {
  const char* name;
  bool success;
  const char* reply;
  const char* toast;  // null: none
  std::vector<bool> controllerButton;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class FriendStatusReply : public FriendStatusTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(FriendStatusReply, LeavesTheResultButtonHidden) {
  const ReplyCase& c = GetParam();
  Answer(c.success, c.reply);
  EXPECT_EQ(world.cards->addFriendButton, c.controllerButton);
  EXPECT_FALSE(ResultButton()->activeSelf());
  if (c.toast) {
    EXPECT_TRUE(world.toasts->isShowing());
    EXPECT_EQ(world.toastText->text, c.toast);
  } else {
    EXPECT_FALSE(world.toasts->isShowing());
  }
}

// Only a readable, successful reply reaches the controller, and these two say hide. Refused,
// unreadable and failed replies leave it alone, and just the connection and timeout markers raise
// a toast. The constants passed through data() must be null-terminated, since the fields are plain
// C strings.
INSTANTIATE_TEST_SUITE_P(
    Replies, FriendStatusReply,
    ::testing::Values(
        ReplyCase{"AlreadyFriends", true, R"({"success":true,"alreadyFriends":true})", nullptr, {false}},
        ReplyCase{"RequestPending", true, R"({"success":true,"friendRequestSent":true})", nullptr, {false}},
        ReplyCase{"Refused", true, R"({"success":false,"error":"no"})", nullptr, {}},
        ReplyCase{"NotJson", true, "<html>", nullptr, {}},
        ReplyCase{"ConnectionError", false, online::kConnectionErrorMarker.data(),
                  online::kConnectionErrorToast.data(), {}},
        ReplyCase{"TimedOut", false, online::kTimeoutMarker.data(), online::kTimeoutToast.data(), {}},
        ReplyCase{"ServerError", false, R"({"success":false,"error":"boom"})", nullptr, {}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(FriendStatus, AReplyAfterTheMatchStateIsGoneIsIgnored) {
  MatchWorld world;
  world.match->StartOnlineMatch(Record("me", "rival", "me"));
  ASSERT_EQ(world.endpoints->requests.size(), 1u);
  // A copy of the callback, called after the match object is gone as a late reply would be.
  auto callback = world.endpoints->requests[0].callback;
  world.scene->Destroy(world.match->gameObject());
  // Destroy takes effect at the end of a frame, so without this the match state would still be
  // there when the reply arrives.
  world.RunFrames(1);
  world.cards->addFriendButton.clear();
  callback(true, R"({"success":true})");
  EXPECT_TRUE(world.cards->addFriendButton.empty());
}

// The screens, matchmaking, rooms and the REST client leave their seats when
// they go; a match start after that runs on without them.
TEST(MatchSurroundings, AMatchStartsWhenTheFloorsAboveHaveGone) {
  MatchWorld world;
  world.RunFrames(1);
  // Checks that the seats are taken first; otherwise the null checks further down would prove
  // nothing.
  ASSERT_EQ(core::MatchScreens::instance, world.screens);
  ASSERT_EQ(core::MatchmakingScreen::instance, world.matching);
  ASSERT_EQ(core::RoomScreens::instance, world.rooms);
  ASSERT_EQ(core::MatchServer::instance, world.endpoints);
  // The element type is spelled out because the four pointers have different classes and share
  // only the Component base.
  for (engine::Component* gone : std::initializer_list<engine::Component*>{world.screens, world.matching, world.rooms,
                                                                           world.endpoints}) {
    world.scene->Destroy(gone->gameObject());
  }
  world.RunFrames(1);
  EXPECT_EQ(core::MatchScreens::instance, nullptr);
  EXPECT_EQ(core::MatchmakingScreen::instance, nullptr);
  EXPECT_EQ(core::RoomScreens::instance, nullptr);
  EXPECT_EQ(core::MatchServer::instance, nullptr);

  std::vector<std::string> lines;
  util::Log::SetSink([&lines](util::LogLevel, const std::string& line) { lines.push_back(line); });
  // A random match would normally ask for the friend status. Without the REST client it logs a
  // warning, yet still takes the opponent from the record and hides the controller's button.
  world.match->StartOnlineMatch(Record("me", "rival", "me"));
  util::Log::ResetSink();
  EXPECT_EQ(world.data->opponentData.userId, "rival");
  EXPECT_EQ(world.cards->addFriendButton, (std::vector<bool>{false}));
  bool warned = false;
  for (const auto& line : lines) warned = warned || line.find("friend status is not asked") != std::string::npos;
  EXPECT_TRUE(warned);

  // The friend route must also reach the card controller with no screens to prepare. The random
  // start above did not start it, so the count is exactly 1.
  core::GameInitiateData friendly = Record("rival", "me", "rival");
  friendly.matchType = std::string(core::kFriendMatchTypeText);
  world.match->StartOnlineMatch(friendly);
  EXPECT_EQ(world.cards->startGames, 1);

  // An expired turn decides the match without a result screen to show.
  world.StartPlaying(OpponentType::vsAI, GameType::Cards);
  // Runs one second past the main and extra turn time together, so both have expired.
  world.RunSeconds(core::GameManager::kMainTurnSeconds + core::GameManager::kExtraTurnSeconds + 1);
  EXPECT_EQ(world.match->Status, core::GameStatus::OVER);
}

}  // namespace
