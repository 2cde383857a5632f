// The shipped dice match screen, and whole practice matches played on it by
// taps against the computer.
//
// The soak plays CHIPROW_DICE_SOAK_MATCHES matches in one process (20 when
// unset, which keeps CI quick) and prints matches per second; from 200
// matches on it also holds the resident memory after the last match to what
// it was after the 100th (not under AddressSanitizer, whose quarantine holds
// freed memory):
//   CHIPROW_DICE_SOAK_MATCHES=1000 tests_dicemode --gtest_filter='DiceSelfPlay.Soak*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/ui/input_router.h"
#include "platform/util/log.h"
#include "support/self_play.h"

namespace {

using core::GameStatus;

// AddressSanitizer keeps freed memory in quarantine, so resident size tells
// nothing of leaks there (its leak check at exit does).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansLeaks = false;
#else
constexpr bool kResidentSizeMeansLeaks = true;
#endif

// Keeps warnings and errors, drops the info lines a long run writes.
class QuietLog {
 public:
  QuietLog() {
    util::Log::SetSink([](util::LogLevel level, const std::string& line) {
      if (level != util::LogLevel::Info) std::fprintf(stderr, "%s\n", line.c_str());
    });
  }
  ~QuietLog() { util::Log::ResetSink(); }
};

TEST(DiceMatchScene, TheShippedSceneWiresTheDiceMatch) {
  selfplay::SelfPlay play(3);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  auto* dice = dicemode::DiceGameManager::instance;
  ASSERT_NE(dice, nullptr);
  ASSERT_TRUE(dice->diceBoard);
  EXPECT_TRUE(dice->rollButton);
  for (const auto* die : {&dice->dicePlayer1, &dice->dicePlayer2, &dice->diceOpponent1, &dice->diceOpponent2}) {
    ASSERT_TRUE(*die);
    EXPECT_EQ((*die)->controller, "dice");
  }
  EXPECT_TRUE(dice->dicePlayerRefPos && dice->diceOpponentRefPos);
  EXPECT_TRUE(dice->playerTimerImage && dice->opponentTimerImage && dice->playerShineImage && dice->opponentShineImage);
  ASSERT_NE(lobby::UiManager::instance, nullptr);
  EXPECT_TRUE(lobby::UiManager::instance->gameplayDiceScreen);

  // Every number of two dice has cells; the four corners are free; the cells
  // are their parent's children in board order.
  const auto& cells = dice->diceBoard->allCards;
  ASSERT_EQ(cells.size(), 100u);
  std::set<int> numbers;
  int corners = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    numbers.insert(cells[i]->CardIndex);
    corners += cells[i]->CardIndex == 0;
    EXPECT_EQ(cells[i]->gameObject()->SiblingIndex(), static_cast<int>(i));
  }
  EXPECT_EQ(corners, 4);
  EXPECT_EQ(numbers, (std::set<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(DiceMatchScene, APracticeMatchShowsTheDiceScreenWithTheBoardInView) {
  selfplay::SelfPlay play(5);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  ASSERT_TRUE(dicemode::StartPracticeMatch());
  // A first match on this installation opens the tutorial over the roll-off;
  // its OK lets the roll-off go on.
  play.game().Advance(0.5);
  auto* tutorial = core::BordingHandler::instance;
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->okButton && tutorial->okButton->activeInHierarchy());
  EXPECT_EQ(tutorial->GetDiceTutorialStep(), 1);
  ASSERT_TRUE(play.game().Tap(tutorial->okButton.get()));
  play.game().Advance(4.5);
  auto* dice = dicemode::DiceGameManager::instance;
  auto* match = core::GameManager::instance;
  EXPECT_EQ(match->Status, GameStatus::PLAYING);
  EXPECT_TRUE(lobby::UiManager::instance->gameplayDiceScreen->activeInHierarchy());
  EXPECT_TRUE(dice->diceBoard->gameObject()->activeInHierarchy());
  EXPECT_EQ(dice->rollButton->activeInHierarchy(), match->isMyTurn);
  // Every cell is on screen, where a tap reaches it.
  auto& input = play.game().scene().input();
  for (const auto& cell : dice->diceBoard->allCards) {
    const auto at = input.ScreenPointOf(cell->gameObject());
    ASSERT_TRUE(at.has_value());
    EXPECT_GE(at->x, 0);
    EXPECT_LE(at->x, play.game().scene().screenWidth);
  }
}

TEST(DiceSelfPlay, MatchesPlayedByTapsEndInAWinOrALoss) {
  QuietLog quiet;
  selfplay::SelfPlay play(21);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  for (int i = 0; i < 6; ++i) {
    const selfplay::MatchResult r = play.PlayDiceMatch();
    ASSERT_TRUE(r.status == GameStatus::WIN || r.status == GameStatus::OVER) << "match " << i;
    EXPECT_GT(r.taps, 0);
    // One sequence ends the match: exactly one side has one.
    const auto* match = core::GameManager::instance;
    EXPECT_EQ(match->mySequences.empty(), r.status == GameStatus::OVER);
    EXPECT_EQ(match->opponentSequences.empty(), r.status == GameStatus::WIN);
  }
}

TEST(DiceSelfPlay, Soak) {
  const char* env = std::getenv("CHIPROW_DICE_SOAK_MATCHES");
  const int matches = env ? std::atoi(env) : 20;
  ASSERT_GT(matches, 0);
  QuietLog quiet;
  selfplay::SelfPlay play(1234, 0.25f);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;

  long rssAt100 = -1, heapAt100 = -1;
  int wins = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int i = 1; i <= matches; ++i) {
    const selfplay::MatchResult r = play.PlayDiceMatch();
    ASSERT_TRUE(r.status == GameStatus::WIN || r.status == GameStatus::OVER) << "match " << i;
    wins += r.status == GameStatus::WIN;
    if (i == 100) {
      rssAt100 = selfplay::ResidentKb();
      heapAt100 = selfplay::HeapInUseKb();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const long rssAtEnd = selfplay::ResidentKb(), heapAtEnd = selfplay::HeapInUseKb();
  std::printf("dice soak: %d matches (%d won by the taps) in %.1f s, %.1f matches/s; VmRSS %ld kB after match 100, "
              "%ld kB after the last; heap in use %ld kB, %ld kB\n",
              matches, wins, seconds, matches / seconds, rssAt100, rssAtEnd, heapAt100, heapAtEnd);
  if (matches >= 200 && kResidentSizeMeansLeaks) {
    // A little allocator and page-cache slack; a leak per match would show far above it.
    EXPECT_LE(rssAtEnd - rssAt100, 2048);
    // Memory the game still holds: a few records' worth, not a match's.
    EXPECT_LE(heapAtEnd - heapAt100, 256);
  }
}

}  // namespace
