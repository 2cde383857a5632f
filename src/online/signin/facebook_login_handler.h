#pragma once
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/services/sign_in.h"

namespace online {

// The Facebook sign-in: log-in, then the profile query for the user's id
// and name, then the account request with the provider's access token.
// Operations other subsystems call are virtual so tests can observe them.
class FacebookLoginHandler : public engine::Component {
 public:
  static FacebookLoginHandler* instance;
  const char* TypeName() const override { return "FacebookLoginHandler"; }
  // The first instance stays across reloads; a later one removes itself.
  void Awake() override;
  void OnDestroy() override;

  virtual void LoginWithFacebook();
  void OnFacebookLogin(const services::FacebookLoginResult& result);
  void QueryFacebookProfile(bool loggedIn);
  void OnFacebookProfile(const services::FacebookGraphResult& result);
  void SubmitFacebookLogin();
  // Logs out of the provider when the held account signs in with Facebook.
  virtual void SignOutFacebookIfNeeded();

  std::string userId;
  std::string tokenString;
  std::string playerName;

 private:
  void OnFacebookInit();
  void OnFacebookGameHidden(bool shown);
  engine::Routine FacebookLogoutRoutine();

  engine::RoutineHandle logoutRoutine_;
};

}  // namespace online
