// Signing out (guests after a warning, the others through the server), the
// log-out of every device and the account deletion.
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "core/feedback/commen_popup.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/account_texts.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/facebook_login_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace lobby {

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

// Without the player data manager the answer is false, so SettingSignOutClick then takes the
// server route.
bool IsGuest() {
  const auto* data = core::PlayerDataManager::Instance;
  return data && data->userDetailData.auth_type == online::kGuestAuthType;
}

// The server no longer knows this device's sign-in (it was ended elsewhere):
// there is nothing left to log out of on the server.
bool SignInRejected(const std::string& reply) {
  // The reply is lowered before the search, so the text searched for has to be lower case itself.
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::string lower = reply;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(online::kRejectedSignInText) != std::string::npos;
}

// A blocked-account notice the guest sign-out warning replaces, so that
// cancelling the warning brings it back.
struct HeldNotice {
  std::string title, text, contactLabel, signOutLabel;
  float height = 0;
};

// Gives a notice only while one of the two blocked-account titles is on the open popup; another
// popup is simply replaced. The texts are copied, as the warning is about to be written into the
// same popup.
std::optional<HeldNotice> TakeAccountNotice(const core::CommenPopup& popup) {
  if (!popup.IsAccountLockPopupOpen() || !popup.titleText || !popup.descriptionText) return std::nullopt;
  const std::string& title = popup.titleText->text;
  if (title != core::kAccountBlockedPopupTitle && title != core::kSocketAccountBlockedPopupTitle) return std::nullopt;
  HeldNotice notice{title, popup.descriptionText->text, "", "", core::kPopupWidth};
  if (popup.positiveButtonText) notice.contactLabel = popup.positiveButtonText->text;
  if (popup.negativeButtonText) notice.signOutLabel = popup.negativeButtonText->text;
  if (popup.popupRt) notice.height = popup.popupRt->sizeDelta.y;
  return notice;
}

}  // namespace

// ------------------------------------------------------------ sign-out

void UiManager::SettingSignOutClick() {
  // Accounts other than guests go to the server and are signed out here only when OnLogOutResponse
  // accepts the reply. A guest gets the warning first, and a yes signs out locally without a
  // server call.
  Click();
  if (!IsGuest()) {
    SendLogOut(false);
    return;
  }
  if (IsShowing(settingScreen)) FadeOut(settingScreen.get());
  auto* popup = core::CommenPopup::Instance;
  if (!popup) return;
  std::function<void()> cancel = [this] { SignOutConfirmNo(); };
  // The notice has to be taken before ShowConfirm below puts the warning in its place.
  if (auto notice = TakeAccountNotice(*popup)) {
    // The lambda holds its own copy of the notice, since it runs long after this method has
    // returned. The restored notice's sign-out button leads back to SettingSignOutClick, which
    // takes the notice again, so warning and notice can alternate any number of times.
    cancel = [this, notice = *notice] {
      SignOutConfirmNo();
      auto* popup = core::CommenPopup::Instance;
      if (!popup) return;
      // The callbacks cannot be read back from the popup, so the title decides which contact
      // action the restored notice gets.
      const bool fromSocket = notice.title == core::kSocketAccountBlockedPopupTitle;
      popup->ShowConfirm(
          notice.title, notice.text, notice.height, notice.contactLabel, notice.signOutLabel,
          [this, fromSocket] { fromSocket ? MailSupport() : SettingContactUsClick(); },
          [this] { SettingSignOutClick(); });
    };
  }
  popup->ShowConfirm(core::kSignOutPopupTitle, kGuestSignOutText, kAccountPopupHeight, kGuestSignOutYes,
                     kGuestSignOutNo, [this] { SignOutConfirmYes(); }, std::move(cancel));
}

void UiManager::SignOutConfirmYes() {
  Click();
  LocalSignOut();
}

void UiManager::SignOutConfirmNo() { Click(); }

