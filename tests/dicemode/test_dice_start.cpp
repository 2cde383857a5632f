// The start of a dice match: the roll-off, the tutorial's hold on it, the
// values a match starts from, the screens, the turn display and the dice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board/cell_tap.h"
#include "dicemode/dice_world.h"
#include "platform/util/log.h"

namespace dicetest {
namespace {

using core::GameStatus;
using core::OpponentType;
using dicemode::DiceType;

// Plays the opening of dice matches in a DiceWorld built fresh for each seed or case, and checks
// what the match start leaves behind. A test sets flags or leftovers first, starts a match with
// StartPractice, StartOnline or StartGame, moves time on with Advance or Frames, and then reads
// the shared state in w.dice, w.match and w.screens. Order matters: much of the opening happens on
// timers, so a check made before the Advance sees a different stage than one made after it. Sum
// gives -1 unless there are exactly two dice, so a missing pair never looks like a real total.
int Sum(const std::vector<int>& d) { return d.size() == 2 ? d[0] + d[1] : -1; }

std::string StateOf(const engine::Ref<engine::Animator>& die) { return die->CurrentState(); }

TEST(DiceRollOff, NeverTiesAndTheBeginnerShowsTheHigherSum) {
  int mine = 0;
  for (unsigned long long seed = 1; seed <= 200; ++seed) {
    DiceWorld w({.seed = seed});
    w.StartPractice();
    const auto& player = w.dice->playerShownDice;
    const auto& opponent = w.dice->opponentShownDice;
    // If neither side had a pair, both sums would be -1, and this would end the test before the
    // faces are indexed below.
    ASSERT_NE(Sum(player), Sum(opponent)) << "seed " << seed;
    const bool localStarts = w.match->isMyTurn;
    mine += localStarts;
    EXPECT_GT(Sum(localStarts ? player : opponent), Sum(localStarts ? opponent : player)) << "seed " << seed;
    // The dice roll to the faces shown, and the record keeps the beginner first.
    EXPECT_EQ(StateOf(w.dice->dicePlayer1), "roll" + std::to_string(player[0]));
    // One die of each side is checked, the first of the player's and the second of the opponent's,
    // so a swapped side or a swapped die shows up as a wrong roll state.
    EXPECT_EQ(StateOf(w.dice->diceOpponent2), "roll" + std::to_string(opponent[1]));
    const auto& record = w.dice->currentGameHistoryData;
    ASSERT_EQ(record.players.size(), 2u);
    EXPECT_EQ(record.players[0].id, localStarts ? "me" : std::string(core::kComputerPlayerId));
    ASSERT_EQ(record.turnDecide.size(), 2u);
    // Entry 0 belongs to the same side as players[0], so the pair and the id must be swapped
    // together when the computer begins.
    EXPECT_EQ(record.turnDecide[0].r, localStarts ? player : opponent);
  }
  // Past the tutorial a fair coin decides, whatever the dice show.
  EXPECT_GT(mine, 70);
  // Over 200 seeds a fair coin gives 100 starts on average with a standard deviation of about 7,
  // so the allowed 71 to 129 is four deviations to either side.
  EXPECT_LT(mine, 130);
}

TEST(DiceRollOff, DuringTheTutorialThePlayerAlwaysBegins) {
  // A fair coin would practically never give the player 60 starts in a row, so this run tells the
  // tutorial's rule from luck.
  for (unsigned long long seed = 1; seed <= 60; ++seed) {
    DiceWorld w({.tutorial = true, .seed = seed});
    w.StartPractice();
    EXPECT_TRUE(w.match->isMyTurn) << "seed " << seed;
  }
}

TEST(DiceRollOff, TheFirstTutorialMatchShowsTheDiceOnlyAfterTheOk) {
  DiceWorld w({.tutorial = true});
  w.StartPractice();
  EXPECT_EQ(w.TutorialStep(), 1);
  ASSERT_EQ(w.tutorial->popups.size(), 1u);
  EXPECT_TRUE(w.tutorial->okShown);
  // Six seconds is far longer than an untouched opening takes to reach play, which shows that the
  // popup holds the match until OK is pressed and does not just delay it.
  w.Advance(6);
  EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());
  EXPECT_NE(w.match->Status, GameStatus::PLAYING);

