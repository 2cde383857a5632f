// The match state: the turn clock with its tutorial gate, sounds and expiry,
// the local turn change, elapsed turn time and the per-match values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board_fixture.h"

namespace {

using boardtest::MatchWorld;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

class TurnClockTest : public ::testing::Test {
 protected:
  // Both tick sounds share one source, so playing is not enough to tell them apart; the clip has
  // to match as well.
  bool TimerPlaying(const char* clip) const {
    return world.timerSource->isPlaying() && world.timerSource->clip == clip;
  }
  // Held by value, so each test, and each row of a parameterized one, gets a fresh match.
  MatchWorld world;
};

// The status is the one expected after the expiry; wins and losses count the result screens shown,
// which need not go along with a change of status.
struct ExpiryCase {
  const char* name;
  OpponentType opponent;
  bool myTurn;
  GameStatus status;
  int wins;
  int losses;
};

class TurnExpiry : public TurnClockTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(TurnExpiry, FiresItsResultOnce) {
  const ExpiryCase& c = GetParam();
  world.StartPlaying(c.opponent, GameType::Cards);
  world.match->isMyTurn = c.myTurn;
  // A turn has 15 s on the main clock and 60 s on the extra one. At 74.5 s nothing may have
  // happened yet; one more second crosses the 75.
  world.RunSeconds(74.5f);
  EXPECT_EQ(world.screens->wins + world.screens->losses, 0);
  EXPECT_EQ(world.match->Status, GameStatus::PLAYING);

  world.RunSeconds(1);
  EXPECT_EQ(world.match->Status, c.status);
  EXPECT_EQ(world.screens->wins, c.wins);
  EXPECT_EQ(world.screens->losses, c.losses);
  EXPECT_LE(world.match->bufferTime, 0);

  // The clocks then stand still until the next turn change.
  const float after = world.match->bufferTime;
  world.RunSeconds(30);
  EXPECT_EQ(world.screens->wins, c.wins);
  EXPECT_EQ(world.screens->losses, c.losses);
  // Exact equality is intended: a clock that kept running, even for one frame, would differ.
  EXPECT_EQ(world.match->bufferTime, after);
}

// Running out on the own turn ends the match, with a loss screen against either computer but none
// online. When the computer runs out, a win screen appears while the status stays PLAYING. An
// online opponent's expiry and a replay leave both alone.
INSTANTIATE_TEST_SUITE_P(
    ByOpponent, TurnExpiry,
    ::testing::Values(ExpiryCase{"PracticeOwnTurn", OpponentType::vsComputer, true, GameStatus::OVER, 0, 1},
                      ExpiryCase{"DisguisedComputerOwnTurn", OpponentType::vsAI, true, GameStatus::OVER, 0, 1},
                      ExpiryCase{"OnlineOwnTurn", OpponentType::vsPlayer, true, GameStatus::OVER, 0, 0},
                      ExpiryCase{"PracticeComputersTurn", OpponentType::vsComputer, false, GameStatus::PLAYING, 1, 0},
                      ExpiryCase{"DisguisedComputersTurn", OpponentType::vsAI, false, GameStatus::PLAYING, 1, 0},
                      ExpiryCase{"OnlineOpponentsTurn", OpponentType::vsPlayer, false, GameStatus::PLAYING, 0, 0},
                      ExpiryCase{"ReplayOwnTurn", OpponentType::Replay, true, GameStatus::PLAYING, 0, 0}),
    [](const ::testing::TestParamInfo<ExpiryCase>& info) { return std::string(info.param.name); });

// Holds one step for each mode's tutorial, because the clock must look at the one that belongs to
// the game type and ignore the other.
struct GateCase {
  const char* name;
  OpponentType opponent;
  GameType type;
  int cardStep;
  int diceStep;
  bool runs;
};

class TutorialGate : public TurnClockTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TutorialGate, HoldsTheClockAgainstTheComputerUntilTheModesTutorialIsDone) {
  const GateCase& c = GetParam();
  world.StartPlaying(c.opponent, c.type);
  world.SetTutorialSteps(c.cardStep, c.diceStep);
  world.RunSeconds(2);
  if (c.runs) {
    // Two seconds off the 15; the tolerance covers whole frames.
    EXPECT_NEAR(world.match->dummyTime, 13, 0.05);
  } else {
    // Exact, because a held clock is not touched at all, and the tick sound must stay silent with
    // it.
    EXPECT_EQ(world.match->dummyTime, 15);
    EXPECT_FALSE(world.timerSource->isPlaying());
  }
}