// The shared end of the guest, single-device and all-device sign-outs. The emptied store is saved
// before the reload is requested, so the scene does not start again from the old sign-in.
void UiManager::LocalSignOut() {
  if (auto* account = online::ApiManager::instance) account->isUserLoggedIn = false;
  if (auto* socket = online::WebSocketHandler::instance) socket->Disconnect();
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(kSignedOutToast));
  scene().prefs().DeleteAll();
  scene().prefs().Save();
  // Reads the account record held in memory: the store was just emptied.
  if (auto* facebook = online::FacebookLoginHandler::instance) facebook->SignOutFacebookIfNeeded();
  scene().RequestReload();
}

// One request serves both log-outs; everywhere picks the address and later the handler. Without
// ApiEndpoints nothing is sent and the player stays signed in.
void UiManager::SendLogOut(bool everywhere) {
  auto* api = online::ApiEndpoints::instance;
  if (!api) return;
  const std::string& path = everywhere ? api->logOutAllDeviceUrl : api->logOutUrl;
  api->SendJson(api->baseUrl + path, std::string(online::kEmptyBody), true, true,
                [self = engine::Ref<UiManager>(this), everywhere](bool ok, const std::string& text) {
                  // The reply can arrive after this screen manager is gone, so the reference is
                  // checked before use.
                  if (!self) return;
                  everywhere ? self->OnLogOutAllResponse(ok, text) : self->OnLogOutResponse(ok, text);
                });
}

void UiManager::OnLogOutResponse(bool ok, const std::string& text) {
  online::ApiErrorReceiveDataData reply;
  const bool success = ok && online::ReadRecord(text, reply) && reply.success;
  // Signing out goes on in two cases: a reply that reads as a success, or a failed request whose
  // text says the sign-in was rejected. With the rejection text in a request that did succeed, the
  // player stays signed in.
  if (!success && !(!ok && SignInRejected(text))) {
    // The same toasts as the log-out of every device: a sign-out button that
    // does nothing visible reads as broken.
    if (!ok) {
      online::ShowReplyFailure(text);
    } else if (!reply.error.empty()) {
      online::ShowToastText(reply.error);
    }
    return;
  }
  // The blocked-account notice is the one popup that refuses to close: a
  // sign-out from it must take it away.
  if (auto* popup = core::CommenPopup::Instance; popup && IsShowing(popup->popUp)) popup->popUp->SetActive(false);
  LocalSignOut();
}

// ------------------------------------------------------------ log out of all devices

void UiManager::LogOutAllDevices() {
  // Sent at once, without a question and for guests as well, unlike SettingSignOutClick.
  Click();
  SendLogOut(true);
}

void UiManager::OnLogOutAllResponse(bool ok, const std::string& text) {
  online::ApiErrorReceiveDataData reply;
  const bool success = ok && online::ReadRecord(text, reply) && reply.success;
  // Same rule as in OnLogOutResponse: a rejected sign-in counts as logged out, and other failures
  // leave the session as it is.
  if (!success && !(!ok && SignInRejected(text))) {
    if (!ok) {
      online::ShowReplyFailure(text);
    } else if (!reply.error.empty()) {
      online::ShowToastText(reply.error);
    }
    return;
  }
  // Closes through HidePopup, where OnLogOutResponse switches the popup object off directly.
  if (auto* popup = core::CommenPopup::Instance; popup && IsShowing(popup->popUp)) popup->HidePopup();
  LocalSignOut();
}

// ------------------------------------------------------------ delete account

void UiManager::SettingDeleteAccount() {
  // Nothing is deleted here: the request goes out only from DeleteAccountConfirmYesClick. The
  // settings screen fades out before the question, and the no button does not bring it back.
  Click();
  if (IsShowing(settingScreen)) FadeOut(settingScreen.get());
  auto* popup = core::CommenPopup::Instance;
  if (!popup) return;
  popup->ShowConfirm(core::kDeleteAccountPopupTitle, kDeleteAccountText, kAccountPopupHeight, kDeleteAccountYes,
                     kDeleteAccountNo, [this] { DeleteAccountConfirmYesClick(); },
                     [this] { DeleteAccountConfirmNoClick(); });
}

void UiManager::DeleteAccountConfirmYesClick() {
  Click();
  // Only starts the request; the session and the local store are not touched in this method.
  if (auto* account = online::ApiManager::instance) account->DeleteAccountApiCall();
}

void UiManager::DeleteAccountConfirmNoClick() { Click(); }

}  // namespace lobby