  w.tutorial->PressRollOffOk();
  w.Advance(0.21);
  EXPECT_TRUE(w.dice->dicePlayer1->gameObject()->activeSelf());
  EXPECT_TRUE(w.dice->diceOpponent1->gameObject()->activeSelf());
  w.Advance(3);
  EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
  // The player's first turn points at the roll button.
  EXPECT_EQ(w.TutorialStep(), 3);
  // The count includes the roll-off popup, so 2 means that exactly one more has opened, and this
  // one has no OK because the player goes on by rolling.
  EXPECT_EQ(w.tutorial->popups.size(), 2u);
  EXPECT_FALSE(w.tutorial->okShown);
  // With the roll button up, the roll-off's dice are gone from beside it.
  w.Advance(1.1);
  EXPECT_TRUE(w.dice->rollButton->activeSelf());
  EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());
  EXPECT_FALSE(w.dice->diceOpponent2->gameObject()->activeSelf());
}

TEST(DiceRollOff, TheComputerBeginsOneSecondAfterPlayStarts) {
  // The loop has no upper limit: it ends at the first seed that lets the computer begin, so it
  // relies on the roll-off not always choosing the player.
  for (unsigned long long seed = 1;; ++seed) {
    DiceWorld w({.seed = seed});
    w.StartPractice();
    if (w.match->isMyTurn) continue;
    // The first bot turn must fall between 2.9 and 3.1 seconds after the start, which covers the
    // roll-off and then the one-second wait.
    w.Advance(2.9);
    EXPECT_EQ(w.idleBot->turns, 0);
    w.Advance(0.2);
    EXPECT_EQ(w.idleBot->turns, 1);
    EXPECT_FALSE(w.dice->rollButton->activeSelf());
    w.Advance(1);
    // The turn is still the computer's, so by 4.1 seconds the bot has been asked a second time.
    EXPECT_EQ(w.idleBot->turns, 2);
    return;
  }
}

TEST(DiceRollOff, OnlineShowsTheRecordsPairsAndRefusesBadOnes) {
  {
    DiceWorld w;
    // The pairs total 5 and 11, and the local player has the first turn, so the 11 must be shown
    // on the player's side.
    w.StartOnline(/*isThisPlayer=*/false, /*myTurn=*/true, {2, 3}, {6, 5});
    // The higher pair goes to the side that begins, here the local player.
    EXPECT_EQ(w.dice->playerShownDice, (std::vector<int>{6, 5}));
    EXPECT_EQ(w.dice->opponentShownDice, (std::vector<int>{2, 3}));
    EXPECT_EQ(w.dice->currentGameHistoryData.players[0].id, "me");
    EXPECT_EQ(w.dice->currentGameHistoryData.players[1].id, "them");
    EXPECT_EQ(w.dice->currentGameHistoryData.turnDecide[0].r, (std::vector<int>{6, 5}));
  }
  // Each pair breaks one rule: no dice, one die, or a face below 1 or above 6. The other pair, 3
  // and 3, is valid, so one bad pair is enough to keep both sides' dice hidden.
  for (const auto& bad : std::vector<std::vector<int>>{{}, {4}, {0, 3}, {7, 1}, {3, -2}}) {
    DiceWorld w;
    std::vector<std::string> warnings;
    util::Log::SetSink([&warnings](util::LogLevel, const std::string& line) { warnings.push_back(line); });
    w.StartOnline(true, true, bad, {3, 3});
    // The sink holds a reference to the local warnings vector, so it has to be removed before that
    // vector goes out of scope.
    util::Log::ResetSink();
    EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());
    EXPECT_FALSE(w.dice->diceOpponent1->gameObject()->activeSelf());
    EXPECT_TRUE(w.dice->playerShownDice.empty());
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(w.dice->currentGameHistoryData.turnDecide.size(), 1u);
    // Play starts all the same, as the record says.
    w.Advance(3.1);
    EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
    EXPECT_TRUE(w.dice->rollButton->activeSelf());
  }
}

