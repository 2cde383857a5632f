/*
 * Checks the player's support message and sends it to the game server. SubmitClick asks
 * BuildMessage for either a JSON body or a refusal text; a refusal becomes a toast and nothing is
 * sent. The answer arrives in OnSubmitResponse, which closes the form only on success, so after a
 * failure the text and category are still there to send again.
 */
#include "lobby/screens/support_screen_handler.h"

#include <utility>

#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/social/opponent_info_report_script.h"
#include "online/social/opponent_info_statistics.h"
#include "platform/util/log.h"

namespace lobby {

void SupportScreenHandler::OnEnable() {
  // The message text is not touched here, so only the category has to be chosen again.
  for (auto* toggle : {toggleBug.get(), toggleSupport.get(), toggleImprovement.get(), toggleOther.get()})
    if (toggle) toggle->SetIsOn(false);
}

// A dry run answers whether the name is known without running its handler; an unknown name gives
// false either way.
bool SupportScreenHandler::CallMethod(std::string_view name, bool dryRun) {
  if (name == "SubmitClick") {
    if (!dryRun) SubmitClick();
    return true;
  }
  if (name == "CloseClick") {
    if (!dryRun) CloseClick();
    return true;
  }
  return false;
}

SupportScreenHandler::Check SupportScreenHandler::BuildMessage() const {
  std::string_view category;
  for (const auto& [toggle, text] :
       {std::pair{&toggleBug, kCategoryBug}, std::pair{&toggleSupport, kCategorySupport},
        std::pair{&toggleImprovement, kCategoryImprovement}, std::pair{&toggleOther, online::kReasonOther}}) {
    // With Support and Other both on, the loop stops at Support, because it comes earlier in the
    // list.
    if (*toggle && (*toggle)->isOn) {
      category = text;
      break;
    }
  }
  if (category.empty()) return {{}, kChooseCategoryToast};
  const std::string message = messageText ? messageText->text : std::string();
  // A message of exactly kMinMessageUnits is still refused; it needs at least one unit more. A
  // form without a text field is checked as an empty message.
  if (online::Utf16Units(message) <= online::kMinMessageUnits) return {{}, online::kMessageTooShortToast};

  const auto* data = core::PlayerDataManager::Instance;
  util::Json body = util::Json::object();
  util::Write(body, online::member::kUserId, data ? data->userDetailData.id : std::string());
  util::Write(body, online::member::kText, message);
  util::Write(body, online::member::kCategory, category);
  util::Write(body, online::member::kPlatform, kSupportPlatformText);
  util::Write(body, online::member::kAppVersion, online::kAppVersionText);
  // The replace handler turns invalid UTF-8 in the typed text into U+FFFD; the default handler
  // would throw from dump.
  return {body.dump(-1, ' ', false, util::Json::error_handler_t::replace), {}};
}

void SupportScreenHandler::SubmitClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  Check check = BuildMessage();
  if (!check.refusal.empty()) {
    online::ShowToastText(check.refusal);
    return;
  }
  auto* api = online::ApiEndpoints::instance;
  if (!api) return;
  // The player's own words stay out of the log.
  util::LogInfo("support: sending a message of ", check.body.size(), " bytes");
  api->SendJson(api->baseUrl + api->suggestionSubmitUrl, check.body, true, true,
                [self = engine::Ref<SupportScreenHandler>(this)](bool ok, const std::string& text) {
                  // The Ref is tested before use, so an answer that finds the form gone is
                  // dropped.
                  if (self) self->OnSubmitResponse(ok, text);
                });
}

void SupportScreenHandler::OnSubmitResponse(bool ok, const std::string& text) {
  util::LogInfo("support: message ", ok ? "sent" : "refused");
  if (!ok) {
    online::ShowMarkerToast(text);
    return;
  }
  online::ShowToastText(kSupportSentToast);
  if (auto* field = messageText.get()) field->SetText(std::string(kSupportResetText));
  FadeOut();
}

void SupportScreenHandler::CloseClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  FadeOut();
}

void SupportScreenHandler::FadeOut() {
  if (auto* fader = GetComponent<core::FadeScreenScript>()) {
    fader->DisableScreen();
  } else {
    gameObject()->SetActive(false);
  }
}

}  // namespace lobby