// In the rows the card clock runs from step 5 and the dice clock from step 7. CardStep3 has the
// dice tutorial done and DiceStep6 the card one, so finishing the wrong tutorial does not open the
// gate.
INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialGate,
    ::testing::Values(GateCase{"CardStep3", OpponentType::vsComputer, GameType::Cards, 3, 7, false},
                      GateCase{"CardStep5", OpponentType::vsComputer, GameType::Cards, 5, 0, true},
                      GateCase{"DisguisedCardStep4", OpponentType::vsAI, GameType::Cards, 4, 7, false},
                      GateCase{"DiceStep6", OpponentType::vsComputer, GameType::Dice, 5, 6, false},
                      GateCase{"DiceStep7", OpponentType::vsAI, GameType::Dice, 0, 7, true},
                      GateCase{"OnlineIgnoresSteps", OpponentType::vsPlayer, GameType::Cards, 0, 0, true},
                      GateCase{"OnlineDiceIgnoresSteps", OpponentType::vsPlayer, GameType::Dice, 0, 0, true}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// The gate is read again during play, and time spent waiting is not charged: after 3 s held and 3
// s running the clock shows 12, not 9.
TEST_F(TurnClockTest, GateOpensWhenTheCardTutorialFinishes) {
  world.StartPlaying(OpponentType::vsComputer, GameType::Cards);
  world.SetTutorialSteps(3, 7);
  world.RunSeconds(3);
  EXPECT_EQ(world.match->dummyTime, 15);
  world.SetTutorialSteps(5, 7);
  world.RunSeconds(3);
  EXPECT_NEAR(world.match->dummyTime, 12, 0.05);
}

TEST_F(TurnClockTest, DiceReplayHoldsTheOtherSidesMainClockBeforeTheDiceTutorial) {
  world.StartPlaying(OpponentType::Replay, GameType::Dice);
  world.SetTutorialSteps(5, 2);
  world.match->isMyTurn = false;
  // Long enough to use up the main clock and take 5 s from the extra one if the hold failed, hence
  // both checks.
  world.RunSeconds(20);
  EXPECT_EQ(world.match->dummyTime, 15);
  EXPECT_EQ(world.match->bufferTime, 60);
  // The tutorial step is still 2, so the turn alone decides here: the local side's clock runs in
  // the replay.
  world.match->isMyTurn = true;
  world.RunSeconds(1);
  EXPECT_NEAR(world.match->dummyTime, 14, 0.05);
}

TEST_F(TurnClockTest, SlowTickOnOwnMainClockFastTickOnEitherExtraClock) {
  world.StartPlaying(OpponentType::vsPlayer, GameType::Cards);
  world.RunSeconds(1);
  EXPECT_TRUE(TimerPlaying("timerSlow"));
  // 16 s in total, one second into the extra clock, where the fast tick replaces the slow one.
  world.RunSeconds(15);
  EXPECT_TRUE(TimerPlaying("timerFast"));

  // The relayed turn passes to the opponent mid-way through the extra clock.
  world.match->isMyTurn = false;
  // Setting the turn field directly does not refill the clocks, so the test does what a turn
  // change would.
  world.match->dummyTime = 15;
  world.match->bufferTime = 60;
  world.RunSeconds(1);
  // The opponent's main clock makes no sound for the local player; their extra clock does, as the
  // next run shows.
  EXPECT_FALSE(world.timerSource->isPlaying());
  world.RunSeconds(15);
  EXPECT_TRUE(TimerPlaying("timerFast"));

  // Back to the local player in the opponent's extra clock: slow, then fast again.
  world.match->isMyTurn = true;
  world.match->dummyTime = 15;
  world.match->bufferTime = 60;
  world.RunSeconds(1);
  EXPECT_TRUE(TimerPlaying("timerSlow"));
  world.RunSeconds(15);
  EXPECT_TRUE(TimerPlaying("timerFast"));

  world.match->Status = GameStatus::PAUSE;
  // One frame after the pause is enough for the loop to be stopped.
  world.RunFrames(1);
  EXPECT_FALSE(world.timerSource->isPlaying());
}

TEST_F(TurnClockTest, RedrawsTheActiveControllersRing) {
  world.StartPlaying(OpponentType::vsComputer, GameType::Dice);
  // Less than one frame of 0.1 s, so the main clock runs out inside the first of the two frames.
  world.match->dummyTime = 0.01f;
  world.RunFrames(2, 0.1f);
  // Two frames give three redraws, because the first one draws the main clock and then the extra
  // clock as well. Each entry holds the seconds left and whether they belong to the main clock.
  ASSERT_EQ(world.dice->rings.size(), 3u);
  EXPECT_TRUE(world.dice->rings[0].second);   // main clock, ending this frame
  EXPECT_FALSE(world.dice->rings[1].second);  // extra clock in the same frame
  // The extra clock is charged the full 0.1 s of that frame, not just the 0.09 s the main clock
  // could not cover: 60 becomes 59.9, then 59.8.
  EXPECT_NEAR(world.dice->rings[1].first, 59.9, 1e-4);
  EXPECT_NEAR(world.dice->rings[2].first, 59.8, 1e-4);
  EXPECT_TRUE(world.cards->rings.empty());
}

TEST_F(TurnClockTest, OpponentMovingFirstOnlineRunsTheClockForThem) {
  core::GameInitiateData record;
  // The rival fills the record's player slot and the local user its opponent slot, so whose turn
  // it is has to follow from the user ids, not from the slots.
  record.player.userId = "rival";
  record.opponent.userId = MatchWorld::kMyUserId;
  record.turn = "rival";
  world.match->StartOnlineMatch(record);
  world.match->Status = GameStatus::PLAYING;
  world.match->dummyTime = 15;
  world.RunSeconds(2);
  EXPECT_FALSE(world.match->isMyTurn);
  EXPECT_NEAR(world.match->dummyTime, 13, 0.05);
  EXPECT_FALSE(world.timerSource->isPlaying());
  // The ring is drawn for the opponent's time too, even though no tick is heard.
  ASSERT_FALSE(world.cards->rings.empty());
}

TEST_F(TurnClockTest, PassingTheTurnLocallyHandsItToTheComputerAndBack) {
  world.StartPlaying(OpponentType::vsComputer, GameType::Cards);
  // Both clocks are partly used, so the refill to 15 and 60 shows up in the checks.
  world.match->dummyTime = 3;
  world.match->bufferTime = 20;

  world.match->PassTurnLocally();
  EXPECT_FALSE(world.match->isMyTurn);
  EXPECT_EQ(world.bot->turnsStarted, 1);
  EXPECT_EQ(world.match->dummyTime, 15);
  EXPECT_EQ(world.match->bufferTime, 60);
  EXPECT_EQ(world.cards->indicatorRefreshes, 1);
  // The ring is redrawn once as part of the call, already with the full main clock, without
  // waiting for a frame.
  ASSERT_EQ(world.cards->rings.size(), 1u);
  EXPECT_EQ(world.cards->rings[0], std::make_pair(15.0f, true));
  EXPECT_EQ(world.emotes->resets, 1);

  world.match->PassTurnLocally();
  EXPECT_TRUE(world.match->isMyTurn);
  // Handing the turn back must not start the computer again, while the emotes are reset in both
  // directions.
  EXPECT_EQ(world.bot->turnsStarted, 1);
  EXPECT_EQ(world.emotes->resets, 2);
}

class PassOutsidePlay : public TurnClockTest, public ::testing::WithParamInterface<GameStatus> {};

TEST_P(PassOutsidePlay, ChangesNothing) {
  world.StartPlaying(OpponentType::vsComputer, GameType::Dice);
  world.match->Status = GetParam();
  // Away from 15, so that a refill by mistake would be noticed.
  world.match->dummyTime = 4;
  world.match->PassTurnLocally();
  EXPECT_TRUE(world.match->isMyTurn);
  EXPECT_EQ(world.match->dummyTime, 4);
  EXPECT_EQ(world.bot->turnsStarted, 0);
  EXPECT_EQ(world.dice->indicatorRefreshes, 0);
  EXPECT_EQ(world.emotes->resets, 0);
}

// PLAYING is left out, being the status in which a local pass does take effect.
INSTANTIATE_TEST_SUITE_P(Statuses, PassOutsidePlay,
                         ::testing::Values(GameStatus::START, GameStatus::Matched, GameStatus::PAUSE,
                                           GameStatus::WIN, GameStatus::OVER));

TEST(MatchEnd, DecidesOncePerMatch) {
  MatchWorld world;
  world.StartPlaying(OpponentType::vsComputer, GameType::Cards);
  EXPECT_TRUE(world.match->EndMatch(GameStatus::WIN));
  // The first result stands: neither repeating it nor reporting the opposite one is accepted, and
  // the false return tells the caller so.
  EXPECT_FALSE(world.match->EndMatch(GameStatus::WIN));
  EXPECT_FALSE(world.match->EndMatch(GameStatus::OVER));
  EXPECT_EQ(world.match->Status, GameStatus::WIN);
  // Puts the match back in play, so that the refusal of PAUSE can be seen to leave the status at
  // PLAYING.
  world.match->Status = GameStatus::PLAYING;
  EXPECT_FALSE(world.match->EndMatch(GameStatus::PAUSE));
  EXPECT_EQ(world.match->Status, GameStatus::PLAYING);
}

// The expected seconds are (15 - main clock) + (60 - extra clock), rounded to hundredths; for 0
// and 60 that gives 15.
struct ElapsedCase {
  float mainClock;
  float extraClock;
  double seconds;
};

class ElapsedTurnTime : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTurnTime, IsTheRoundedTimeUsed) {
  const ElapsedCase& c = GetParam();
  EXPECT_DOUBLE_EQ(core::ElapsedTurnSeconds(c.mainClock, c.extraClock), c.seconds)
      << c.mainClock << " / " << c.extraClock;
}