TEST(DiceStart, EveryValueOfTheLastMatchIsResetWhenAMatchStarts) {
  DiceWorld w;
  // These lines fill the state with leftovers that differ from what a new match must have, so each
  // check after StartPractice fails if its reset is dropped.
  w.dice->bonusRollPending = true;
  w.dice->currentDiceType = DiceType::Dice10;
  w.dice->currentRoll = {6, 6};
  w.dice->isTurnDecideBordingShow = true;
  w.dice->hiddenDiceObjects.emplace_back(w.dice->dicePlayer1->gameObject());
  w.Put(5, 2);
  w.match->mySequences.resize(1);
  w.match->opponentSequences.resize(1);
  w.match->lastPutPuck = w.Cell(5)->coin;
  // A roll of the last match still waiting for its highlight.
  w.match->isMyTurn = true;
  w.dice->RollDice();

  w.StartPractice();
  EXPECT_FALSE(w.dice->bonusRollPending);
  EXPECT_EQ(w.dice->currentDiceType, DiceType::None);
  EXPECT_TRUE(w.dice->currentRoll.empty());
  EXPECT_FALSE(w.dice->isTurnDecideBordingShow);
  EXPECT_TRUE(w.dice->hiddenDiceObjects.empty());
  EXPECT_TRUE(w.match->mySequences.empty());
  EXPECT_TRUE(w.match->opponentSequences.empty());
  EXPECT_FALSE(w.match->lastPutPuck);
  EXPECT_EQ(w.Cell(5)->usedByMain, 0);
  // Two seconds give the old roll's pending highlight time to appear if the new start had not
  // cancelled it.
  w.Advance(2);
  EXPECT_TRUE(w.Highlighted().empty());

  // The first placement of the new match passes the turn: no bonus is left over.
  w.PlayRollOff();
  // The roll-off may have chosen the computer, so the turn is forced to the player and the display
  // refreshed to match before rolling.
  w.match->isMyTurn = true;
  w.dice->RefreshTurnIndicators();
  // 2 and 3 make 5, and cell 16 is one of the cells of the 5. A bonus roll left pending would keep
  // the turn with the player after this placement.
  w.Roll(2, 3);
  core::TapCell(*w.Cell(16));
  EXPECT_FALSE(w.match->isMyTurn);
}

TEST(DiceStart, SetsUpTheScreenBoardAndClocks) {
  DiceWorld w;
  // The screens, images and clocks are first put in the opposite state, so the checks below pass
  // only if the start itself sets them.
  w.screens->homeScreen->SetActive(true);
  w.screen->SetActive(false);
  w.dice->rollButton->SetActive(true);
  w.dice->playerTimerImage->SetEnabled(true);
  w.dice->opponentShineImage->gameObject()->SetActive(true);
  w.dice->opponentDisconnectRt->gameObject()->SetActive(true);
  w.match->dummyTime = 3;
  w.match->bufferTime = 7;
  w.StartPractice();

  EXPECT_TRUE(w.screen->activeSelf());
  EXPECT_FALSE(w.screens->homeScreen->activeSelf());
  EXPECT_FALSE(w.screens->headerObject->activeSelf());
  EXPECT_FALSE(w.screens->matchmakingScreen->activeSelf());
  EXPECT_FALSE(w.dice->rollButton->activeSelf());
  EXPECT_FALSE(w.dice->playerTimerImage->enabled());
  EXPECT_FALSE(w.dice->opponentShineImage->gameObject()->activeSelf());
  EXPECT_FALSE(w.dice->opponentDisconnectRt->gameObject()->activeSelf());
  EXPECT_FALSE(w.screens->opponentInfoBtnDiceObj->activeSelf());
  EXPECT_FLOAT_EQ(w.match->dummyTime, 15);
  EXPECT_FLOAT_EQ(w.match->bufferTime, 60);
  EXPECT_EQ(w.screens->opponentInfo, 1);
  EXPECT_EQ(w.ads->banners, 1);
  const auto& record = w.dice->currentGameHistoryData;
  // The record lists the beginner first, so the computer is at index 1 when the player begins and
  // at index 0 otherwise.
  const auto& computer = record.players[w.match->isMyTurn ? 1 : 0];
  EXPECT_EQ(computer.name, "Computer");
  EXPECT_EQ(computer.profile, 2);
}

