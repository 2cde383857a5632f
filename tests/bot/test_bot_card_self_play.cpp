// Whole practice card matches on the shipped scene: started by the home
// screen's practice button, the local side played by taps, the computer by
// its own turns, each match to a win or a loss.
//
// The soak plays CHIPROW_CARD_SOAK_MATCHES matches in one process (20 when
// unset) and prints matches per second; from 200 matches on it also holds the
// resident memory after the last match to what it was after the 100th
// (not under AddressSanitizer):
//   CHIPROW_CARD_SOAK_MATCHES=1000 tests_bot --gtest_filter='CardSelfPlay.Soak'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bot/bot_player.h"
#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "platform/util/log.h"
#include "support/self_play.h"

namespace {

using core::GameStatus;

// Counts the warnings and errors of a run and drops its info lines.
class LogCount {
 public:
  LogCount() {
    util::Log::SetSink([this](util::LogLevel level, const std::string& line) {
      if (level == util::LogLevel::Info) return;
      ++(level == util::LogLevel::Error ? errors : warnings);
      if (level == util::LogLevel::Error && errors <= 5) std::fprintf(stderr, "%s\n", line.c_str());
    });
  }
  ~LogCount() { util::Log::ResetSink(); }
  int errors = 0, warnings = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

bool Ended(GameStatus s) { return s == GameStatus::WIN || s == GameStatus::OVER; }

TEST(CardSelfPlay, MatchesPlayedByTapsEndAtTwoSequences) {
  LogCount log;
  selfplay::SelfPlay play(11);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  for (int i = 0; i < 4; ++i) {
    const selfplay::MatchResult r = play.PlayCardMatch();
    ASSERT_TRUE(Ended(r.status)) << "match " << i << ": " << r.failure;
    EXPECT_GT(r.localMoves, 0);
    EXPECT_EQ(r.missedTaps, 0);
    const auto* match = core::GameManager::instance;
    const auto& record = *cardmode::CardGameManager::instance->currentGameHistoryData;
    // The winner holds two sequences, the other side fewer; the record holds
    // both sides' moves and one sequence entry per completing move at most.
    const std::size_t own = match->mySequences.size(), other = match->opponentSequences.size();
    EXPECT_EQ(r.status == GameStatus::WIN, own >= 2 && other < 2);
    EXPECT_EQ(r.status == GameStatus::OVER, other >= 2 && own < 2);
    EXPECT_EQ(record.players.size(), 2u);
    EXPECT_GE(record.turns.size(), static_cast<std::size_t>(r.localMoves));
    EXPECT_LE(record.sequences.size(), own + other);
  }
  EXPECT_EQ(log.errors, 0);
}

}  // namespace

namespace {

TEST(CardSelfPlay, Soak) {
  const char* env = std::getenv("CHIPROW_CARD_SOAK_MATCHES");
  const int matches = env ? std::atoi(env) : 20;
  ASSERT_GT(matches, 0);
  LogCount log;
  selfplay::SelfPlay play(4321);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;

  long rssAt100 = -1, heapAt100 = -1;
  int wins = 0, moves = 0;
  double gameSeconds = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int i = 1; i <= matches; ++i) {
    const selfplay::MatchResult r = play.PlayCardMatch();
    ASSERT_TRUE(Ended(r.status)) << "match " << i << ": " << r.failure;
    ASSERT_EQ(r.missedTaps, 0) << "match " << i;
    wins += r.status == GameStatus::WIN;
    moves += static_cast<int>(cardmode::CardGameManager::instance->currentGameHistoryData->turns.size());
    gameSeconds += r.gameSeconds;
    if (i == 100) {
      rssAt100 = selfplay::ResidentKb();
      heapAt100 = selfplay::HeapInUseKb();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const long rssAtEnd = selfplay::ResidentKb(), heapAtEnd = selfplay::HeapInUseKb();
  std::printf("card soak: %d matches (%d won by the taps), %.1f moves and %.0f s of game time a match, in %.1f s: "
              "%.1f matches/s; VmRSS %ld kB after match 100, %ld kB after the last; heap in use %ld kB, %ld kB\n",
              matches, wins, static_cast<double>(moves) / matches, gameSeconds / matches, seconds, matches / seconds,
              rssAt100, rssAtEnd, heapAt100, heapAtEnd);
  EXPECT_EQ(log.errors, 0);
  // AddressSanitizer holds freed blocks in its quarantine, so resident memory
  // there says nothing about leaks (its leak check runs at exit instead).
  if (matches >= 200 && !kAddressSanitizer) {
    // Allocator and page slack; a leak of one match's objects would show far above it.
    EXPECT_LE(rssAtEnd - rssAt100, 2048);
    // Memory the game still holds: a few records' worth, not a match's.
    EXPECT_LE(heapAtEnd - heapAt100, 256);
  }
}

}  // namespace
