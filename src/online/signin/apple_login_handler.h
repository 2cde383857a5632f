#pragma once
#include <string>

#include "platform/engine/game_object.h"
#include "platform/services/sign_in.h"

namespace online {

// The Apple sign-in; its button belongs to the Apple objects, which the
// splash hides on every platform.
class AppleLoginHandler : public engine::Component {
 public:
  static AppleLoginHandler* inst;
  const char* TypeName() const override { return "AppleLoginHandler"; }
  void Awake() override { inst = this; }
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // The Apple button.
  void LoginWithApple();
  void OnAppleLogin(services::AppleCredentialState state, const services::AppleUserInfo& info,
                    const std::string& error);
  void CheckAppleCredentialState();

  std::string appleUserId;
};

}  // namespace online
