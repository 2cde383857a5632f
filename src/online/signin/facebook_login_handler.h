#pragma once
#include "platform/engine/game_object.h"

namespace online {

// The Facebook sign-in.
// Operations other subsystems call are virtual so tests can observe them.
class FacebookLoginHandler : public engine::Component {
 public:
  static FacebookLoginHandler* instance;
  const char* TypeName() const override { return "FacebookLoginHandler"; }
  void Awake() override;
  void OnDestroy() override;

  // Logs out of the provider when the held account signs in with Facebook.
  virtual void SignOutFacebookIfNeeded();
};

}  // namespace online