TEST(DiceStart, OnlyAKnownStakeTablePaysExperienceAndShowsItsIcon) {
  struct Case {
    OpponentType opponent;
    bool knownTable;
    int xp;
    bool icon;
  };
  // The first case has a known table but a practice opponent, and the third has a paying opponent
  // but an unknown table. Each lacks one condition, so both must be met for the 10 experience and
  // the icon.
  for (const Case& c : {Case{OpponentType::vsComputer, true, 0, false}, Case{OpponentType::vsAI, true, 10, true},
                        Case{OpponentType::vsAI, false, 0, false}, Case{OpponentType::vsPlayer, true, 10, true}}) {
    DiceWorld w;
    w.screens->knownTable = c.knownTable;
    w.screens->table.lobbyCityIcon = "icon:crown";
    // The icon starts in the wrong state for the case, so the start has to switch it on or off and
    // cannot just leave it.
    w.dice->lobbyImage->gameObject()->SetActive(!c.icon);
    if (c.opponent == OpponentType::vsPlayer) {
      w.StartOnline(true, true);
    } else {
      w.match->currentOpponentType = c.opponent;
      w.match->gameType = core::GameType::Dice;
      w.dice->StartGame();
    }
    EXPECT_EQ(w.data->GetPendingXp(), c.xp);
    EXPECT_EQ(w.dice->lobbyImage->gameObject()->activeSelf(), c.icon);
    if (c.icon) {
      EXPECT_EQ(w.dice->lobbyImage->sprite, "icon:crown");
    }
  }
}

TEST(DiceTurnDisplay, ShowsTheSideToMoveAndItsClock) {
  DiceWorld w;
  w.match->gameType = core::GameType::Dice;
  w.match->currentOpponentType = OpponentType::vsComputer;
  for (bool mine : {true, false}) {
    w.match->isMyTurn = mine;
    // The flag is raised before both passes, and only the refresh for the player's own turn may
    // clear it.
    w.match->isWePlacedCard = true;
    w.dice->RefreshTurnIndicators();
    EXPECT_EQ(w.dice->rollButton->activeSelf(), mine);
    EXPECT_EQ(w.dice->playerShineImage->gameObject()->activeSelf(), mine);
    EXPECT_EQ(w.dice->opponentShineImage->gameObject()->activeSelf(), !mine);
    EXPECT_EQ(w.dice->playerTimerImage->enabled(), mine);
    EXPECT_EQ(w.dice->opponentTimerImage->enabled(), !mine);
    EXPECT_EQ(w.match->isWePlacedCard, !mine);
  }
  // Only the pass with the opponent to move hands the bot a turn, so two refreshes give one.
  EXPECT_EQ(w.idleBot->turns, 1);

  // True selects the 15-second clock, so 6 seconds left fill 6/15 = 0.4 of the ring. False selects
  // the 60-second one, where 45 left fill 0.75. That fuller ring is the red one, so the colour
  // follows the clock and not the fraction.
  w.dice->UpdateTurnTimer(6, true);
  EXPECT_EQ(w.dice->opponentTimerImage->sprite, "ring:green");
  EXPECT_FLOAT_EQ(w.dice->opponentTimerImage->fillAmount, 6.0f / 15);
  w.dice->UpdateTurnTimer(45, false);
  EXPECT_EQ(w.dice->opponentTimerImage->sprite, "ring:red");
  EXPECT_FLOAT_EQ(w.dice->opponentTimerImage->fillAmount, 45.0f / 60);
  // The last pass above left the turn with the opponent, so neither timer update may touch the
  // player's ring.
  EXPECT_FLOAT_EQ(w.dice->playerTimerImage->fillAmount, 1);
}

