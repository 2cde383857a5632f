// Pausing and leaving a match through the pause screen, for each opponent.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "cardmode/card_game_manager.h"
#include "lobby/lobby_world.h"
#include "platform/engine/scene.h"

namespace {

using core::GameStatus;
using core::GameType;
using core::OpponentType;

struct LeaveCase {
  const char* name;
  OpponentType opponent;
  GameType type;
  std::string table;
  GameStatus statusWhilePaused;  // only practice stops the clocks
  bool sendsGameOver;
  int feeTaken;                  // shown at once, until the server's balance arrives
  bool countsAsQuit;
  bool resetsSequenceChallenge;
  bool stopsComputer;
  std::string warningPart;       // what the leave question warns of
};

class PauseAndLeave : public ::testing::TestWithParam<LeaveCase> {
 protected:
  void SetUp() override {
    world.SetTutorialsDone(true);
    // The balance covers the largest fee in the table, 1000, and is the figure the coin check
    // subtracts from.
    world.data->SetCoins(5000);
    // The game-over message is expected to carry this id.
    world.data->opponentData.userId = "rival-7";
    world.data->currentGameid = "game-1";
  }
  lobbytest::LobbyWorld world;
};

TEST_P(PauseAndLeave, PauseThenLeaveDoesWhatTheOpponentCallsFor) {
  const LeaveCase& c = GetParam();
  world.StartMatch(c.opponent, c.type, c.table);
  world.PressBack();
  ASSERT_TRUE(world.ui->IsPauseOpen());
  EXPECT_EQ(world.match->Status, c.statusWhilePaused);
  if (c.type == GameType::Cards) {
    auto* cards = cardmode::CardGameManager::instance;
    ASSERT_TRUE(cards && cards->board);
    EXPECT_FALSE(cards->board->gameObject()->activeSelf()) << "the board hides behind the pause screen";
  }
  // A replay can run faster than normal, so its case leaves at four times the speed; the later
  // check for 1 then shows that leaving restores the time scale.
  world.scene().time().timeScale = c.opponent == OpponentType::Replay ? 4 : 1;
  world.Frames(20);

  world.ui->PauseBackToHome();
  world.Frames(20);
  EXPECT_FALSE(world.ui->IsPauseOpen());
  ASSERT_TRUE(world.popup->IsLeaveMatchPopupOpen());
  EXPECT_NE(world.popup->descriptionText->text.find(c.warningPart), std::string::npos)
      << world.popup->descriptionText->text;

  const int quitsBefore = world.data->GetGamesQuit();
  world.popup->positiveButton->onClick.Invoke();
  world.Frames(2);

  // Comparing the whole list also catches a message sent twice, or one sent for an opponent that
  // should get none.
  EXPECT_EQ(world.socket->gameOvers, c.sendsGameOver ? std::vector<std::string>{"rival-7"} : std::vector<std::string>{});
  EXPECT_EQ(world.ui->isUserLeftGameFromPauseScreen, c.sendsGameOver);
  // The stake row goes from 5000 to 4000 and the friend row to 4900. The row for the computer
  // shown as a player warns of 500 coins, yet the balance stays at 5000 at this point.
  EXPECT_EQ(world.data->GetCoins(), 5000 - c.feeTaken);
  EXPECT_EQ(world.data->GetGamesQuit(), quitsBefore + (c.countsAsQuit ? 1 : 0));
  EXPECT_EQ(world.challenges->resets.size(), c.resetsSequenceChallenge ? 1u : 0u);
  EXPECT_EQ(world.computer->stopsAll, c.stopsComputer ? 1 : 0);
  EXPECT_EQ(world.scene().time().timeScale, 1);

  // Leaving puts the match object back to its idle state, with no opponent and no game type left
  // over for the lobby to read.
  EXPECT_EQ(world.match->Status, GameStatus::START);
  EXPECT_EQ(world.match->currentOpponentType, OpponentType::None);
  EXPECT_EQ(world.match->gameType, GameType::None);
  EXPECT_FALSE(world.ui->gameplayCardScreen->activeSelf());
  EXPECT_FALSE(world.ui->gameplayDiceScreen->activeSelf());
  EXPECT_FALSE(world.popup->popUp->activeSelf());
  EXPECT_EQ(world.ads->interstitials, 1);
  EXPECT_EQ(world.socket->connects, 1) << "the socket is opened again when it is down";

  // The version check is delayed: nothing has been asked two frames after the confirmation, and
  // exactly one check has been made 2.1 seconds later.
  EXPECT_TRUE(world.api->versionChecks.empty());
  world.Seconds(2.1f);
  EXPECT_EQ(world.api->versionChecks, std::vector<bool>{false});
}

// A replay is the row that counts no quit. The two online rows are the ones that send a game over
// and take a fee, and neither stops the computer.
const LeaveCase kLeaveCases[] = {
    {"practice cards", OpponentType::vsComputer, GameType::Cards, "", GameStatus::PAUSE, false, 0, true, false,
     true, "practice"},
    {"practice dice", OpponentType::vsComputer, GameType::Dice, "", GameStatus::PAUSE, false, 0, true, false, true,
     "practice"},
    {"computer shown as a player", OpponentType::vsAI, GameType::Cards, "Market", GameStatus::PLAYING, false, 0, true,
     true, true, "500 coins"},
    {"online stake match", OpponentType::vsPlayer, GameType::Dice, "garden", GameStatus::PLAYING, true, 1000, true,
     true, false, "1000 coins"},
    {"online friend match", OpponentType::vsPlayer, GameType::Cards, "", GameStatus::PLAYING, true, 100, true, true,
     false, "friend"},
    {"replay", OpponentType::Replay, GameType::Cards, "", GameStatus::PLAYING, false, 0, false, false, true,
     "replay"},
};

INSTANTIATE_TEST_SUITE_P(Opponents, PauseAndLeave, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "practice cards" becomes "practice_cards". The cast is
                           // needed because isalnum is undefined for negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

class PauseScreen : public ::testing::Test {
 protected:
  void SetUp() override { world.SetTutorialsDone(true); }
  lobbytest::LobbyWorld world;
};

TEST_F(PauseScreen, ContinueAndStayBringTheMatchBack) {
  world.StartMatch(OpponentType::vsComputer, GameType::Cards);
  // The pointer is taken before the pause, so the same board object is checked after both ways
  // back into the match.
  auto* board = cardmode::CardGameManager::instance->board->gameObject();
  world.ui->OpenPause();
  ASSERT_EQ(world.match->Status, GameStatus::PAUSE);
  world.Frames(20);
  world.ui->PauseContinue();
  EXPECT_EQ(world.match->Status, GameStatus::PLAYING);
  EXPECT_TRUE(board->activeSelf());
  world.Frames(20);
  EXPECT_FALSE(world.ui->IsPauseOpen());

  world.ui->OpenPause();
  world.Frames(20);
  world.ui->PauseBackToHome();
  world.Frames(20);
  // Staying resumes the match straight from the question, without going through PauseContinue, and
  // must bring the board back just the same.
  world.popup->negativeButton->onClick.Invoke();  // stay
  world.Frames(2);
  EXPECT_EQ(world.match->Status, GameStatus::PLAYING);
  EXPECT_TRUE(board->activeSelf());
  EXPECT_TRUE(world.ui->gameplayCardScreen->activeSelf());
  EXPECT_EQ(world.data->GetGamesQuit(), 0);
}

TEST_F(PauseScreen, OnlyAPlayingMatchPauses) {
  for (GameStatus status : {GameStatus::START, GameStatus::Matched, GameStatus::WIN, GameStatus::OVER}) {
    world.StartMatch(OpponentType::vsPlayer, GameType::Cards, "Harbor");
    // The status is overwritten after StartMatch, so everything else about the match is as it
    // would be in play and the status alone decides.
    world.match->Status = status;
    world.ui->OpenPause();
    EXPECT_FALSE(world.ui->IsPauseOpen()) << static_cast<int>(status);
  }
}

TEST_F(PauseScreen, TheSoundToggleFlipsTheSettingAndBothImages) {
  world.StartMatch(OpponentType::vsComputer, GameType::Cards);
  world.ui->OpenPause();
  const int before = world.data->GetSoundOn();
  world.ui->PauseSound();
  EXPECT_NE(world.data->GetSoundOn(), before);
  ASSERT_TRUE(world.ui->soundImagePause);
  // The expected image is worked out from the stored setting, so the check holds whichever way the
  // sound started.
  EXPECT_EQ(world.ui->soundImagePause->sprite, world.data->GetSoundOn() ? world.ui->toggleOn : world.ui->toggleOff);
  // Two flips bring the setting back to where it began, and the image has to have followed both of
  // them.
  world.ui->PauseVibrate();
  world.ui->PauseVibrate();
  EXPECT_EQ(world.ui->vibrateImagePause->sprite,
            world.data->GetVibrationOn() ? world.ui->toggleOn : world.ui->toggleOff);
}

// The result of a match left from the pause screen is the server's to
// settle: only the balance is fetched. A later match is not that match.
TEST_F(PauseScreen, TheLeftMatchsCompleteOnlyFetchesTheBalanceAndALaterMatchKeepsItsResult) {
  // The left match goes by this id; the second half of the test changes it to tell a later match
  // from the left one.
  world.data->currentGameid = "game-1";
  world.StartMatch(OpponentType::vsPlayer, GameType::Cards, "Harbor");
  world.ui->OpenPause();
  // Confirms the leave directly, without opening the question first.
  world.ui->ExitGamePlayYes();
  ASSERT_TRUE(world.ui->isUserLeftGameFromPauseScreen);
  world.ui->OnGameComplete("rival");
  // A change of zero coins brings the balance in without altering it.
  EXPECT_EQ(world.api->coinChanges, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_FALSE(world.ui->isUserLeftGameFromPauseScreen);

  // Left again, and this time the game-complete never comes; a new match starts.
  world.api->coinChanges.clear();
  world.StartMatch(OpponentType::vsPlayer, GameType::Cards, "Harbor");
  world.ui->OpenPause();
  world.ui->ExitGamePlayYes();
  world.data->currentGameid = "game-2";
  world.StartMatch(OpponentType::vsPlayer, GameType::Cards, "Harbor");
  // The flag is still up from the left match although game-2 is now running. The completion below
  // belongs to game-2, so it must not be handled as the left match's, and it also lowers the stale
  // flag.
  ASSERT_TRUE(world.ui->isUserLeftGameFromPauseScreen);
  world.ui->OnGameComplete("me");
  EXPECT_TRUE(world.api->coinChanges.empty()) << "the new match's result must not be swallowed";
  EXPECT_FALSE(world.ui->isUserLeftGameFromPauseScreen);
}

}  // namespace
