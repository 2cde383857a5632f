// The profile editor (avatar choice, name, copying the username) and the
// opponent's texts and buttons on the match and result screens.
#include "cardmode/card_game_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/account_texts.h"
#include "lobby/screens/profile_name_rules.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/services/open_address.h"
#include "platform/ui/selectable.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void Toast(std::string_view text) {
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(text));
}

// Null stands for an index outside the list: with 8 sprites, 0 to 7 are valid. The pointer leads
// into the player data's own list, so use it at once and do not keep it.
const std::string* AvatarSprite(const core::PlayerDataManager& data, int index) {
  if (index < 0 || index >= static_cast<int>(data.allProfileSprites.size())) return nullptr;
  return &data.allProfileSprites[static_cast<std::size_t>(index)];
}

// A null object or an index past its last child is ignored.
void SetChildActive(engine::GameObject* go, std::size_t index, bool on) {
  if (go && index < go->children().size()) go->children()[index]->SetActive(on);
}

// The mark is the entry's first child, so the order of children in the scene matters.
void ShowMark(const engine::Ref<engine::GameObject>& entry, bool on) { SetChildActive(entry.get(), 0, on); }

}  // namespace

// ------------------------------------------------------------ profile editor

void UiManager::HomneProfile() {
  Click();
  auto* data = core::PlayerDataManager::Instance;
  if (editProfileScreen) editProfileScreen->SetActive(true);
  if (auto* xp = XPHandler::instance) xp->RefreshProfileXp();
  if (!data) return;
  // Opening writes the editor from the stored values, so an unsaved edit never survives a close.
  if (nameInputField) nameInputField->SetTextWithoutNotify(data->GetPlayerName());
  if (userIdText) userIdText->text = data->GetUsername();
  if (profileLoginTypeText)
    profileLoginTypeText->text =
        data->userDetailData.auth_type.empty() ? std::string() : std::string(kLoginTypePrefix) + data->userDetailData.auth_type;
  // Starting from the stored avatar lets ProfileSave recognise an editor in which nothing was
  // chosen.
  selectedProfileIndex = data->GetAvatarIndex();
  // A negative index asks for the stored avatar.
  ShowAvatarChoice(-1);
}

// The large picture follows index, but the mark stays with the stored avatar. ProfileSelection
// therefore moves the mark itself.
void UiManager::ShowAvatarChoice(int index) {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const int stored = data->GetAvatarIndex();
  if (index < 0) index = stored;
  for (std::size_t i = 0; i < userImgList.size(); ++i) ShowMark(userImgList[i], static_cast<int>(i) == stored);
  if (const std::string* sprite = AvatarSprite(*data, index); sprite && editProfileImage)
    editProfileImage->sprite = *sprite;
}

void UiManager::ProfileSelection(int index) {
  Click();
  const auto* data = core::PlayerDataManager::Instance;
  if (!data || !AvatarSprite(*data, index)) {
    util::LogWarning("no avatar ", index, " to choose");
    return;
  }
  // The choice lives only in this field until ProfileSave sends it.
  selectedProfileIndex = index;
  ShowAvatarChoice(index);
  // Must come after ShowAvatarChoice, which marks the stored entry. With 2 stored and 5 chosen,
  // that call marks 2 and this loop then leaves only 5 marked.
  for (std::size_t i = 0; i < userImgList.size(); ++i) ShowMark(userImgList[i], static_cast<int>(i) == index);
}