// 59.875 leaves 0.125, which goes to 0.12, and 59.625 leaves 0.375, which goes to 0.38. A value
// such as 72.325 has no exact float, so rounding the raw binary difference could miss the tie.
// Clocks below zero count as extra time used: -0.125 gives 75.125, so 75.12.
INSTANTIATE_TEST_SUITE_P(
    Table, ElapsedTurnTime,
    ::testing::Values(ElapsedCase{15, 60, 0.0}, ElapsedCase{0, 60, 15.0}, ElapsedCase{7.5f, 60, 7.5},
                      ElapsedCase{0, 0, 75.0}, ElapsedCase{14.996f, 60, 0.0},
                      // Ties go to the even hundredth, judged on the decimal values.
                      ElapsedCase{15, 59.875f, 0.12}, ElapsedCase{15, 59.625f, 0.38},
                      ElapsedCase{15, 59.985f, 0.02}, ElapsedCase{15, 59.975f, 0.02},
                      ElapsedCase{0, 72.325f, 2.68}, ElapsedCase{0, 72.335f, 2.66},
                      ElapsedCase{-0.005f, 50, 25.0}, ElapsedCase{-0.015f, 50, 25.02},
                      ElapsedCase{0, -0.125f, 75.12}));

TEST(ElapsedTurnTime, IsZeroAtTheStartAndAboutTwentyFiveTenSecondsIntoTheExtraClock) {
  MatchWorld world;
  world.StartPlaying(OpponentType::vsPlayer, GameType::Cards);
  EXPECT_EQ(world.match->GetElapsedTurnTime(), 0.0);
  // Bounds the loop below, so that a clock that stands still fails the assertion instead of
  // hanging the test.
  int frames = 0;
  while (world.match->dummyTime > 0 && frames++ < 2000) world.RunFrames(1);
  ASSERT_LE(world.match->dummyTime, 0);
  world.RunSeconds(10);
  // The 15 s of the main clock plus 10 s of the extra one.
  EXPECT_NEAR(world.match->GetElapsedTurnTime(), 25.0, 0.05);
}

