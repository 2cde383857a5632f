#pragma once
// The timing of the fortune wheel's free spin: every 120 minutes on the
// server clock, or at once after a wheel video; its countdown, the home
// icon that turns while a spin waits, and the reminder.
#include <string>
#include <string_view>

#include "lobby/progression/wheel_controller.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace lobby {

inline constexpr std::string_view kLastSpinKey = "wheelLastSpin";
inline constexpr std::string_view kWheelVideoPlacement = "wheelFreeSpin";
// The reminder is found again by its key in its lower-cased body.
inline constexpr std::string_view kWheelReminderKey = "free spin";
inline constexpr std::string_view kWheelReminderTitle = "Lucky Wheel is ready";
inline constexpr std::string_view kWheelReminderBody = "Your free spin is waiting. Spin and win coins!";
inline constexpr float kHomeIconDegreesPerSecond = 50;

// "1:29:59" from an hour up, "29:59" below it.
std::string FormatSpinCountdown(double seconds);

class SpinWheelManager : public engine::Component {
 public:
  static SpinWheelManager* instance;
  const char* TypeName() const override { return "SpinWheelManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Stores now as the last spin and starts the wait for the next free one.
  virtual void StartSpinCooldown();
  // Shows the free spin or the countdown to it.
  virtual void RefreshSpinState();
  // A free spin is waiting.
  virtual bool IsFreeSpinAvailable() const;
  // The wheel video's reward: a free spin now.
  virtual void ResetFreeSpin();
  void DeductTime();
  void SpinStart();
  void OnVideoCLick();
  void SpinCloseClick();

  engine::Ref<WheelController> spinScript;
  engine::Ref<engine::Transform> homeSpinRotator;
  engine::Ref<engine::GameObject> freeSpinBtn, videoSpinBtn, timerObj;
  engine::Ref<ui::Text> timerText, timerText2;
  bool isFreeSpinAvailable = false;
  double remainingTime = 0;  // seconds to the next free spin
  float freeSpinMinutes = 120;

 private:
  void FreeState();
  void ShowTimerText2Parent(bool on);
};

}  // namespace lobby