void UiManager::ProfileSave() {
  Click();
  auto* data = core::PlayerDataManager::Instance;
  if (!data || !nameInputField) return;
  // Receives the name with its space runs collapsed; this text, not the typed one, is compared and
  // sent.
  std::string name;
  const NameVerdict verdict = CheckProfileName(nameInputField->text, name);
  if (verdict != NameVerdict::Accepted) {
    Toast(NameRefusalToast(verdict));
    return;
  }
  // Nothing changed means no request. "Blue  Fox" typed with two spaces over a stored "Blue Fox"
  // also ends here, as the comparison comes after the collapse.
  if (selectedProfileIndex == data->GetAvatarIndex() && name == data->GetPlayerName()) {
    FadeOut(editProfileScreen.get());
    return;
  }
  auto* api = online::ApiManager::instance;
  if (!api) return;
  // The editor stays open until the server has taken the change, so a refusal
  // leaves the player where they can correct it.
  api->UpdateProfile(selectedProfileIndex, name, data->GetUsername(),
                     [self = engine::Ref<UiManager>(this)](bool accepted) {
                       // The answer comes later, so the manager is tested for still being there
                       // before its screen is used.
                       if (self && accepted) self->FadeOut(self->editProfileScreen.get());
                     });
}

void UiManager::CopyUserId() {
  Click();
  const auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const std::string& username =
      data->userDetailData.new_username.empty() ? data->GetUsername() : data->userDetailData.new_username;
  // Leaves before the toast, so nothing is reported as copied when there is no username.
  if (username.empty()) return;
  CopyToClipboard(username);
}

void UiManager::CopyToClipboard(const std::string& text) {
  services::Clipboard::Device().SetText(text);
  Toast(kCopiedToast);
}

// ------------------------------------------------------------ the opponent

void UiManager::ShowOpponentInfo() {
  const auto* data = core::PlayerDataManager::Instance;
  const auto* match = core::GameManager::instance;
  if (!data) return;
  const bool practice = match && match->currentOpponentType == core::OpponentType::vsComputer;
  // The stored level counts from zero: 4 is shown as 5. Practice shows a fixed text instead.
  const std::string level =
      practice ? std::string(kPracticeLevelText) : std::string(kOpponentLevelPrefix) + std::to_string(data->opponentLevel + 1);
  // The images set the number of rounds. The text lists may be shorter, hence their own bounds
  // tests, but entries beyond the last image are not filled.
  for (std::size_t i = 0; i < opponentImages.size(); ++i) {
    if (opponentImages[i] && !data->opponentSprite.empty()) opponentImages[i]->sprite = data->opponentSprite;
    // Without opponent data (a match started bare) the screen's own texts stay.
    if (i < opponentNameTexts.size() && opponentNameTexts[i] && !data->opponentName.empty())
      opponentNameTexts[i]->text = data->opponentName;
    if (i < opponentLevelTexts.size() && opponentLevelTexts[i]) opponentLevelTexts[i]->text = level;
  }
}

void UiManager::GamePlayOpponentInfoClick() {
  const auto* match = core::GameManager::instance;
  // Practice has no opponent to show, so the tap is dropped before the click sound.
  if (match && match->currentOpponentType == core::OpponentType::vsComputer) return;
  Click();
  if (opponentInfoScript) opponentInfoScript->SetActive(true);
}

void UiManager::GamePlayAddFriendClick() {
  Click();
  auto* socket = online::WebSocketHandler::instance;
  // Tested before any text or button changes, so without a connection the screens do not claim
  // that a request went out.
  if (!socket || !socket->IsSocketConnected()) return;
  const auto* match = core::GameManager::instance;
  if (match && match->gameType == core::GameType::Dice) {
    if (auto* dice = dicemode::DiceGameManager::instance) dice->ShowFriendRequestSent();
  } else if (auto* cards = cardmode::CardGameManager::instance) {
    cards->ShowFriendRequestSent();
  }
  if (engine::GameObject* win = opponentAddFriendParentObjWin.get()) {
    SetChildActive(win, 0, false);
    SetChildActive(win, 1, true);
    // Once the two children have swapped, the button is locked against a second request from the
    // result screen.
    if (auto* button = win->GetComponent<ui::Button>()) button->interactable = false;
  }
  socket->SendOpponentFriendRequest();
}

}  // namespace lobby
