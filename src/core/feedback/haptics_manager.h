#pragma once
// Vibration patterns, only while the stored vibration setting is exactly 1.
#include "platform/engine/game_object.h"
#include "platform/services/haptics.h"

namespace core {

class HapticsManager : public engine::Component {
 public:
  static HapticsManager* Instance;
  const char* TypeName() const override { return "HapticsManager"; }
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // A chip placed.
  void PlaySoftImpact();
  // A chip removed.
  void PlayFailure();

  // Where the patterns go; null puts the device's haptics back.
  void SetHaptics(services::Haptics* haptics) { haptics_ = haptics; }

 private:
  bool VibrationOn() const;
  services::Haptics& haptics() const { return haptics_ ? *haptics_ : services::Haptics::Device(); }
  services::Haptics* haptics_ = nullptr;
};

}  // namespace core
