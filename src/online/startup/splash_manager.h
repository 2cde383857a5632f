#pragma once
#include "platform/engine/game_object.h"

namespace online {

// The splash with its loading bar and the start-up's internet test.
class SplashManager : public engine::Component {
 public:
  static SplashManager* instance;
  const char* TypeName() const override { return "SplashManager"; }
  void Awake() override;
  void OnDestroy() override;

  // The start-up's internet test passed; a failed account request clears it.
  bool isInternetConnected = false;
};

}  // namespace online
