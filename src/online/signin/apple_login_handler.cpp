/*
 * Runs the Apple sign-in from button press to account request. LoginWithApple asks the service for
 * a credential, OnAppleLogin receives the answer and passes the identity token, user id and name
 * to ApiManager, and a failure ends in a toast. The user id kept on the way is what
 * CheckAppleCredentialState asks about later.
 */
#include "online/signin/apple_login_handler.h"

#include "core/feedback/sound_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/sign_in_texts.h"
#include "platform/util/log.h"

namespace online {

AppleLoginHandler* AppleLoginHandler::inst = nullptr;

void AppleLoginHandler::OnDestroy() {
  if (inst == this) inst = nullptr;
}

bool AppleLoginHandler::CallMethod(std::string_view name, bool dryRun) {
  if (name != "LoginWithApple") return false;
  if (!dryRun) LoginWithApple();
  return true;
}

void AppleLoginHandler::LoginWithApple() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  services::AppleSignIn::LoginWithAppleId(
      [self = engine::Ref<AppleLoginHandler>(this)](services::AppleCredentialState state,
                                                    const services::AppleUserInfo& info, const std::string& error) {
        if (self) self->OnAppleLogin(state, info, error);
      });
}

// The error text alone decides failure; the credential state is not looked at.
void AppleLoginHandler::OnAppleLogin(services::AppleCredentialState, const services::AppleUserInfo& info,
                                     const std::string& error) {
  if (!error.empty()) {
    ShowToastText(kAppleFailedToast);
    return;
  }
  appleUserId = info.userId;
  if (auto* account = ApiManager::instance) {
    account->SocialLogin(std::string(kAppleProvider), info.idToken, info.userId, info.displayName);
  }
}

// Relies on appleUserId from an earlier sign-in; the answer is only logged, as a number and any
// error text.
void AppleLoginHandler::CheckAppleCredentialState() {
  services::AppleSignIn::GetCredentialState(appleUserId, [](services::AppleCredentialState state, const std::string& error) {
    util::LogInfo("Apple credential state ", static_cast<int>(state), error.empty() ? "" : ": ", error);
  });
}

}  // namespace online
