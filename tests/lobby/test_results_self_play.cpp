// Whole practice matches, played by the self-play driver, end on the result
// screen and its home button leads home, with nothing paid for practice.
#include <gtest/gtest.h>

#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "support/self_play.h"

namespace {

using core::GameStatus;

TEST(ResultSelfPlay, APracticeMatchInEachModeEndsOnItsResultScreenAndGoesHome) {
  selfplay::SelfPlay play(41);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  // Set once before the loop, so it holds for both matches.
  play.LeaveThroughResultScreen(true);
  auto* data = core::PlayerDataManager::Instance;
  ASSERT_NE(data, nullptr);
  // A known balance set before the first match and not touched between the two, so coins paid in
  // either mode would show up in the check at the end of the loop.
  data->SetCoins(3000);
  // Both modes run in one session, so the dice match starts from whatever the card match left
  // behind.
  for (bool dice : {false, true}) {
    // Either side may win a match that is really played, so the sum of wins and losses is
    // compared. It is read again for each match.
    const int results = data->GetLocalWins() + data->GetLocalLosses();
    const selfplay::MatchResult r = dice ? play.PlayDiceMatch() : play.PlayCardMatch();
    ASSERT_TRUE(r.status == GameStatus::WIN || r.status == GameStatus::OVER) << r.failure;
    EXPECT_GT(r.taps, 3) << "the local side played";
    EXPECT_TRUE(r.resultScreenShown) << (dice ? "dice" : "cards");
    EXPECT_TRUE(r.wentHome) << (dice ? "dice" : "cards");
    EXPECT_EQ(data->GetLocalWins() + data->GetLocalLosses(), results + 1) << "one result per match";
    const auto* match = core::GameManager::instance;
    // The outcome was taken from the returned result. By now the match object itself must be back
    // at START, because the player has gone home.
    EXPECT_EQ(match->Status, GameStatus::START);
    EXPECT_EQ(match->currentOpponentType, core::OpponentType::None);
    EXPECT_EQ(data->GetCoins(), 3000) << "practice pays nothing";
  }
}

}  // namespace
