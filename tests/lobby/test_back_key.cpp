// The back key: its priority list as a table, then the same rules met on the
// shipped scene, where what is showing is read from the screens themselves.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/feedback/commen_popup.h"
#include "lobby/lobby_world.h"
#include "lobby/screens/back_key_rules.h"

namespace {

using core::GameType;
using core::OpponentType;
using lobby::BackAction;
using lobby::BackKeyState;

// One row of the table. The name serves twice: as the message when the row fails and, once cleaned
// up, as the test's own name.
struct BackCase {
  const char* name;
  BackKeyState state;
  BackAction expected;
};

// A default state has every flag off, which stands for the home screen with nothing open.
BackKeyState Lobby() { return {}; }

// The default steps are the first at which each tutorial counts as done. The rows below show the
// borders: cards wait at 4 and pause at 5, dice wait at 6 and pause at 7. A row that leaves them
// out is therefore not held back by a tutorial.
BackKeyState Match(GameType type, OpponentType opponent, int cardStep = 5, int diceStep = 7) {
  BackKeyState s;
  s.inMatch = true;
  s.gameType = type;
  s.opponent = opponent;
  s.cardTutorialStep = cardStep;
  s.diceTutorialStep = diceStep;
  return s;
}

// The state is taken by value, so the change works on a copy and the result can be used directly
// inside the table. The change is a template parameter because each row passes its own lambda.
template <typename F>
BackKeyState With(BackKeyState s, F change) {
  change(s);
  return s;
}

class BackKeyTable : public ::testing::TestWithParam<BackCase> {};

// Runs on plain values without a scene, so a failure here points at the rule order and not at how
// the screens are read.
TEST_P(BackKeyTable, FirstApplicableRuleWins) {
  EXPECT_EQ(lobby::ChooseBackAction(GetParam().state), GetParam().expected) << GetParam().name;
}

// Most rows switch on two things at once, the one that must win and one that must lose, so
// swapping those two rules breaks a row. The pairs link up: the inbox beats the wheel, the wheel
// beats an account confirmation, and that beats the profile. A new rule needs a row against its
// neighbour on either side. In the matched-search row the expected None differs from the absence
// of a rule: the card tables are open as well, and they must not react.
const BackCase kCases[] = {
    {"nothing open in the lobby asks to quit", Lobby(), BackAction::OpenQuit},
    {"a second press closes the quit question", With(Lobby(), [](auto& s) { s.quitConfirm = true; }),
     BackAction::CloseQuit},
    {"a blocker beats everything, even in a match",
     With(Match(GameType::Cards, OpponentType::vsPlayer), [](auto& s) { s.blocked = true; s.pause = true; }),
     BackAction::None},
    {"how to play closes before any lobby screen",
     With(Lobby(), [](auto& s) { s.howToPlay = true; s.settings = true; }), BackAction::CloseHowToPlay},
    {"how to play closes over a match too",
     With(Match(GameType::Dice, OpponentType::vsComputer, 0, 0), [](auto& s) { s.howToPlay = true; }),
     BackAction::CloseHowToPlay},
    {"settings before the inbox", With(Lobby(), [](auto& s) { s.settings = true; s.inbox = true; }),
     BackAction::CloseSettings},
    {"the support form before the inbox", With(Lobby(), [](auto& s) { s.support = true; s.inbox = true; }),
     BackAction::CloseSupport},
    {"the inbox before the wheel", With(Lobby(), [](auto& s) { s.inbox = true; s.spin = true; }),
     BackAction::CloseInbox},
    {"the wheel before an account confirmation",
     With(Lobby(), [](auto& s) { s.spin = true; s.accountConfirm = true; }), BackAction::CloseSpin},
    {"an account confirmation before the profile",
     With(Lobby(), [](auto& s) { s.accountConfirm = true; s.profile = true; }), BackAction::CloseAccountConfirm},
    {"the e-mail popup before the profile", With(Lobby(), [](auto& s) { s.emailPopup = true; s.profile = true; }),
     BackAction::CloseEmailPopup},
    {"the profile before the free-coins offer",
     With(Lobby(), [](auto& s) { s.profile = true; s.freeCoins = true; }), BackAction::ProfileBack},
    {"the free-coins offer over the table list",
     With(Lobby(), [](auto& s) { s.freeCoins = true; s.cardTables = true; }), BackAction::CloseFreeCoins},
    {"a search not yet matched is called off", With(Lobby(), [](auto& s) { s.matchmaking = true; }),
     BackAction::CancelMatchmaking},
    {"a matched search is not, and nothing below it acts",
     With(Lobby(), [](auto& s) { s.matchmaking = true; s.opponentMatched = true; s.cardTables = true; }),
     BackAction::None},
    {"the secure prompt before the save prompt",
     With(Lobby(), [](auto& s) { s.secureData = true; s.saveData = true; }), BackAction::CloseSecure},
    {"the save prompt before the tables", With(Lobby(), [](auto& s) { s.saveData = true; s.cardTables = true; }),
     BackAction::CloseSave},
    {"card tables before dice tables", With(Lobby(), [](auto& s) { s.cardTables = true; s.diceTables = true; }),
     BackAction::CardTablesBack},
    {"dice tables go back home", With(Lobby(), [](auto& s) { s.diceTables = true; }), BackAction::DiceTablesBack},
    {"a room popup before the quit question",
     With(Lobby(), [](auto& s) { s.roomPopup = true; s.quitConfirm = true; }), BackAction::CloseRoomPopup},
    {"the friendly battle's tables come first in the lobby",
     With(Lobby(), [](auto& s) { s.friendlyBattleTables = true; s.settings = true; }),
     BackAction::FriendlyBattleTablesBack},
    {"lobby screens do not count during a match",
     With(Match(GameType::Cards, OpponentType::vsPlayer), [](auto& s) { s.settings = true; }),
     BackAction::OpenPause},
    {"practice cards wait for the card tutorial", Match(GameType::Cards, OpponentType::vsComputer, 4),
     BackAction::None},
    {"the computer shown as a player waits for the card tutorial", Match(GameType::Cards, OpponentType::vsAI, 4),
     BackAction::None},
    {"an online card match pauses at any tutorial step", Match(GameType::Cards, OpponentType::vsPlayer, 0),
     BackAction::OpenPause},
    {"practice cards pause once the tutorial is done", Match(GameType::Cards, OpponentType::vsComputer, 5),
     BackAction::OpenPause},
    {"practice dice wait for the dice tutorial, not the card one",
     Match(GameType::Dice, OpponentType::vsComputer, 5, 6), BackAction::None},
    {"practice dice pause once their tutorial is done", Match(GameType::Dice, OpponentType::vsComputer, 0, 7),
     BackAction::OpenPause},
    {"the leave question is answered with stay first",
     With(Match(GameType::Cards, OpponentType::vsPlayer),
          [](auto& s) { s.leaveConfirm = true; s.opponentInfo = true; s.pause = true; }),
     BackAction::StayInMatch},
    {"the opponent info before the emotes",
     With(Match(GameType::Cards, OpponentType::vsPlayer), [](auto& s) { s.opponentInfo = true; s.emotePanel = true; }),
     BackAction::CloseOpponentInfo},
    {"the emotes before the pause screen",
     With(Match(GameType::Dice, OpponentType::vsPlayer), [](auto& s) { s.emotePanel = true; s.pause = true; }),
     BackAction::CloseEmotes},
    {"a second press on the pause screen continues",
     With(Match(GameType::Cards, OpponentType::vsAI), [](auto& s) { s.pause = true; }), BackAction::PauseContinue},
};

// Test names may hold letters, digits and underscores, so each other character becomes an
// underscore: "the e-mail popup before the profile" turns into
// "the_e_mail_popup_before_the_profile". Names must stay unique after this change, so two rows may
// not differ in punctuation alone. The cast matters because isalnum is undefined for negative char
// values.
INSTANTIATE_TEST_SUITE_P(Rules, BackKeyTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// On the shipped scene.
class BackKeyOnScene : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so popups and matches do not leak from
  // one test to the next.
  lobbytest::LobbyWorld world;
};

TEST_F(BackKeyOnScene, HomeAsksToQuitAndASecondPressClosesTheQuestionWithoutQuitting) {
  ASSERT_EQ(world.ui->ChooseBackActionNow(), BackAction::OpenQuit);
  world.PressBack();
  EXPECT_TRUE(world.popup->IsQuitAppPopupOpen());
  // Frames pass between the presses because a popup that is still fading swallows the key, as the
  // next test shows. Pressing twice in the same frame would test something else.
  world.Frames(20);
  world.PressBack();
  world.Frames(30);
  EXPECT_FALSE(world.popup->IsQuitAppPopupOpen());
  EXPECT_FALSE(world.ui->quitRequested);
  // The question's quit button does quit.
  world.PressBack();
  ASSERT_TRUE(world.popup->IsQuitAppPopupOpen());
  // On this popup the negative button is the one that quits, so closing the question with the key
  // must not go through its handler.
  world.popup->negativeButton->onClick.Invoke();
  EXPECT_TRUE(world.ui->quitRequested);
}

TEST_F(BackKeyOnScene, NothingActsWhileAPopupFadesOutOrAServerNoticeShows) {
  world.PressBack();
  ASSERT_TRUE(world.popup->IsQuitAppPopupOpen());
  world.Frames(20);
  world.popup->HidePopup();  // a 0.2 s fade
  // Two frames are enough to be inside the fade and too few to end it. The assertion after it
  // makes sure the None comes from the blocked state and not from a popup that has already gone.
  world.Frames(2);
  ASSERT_TRUE(world.ui->isDisablingScreen);
  EXPECT_EQ(world.ui->ChooseBackActionNow(), BackAction::None);
  world.Frames(30);
  EXPECT_EQ(world.ui->ChooseBackActionNow(), BackAction::OpenQuit);

  // The notice must survive the key press, and the quit question must not open over it or replace
  // it.
  world.popup->ShowMessage(core::kSignedInElsewherePopupTitle, "elsewhere", 500, "OK", nullptr);
  world.PressBack();
  EXPECT_TRUE(world.popup->IsSocketAccountPopupOpen());
  EXPECT_FALSE(world.popup->IsQuitAppPopupOpen());
}

TEST_F(BackKeyOnScene, APracticeMatchWaitsForItsTutorialAnOnlineMatchDoesNot) {
  // The tutorials stay undone for both matches, so the second match pauses because its opponent is
  // an online player and not because a tutorial was finished in between.
  world.SetTutorialsDone(false);
  world.StartMatch(core::OpponentType::vsComputer, GameType::Cards);
  world.PressBack();
  EXPECT_FALSE(world.ui->IsPauseOpen());
  EXPECT_EQ(world.match->Status, core::GameStatus::PLAYING);

  world.StartMatch(core::OpponentType::vsPlayer, GameType::Cards, "Harbor");
  world.PressBack();
  EXPECT_TRUE(world.ui->IsPauseOpen());
  world.Frames(20);
  world.PressBack();  // continues
  world.Frames(30);
  EXPECT_FALSE(world.ui->IsPauseOpen());
}

TEST_F(BackKeyOnScene, OnTheLeaveQuestionTheKeyStaysInTheMatch) {
  // With the tutorials done, the practice match lets the first press open the pause screen, which
  // is the way to the leave question.
  world.SetTutorialsDone(true);
  world.StartMatch(core::OpponentType::vsComputer, GameType::Cards);
  world.PressBack();
  ASSERT_TRUE(world.ui->IsPauseOpen());
  world.Frames(20);
  // Asks to go home from the pause screen, which raises the question and does not leave yet.
  world.ui->PauseBackToHome();
  world.Frames(20);
  ASSERT_TRUE(world.popup->IsLeaveMatchPopupOpen());
  world.PressBack();
  EXPECT_FALSE(world.popup->IsLeaveMatchPopupOpen());
  // Three signs that the match goes on: its status, its screen, and no game over handed to the
  // socket. Closing the popup while ending the match behind it would pass the first check alone.
  EXPECT_EQ(world.match->Status, core::GameStatus::PLAYING);
  EXPECT_TRUE(world.ui->gameplayCardScreen->activeInHierarchy());
  EXPECT_TRUE(world.socket->gameOvers.empty());
}

}  // namespace
