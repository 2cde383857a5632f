// The incoming dispatch: each kind to its handler, and what must not get
// through. Frames go straight into OnSocketMessage.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "online/messages/wire_texts.h"
#include "online_fixture.h"

namespace {

using core::GameType;
using core::OpponentType;
using onlinetest::Calls;

// Each test gets a scene of its own, but the log behind Calls() is reached through a free function
// and is shared by all of them. The tests therefore rely on SetUp to empty it before they look for
// a call.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<onlinetest::OnlineScene>();
    // The frames below name this id: a turn of "me" gives the local player the turn, while "them"
    // leaves it with the opponent.
    world->data->userDetailData.id = "me";
    // The log is emptied after the scene is built, so a call recorded during construction is not
    // counted as the work of a frame.
    Calls().Clear();
  }
  void Receive(const std::string& frame) { world->socket->OnSocketMessage(frame); }
  std::unique_ptr<onlinetest::OnlineScene> world;
};

struct Row {
  const char* name;
  std::string frame;
  GameType gameType;
  // The whole list is compared, so an empty one demands that the frame reaches no recorded handler
  // at all, apart from the connection check that the test filters out.
  std::vector<std::string> expected;  // calls, in order
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in its
// messages. Without it a failure would show the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class DispatchRow : public Dispatch, public ::testing::WithParamInterface<Row> {};

TEST_P(DispatchRow, ReachesItsHandler) {
  const Row& row = GetParam();
  // The game type must be in place before the frame arrives, because kinds such as opponent_away
  // go to the card or the dice manager depending on the match in progress.
  world->match->gameType = row.gameType;
  Receive(row.frame);
  world->AdvanceScene(3.5);  // the opponent-away banner waits 3 s
  std::vector<std::string> handled;
  for (const auto& call : Calls().All()) {
    // The connection check can be recorded beside the handler under test. The comparison below is
    // exact, so one extra entry would fail a row that was dispatched properly.
    if (call != "ConnectionTester.RunCheck") handled.push_back(call);
  }
  EXPECT_EQ(handled, row.expected);
}

// The board travels as JSON text inside a JSON string, so its quotes are escaped for the outer
// frame. The first parse yields {"lastPutCard":7,"diceInts":[3,4]}, which has to be parsed again.
// The OpponentRoll row expects the dice 3 and 4 as 34.
const std::string kBoard = R"({\"lastPutCard\":7,\"diceInts\":[3,4]})";

// The two reconnect rows set the opposite game type on purpose: the frame's own gameType has to
// win over the match's. The lambda at the end turns each row's name into part of the test name, so
// names must be unique and hold only letters, digits and underscores. Some rows with an empty
// list, such as ServerError and SignedInElsewhere, have their toasts and popups checked in tests
// of their own further down.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, DispatchRow,
    ::testing::Values(
        Row{"RelayedCardTurn", R"({"request":"turn_played","turn":"them","gameData":"c1"})", GameType::Cards,
            {"CardGameManager.ApplyTurnMessage(c1)"}},
        Row{"RelayedDiceTurn", R"({"request":"turn_played","turn":"them","gameData":"d1"})", GameType::Dice,
            {"DiceGameManager.ApplyTurnMessage(d1)"}},
        Row{"OpponentRoll", R"({"request":"opponent_rolled","gameData":")" + kBoard + R"("})", GameType::Dice,
            {"DiceGameManager.ShowOpponentRoll(34,1)"}},
        Row{"OpponentBonusMove", R"({"request":"opponent_bonus_move","gameData":"b"})", GameType::Dice,
            {"DiceGameManager.ApplyOpponentBonusMove(b)"}},
        Row{"OpponentAwayCards", R"({"request":"opponent_away"})", GameType::Cards,
            {"CardGameManager.ShowConnectionBanner(111)"}},
        Row{"OpponentAwayDice", R"({"request":"opponent_away"})", GameType::Dice,
            {"DiceGameManager.ShowConnectionBanner(111)"}},
        Row{"GameComplete", R"({"request":"game_complete","winnerId":"w9"})", GameType::Cards,
            {"UiManager.OnGameComplete(w9)"}},
        Row{"OpponentBackCards", R"({"request":"opponent_back"})", GameType::Cards,
            {"CardGameManager.ShowConnectionBanner(011)", "CardGameManager.ScheduleReconnectBannerHide"}},
        Row{"OpponentBackDice", R"({"request":"opponent_back"})", GameType::Dice,
            {"DiceGameManager.ShowConnectionBanner(011)", "DiceGameManager.ScheduleReconnectBannerHide"}},
        Row{"ReconnectDiceByRecord", R"({"request":"reconnect_data","gameType":"dice","gameId":"g1"})",
            GameType::Cards, {"DiceGameManager.RestoreAfterReconnect(g1)"}},
        Row{"ReconnectCardByRecord", R"({"request":"reconnect_data","gameType":"card","gameId":"g2"})",
            GameType::Dice, {"CardGameManager.RestoreAfterReconnect(g2)"}},
        Row{"SearchStarted", R"({"request":"search_started"})", GameType::Cards, {}},
        Row{"SearchCancelled", R"({"request":"search_cancelled"})", GameType::Cards, {}},
        Row{"OpponentEmote", R"({"request":"opponent_emote","message":"3"})", GameType::Cards,
            {"EmotManager.ShowEmote(3,opponent)"}},
        Row{"RequestDeclined", R"({"request":"request_declined"})", GameType::Cards,
            {"UiManager.ShowOpponentBubble(" + std::string(online::kDeclineBubbleText) + ")", "UiManager.HideRematch"}},
        Row{"FriendRequestSent", R"({"request":"friend_request_sent"})", GameType::Cards, {}},
        Row{"FriendRequestInDice", R"({"request":"friend_request_received","name":"Ann"})", GameType::Dice,
            {"DiceGameManager.ShowAddFriendButton(0)"}},
        Row{"FriendRequestOtherwise", R"({"request":"friend_request_received","name":"Ann"})", GameType::None,
            {"CardGameManager.ShowAddFriendButton(0)"}},
        Row{"FriendList", R"({"request":"friend_list","data":[{"friendId":"a"},{"friendId":"b"}]})", GameType::Cards,
            {"FriendPanelHandler.ShowFriendList(2)"}},
        Row{"InviteWaiting", R"({"request":"battle_invite_waiting","gameId":"x"})", GameType::Cards, {}},
        Row{"FriendUnavailable", R"({"request":"friend_unavailable","MESSAGE":"busy"})", GameType::Cards,
            {"FriendlyBattleScreenHandler.OnBattleRequestError(busy)"}},
        Row{"BattleAborted", R"({"request":"battle_aborted","reason":""})", GameType::Cards,
            {"FriendlyBattleScreenHandler.HideReceivePopup", "FriendlyBattleScreenHandler.ReturnToHome"}},
        Row{"BattleInvite", R"({"request":"battle_invitation","gameId":"inv1"})", GameType::Cards,
            {"FriendlyBattleScreenHandler.OnBattleRequestReceived(inv1)"}},
        Row{"InviteWithdrawn", R"({"request":"battle_withdrawn"})", GameType::Cards,
            {"FriendlyBattleScreenHandler.HideReceivePopup"}},
        Row{"ServerError", R"({"request":"server_error","error":"Room full"})", GameType::Cards, {}},
        Row{"RoomCreated", R"({"request":"room_created","roomCode":"123456","expiryTime":1700000000000})",
            GameType::Cards, {"PrivateRoomHandler.SetRoomCode(123456)"}},
        Row{"RoomError", R"({"request":"room_error","MESSAGE":"no room"})", GameType::Cards,
            {"PrivateRoomHandler.OnRoomError(no room)"}},
        Row{"ProfileSaved", R"({"request":"profile_saved"})", GameType::Cards, {}},
        Row{"AccountBlocked", R"({"request":"account_blocked","error":"account_blocked"})", GameType::Cards, {}},
        Row{"SignedInElsewhere", R"({"request":"signed_in_elsewhere"})", GameType::Cards, {}},
        Row{"Unknown", R"({"request":"weather_report"})", GameType::Cards, {}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(Dispatch, MatchStartStopsTheFallbackAndStartsTheOnlineMatch) {
  world->socket->socket = 1;  // a find-match needs a connection to be sent
  world->match->gameType = GameType::Cards;
  world->socket->SendFindMatch("Paris");
  // This makes sure the fallback is running beforehand. Otherwise the later check that it has
  // stopped would hold even if the match start never touched it.
  ASSERT_TRUE(world->socket->botFallbackRoutine.IsRunning());
  // The frame says dice while the match was set to cards, so the game type check shows that the
  // frame's value was taken. The turn equals the player's userId, which is also the id set in
  // SetUp, and so isMyTurn becomes true.
  Receive(R"({"request":"match_found","matchType":"random","player":{"userId":"me"},"opponent":{"userId":"you",)"
          R"("name":"Bo"},"turn":"me","gameType":"dice","gameId":"g7","lobby":"Paris"})");
  EXPECT_FALSE(world->socket->botFallbackRoutine.IsRunning());
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::vsPlayer);
  EXPECT_EQ(world->match->gameType, GameType::Dice);
  EXPECT_TRUE(world->match->isMyTurn);
  EXPECT_EQ(world->data->opponentName, "Bo");
  EXPECT_EQ(world->data->currentGameid, "g7");
  EXPECT_TRUE(Calls().Has("MatchingScreenManager.ShowMatched"));
}

// The result is read from the scene, since the table above compares only recorded calls and cannot
// see which screen is open.
TEST_F(Dispatch, RematchOfferShowsTheReceivedScreen) {
  Receive(R"({"request":"rematch_offer"})");
  EXPECT_TRUE(world->Showing(world->ui->rematchRequestReceivedScreen));
}

// Toast() keeps returning the last text shown. Each frame that should show something therefore
// brings a new text, and a frame that should show nothing is recognised by the old text staying.
TEST_F(Dispatch, ToastsOfDeclineAbortAndServerErrors) {
  Receive(R"({"request":"request_declined"})");
  EXPECT_EQ(world->Toast(), online::kDeclinedToast);
  EXPECT_FALSE(world->Showing(world->battles->sentScreen));

  Receive(R"({"request":"battle_aborted","reason":"Your friend went offline"})");
  EXPECT_EQ(world->Toast(), "Your friend went offline");

  Receive(R"({"request":"server_error","error":"Room full"})");
  EXPECT_EQ(world->Toast(), "Room full");
  // "Room full" is still the last toast from the frame before, so an unchanged text means this
  // error was swallowed. The frame after it, which has no error member, is checked the same way.
  Receive(R"({"request":"server_error","error":"NOT IN A RUNNING MATCH"})");
  EXPECT_EQ(world->Toast(), "Room full") << "the ignorable error shows nothing";
  Receive(R"({"request":"server_error"})");
  EXPECT_EQ(world->Toast(), "Room full");
}

TEST_F(Dispatch, FriendRequestWritesTheNameAndHidesTheResultButton) {
  Receive(R"({"request":"friend_request_received","name":"Ann"})");
  // The label is reached by position, as the first child of the first child of the animated
  // object. Reordering those objects in the scene breaks this lookup.
  auto* label = world->ui->opponentSentFriendRequestAnim->gameObject()->Child(0)->Child(0)->GetComponent<ui::Text>();
  EXPECT_EQ(label->text, "Ann" + std::string(online::kFriendRequestSuffix));
  EXPECT_FALSE(world->Showing(world->ui->opponentAddFriendParentObjWin));
}

// The away banner is due 3 s after opponent_away. The turn arrives at 1 s and the clock then runs
// on to 4 s, past the due time. A turn for "them" leaves the banner pending and it appears; a turn
// for "me" shows the opponent is there again and stops it.
TEST_F(Dispatch, RelayedTurnGivingMeTheTurnStopsThePendingAwayBanner) {
  world->match->gameType = GameType::Cards;
  for (const std::string turn : {"them", "me"}) {
    // The round for "them" records the banner, so without this the round for "me" would find that
    // old entry.
    Calls().Clear();
    Receive(R"({"request":"opponent_away"})");
    world->AdvanceScene(1);
    Receive(R"({"request":"turn_played","turn":")" + turn + R"(","gameData":"x"})");
    world->AdvanceScene(3);
    EXPECT_EQ(Calls().Has("CardGameManager.ShowConnectionBanner(111)"), turn == "them") << turn;
  }
}

// The opponent returns at 2 s and the clock runs on to 5 s, well past the 3 s wait. The check
// names the banner's 111 arguments because opponent_back shows a banner too, with 011.
TEST_F(Dispatch, OpponentBackCancelsThePendingAwayBanner) {
  world->match->gameType = GameType::Dice;
  Receive(R"({"request":"opponent_away"})");
  world->AdvanceScene(2);
  Receive(R"({"request":"opponent_back"})");
  world->AdvanceScene(3);
  EXPECT_FALSE(Calls().Has("DiceGameManager.ShowConnectionBanner(111)"));
}

TEST_F(Dispatch, EmotesAreDroppedWhileTheSettingIsOff) {
  world->data->SetEmotesOn(0);
  Receive(R"({"request":"opponent_emote","message":"Nice!"})");
  // Has() accepts part of a recorded text, so the bare class name covers a call to any of its
  // methods, whatever the arguments.
  EXPECT_FALSE(Calls().Has("EmotManager"));
}

TEST_F(Dispatch, InvitesAreIgnoredDuringComputerMatches) {
  // Both computer opponents block the invite. A match against a player does not, and neither does
  // having no match, so the rule is about the kind of opponent and not about being busy.
  const std::pair<OpponentType, bool> cases[] = {{OpponentType::vsAI, false},
                                                 {OpponentType::vsComputer, false},
                                                 {OpponentType::vsPlayer, true},
                                                 {OpponentType::None, true}};
  for (const auto& [type, delivered] : cases) {
    Calls().Clear();
    world->match->currentOpponentType = type;
    Receive(R"({"request":"battle_invitation","gameId":"i"})");
    EXPECT_EQ(Calls().Has("FriendlyBattleScreenHandler.OnBattleRequestReceived"), delivered) << static_cast<int>(type);
  }
}

TEST_F(Dispatch, FriendUnavailableEndsTheFriendMatchFlag) {
  // The flag is set by hand to stand for an invite under way, since the point is that the refusal
  // clears it.
  world->match->isPlayingWithFriend = true;
  Receive(R"({"request":"friend_unavailable","MESSAGE":"busy"})");
  EXPECT_FALSE(world->match->isPlayingWithFriend);
}

TEST_F(Dispatch, AccountBlockedNoticeOpensOnlyForTheExactError) {
  struct Case {
    std::string frame;
    bool opens;
  };
  // The second case shows that the member name and the kind are read in any letter case. The third
  // shows that the error text is not: "Account_Blocked" does not open the notice, and neither does
  // a missing error.
  const Case cases[] = {
      {R"({"request":"account_blocked","error":"account_blocked"})", true},
      {R"({"REQUEST":"ACCOUNT_BLOCKED","error":"account_blocked"})", true},
      {R"({"request":"account_blocked","error":"Account_Blocked"})", false},
      {R"({"request":"account_blocked"})", false},
  };
  for (const auto& c : cases) {
    // The old scene goes before the new one is built. A plain assignment would build the new scene
    // while the old one is alive, and managers are reached through static pointers such as
    // CardGameManager::instance.
    world.reset();
    world = std::make_unique<onlinetest::OnlineScene>();
    // Any value counts as an open connection here. The check below only asks whether the optional
    // still holds one.
    world->socket->socket = 1;
    world->dailyReward->dailyRewardScreen->SetActive(true);
    Receive(c.frame);
    // Comparing with c.opens checks both directions: the exact error must open the notice, close
    // both panels and drop the connection, while the other frames must leave all of that alone.
    EXPECT_EQ(world->PopupTitle() == core::kSocketAccountBlockedPopupTitle, c.opens) << c.frame;
    EXPECT_EQ(world->Showing(world->dailyReward->dailyRewardScreen), !c.opens) << c.frame;
    EXPECT_EQ(world->Showing(world->ui->welcomeBonusPanel), !c.opens) << c.frame;
    EXPECT_EQ(world->socket->socket.has_value(), !c.opens) << c.frame;
  }
  world.reset();
  world = std::make_unique<onlinetest::OnlineScene>();
  Receive(R"({"request":"account_blocked","error":"account_blocked"})");
  world->popup->positiveButton->onClick.Invoke();
  EXPECT_TRUE(Calls().Has("UiManager.MailSupport"));
  // The frame is sent again so that the second button is pressed on a newly opened notice and not
  // on one already answered.
  Receive(R"({"request":"account_blocked","error":"account_blocked"})");
  world->popup->negativeButton->onClick.Invoke();
  EXPECT_TRUE(Calls().Has("UiManager.SettingSignOutClick"));
}

TEST_F(Dispatch, SignedInElsewhereClosesTheSocketAndOffersToSignOutEverywhere) {
  world->socket->socket = 1;
  Receive(R"({"request":"signed_in_elsewhere"})");
  EXPECT_FALSE(world->socket->socket.has_value());
  EXPECT_EQ(world->PopupTitle(), core::kSignedInElsewherePopupTitle);
  EXPECT_EQ(world->Toast(), online::kSignedInElsewhereToast);
  world->popup->singleButton->onClick.Invoke();
  EXPECT_TRUE(Calls().Has("UiManager.LogOutAllDevices"));
}

TEST_F(Dispatch, PingRestartsTheWatchdog) {
  EXPECT_FALSE(world->socket->pingWatchdogRoutine.IsRunning());
  Receive(R"({"request":"server_ping"})");
  // The first routine is held across the second ping, so that its identity and its stopped flag
  // can still be examined once it has been replaced.
  const auto first = world->socket->pingWatchdogRoutine.Lock();
  ASSERT_TRUE(first);
  Receive(R"({"request":"server_ping"})");
  EXPECT_NE(world->socket->pingWatchdogRoutine.Lock(), first);
  // A new routine is not enough: if the old one were left running, two watchdogs would count at
  // the same time.
  EXPECT_TRUE(first->stopped);
}

// Whatever arrives, the handler logs and drops what it cannot read.
TEST_F(Dispatch, MalformedFramesAreDroppedWithoutReachingHandlers) {
  // With cards chosen, a turn that slipped through would reach the card manager, which is where
  // the check below looks for it.
  world->match->gameType = GameType::Cards;
  // The frames fail at different depths: no braces, cut short, an array instead of an object,
  // members of the wrong type, and gameData that is no JSON or is JSON but no object. In a raw
  // string \xff stays as typed, an escape that JSON does not have.
  const std::string frames[] = {
      R"("request":"turn_played")",
      R"({"request":"turn_played","gameData":)",
      R"([{"request":"turn_played"}])",
      R"({"request":"match_found","player":"nobody","turn":17,"opponent":[1,2]})",
      R"({"request":"opponent_rolled","gameData":"not json"})",
      R"({"request":"opponent_rolled","gameData":"[1,2]"})",
      R"({"request":"turn_played","gameData":"\xff\xfe"})",
      [] {
        // The array keeps the bytes after the embedded NUL, and its size minus one drops only the
        // closing terminator. A string built from the bare pointer would end at the first NUL and
        // lose the rest.
        static constexpr char kWithNul[] = "{\"request\":\"game_complete\"\0,\"winnerId\":\"x\"}";
        return std::string(kWithNul, sizeof kWithNul - 1);
      }(),
  };
  for (const auto& frame : frames) EXPECT_NO_THROW(Receive(frame)) << frame;
  EXPECT_FALSE(Calls().Has("CardGameManager.ApplyTurnMessage"));
  EXPECT_FALSE(Calls().Has("DiceGameManager.ShowOpponentRoll"));
  EXPECT_FALSE(Calls().Has("UiManager.OnGameComplete"));
  // A match start with members of the wrong types still reads, with defaults.
  EXPECT_EQ(world->match->currentOpponentType, OpponentType::vsPlayer);
}

TEST_F(Dispatch, RandomBytesNeverThrow) {
  // The seed is fixed and the standard defines this generator's output, so a frame that fails
  // comes back on the next run.
  std::mt19937 random(42);
  for (int i = 0; i < 2000; ++i) {
    std::string frame(random() % 300, '\0');
    for (char& c : frame) c = static_cast<char>(random());
    // Every other frame opens with a brace and a known kind text, so the input is not just noise
    // from its first byte. The index runs from 0 to 27 and must stay within the table of kinds.
    if (i % 2 == 0) frame = "{" + std::string(online::kIncomingKindTexts[random() % 28]) + "," + frame;
    EXPECT_NO_THROW(Receive(frame));
  }
}

// Only the turn handler is replaced; everything else still behaves like the recording class.
class ThrowingCards : public onlinetest::RecordingCards {
 public:
  void ApplyTurnMessage(const online::TurnReceiveData&) override { throw std::runtime_error("broken"); }
};

TEST_F(Dispatch, AHandlerThatThrowsDoesNotEscape) {
  // The scene's own card manager is switched off so that the throwing one becomes the instance.
  // The assertion after it matters: if the recording manager still received the turn, nothing
  // would throw and the test would prove nothing.
  world->cards->gameObject()->SetActive(false);
  auto* throwing = world->scene->CreateObject("Throwing")->AddComponent<ThrowingCards>();
  ASSERT_EQ(cardmode::CardGameManager::instance, throwing);
  world->match->gameType = GameType::Cards;
  EXPECT_NO_THROW(Receive(R"({"request":"turn_played","gameData":"x"})"));
}

}  // namespace
