// The settings screen: toggles (shared with the pause screen), purchases,
// the privacy link, how to play, the consent reset and the ways to contact
// support; and the by-name calls of the settings, profile and account buttons.
#include <charconv>

#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/screens/account_texts.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/wire_texts.h"
#include "platform/services/open_address.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// "Name(3)" -> 3 when the name before the bracket is `method`; -1 otherwise.
int IndexArgument(std::string_view name, std::string_view method) {
  // The three extra characters are the two brackets and at least one digit, so
  // "ProfileSelection()" is refused. The size test also comes before the character after the name
  // is indexed.
  if (!name.starts_with(method) || name.size() < method.size() + 3 || name[method.size()] != '(' ||
      !name.ends_with(")"))
    return -1;
  const std::string_view digits = name.substr(method.size() + 1, name.size() - method.size() - 2);
  int value = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole argument has to be a number: "3x" stops early and a value too large for int reports
  // an error, and both give -1. A negative number is returned as it stands, and CallAccountMethod
  // refuses it.
  if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

}  // namespace

// Escapes the text for an address, then swaps each escaped space for the form used in mail links.
// Working on the escaped text means that spaces are the only thing treated differently.
std::string EscapeForMail(std::string_view text) {
  const std::string escaped = services::EscapeAddressText(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = escaped.find(kMailEscapedSpace); at != std::string::npos;
       at = escaped.find(kMailEscapedSpace, from)) {
    // Copies the stretch between the last match and this one, then moves past the match so that it
    // is not found again. The append after the loop adds the tail, or the whole text when nothing
    // matched.
    out.append(escaped, from, at - from);
    out += kMailSpace;
    from = at + kMailEscapedSpace.size();
  }
  out.append(escaped, from, std::string::npos);
  return out;
}

void UiManager::ReflectAccountFields(engine::Reflector& r) {
  r.Field("nameInputField", nameInputField);
  r.Field("editProfileImage", editProfileImage);
  r.Field("userImgList", userImgList);
  r.Field("profileLoginTypeText", profileLoginTypeText);
  r.Field("opponentImages", opponentImages);
  r.Field("opponentNameTexts", opponentNameTexts);
  r.Field("opponentLevelTexts", opponentLevelTexts);
}

// Tries the plain buttons first and then "ProfileSelection(n)". With dryRun set it reports whether
// the name is known and runs nothing. The strings are lookup keys, so their spelling has to stay
// exactly as the callers write it.
bool UiManager::CallAccountMethod(std::string_view name, bool dryRun) {
  static const NamedButton kButtons[] = {
      {"HomeSettingClick", &UiManager::HomeSettingClick},
      {"SettingRestorePurchaseClick", &UiManager::SettingRestorePurchaseClick},
      {"SettingPrivacyPolicyClick", &UiManager::SettingPrivacyPolicyClick},
      {"SettingHowToPlay", &UiManager::SettingHowToPlay},
      {"AdmobResetConsentClick", &UiManager::AdmobResetConsentClick},
      {"SettingSignOutClick", &UiManager::SettingSignOutClick},
      {"SignOutConfirmYes", &UiManager::SignOutConfirmYes},
      {"SignOutConfirmNo", &UiManager::SignOutConfirmNo},
      {"SettingDeleteAccount", &UiManager::SettingDeleteAccount},
      {"DeleteAccountConfirmYesClick", &UiManager::DeleteAccountConfirmYesClick},
      {"DeleteAccountConfirmNoClick", &UiManager::DeleteAccountConfirmNoClick},
      {"SettingContactUsClick", &UiManager::SettingContactUsClick},
      {"MailSupport", &UiManager::MailSupport},
      {"LogOutAllDevices", &UiManager::LogOutAllDevices},
      {"HomneProfile", &UiManager::HomneProfile},
      {"ProfileSave", &UiManager::ProfileSave},
      {"CopyUserId", &UiManager::CopyUserId},
      {"GamePlayAddFriendClick", &UiManager::GamePlayAddFriendClick},
      {"GamePlayOpponentInfoClick", &UiManager::GamePlayOpponentInfoClick},
  };
  if (CallButton(kButtons, name, dryRun)) return true;
  const int index = IndexArgument(name, "ProfileSelection");
  // Covers both a different method name and a malformed index; neither runs anything.
  if (index < 0) return false;
  if (!dryRun) ProfileSelection(index);
  return true;
}

// ------------------------------------------------------------ settings

void UiManager::HomeSettingClick() {
  Click();
  // The toggles can also be changed on the pause screen, so their images are brought up to date
  // before this screen appears.
  RefreshToggleImages();
  SetActive(settingScreen, true);
}

void UiManager::SettingRestorePurchaseClick() {
  Click();
  if (auto* store = IAPManager::instance) store->RestorePurchases();
}

void UiManager::SettingPrivacyPolicyClick() {
  Click();
  services::AddressOpener::Device().Open(std::string(kPrivacyPolicyAddress));
}

void UiManager::SettingHowToPlay() {
  Click();
  SetActive(howToPlayPanel, true);
  // Opens on the card rules each time, even if the dice rules were showing when the panel was last
  // used.
  SetActive(howToPlayCard, true);
  SetActive(howToPlayDice, false);
}

void UiManager::AdmobResetConsentClick() {
  Click();
  if (auto* ads = MainAdManager::instance) ads->ResetConsent();
}

// ------------------------------------------------------------ support

void UiManager::SettingContactUsClick() {
  Click();
  // Settings may not be the screen this was called from, so it is faded out only when it is
  // showing.
  if (IsShowing(settingScreen)) FadeOut(settingScreen.get());
  if (supportScreen) {
    SetActive(supportScreen, true);
    return;
  }
  // A scene without the support form still offers a way to reach support.
  util::LogInfo("no support form in the scene: the support mail opens instead");
  services::AddressOpener::Device().Open(SupportMailLink());
}

// Builds the complete mail link with the app version, user id, platform and name filled in.
// Without player data the id stays blank and the default name is used, so a link can still be
// made.
std::string UiManager::SupportMailLink() const {
  const auto* data = core::PlayerDataManager::Instance;
  std::string body;
  body += kMailVersionLabel;
  body += online::kAppVersionText;
  body += kMailUserIdLabel;
  if (data) body += data->userDetailData.id;
  body += kMailPlatformLabel;
  body += kMailPlatform;
  body += kMailNameLabel;
  body += data ? data->GetPlayerName() : std::string(core::kDefaultPlayerName);
  body += kMailClosing;
  std::string link;
  link += kMailPrefix;
  link += kSupportAddress;
  link += kMailSubjectSeparator;
  // Only the subject and the body are escaped. The prefix and separators give the link its
  // structure and must stay as they are, while a name containing a separator character must not
  // break the link apart.
  link += EscapeForMail(kMailSubject);
  link += kMailBodySeparator;
  link += EscapeForMail(body);
  return link;
}

// Opens the same mail that SettingContactUsClick falls back on, but without looking for the
// support form.
void UiManager::MailSupport() {
  Click();
  services::AddressOpener::Device().Open(SupportMailLink());
}

}  // namespace lobby
