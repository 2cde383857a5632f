#pragma once
#include "platform/engine/game_object.h"

namespace lobby {

// The timing of the fortune wheel's free spin.
// Operations other subsystems call are virtual so tests can observe them.
class SpinWheelManager : public engine::Component {
 public:
  static SpinWheelManager* instance;
  const char* TypeName() const override { return "SpinWheelManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Stores now as the last spin and starts the wait for the next free one.
  virtual void StartSpinCooldown();
  // Shows the free spin or the countdown to it.
  virtual void RefreshSpinState();
  // A free spin is waiting.
  virtual bool IsFreeSpinAvailable() const;
};

}  // namespace lobby
