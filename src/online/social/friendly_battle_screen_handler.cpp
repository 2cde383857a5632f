/*
 * Runs a friendly battle's invitation from both ends. To send one, OpenForFriend fills the choice
 * screen and keeps the friend, SelectMode sets the game type, and FriendlyBattleTableClick checks
 * table, coins and connection before a coroutine sends the invite. That coroutine waits half a
 * second for a refusal, which OnBattleRequestError leaves as a flag and a message, and then shows
 * a toast or the sent screen. To receive one, OnBattleRequestReceived keeps the game id and opens
 * the popup, and Answer sends that id back with the player's choice.
 */
#include "online/social/friendly_battle_screen_handler.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/social/friend_lists.h"
#include "online/social/friend_panel_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace online {

FriendlyBattleScreenHandler* FriendlyBattleScreenHandler::instance = nullptr;

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// A screen that is active itself but sits under a hidden parent does not count as showing.
bool Showing(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

std::string Lower(std::string_view text) {
  std::string lowered(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

// Levels are counted from zero in the data and from one on screen: level 0 reads "Level 1".
std::string BattleLevelText(int level) { return std::string(kBattleLevelPrefix) + std::to_string(level + 1); }

// Empty entries are skipped, so a list may have gaps where a screen lacks that image or text.
template <typename T, typename F>
void Each(std::vector<engine::Ref<T>>& list, F&& set) {
  for (auto& item : list)
    if (item) set(*item);
}

// "Name(argument)" -> argument when the name before the bracket is `method`.
bool Argument(std::string_view name, std::string_view method, std::string_view& argument) {
  // The size test comes first because it makes the index in name[method.size()] valid and leaves
  // room for both brackets. "SelectMode(" has 11 characters where 12 are needed and is refused;
  // "SelectMode()" passes with an empty argument.
  if (!name.starts_with(method) || name.size() < method.size() + 2 || name[method.size()] != '(' ||
      !name.ends_with(")")) {
    return false;
  }
  // For "SelectMode(card)" this is substr(11, 16 - 10 - 2), the four characters "card". The result
  // is a view into name and must not outlive it.
  argument = name.substr(method.size() + 1, name.size() - method.size() - 2);
  return true;
}

void ShowHomeScreens(bool on) {
  if (auto* screens = lobby::UiManager::instance) {
    SetActive(screens->homeScreen, on);
    SetActive(screens->headerObject, on);
  }
}

}  // namespace

// Returns a copy, so later changes to the list do not reach the caller. Without a data manager or
// with an empty list the result is a default LobbyClass, and if two names differ in letter case
// alone the earlier table wins.
core::LobbyClass FindLobby(const std::string& lobbyName) {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data || data->lobbyList.empty()) return {};
  const std::string wanted = Lower(lobbyName);
  for (const core::LobbyClass& table : data->lobbyList)
    if (Lower(table.lobbyName) == wanted) return table;
  return data->lobbyList.front();
}

void FriendlyBattleScreenHandler::Reflect(engine::Reflector& r) {
  r.Field("lobbySelectionScreen", lobbySelectionScreen);
  r.Field("sentScreen", sentScreen);
  r.Field("sentCardObject", sentCardObject);
  r.Field("sentDiceObject", sentDiceObject);
  r.Field("sentCoinAmountText", sentCoinAmountText);
  r.Field("sentLobbyCityImage", sentLobbyCityImage);
  r.Field("receiveScreen", receiveScreen);
  r.Field("receiveCardObject", receiveCardObject);
  r.Field("receiveDiceObject", receiveDiceObject);
  r.Field("receiveLobbyCoinText", receiveLobbyCoinText);
  r.Field("receiveLobbyCityImage", receiveLobbyCityImage);
  r.Field("cardSelectObj", cardSelectObj);
  r.Field("diceSelectObj", diceSelectObj);
  r.Field("playerProfileImage", playerProfileImage);
  r.Field("playerNameText", playerNameText);
  r.Field("playerLevelText", playerLevelText);
  r.Field("opponentProfileImage", opponentProfileImage);
  r.Field("opponentNameText", opponentNameText);
  r.Field("opponentLevelText", opponentLevelText);
}

void FriendlyBattleScreenHandler::Awake() { instance = this; }

void FriendlyBattleScreenHandler::OnDestroy() {
  // A newer handler may have taken over the pointer in its Awake; destroying the older one must
  // not clear it.
  if (instance == this) instance = nullptr;
}

// Resolves a button's method text to a call. With dryRun the answer is the same but nothing runs,
// so a caller can test whether a name is known.
bool FriendlyBattleScreenHandler::CallMethod(std::string_view name, bool dryRun) {
  std::string_view argument;
  if (Argument(name, "SelectMode", argument)) {
    if (!dryRun) SelectMode(argument);
    return true;
  }
  if (Argument(name, "FriendlyBattleTableClick", argument)) {
    int index = -1;
    const auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), index);
    // The whole argument has to be a number: "3" is taken, while "3x" and an empty argument are
    // refused. A negative number parses and is turned away later by the range check in
    // FriendlyBattleTableClick.
    if (ec != std::errc() || end != argument.data() + argument.size()) return false;
    if (!dryRun) FriendlyBattleTableClick(index);
    return true;
  }
  struct Entry {
    std::string_view name;
    void (FriendlyBattleScreenHandler::*fn)();
  };
  static const Entry kButtons[] = {
      {"CancelClickFriendlyBattleRequestSent", &FriendlyBattleScreenHandler::CancelClickFriendlyBattleRequestSent},
      {"BackFrienlyBattleClick", &FriendlyBattleScreenHandler::BackFrienlyBattleClick},
      {"FriendlyBattleAcceptClick", &FriendlyBattleScreenHandler::FriendlyBattleAcceptClick},
      {"FriendlyBattleRejectClick", &FriendlyBattleScreenHandler::FriendlyBattleRejectClick},
  };
  for (const Entry& e : kButtons) {
    if (e.name != name) continue;
    if (!dryRun) (this->*e.fn)();
    return true;
  }
  return false;
}

