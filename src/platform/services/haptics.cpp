/*
 * Appends each requested pattern to a list, then logs its name.
 */
#include "platform/services/haptics.h"

#include "platform/util/log.h"

namespace services {

const char* HapticPatternName(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::SoftImpact:
      return "soft impact";
    case HapticPattern::Failure:
      return "failure";
  }
  // Reached only by a value outside the enum, since both patterns return above.
  return "unknown";
}

Haptics& Haptics::Device() {
  static Haptics device;
  return device;
}

void Haptics::Play(HapticPattern pattern) {
  played_.push_back(pattern);
  util::LogInfo("vibration: ", HapticPatternName(pattern));
}

}  // namespace services