TEST(MatchValues, AreStoredPerMatch) {
  MatchWorld world;
  EXPECT_EQ(world.match->GetMatchMoveCount(), 0);
  EXPECT_EQ(world.match->GetEmoteChallengeCounted(), 0);
  world.match->SetMatchMoveCount(7);
  world.match->SetEmoteChallengeCounted(1);
  // Read from the store itself, so the setters must write through to it rather than keep the
  // values in the object alone.
  EXPECT_EQ(world.prefs.GetInt(core::kMatchMoveCountKey), 7);
  EXPECT_EQ(world.prefs.GetInt(core::kEmoteChallengeCountedKey), 1);
  EXPECT_EQ(world.match->GetMatchMoveCount(), 7);
}

// The last two fields are the indexes expected for the signed-in player and for the other side.
struct HistoryCase {
  const char* name;
  GameType type;
  bool hasHistory;
  std::vector<std::string> players;
  int own;
  int other;
};

class HistoryIndex : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryIndex, FindsTheSignedInPlayer) {
  const HistoryCase& c = GetParam();
  MatchWorld world;
  world.match->gameType = c.type;
  if (c.hasHistory) {
    core::GameHistoryDataCard history;
    for (const auto& id : c.players) {
      history.players.emplace_back();
      history.players.back().id = id;
    }
    // Four is merely a recognizable count for the turn check below.
    history.turns.resize(4);
    world.cards->currentGameHistoryData = history;
  }
  EXPECT_EQ(world.match->GetHistoryPlayerIndex(true), c.own);
  EXPECT_EQ(world.match->GetHistoryPlayerIndex(false), c.other);
  // A dice match reports 0 turns even when a card history is present, and so does a card match
  // without one.
  const bool counts = c.type == GameType::Cards && c.hasHistory;
  EXPECT_EQ(world.match->GetHistoryTurnCount(), counts ? 4 : 0);
}