int FriendlyBattleScreenHandler::GetBattleCancelCount() const { return scene().prefs().GetInt(kBattleCancelCountKey, 0); }
void FriendlyBattleScreenHandler::SetBattleCancelCount(int count) { scene().prefs().SetInt(kBattleCancelCountKey, count); }

// The receive popup still counts as open during its closing animation, since HideReceivePopup
// deactivates the object after a delay.
bool FriendlyBattleScreenHandler::IsBattlePopupOpen() const { return Showing(sentScreen) || Showing(receiveScreen); }
bool FriendlyBattleScreenHandler::IsChoiceOpen() const { return Showing(lobbySelectionScreen); }

// ------------------------------------------------------------ inviting

void FriendlyBattleScreenHandler::OpenForFriend(const FriendItemData& friendData) {
  // Every opponent entry is filled, including the one OnBattleRequestReceived writes for the
  // receive popup.
  const std::string friendAvatar = AvatarSpriteOf(friendData.profile);
  Each(opponentProfileImage, [&](ui::Image& image) { image.sprite = friendAvatar; });
  Each(opponentNameText, [&](ui::Text& text) { text.text = friendData.name; });
  Each(opponentLevelText, [&](ui::Text& text) { text.text = BattleLevelText(friendData.level); });
  if (const auto* data = core::PlayerDataManager::Instance) {
    const std::string avatar = AvatarSpriteOf(data->GetAvatarIndex());
    const std::string name = data->GetPlayerName();
    Each(playerProfileImage, [&](ui::Image& image) { image.sprite = avatar; });
    Each(playerNameText, [&](ui::Text& text) { text.text = name; });
  }
  const auto* xp = lobby::XPHandler::instance;
  // Without an experience handler the player is shown as "Level 1".
  const std::string level = BattleLevelText(xp ? xp->GetLevel() : 0);
  Each(playerLevelText, [&](ui::Text& text) { text.text = level; });
  // A copy is kept, so the invite goes to this friend, and the coin check uses this balance, even
  // if the friend list reloads meanwhile.
  selectedFriend = friendData;
  // The mode of an earlier invite is dropped; until SelectMode runs again, a table click gets a
  // toast instead of sending anything.
  currentSelectedGameType = core::GameType::None;
  RefreshModeMarks();
  SetActive(lobbySelectionScreen, true);
  SetActive(sentScreen, false);
  if (auto* ads = lobby::MainAdManager::instance) ads->ShowBanner();
}

void FriendlyBattleScreenHandler::RefreshModeMarks() {
  SetActive(cardSelectObj, currentSelectedGameType == core::GameType::Cards);
  SetActive(diceSelectObj, currentSelectedGameType == core::GameType::Dice);
}

void FriendlyBattleScreenHandler::SelectMode(std::string_view type) {
  Click();
  // The argument is lowered before the comparison, so kCardModeText itself must stay in lower case
  // or the card mode could not be picked.
  currentSelectedGameType = Lower(type) == kCardModeText ? core::GameType::Cards : core::GameType::Dice;
  RefreshModeMarks();
}

