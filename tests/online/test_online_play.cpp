// Whole online matches between two game processes through the test server:
// both devices show the same board (and in card matches the same pile and
// hands) after every move, a client cut off mid-match comes back to the same
// match, and the server's game-complete reaches each device once. Two
// strangers befriend each other through the friends page and play a private
// room and a friendly battle the same way.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct DuelRun {
  int exitCode = -1;
  nlohmann::json summary;
};

DuelRun Duel(const std::string& arguments) {
  const std::string command = std::string(CHIPROW_DUEL_BIN) + " " + arguments + " 2>/dev/null";
  DuelRun run;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return run;
  std::string text;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  const int status = pclose(out);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.summary = nlohmann::json::parse(text, nullptr, false);
  return run;
}

TEST(OnlinePlay, WholeMatchesInBothModesAgreeMoveByMoveAndSurviveAReconnect) {
  for (const char* mode : {"cards", "dice"}) {
    SCOPED_TRACE(mode);
    const DuelRun run = Duel(std::string("--mode ") + mode + " --matches 3 --drop-every 1 --seed 5");
    ASSERT_TRUE(run.summary.is_object()) << "no summary from the duel";
    EXPECT_EQ(run.exitCode, 0) << run.summary.dump(2);
    EXPECT_EQ(run.summary.at("desyncs"), 0);
    EXPECT_EQ(run.summary.at("failures"), 0) << run.summary.at("problems").dump(2);
    EXPECT_EQ(run.summary.at("reconnects"), 3) << "one cut in each match";
    EXPECT_EQ(run.summary.at("badReconnects"), 0);
    EXPECT_EQ(run.summary.at("doubleCompletes"), 0);
    // Three whole matches: each needs many moves to make its sequences.
    EXPECT_GE(run.summary.at("moves").get<int>(), 3 * 10);
  }
}

TEST(OnlinePlay, StrangersBefriendEachOtherThenPlayAPrivateRoomAndAFriendlyBattleToTheirEnds) {
  // The room is in cards, the battle in dice.
  const DuelRun run = Duel("--social --mode cards --seed 3");
  ASSERT_TRUE(run.summary.is_object()) << "no summary from the duel";
  EXPECT_EQ(run.exitCode, 0) << run.summary.dump(2);
  EXPECT_EQ(run.summary.at("failures"), 0) << run.summary.at("problems").dump(2);
  EXPECT_EQ(run.summary.at("desyncs"), 0);
  EXPECT_EQ(run.summary.at("doubleCompletes"), 0);
  EXPECT_EQ(run.summary.at("flows"),
            nlohmann::json({{"friends", true}, {"privateRoom", true}, {"friendlyBattle", true}}));
  EXPECT_GE(run.summary.at("moves").get<int>(), 2 * 10);
}

}  // namespace
