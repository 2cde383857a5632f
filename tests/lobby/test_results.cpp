// The result screen on the shipped scene: when it opens, what it pays for
// each opponent, rematch, the video bonus and the way home with its prompts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cardmode/card_game_manager.h"
#include "lobby/lobby_world.h"
#include "lobby/screens/account_texts.h"
#include "platform/engine/scene.h"
#include "platform/util/random.h"

namespace {

using core::GameStatus;
using core::GameType;
using core::OpponentType;
using lobby::IsShowing;

// The fee and prize of the "Market" table, which Start uses by default. The tests set a balance of
// kMarketFee - 1 to be one coin short.
constexpr int kMarketFee = 500;
constexpr int kMarketPrize = 900;

// Gives each test a fresh world with 5000 coins and the local id "me". The two opponent levels
// differ on purpose: 4 is shown as "Level 5" for the seated computer and 7 as "Level 8" for an
// online player, so the text reveals which field was read. Stored levels count from zero, hence
// the added one.
class Results : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetTutorialsDone(true);
    world.data->SetCoins(5000);
    world.data->userDetailData.id = "me";
    world.data->opponentLevel = 4;
    world.data->opponentData.level = 7;
  }
  // A match in the state its mode's start leaves it, told to the listeners.
  void Start(OpponentType opponent, GameType type = GameType::Cards, const std::string& table = "Market") {
    // The state has to be in place before the event goes out, because listeners may read it while
    // they handle the event.
    world.StartMatch(opponent, type, table);
    world.match->events.Emit(core::MatchStartedEvent{type, opponent});
  }
  void Wait(float seconds) { world.Seconds(seconds); }
  bool ResultShowing() const { return IsShowing(world.ui->winScreen); }

  lobbytest::LobbyWorld world;
};

TEST_F(Results, TheScreenOpensTwoSecondsAfterTheEnd) {
  Start(OpponentType::vsAI);
  world.ui->ShowWin();
  // The two ticks put the checks on both sides of the limit: still closed at 1.99 seconds, open at
  // 2.00.
  world.game.Tick(1.99f);
  EXPECT_FALSE(ResultShowing());
  world.game.Tick(0.01f);
  EXPECT_TRUE(ResultShowing());
  EXPECT_TRUE(IsShowing(world.ui->winHeader));
  EXPECT_FALSE(IsShowing(world.ui->looseHeader));
  EXPECT_EQ(world.ui->winPlayerLevelText->text, "Level 1");
  EXPECT_EQ(world.ui->winOpponentLevelText->text, "Level 5");
}

// One row per opponent and outcome. The field sent is the exact list of coin changes the API must
// have recorded, in order. An empty list means no call at all, which differs from a recorded
// change of zero coins, as after a loss.
struct PayoutCase {
  const char* name;
  OpponentType opponent;
  bool win;
  int localChange;  // on the stored balance
  std::vector<std::pair<int, bool>> sent;
  std::string opponentLevel;
  bool rematchOffered;
};

// Results is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Payouts : public Results, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(Payouts, EachOpponentIsPaidAsItShouldOnce) {
  const PayoutCase& c = GetParam();
  Start(c.opponent);
  // Read before the result so that the checks below can compare differences, whatever the counters
  // started at.
  const int wins = world.data->GetLocalWins(), losses = world.data->GetLocalLosses();
  // The end check, the clock and the server may all reach the result.
  for (int i = 0; i < 3; ++i) c.win ? world.ui->ShowWin() : world.ui->ShowLose();
  // A fourth report of the same result, this time by the winner's id. "me" is the local player's
  // id from SetUp, so it agrees with the calls above, and all four together must pay and count
  // once.
  world.ui->OnGameComplete(c.win ? "me" : "rival");
  Wait(3);
  ASSERT_TRUE(ResultShowing());
  EXPECT_EQ(world.match->Status, c.win ? GameStatus::WIN : GameStatus::OVER);
  EXPECT_EQ(world.data->GetCoins(), 5000 + c.localChange);
  // Comparing the whole list catches a repeated payment as well as a wrong amount.
  EXPECT_EQ(world.api->coinChanges, c.sent);
  EXPECT_EQ(world.data->GetLocalWins(), wins + (c.win ? 1 : 0));
  EXPECT_EQ(world.data->GetLocalLosses(), losses + (c.win ? 0 : 1));
  EXPECT_EQ(world.ui->winOpponentLevelText->text, c.opponentLevel);
  // The rematch button is hidden by a scale of zero, so its scale is what has to be checked and
  // not whether it is active.
  EXPECT_EQ(world.ui->winRematchObj->transform().localScale.x > 0, c.rematchOffered);
}

