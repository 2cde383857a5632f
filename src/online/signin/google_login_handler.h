#pragma once
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/services/sign_in.h"

namespace online {

// The Google sign-in.
// Operations other subsystems call are virtual so tests can observe them.
class GoogleLoginHandler : public engine::Component {
 public:
  static GoogleLoginHandler* inst;
  const char* TypeName() const override { return "GoogleLoginHandler"; }
  void Reflect(engine::Reflector& r) override { r.Field("webClientId", webClientId); }
  // The first instance stays across reloads; a later one removes itself.
  void Awake() override;
  void OnDestroy() override;

  virtual void SignInWithGoogle();
  void OnGoogleLoginCompleted(const services::GoogleSignInTask& task);

  std::string webClientId = "chiprow-desktop.apps.example";
  services::GoogleSignInConfiguration configuration;

 private:
  engine::Routine GoogleLoginSuccessRoutine(services::GoogleSignInUser user);
  engine::Routine GoogleLoginErrorRoutine(std::string text);
};

}  // namespace online
