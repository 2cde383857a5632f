/*
 * Gives the blocking screens their behaviour. A button press arrives by name through CallMethod,
 * which runs the matching handler; the handler plays the click and passes the stored address to
 * the device's opener. Whoever creates a screen has to fill in its address before the press, since
 * a forced update without one only logs a warning.
 */
#include "online/startup/blocking_screens.h"

#include "core/feedback/sound_manager.h"
#include "platform/services/open_address.h"
#include "platform/util/log.h"

namespace online {

namespace {

void PlayClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

}  // namespace

void ForceUpdateScript::OnEnable() {
  if (auto* android = androidTextObj.get()) android->SetActive(true);
  if (auto* ios = iosTextObj.get()) ios->SetActive(false);
}

// A dry run only answers whether the name is known, without running the handler.
bool ForceUpdateScript::CallMethod(std::string_view name, bool dryRun) {
  if (name != "DownloadNowButtonClick") return false;
  if (!dryRun) DownloadNowButtonClick();
  return true;
}

void ForceUpdateScript::DownloadNowButtonClick() {
  PlayClick();
  if (storeUrl.empty()) {
    util::LogWarning("forced update: no store address configured");
    return;
  }
  services::AddressOpener::Device().Open(storeUrl);
}

void MaintenanceScript::SetTexts(const std::string& title, const std::string& text) {
  // Either text may be absent; the other is still set.
  if (auto* t = titleText.get()) t->text = title;
  if (auto* d = descriptionText.get()) d->text = text;
}

bool AppRemovedPopUp::CallMethod(std::string_view name, bool dryRun) {
  if (name != "DownloadNowClick") return false;
  if (!dryRun) DownloadNowClick();
  return true;
}

void AppRemovedPopUp::DownloadNowClick() {
  if (services::IsSecureWebAddress(appUrl)) {
    services::AddressOpener::Device().Open(appUrl);
  } else {
    util::LogWarning("app removed: the new store address is not https and is not opened");
  }
  PlayClick();
}

}  // namespace online
