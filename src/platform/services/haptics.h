#pragma once
// Vibration. The stand-in for the phone's haptics library remembers every
// pattern it is asked for and logs it; a desktop window cannot vibrate.
#include <vector>

namespace services {

enum class HapticPattern { SoftImpact, Failure };

const char* HapticPatternName(HapticPattern pattern);

class Haptics {
 public:
  // The device's haptics.
  static Haptics& Device();

  void PlaySoftImpact() { Play(HapticPattern::SoftImpact); }
  void PlayFailure() { Play(HapticPattern::Failure); }

  // Every pattern played, oldest first.
  const std::vector<HapticPattern>& played() const { return played_; }
  void Clear() { played_.clear(); }

 private:
  void Play(HapticPattern pattern);
  std::vector<HapticPattern> played_;
};

}  // namespace services