INSTANTIATE_TEST_SUITE_P(
    Opponents, Payouts,
    ::testing::Values(
        PayoutCase{"ComputerSeatedAsPlayerWin", OpponentType::vsAI, true, kMarketPrize, {{kMarketPrize, true}},
                   "Level 5", true},
        // The server pays an online win; its balance is fetched.
        PayoutCase{"OnlineWin", OpponentType::vsPlayer, true, 0, {{0, true}}, "Level 8", true},
        PayoutCase{"PracticeWin", OpponentType::vsComputer, true, 0, {}, std::string(lobby::kPracticeLevelText), false},
        PayoutCase{"ComputerSeatedAsPlayerLoss", OpponentType::vsAI, false, 0, {{0, true}}, "Level 5", true},
        PayoutCase{"PracticeLoss", OpponentType::vsComputer, false, 0, {{0, true}}, std::string(lobby::kPracticeLevelText), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing here calls ShowWin. The match itself must notice that the computer's time is gone, set
// the win and start the result routine.
TEST_F(Results, AComputerWhoseClockRunsOutLosesAndTheScreenOpens) {
  Start(OpponentType::vsAI);
  world.match->isMyTurn = false;
  // With no turn time left and a buffer of 0.05 seconds, ten frames are enough to run the
  // computer's clock out.
  world.match->dummyTime = 0;
  world.match->bufferTime = 0.05f;
  world.Frames(10);
  EXPECT_EQ(world.match->Status, GameStatus::WIN);
  Wait(2.1f);
  EXPECT_TRUE(ResultShowing());
  EXPECT_EQ(world.api->coinChanges, (std::vector<std::pair<int, bool>>{{kMarketPrize, true}}));
}

// The second match starts 0.5 seconds into the first one's two-second delay, while that routine is
// still waiting.
TEST_F(Results, ANewMatchShowsItsOwnResultAndStopsTheLastOnesScreenRoutine) {
  Start(OpponentType::vsAI);
  world.ui->ShowLose();
  Wait(0.5f);
  Start(OpponentType::vsAI);
  // Three seconds goes well past the moment the first routine would have opened its screen.
  Wait(3);
  EXPECT_FALSE(ResultShowing()) << "the last match's screen must not open over the new match";
  world.ui->ShowWin();
  Wait(2.1f);
  EXPECT_TRUE(ResultShowing());
  EXPECT_TRUE(IsShowing(world.ui->winHeader));
}

TEST_F(Results, ChallengesCountWinsAndLossesButNotPractice) {
  // The table is written "summit" here and "Summit" below; both spellings must count for
  // LobbyChampion. It is added on a loss as well as on a win, whereas a loss resets
  // MasterOfSequence.
  Start(OpponentType::vsAI, GameType::Cards, "summit");
  world.ui->ShowLose();
  // Checked with no wait after ShowLose, so challenges are counted when the result is reported and
  // not when the screen opens.
  EXPECT_EQ(world.challenges->added, std::vector{lobby::ChallangeType::LobbyChampion});
  EXPECT_EQ(world.challenges->resets, std::vector{lobby::ChallangeType::MasterOfSequence});
  // The recorders keep adding up across matches, so they are emptied before the next one is
  // judged.
  world.challenges->added.clear();
  world.challenges->resets.clear();

  Start(OpponentType::vsPlayer, GameType::Dice, "Summit");
  world.ui->ShowWin();
  // The vectors are compared in order, so the sequence of these three calls is part of the check.
  EXPECT_EQ(world.challenges->added,
            (std::vector{lobby::ChallangeType::BeTheKing, lobby::ChallangeType::LobbyChampion,
                         lobby::ChallangeType::MasterOfSequence}));
  world.challenges->added.clear();

  Start(OpponentType::vsComputer);
  world.ui->ShowLose();
  EXPECT_TRUE(world.challenges->added.empty());
  EXPECT_TRUE(world.challenges->resets.empty());
}

// ------------------------------------------------------------ rematch

TEST_F(Results, RepeatedRematchTapsSendOneRequest) {
  world.socket->isSocketConnected = true;
  // The second pass also shows that the guard against repeated taps is lifted by a new match; if
  // it stayed set, the second table would send nothing.
  for (const std::string table : {"Market", "private-room"}) {
    world.socket->rematchRequests = 0;
    Start(OpponentType::vsPlayer, GameType::Cards, table);
    world.ui->ShowWin();
    Wait(2.1f);
    // Three taps in a row with no time passing, before any answer could arrive.
    for (int i = 0; i < 3; ++i) world.ui->WinRematchRequestSend();
    EXPECT_EQ(world.socket->rematchRequests, 1) << table;
    EXPECT_TRUE(IsShowing(world.ui->rematchRequestSendScreen)) << table;
  }
}

TEST_F(Results, RematchRefusalsShortBalanceSocketDownAndTheSeatedComputer) {
  world.socket->isSocketConnected = true;
  Start(OpponentType::vsPlayer);
  world.ui->ShowLose();
  // 499 coins against a fee of 500. The balance is lowered after the match has started, so it is
  // the rematch that gets refused.
  world.data->SetCoins(kMarketFee - 1);
  world.ui->WinRematchRequestSend();
  EXPECT_EQ(world.socket->rematchRequests, 0);
  EXPECT_EQ(world.ToastText(), lobby::kNotEnoughCoinsToast);

  // The coins are restored first, so the socket is the sole reason for this refusal.
  world.data->SetCoins(5000);
  world.socket->isSocketConnected = false;
  world.ui->WinRematchRequestSend();
  EXPECT_EQ(world.socket->rematchRequests, 0);

  // The computer seated as a player always declines, and the button goes.
  Start(OpponentType::vsAI);
  world.ui->ShowLose();
  Wait(2.1f);
  world.ui->WinRematchRequestSend();
  EXPECT_EQ(world.socket->rematchRequests, 0);
  EXPECT_TRUE(IsShowing(world.ui->winOpponentPlayAgainObj));
  Wait(0.3f);
  // The rematch button has shrunk to nothing and the home button has moved to x = 0, taking the
  // free room.
  EXPECT_EQ(world.ui->winRematchObj->transform().localScale.x, 0);
  EXPECT_EQ(world.ui->winHomeObj->transform().anchoredPosition.x, 0);
  // The decline bubbles hide themselves.
  Wait(2);
  EXPECT_FALSE(IsShowing(world.ui->winOpponentPlayAgainObj));
}

TEST_F(Results, AnAcceptedRematchWithoutTheFeeIsSentAsADecline) {
  world.socket->isSocketConnected = true;
  Start(OpponentType::vsPlayer);
  world.ui->ShowWin();
  Wait(2.1f);
  // The player could afford the match just finished but now has 499 coins, one short of the next
  // fee.
  world.data->SetCoins(kMarketFee - 1);
  // The answer arrives as a method name with its argument in one string. It is sent twice to show
  // that a second accept adds no second answer.
  world.ui->CallMethod("WinRematchResponse(accept)");
  world.ui->CallMethod("WinRematchResponse(accept)");
  EXPECT_EQ(world.socket->rematchAnswers, std::vector<std::string>{std::string(lobby::kRematchDeclineAnswer)});
  EXPECT_EQ(world.ToastText(), lobby::kNotEnoughCoinsToast);
  EXPECT_TRUE(IsShowing(world.ui->winPlayerPlayAgainObj));
}

// ------------------------------------------------------------ video bonus and home

TEST(VideoBonus, EveryDrawIsAMultipleOfTenFrom100To250) {
  std::set<int> seen;
  for (int r = 0; r < 100; ++r) {
    // The loop walks through all hundred draws: 0 to 69 fall in the band that starts at 10, 70 to
    // 89 in the one at 15, and 90 to 99 in the one at 20.
    const lobby::VideoBonusBand band = lobby::VideoBonusBandOf(r);
    const int expectedMin = r < 70 ? 10 : r < 90 ? 15 : 20;
    EXPECT_EQ(band.min, expectedMin) << r;
    // The upper end is exclusive, so the largest bonus of a band comes from maxExclusive - 1.
    for (int n = band.min; n < band.maxExclusive; ++n) {
      const int bonus = n * lobby::kVideoBonusUnit;
      EXPECT_GE(bonus, 100);
      EXPECT_LE(bonus, 250);
      seen.insert(bonus);
    }
  }
  // Every step from 100 to 250 can be drawn.
  EXPECT_EQ(seen.size(), 16u);
}

TEST_F(Results, TheVideoBonusPaysOnceAndSkipsTheNextInterstitial) {
  Start(OpponentType::vsAI);
  world.ui->ShowWin();
  Wait(2.1f);
  // The prize for the win is already in this list. Without clearing it, the count of one below
  // would fail.
  world.api->coinChanges.clear();
  // Read after the win was paid, so the difference further down is the bonus alone.
  const int before = world.data->GetCoins();
  world.ui->Win2XCoin();
  EXPECT_EQ(world.ads->videos, std::vector<std::string>{std::string(lobby::kWinVideoPlacement)});
  // Calls the reward directly, in place of a video that was watched to its end.
  world.ui->GrantWinVideoBonus();
  ASSERT_EQ(world.api->coinChanges.size(), 1u);
  const int bonus = world.api->coinChanges.front().first;
  // The prize was sent with true as its second value; the bonus must go out with false.
  EXPECT_FALSE(world.api->coinChanges.front().second);
  EXPECT_TRUE(bonus >= 100 && bonus <= 250 && bonus % 10 == 0) << bonus;
  EXPECT_EQ(world.data->GetCoins(), before + bonus);
  EXPECT_EQ(world.ads->interstitials, 0);
  // The grant also takes the player home, with no separate tap on the home button.
  EXPECT_FALSE(ResultShowing());
  EXPECT_TRUE(IsShowing(world.ui->homeScreen));
}

TEST_F(Results, HomePaysThePendingExperienceOnceAndEndsTheMatch) {
  Start(OpponentType::vsAI, GameType::Dice);
  world.data->SetPendingXp(10);
  world.ui->ShowLose();
  Wait(2.1f);
  world.ui->WinGoHome();
  // The second tap finds the pending amount already used up, so the list below holds a single 10.
  world.ui->WinGoHome();
  EXPECT_EQ(world.xp->added, std::vector<int>{10});
  EXPECT_EQ(world.data->GetPendingXp(), 0);
  // Going home must clear the status, the opponent and the mode together; a value left behind
  // would still describe the finished match.
  EXPECT_EQ(world.match->Status, GameStatus::START);
  EXPECT_EQ(world.match->currentOpponentType, OpponentType::None);
  EXPECT_EQ(world.match->gameType, GameType::None);
  EXPECT_FALSE(ResultShowing());
  EXPECT_FALSE(IsShowing(world.ui->gameplayDiceScreen));
  EXPECT_TRUE(IsShowing(world.ui->homeScreen));
  EXPECT_TRUE(IsShowing(world.ui->headerObject));
  EXPECT_EQ(world.friends->inboxRequests, 2);
  EXPECT_EQ(world.socket->connects, 2) << "the socket is opened when it is down";
}

// The state holds what is known on the way home, and expected holds the three independent
// decisions made from it. No scene is needed, because the choice is a plain function of its
// arguments.
struct PromptCase {
  const char* name;
  lobby::HomePromptState state;
  lobby::HomePrompts expected;
};

class HomePromptMatrix : public ::testing::TestWithParam<PromptCase> {};

TEST_P(HomePromptMatrix, TheWayHomeOpensWhatTheWinCountCallsFor) {
  const PromptCase& c = GetParam();
  // Save counts are 2 and 6, rate counts are 2 and 3. At 2 both match, and for a guest the save
  // prompt wins. A rate prompt takes the interstitial's place, while a save prompt leaves it in
  // unless a video was just watched.
  const lobby::HomePrompts got = lobby::ChooseHomePrompts(c.state, {2, 6}, {2, 3});
  EXPECT_EQ(got.savePrompt, c.expected.savePrompt);
  EXPECT_EQ(got.ratePrompt, c.expected.ratePrompt);
  EXPECT_EQ(got.interstitial, c.expected.interstitial);
}

// state: won, win count, guest, rated, skip; expected: save, rate, interstitial.
INSTANTIATE_TEST_SUITE_P(
    Prompts, HomePromptMatrix,
    ::testing::Values(PromptCase{"LossShowsOnlyAnInterstitial", {false, 3, true, false, false}, {false, false, true}},
                      PromptCase{"LossAfterAVideoShowsNothing", {false, 3, true, false, true}, {false, false, false}},
                      PromptCase{"WinAtARateCount", {true, 3, false, false, false}, {false, true, false}},
                      PromptCase{"WinAtARateCountOnceRated", {true, 3, false, true, false}, {false, false, true}},
                      PromptCase{"GuestWinAtASaveAndRateCount", {true, 2, true, false, false}, {true, false, true}},
                      PromptCase{"SignedInWinAtASaveCount", {true, 6, false, false, false}, {false, false, true}},
                      PromptCase{"GuestWinAtASaveCountAfterAVideo", {true, 6, true, false, true}, {true, false, false}},
                      PromptCase{"WinAtNoCount", {true, 4, true, false, false}, {false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Results, AWinAtARateCountOpensTheRatePromptAndCountsOnlyWinsTakenHome) {
  world.ui->rateShowWin = {2};
  // Starts the count at zero, so that the win, loss and win below take it to 1, 1 and 2, and the
  // rate prompt falls on the third return.
  world.ui->SetPromptWinCount(0);
  for (bool win : {true, false, true}) {
    Start(OpponentType::vsComputer);
    win ? world.ui->ShowWin() : world.ui->ShowLose();
    Wait(2.1f);
    world.ui->WinGoHome();
  }
  EXPECT_EQ(world.ui->GetPromptWinCount(), 2);
  EXPECT_TRUE(IsShowing(world.ui->rateUsPanel));
  EXPECT_EQ(world.ads->interstitials, 2) << "the rate prompt takes the third return's interstitial";
  // Stars are numbered from zero, so a tap on index 2 lights stars 0, 1 and 2, which makes three.
  world.ui->RateStarClick(2);
  int lit = 0;
  for (const auto& star : world.ui->rateStars) lit += star->sprite == world.ui->starEnable ? 1 : 0;
  EXPECT_EQ(lit, 3);
  world.ui->RateSubmit();
  // Submitting is remembered in the player's data, which is what stops the prompt from coming back
  // at a later rate count.
  EXPECT_EQ(world.data->GetHasRated(), 1);
}

}  // namespace
