/*
 * Pins down the ranges of the random generator and its repeatability: integer ranges leave out the
 * upper bound, float ranges include it, and equal seeds give equal sequences. Tests use fixed
 * seeds, so the statistical checks do not vary from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "platform/util/random.h"

namespace {

using util::Random;

TEST(Random, IntegerRangeExcludesUpperBoundAndCoversTheRest) {
  Random random(7);
  std::map<int, int> counts;
  constexpr int kDraws = 14000;
  // A missing key starts at zero, so the map ends up with one entry per distinct value: -3 to 3,
  // seven in all.
  for (int i = 0; i < kDraws; ++i) ++counts[random.Range(-3, 4)];
  ASSERT_EQ(counts.size(), 7u);
  EXPECT_EQ(counts.begin()->first, -3);
  EXPECT_EQ(counts.rbegin()->first, 3);
  // Roughly even: each of the seven values near 2000.
  for (const auto& [value, count] : counts) {
    EXPECT_NEAR(count, kDraws / 7, 300) << "value " << value;
  }
}

TEST(Random, EmptyOrReversedIntegerRangeGivesMin) {
  Random random(1);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  // 6 is excluded, which leaves 5 as the one possible result.
  EXPECT_EQ(random.Range(5, 6), 5);
}

TEST(Random, FullIntegerRangeDoesNotOverflow) {
  Random random(3);
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range, 4294967295, does not fit in an int, so computing it in int would
    // overflow.
    const int v = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(Random, RealRangeStaysInsideAndSpansIt) {
  Random random(11);
  // Both start beyond the opposite end of the range, so the first draw replaces them.
  float low = 10.0f;
  float high = -10.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = random.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    low = std::min(low, v);
    high = std::max(high, v);
    const float unit = random.Value();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
  }
  // A margin of 0.01 in a width of 4 catches about 25 of 10000 draws at each end.
  EXPECT_LT(low, -1.49f);
  EXPECT_GT(high, 2.49f);
  EXPECT_EQ(random.Range(0.25f, 0.25f), 0.25f);
}

// The first output of the generator seeded with these is at the very top
// (all high bits set) or the very bottom of its range, so the extremes of a
// real range come out exactly.
constexpr uint64_t kSeedTopDraw = 3138459;
constexpr uint64_t kSeedBottomDraw = 5322908;

TEST(Random, RealRangeIncludesBothEnds) {
  // Each line builds a new generator, because just the first draw after seeding is the extreme
  // one.
  EXPECT_EQ(Random(kSeedTopDraw).Range(0.1f, 0.7f), 0.7f);
  EXPECT_EQ(Random(kSeedTopDraw).Value(), 1.0f);
  EXPECT_EQ(Random(kSeedBottomDraw).Range(0.1f, 0.7f), 0.1f);
  EXPECT_EQ(Random(kSeedBottomDraw).Value(), 0.0f);
}

// Taken by reference, so the caller's generator advances. Mixing the three kinds of draw also
// checks that they use up the sequence in the same way.
std::vector<float> Draws(Random& random) {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(random.Range(0, 1000)));
    out.push_back(random.Range(-1.0f, 1.0f));
    out.push_back(random.Value());
  }
  return out;
}

TEST(Random, SameSeedGivesSameSequence) {
  Random a(42);
  Random b(42);
  const std::vector<float> first = Draws(a);
  EXPECT_EQ(first, Draws(b));

  // Seeding again restarts the sequence, even after 150 draws.
  a.Seed(42);
  EXPECT_EQ(first, Draws(a));

  Random other(43);
  EXPECT_NE(first, Draws(other));
}

TEST(Random, DefaultIsOneProcessWideGenerator) {
  Random& shared = Random::Default();
  EXPECT_EQ(&shared, &Random::Default());
  shared.Seed(99);
  Random expected(99);
  EXPECT_EQ(Draws(Random::Default()), Draws(expected));
}

}  // namespace