// Dice gives 0 for both sides. In a card match with no players to search, the local player is
// taken as first, giving 0 and 1; with "me" in second place the pair turns round to 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryIndex,
    ::testing::Values(HistoryCase{"DiceMatch", GameType::Dice, true, {"me", "computer"}, 0, 0},
                      HistoryCase{"NoHistoryYet", GameType::Cards, false, {}, 0, 1},
                      HistoryCase{"NoPlayersYet", GameType::Cards, true, {}, 0, 1},
                      HistoryCase{"LocalPlayerFirst", GameType::Cards, true, {"me", "computer"}, 0, 1},
                      HistoryCase{"LocalPlayerSecond", GameType::Cards, true, {"computer", "me"}, 1, 0}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(HandCards, APlayedCardsViewGoesAndTheNextCardIsDrawn) {
  MatchWorld world;
  auto* view = world.scene->CreateObject("HandCard")->AddComponent<engine::AudioSource>();
  // The reference becomes false once its object is destroyed, which a plain pointer could not
  // show.
  engine::Ref<engine::GameObject> viewObject(view->gameObject());
  world.match->RemoveUsedHandCard(view);
  // One frame lets the destruction take place; the draw count then shows that a single new card
  // was requested.
  world.RunFrames(1);
  EXPECT_FALSE(viewObject);
  EXPECT_EQ(world.hand->draws, 1);
}

}  // namespace
