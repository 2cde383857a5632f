/*
 * Runs the Google sign-in and turns its result into a toast or an account request. Awake prepares
 * one configuration, SignInWithGoogle copies it to the SDK's shared one and starts the sign-in,
 * and OnGoogleLoginCompleted sorts the task into failed, cancelled or done. Failed and done tasks
 * are finished in coroutines.
 */
#include "online/signin/google_login_handler.h"

#include "lobby/monetisation/main_ad_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/sign_in_texts.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace online {

GoogleLoginHandler* GoogleLoginHandler::inst = nullptr;

void GoogleLoginHandler::Awake() {
  if (inst && inst != this) {
    scene().Destroy(gameObject());
    return;
  }
  inst = this;
  scene().DontDestroyOnLoad(gameObject());
  // Read once: a webClientId changed after Awake does not reach the configuration.
  configuration.webClientId = webClientId;
  configuration.requestProfile = true;
  configuration.requestEmail = true;
  configuration.requestIdToken = true;
}

void GoogleLoginHandler::OnDestroy() {
  if (inst == this) inst = nullptr;
}

void GoogleLoginHandler::SignInWithGoogle() {
  // The return from the provider's dialog must not show an app-open ad.
  if (auto* ads = lobby::MainAdManager::instance) ads->isShowingAd = true;
  services::GoogleSignIn::Configuration = configuration;
  // Set on the shared copy, so these two hold whatever configuration carries; the account request
  // needs the ID token.
  services::GoogleSignIn::Configuration.useGameSignIn = false;
  services::GoogleSignIn::Configuration.requestIdToken = true;
  services::GoogleSignIn::SignIn([self = engine::Ref<GoogleLoginHandler>(this)](const services::GoogleSignInTask& task) {
    if (self) self->OnGoogleLoginCompleted(task);
  });
}

void GoogleLoginHandler::OnGoogleLoginCompleted(const services::GoogleSignInTask& task) {
  if (task.isFaulted) {
    // With an inner error the text is shown as it stands; otherwise "network down" becomes "Google
    // sign-in failed: network down".
    if (!task.innerError.empty()) {
      util::LogWarning("Google sign-in error ", task.statusCode, ": ", task.innerError);
      StartCoroutine(GoogleLoginErrorRoutine(task.errorText));
    } else {
      StartCoroutine(GoogleLoginErrorRoutine(std::string(kGoogleErrorPrefix) + task.errorText));
    }
    return;
  }
  if (task.isCanceled) {
    ShowToastText(kGoogleCancelledToast);
    return;
  }
  StartCoroutine(GoogleLoginSuccessRoutine(task.result));
}

// Taken by value: the coroutine resumes after the callback has returned, when a reference to its
// task could dangle.
engine::Routine GoogleLoginHandler::GoogleLoginSuccessRoutine(services::GoogleSignInUser user) {
  co_await engine::EndOfFrame();
  // A user without a token or id cannot be checked by the server: nothing is sent.
  if (user.idToken.empty() || user.userId.empty()) {
    ShowToastText(std::string(kGoogleErrorPrefix) + "no identity token");
    co_return;
  }
  if (auto* account = ApiManager::instance) {
    account->SocialLogin(std::string(kGoogleProvider), user.idToken, user.userId, user.displayName);
  }
}

engine::Routine GoogleLoginHandler::GoogleLoginErrorRoutine(std::string text) {
  ShowToastText(text);
  co_await engine::EndOfFrame();
}

}  // namespace online