void FriendlyBattleScreenHandler::FriendlyBattleTableClick(int tableIndex) {
  Click();
  if (currentSelectedGameType == core::GameType::None) {
    ShowToastText(kChooseModeToast);
    return;
  }
  // The remaining checks run from local to remote: table index, own coins, connection, then the
  // friend's coins. Each failure returns before the request coroutine starts, so no invite leaves.
  auto* data = core::PlayerDataManager::Instance;
  if (!data || tableIndex < 0 || tableIndex >= static_cast<int>(data->lobbyList.size())) {
    util::LogError("friendly battle: table ", tableIndex, " is not configured");
    return;
  }
  data->currentLobby = data->lobbyList[static_cast<std::size_t>(tableIndex)].lobbyName;
  const core::LobbyClass lobby = FindLobby(data->currentLobby);
  // Having exactly the stake is enough: at a table of 500, a balance of 500 passes and 499 gets
  // the toast.
  if (data->GetCoins() < lobby.lobbyAmount) {
    ShowToastText(kBattleTooFewCoinsToast);
    return;
  }
  const auto* socket = WebSocketHandler::instance;
  if (!socket || !socket->isSocketConnected) {
    util::LogInfo("friendly battle: not connected, no invite sent");
    return;
  }
  // An invite is not yet an agreed match, so marks left by an earlier match or answer are cleared
  // before it goes out.
  if (auto* match = core::GameManager::instance) {
    match->isPlayingWithFriend = false;
    match->currentOpponentType = core::OpponentType::None;
  }
  if (sentLobbyCityImage) sentLobbyCityImage->sprite = lobby.lobbyCityIcon;
  if (sentCoinAmountText) sentCoinAmountText->text = std::to_string(lobby.lobbyAmount);
  if (selectedFriend.coins < lobby.lobbyAmount) {
    ShowToastText(kFriendTooFewCoinsToast);
    return;
  }
  // A second click within the wait replaces the running coroutine, so a single one is left to show
  // the result and hide the loader.
  StopCoroutine(friendlyBattleRequestRoutine);
  friendlyBattleRequestRoutine = StartCoroutine(FriendlyBattleRequestRoutine(lobby.lobbyName));
}

// The name is taken by value because the coroutine outlives the caller's local table; a reference
// would dangle after the first wait.
engine::Routine FriendlyBattleScreenHandler::FriendlyBattleRequestRoutine(std::string lobbyName) {
  auto* api = ApiEndpoints::instance;
  if (api) SetActive(api->loaderObj, true);
  SetActive(sentDiceObject, currentSelectedGameType == core::GameType::Dice);
  SetActive(sentCardObject, currentSelectedGameType != core::GameType::Dice);
  // Has to be cleared before the invite is sent. Cleared afterwards, it could wipe out an error
  // that had just come in, and an old error left standing would fail this invite.
  requestErrorReceived = false;
  if (auto* socket = WebSocketHandler::instance) {
    socket->SendFriendlyBattleInvite(selectedFriend.friendId, currentSelectedGameType, lobbyName);
  }
  // The wait adds up frame times and ends on the first frame that uses up the half second: with
  // frames of 0.2 s, left goes 0.5, 0.3, 0.1, -0.1, which is three frames. An error does not
  // shorten it.
  float left = kInviteSettleSeconds;
  while (left > 0) {
    co_await engine::NextFrame();
    left -= scene().time().deltaTime;
  }
  // Silence counts as success: if no error came during the wait, the sent screen opens.
  if (requestErrorReceived) {
    ShowToastText(requestErrorMessage);
  } else {
    SetActive(sentScreen, true);
  }
  // The instance is read again because the object found before the wait may be gone by now.
  if (auto* endpoints = ApiEndpoints::instance) SetActive(endpoints->loaderObj, false);
}

// Withdraws the sent invite and goes home. The friend list is requested again, and the cancel is
// counted in the preferences.
void FriendlyBattleScreenHandler::CancelClickFriendlyBattleRequestSent() {
  Click();
  if (auto* ads = lobby::MainAdManager::instance) ads->HideBanner();
  ShowHomeScreens(true);
  SetActive(sentScreen, false);
  SetActive(lobbySelectionScreen, false);
  if (auto* socket = WebSocketHandler::instance) socket->SendFriendlyBattleCancel();
  if (auto* friends = FriendPanelHandler::instance) friends->RequestFriendList();
  const int count = GetBattleCancelCount() + 1;
  SetBattleCancelCount(count);
  // With a count starting at 0, the first cancel stores 1 and shows no ad, the second stores 2 and
  // does.
  if (IsInterstitialCount(count)) {
    // Restarting the delay keeps at most one interstitial pending.
    StopCoroutine(interstitialRoutine_);
    interstitialRoutine_ = StartCoroutine(DelayedInterstitialRoutine());
  }
}

engine::Routine FriendlyBattleScreenHandler::DelayedInterstitialRoutine() {
  co_await engine::Wait(kCancelInterstitialSeconds);
  if (auto* ads = lobby::MainAdManager::instance) ads->ShowInterstitial();
}

