#include "platform/util/random.h"

#include <cmath>

namespace util {
namespace {

uint64_t EntropySeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Random::Random() : engine_(EntropySeed()) {}

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::Seed(uint64_t seed) { engine_.seed(seed); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejecting the lowest (2^64 mod span) outputs leaves a whole number of
  // copies of [0, span), so every result is equally likely.
  const uint64_t reject = (0 - span) % span;
  uint64_t x = engine_();
  while (x < reject) x = engine_();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float Random::Range(float min, float maxInclusive) {
  // lerp is exact at both ends and never leaves [min, max].
  return std::lerp(min, maxInclusive, Value());
}

float Random::Value() {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 1 reachable.
  constexpr float kMax = static_cast<float>((1u << 24) - 1);
  return static_cast<float>(engine_() >> 40) / kMax;
}

Random& Random::Default() {
  static Random instance;
  return instance;
}

}  // namespace util
