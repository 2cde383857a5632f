/*
 * Makes up a computer opponent's record so that its totals agree with each other, and measures
 * UTF-8 text in UTF-16 units.
 */
#include "online/social/opponent_info_statistics.h"

#include <algorithm>
#include <cmath>

namespace online {

StatisticsData MakeUpComputerStatistics(int level, bool cardMatch, util::Random& random) {
  const int l = std::max(level, 0);
  GameStats s;
  // Level 2 with a draw of 10 gives 10 + 16 = 26 games.
  s.gamesPlayed = random.Range(5, 20) + 8 * l;
  const int games = s.gamesPlayed;
  // A single-precision product, rounded half to even.
  const float share = random.Range(0.55f, 0.75f);
  // A share of 0.6 of 26 games is 15.6, so 16 wins and 10 losses.
  s.winCount = static_cast<int>(std::nearbyint(share * static_cast<float>(games)));
  const int wins = s.winCount;
  s.loseCount = games - wins;
  // Card mode starts from two sequences per win, dice mode has exactly one.
  s.sequenceCount = cardMatch ? 2 * wins + random.Range(0, wins / 2) : wins;
  s.blockedOpponentSequences = random.Range(games / 10, games / 3);
  s.longestWinStreak = random.Range(2, std::min(wins, 8));
  s.longestLoseStreak = random.Range(1, std::min(games - wins, 6));
  if (wins >= 1) {
    s.fastestWin = random.Range(120, 240);
    s.slowestWin = random.Range(480, 600);
    s.averageGameDuration = static_cast<int>(s.fastestWin + s.slowestWin) / 2;
  } else {
    s.fastestWin = 0;
    s.slowestWin = 0;
    s.averageGameDuration = random.Range(120, 600);
  }
  s.singleEyeJokerUses = 0;
  s.doubleEyeJokerUses = 0;

  StatisticsData data;
  data.success = true;
  (cardMatch ? data.cardStats : data.diceStats) = s;
  return data;
}

std::size_t Utf16Units(const std::string& text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // A lead byte from 0xF0 up starts a four-byte character, which takes a surrogate pair in
    // UTF-16.
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace online
