/*
 * Takes a Facebook sign-in through log-in, profile query and account request, each step started
 * from the callback of the one before. The access token, user id and name gather in the fields on
 * the way, and SubmitFacebookLogin sends them on together. One instance survives scene loads and
 * sets up the SDK; signing out goes through a small coroutine that admits one log-out at a time.
 */
#include "online/signin/facebook_login_handler.h"

#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/sign_in_texts.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace online {

namespace {

constexpr const char* kPublicProfilePermission = "public_profile";
constexpr const char* kProfileQuery = "me?fields=id,name,email";
constexpr const char* kIdMember = "id";
constexpr const char* kNameMember = "name";

}  // namespace

FacebookLoginHandler* FacebookLoginHandler::instance = nullptr;

void FacebookLoginHandler::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
  // The SDK may be set up already when an instance takes over; a second Init is then skipped.
  if (services::FacebookSdk::IsInitialized()) {
    services::FacebookSdk::ActivateApp();
    return;
  }
  services::FacebookSdk::Init(
      [self = engine::Ref<FacebookLoginHandler>(this)] {
        if (self) self->OnFacebookInit();
      },
      [self = engine::Ref<FacebookLoginHandler>(this)](bool shown) {
        if (self) self->OnFacebookGameHidden(shown);
      });
}

void FacebookLoginHandler::OnDestroy() {
  // A duplicate removed in Awake must not clear the pointer to the instance that stays.
  if (instance == this) instance = nullptr;
}

void FacebookLoginHandler::OnFacebookInit() {
  if (services::FacebookSdk::IsInitialized()) {
    services::FacebookSdk::ActivateApp();
  } else {
    util::LogWarning("Facebook did not initialise");
  }
}

// A time scale of 0 halts scaled time while the game is hidden.
void FacebookLoginHandler::OnFacebookGameHidden(bool shown) { scene().time().timeScale = shown ? 1.0f : 0.0f; }

void FacebookLoginHandler::LoginWithFacebook() {
  // Set before the dialog opens, for the same reason as in the Google sign-in: no app-open ad on
  // return.
  if (auto* ads = lobby::MainAdManager::instance) ads->isShowingAd = true;
  services::FacebookSdk::LogInWithReadPermissions(
      {kPublicProfilePermission, member::kEmail},
      [self = engine::Ref<FacebookLoginHandler>(this)](const services::FacebookLoginResult& result) {
        if (self) self->OnFacebookLogin(result);
      });
}

void FacebookLoginHandler::OnFacebookLogin(const services::FacebookLoginResult& result) {
  if (!result.loggedIn) {
    ShowToastText(kLinkFailedToast);
    return;
  }
  tokenString = services::FacebookSdk::CurrentAccessToken();
  QueryFacebookProfile(true);
}

void FacebookLoginHandler::QueryFacebookProfile(bool loggedIn) {
  if (!loggedIn) return;
  services::FacebookSdk::API(kProfileQuery,
                             [self = engine::Ref<FacebookLoginHandler>(this)](const services::FacebookGraphResult& r) {
                               if (self) self->OnFacebookProfile(r);
                             });
}

void FacebookLoginHandler::OnFacebookProfile(const services::FacebookGraphResult& result) {
  if (!result.error.empty()) return;
  // An absent key reads as empty text: a missing name is still submitted, a missing id stops in
  // SubmitFacebookLogin.
  const auto value = [&result](const char* key) {
    const auto it = result.values.find(key);
    return it == result.values.end() ? std::string() : it->second;
  };
  userId = value(kIdMember);
  playerName = value(kNameMember);
  SubmitFacebookLogin();
}

void FacebookLoginHandler::SubmitFacebookLogin() {
  if (tokenString.empty() || userId.empty()) {
    util::LogWarning("Facebook sign-in without an access token or user id; nothing is sent");
    return;
  }
  if (auto* account = ApiManager::instance) {
    account->SocialLogin(std::string(kFacebookProvider), tokenString, userId, playerName);
  }
}

void FacebookLoginHandler::SignOutFacebookIfNeeded() {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data || data->userDetailData.id.empty() || data->userDetailData.auth_type != kFacebookProvider) return;
  if (logoutRoutine_) return;
  logoutRoutine_ = StartCoroutine(FacebookLogoutRoutine());
}

engine::Routine FacebookLoginHandler::FacebookLogoutRoutine() {
  services::FacebookSdk::LogOut();
  // The one-frame wait lets the handle from StartCoroutine be stored before it is reset. If the
  // body ran straight through, the reset could come first and the stored handle would block later
  // log-outs.
  co_await engine::NextFrame();
  logoutRoutine_.Reset();
}

}  // namespace online