TEST(DiceLayout, TheFirstMatchStoresTheReferencePositionsAndLaterOnesReadThem) {
  DiceWorld w;
  // The layout moves the grandparent of a die, not the die itself, so positions are compared on
  // that transform.
  engine::Transform* holder = w.dice->dicePlayer1->transform().parent()->parent();
  engine::Transform* opponentHolder = w.dice->diceOpponent1->transform().parent()->parent();
  w.StartPractice();
  w.Advance(0.2);
  EXPECT_EQ(holder->position().x, w.dice->dicePlayerRefPos->position().x);
  EXPECT_EQ(holder->position().y, w.dice->dicePlayerRefPos->position().y);
  EXPECT_EQ(opponentHolder->position().y, w.dice->diceOpponentRefPos->position().y);
  EXPECT_FALSE(w.dice->LoadPlayerDicePosition().empty());
  EXPECT_FALSE(w.dice->LoadOpponentDicePosition().empty());

  w.dice->SavePlayerDicePosition("100_200_0");
  // The text is x, y and z joined by underscores, and a fourth part is ignored: this one still
  // reads as x 300.5.
  w.dice->SaveOpponentDicePosition("300.5_400_0_extra");
  w.StartPractice();
  w.Frames(1);
  EXPECT_FLOAT_EQ(holder->position().x, 100);
  EXPECT_FLOAT_EQ(holder->position().y, 200);
  EXPECT_FLOAT_EQ(opponentHolder->position().x, 300.5f);

  // An unreadable text leaves both holders where they are.
  w.dice->SaveOpponentDicePosition("left_of_centre");
  // The player's stored text, 100_200_0, is still readable, so x staying at 10 and not returning
  // to 100 shows that one bad text stops the move of both holders.
  holder->SetPosition({10, 20, 0});
  w.StartPractice();
  w.Frames(1);
  EXPECT_FLOAT_EQ(holder->position().x, 10);
  EXPECT_FLOAT_EQ(opponentHolder->position().x, 300.5f);
}

TEST(DiceOverlay, EmotePanelHidesTheDiceLeavingHidesTheBoardAndRestoreReshowsTheFaces) {
  DiceWorld w;
  w.StartPractice();
  // These are copies, so the restored faces are compared with what was shown before the dice were
  // hidden.
  const std::vector<int> player = w.dice->playerShownDice;
  const std::vector<int> opponent = w.dice->opponentShownDice;
  engine::GameObject* board = w.board->gameObject();

  w.dice->HideDiceForOverlay(dicemode::kEmoteOverlayReason);
  EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());
  EXPECT_FALSE(w.dice->diceOpponent2->gameObject()->activeSelf());
  EXPECT_TRUE(board->activeSelf());
  w.dice->RestoreDiceAfterOverlay();
  EXPECT_TRUE(w.dice->dicePlayer2->gameObject()->activeSelf());
  // The state is "face" and not "roll": restored dice show their old values at once, without
  // playing the roll again.
  EXPECT_EQ(StateOf(w.dice->dicePlayer1), "face" + std::to_string(player[0]));
  EXPECT_EQ(StateOf(w.dice->dicePlayer2), "face" + std::to_string(player[1]));
  EXPECT_EQ(StateOf(w.dice->diceOpponent1), "face" + std::to_string(opponent[0]));

  w.dice->HideDiceForOverlay(dicemode::kLeaveOverlayReason);
  EXPECT_FALSE(board->activeSelf());
  // A second hide finds the dice hidden already: the restore shows the board only.
  w.dice->HideDiceForOverlay(dicemode::kLeaveOverlayReason);
  w.dice->RestoreDiceAfterOverlay();
  EXPECT_TRUE(board->activeSelf());
  EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());

  w.dice->HideDiceTable();
  EXPECT_FALSE(board->activeSelf());
}

}  // namespace
}  // namespace dicetest
