#pragma once
// The push start-up: asks for the notification permission where the system
// needs it, then starts the push service. Runs once per process: the first
// instance survives scene reloads, a later duplicate destroys itself.
#include <string>

#include "platform/engine/game_object.h"

namespace lobby {

// Systems above this level ask the player before an app may notify.
inline constexpr int kLastApiLevelWithoutNotificationPermission = 32;

class PushNotificationManager : public engine::Component {
 public:
  static PushNotificationManager* Instance;
  const char* TypeName() const override { return "PushNotificationManager"; }
  void Reflect(engine::Reflector& r) override { r.Field("OneSignalAppId", OneSignalAppId); }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The platform's API level, read through the platform bridge.
  int GetAndroidApiLevel() const;

  std::string OneSignalAppId;
};

}  // namespace lobby
