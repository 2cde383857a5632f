#pragma once
// The game's source of randomness. Code draws from the generator it is handed
// (the scene's, or a seeded one in tests); Default() is the process-wide one
// that the app seeds from the command line. Draws are computed from the raw
// generator output rather than the standard distributions, whose results
// differ between standard libraries.
#include <cstdint>
#include <random>

namespace util {

class Random {
 public:
  // Seeded from the system's entropy source.
  Random();
  explicit Random(uint64_t seed);

  void Seed(uint64_t seed);

  // An integer in [min, maxExclusive); min when maxExclusive <= min.
  int Range(int min, int maxExclusive);
  // A real number in [min, maxInclusive]: both ends can come up.
  float Range(float min, float maxInclusive);
  // A real number in [0, 1], both ends included.
  float Value();

  // The process-wide generator. Main thread only.
  static Random& Default();

 private:
  std::mt19937_64 engine_;
};

}  // namespace util