void FriendlyBattleScreenHandler::ShowHome() {
  ShowHomeScreens(true);
  SetActive(sentScreen, false);
  SetActive(lobbySelectionScreen, false);
  if (auto* friends = FriendPanelHandler::instance) friends->RequestFriendList();
}

// Leaves the choice without telling the server and without raising the cancel count, unlike the
// cancel button.
void FriendlyBattleScreenHandler::BackFrienlyBattleClick() {
  Click();
  ShowHome();
  if (auto* ads = lobby::MainAdManager::instance) ads->HideBanner();
}

void FriendlyBattleScreenHandler::ReturnToHome() { ShowHome(); }

// Closes the two inviting screens alone; the home screen and the receive popup stay as they are.
void FriendlyBattleScreenHandler::HideFriendlyBattleScreens() {
  SetActive(lobbySelectionScreen, false);
  SetActive(sentScreen, false);
}

void FriendlyBattleScreenHandler::OnBattleRequestError(const std::string& message) {
  // Nothing is shown here: FriendlyBattleRequestRoutine picks up the message once its wait ends.
  requestErrorMessage = message;
  requestErrorReceived = true;
}

// ------------------------------------------------------------ receiving

void FriendlyBattleScreenHandler::OnBattleRequestReceived(const FriendBattleReqReceiveData& invite) {
  // A later invite overwrites this id, so the popup's buttons answer the latest one.
  incomingGameId = invite.gameId;
  // The invite's table is kept apart: a match running now keeps its own
  // table and prize; an accepted invite's match start names the table again.
  incomingLobbyName = invite.lobbyId;
  // If the popup is still closing after an earlier answer, the pending hide would switch off the
  // new invite within 0.2 s.
  StopCoroutine(hideRoutine_);
  SetActive(receiveScreen, true);
  // Any type text other than the dice one is shown as a card game.
  const bool dice = invite.gameType == core::kDiceGameTypeText;
  SetActive(receiveDiceObject, dice);
  SetActive(receiveCardObject, !dice);
  // The arrays are filled in the scene and may have fewer than three entries, so the index is
  // checked before use.
  if (kReceiveOpponentEntry < opponentLevelText.size() && opponentLevelText[kReceiveOpponentEntry]) {
    opponentLevelText[kReceiveOpponentEntry]->text = BattleLevelText(invite.level);
  }
  if (kReceiveOpponentEntry < opponentNameText.size() && opponentNameText[kReceiveOpponentEntry]) {
    opponentNameText[kReceiveOpponentEntry]->text = invite.name;
  }
  if (kReceiveOpponentEntry < opponentProfileImage.size() && opponentProfileImage[kReceiveOpponentEntry]) {
    opponentProfileImage[kReceiveOpponentEntry]->sprite = AvatarSpriteOf(invite.profile);
  }
  // An unknown table name falls back to the first table, so the popup then shows that table's city
  // and stake.
  const core::LobbyClass lobby = FindLobby(incomingLobbyName);
  if (receiveLobbyCityImage) receiveLobbyCityImage->sprite = lobby.lobbyCityIcon;
  if (receiveLobbyCoinText) receiveLobbyCoinText->text = std::to_string(lobby.lobbyAmount);
  if (auto* animator = receiveScreen ? receiveScreen->GetComponent<engine::Animator>() : nullptr) {
    animator->SetBool(std::string(kReceiveScreenParameter), true);
  }
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->friendlyBattleReqClip);
}

// Both buttons end here. The popup closes without waiting for the server, and it closes even when
// there is no socket to carry the answer.
void FriendlyBattleScreenHandler::Answer(bool accept) {
  Click();
  if (auto* match = core::GameManager::instance) match->isPlayingWithFriend = accept;
  HideReceivePopup();
  if (auto* socket = WebSocketHandler::instance) {
    socket->SendFriendlyBattleAnswer(incomingGameId, std::string(accept ? kAcceptAnswer : kRejectAnswer));
  }
}

void FriendlyBattleScreenHandler::FriendlyBattleAcceptClick() { Answer(true); }
void FriendlyBattleScreenHandler::FriendlyBattleRejectClick() { Answer(false); }

void FriendlyBattleScreenHandler::HideReceivePopup() {
  if (auto* animator = receiveScreen ? receiveScreen->GetComponent<engine::Animator>() : nullptr) {
    animator->SetBool(std::string(kReceiveScreenParameter), false);
  }
  StopCoroutine(hideRoutine_);
  // The object stays active for another 0.2 s so that its closing animation can be seen; the
  // earlier timer is stopped first so that two never run together.
  hideRoutine_ = StartCoroutine(HideAfterDelayRoutine());
}

engine::Routine FriendlyBattleScreenHandler::HideAfterDelayRoutine() {
  co_await engine::Wait(kReceiveHideSeconds);
  SetActive(receiveScreen, false);
}

}  // namespace online
