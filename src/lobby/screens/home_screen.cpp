// The home screen: the stake tables and their taps, the coin and profile
// texts, the free-coins offer, the practice panel and the welcome flow.
#include <cctype>
#include <charconv>

#include "core/feedback/commen_popup.h"
#include "core/feedback/fade_screen_script.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_manager.h"
#include "online/social/opponent_info_report_script.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace lobby {

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void PageOpen() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayPageOpen();
}

void Toast(std::string_view text) {
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(text));
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

bool SameTableName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const core::LobbyClass* FindTable(const core::PlayerDataManager& data) {
  for (const core::LobbyClass& table : data.lobbyList)
    if (SameTableName(table.lobbyName, data.currentLobby)) return &table;
  return nullptr;
}

// "Name(3)" -> 3 when the name before the bracket is `method`; -1 otherwise.
int IndexArgument(std::string_view name, std::string_view method) {
  if (!name.starts_with(method) || name.size() < method.size() + 3 || name[method.size()] != '(' ||
      !name.ends_with(")"))
    return -1;
  const std::string_view digits = name.substr(method.size() + 1, name.size() - method.size() - 2);
  int value = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

}  // namespace

// ------------------------------------------------------------ tables

core::LobbyClass UiManager::GetCurrentLobby() const {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data || data->lobbyList.empty()) {
    util::LogError("no stake tables configured");
    return {};
  }
  if (!data->currentLobby.empty())
    if (const core::LobbyClass* table = FindTable(*data)) return *table;
  util::LogInfo("no stake table named '", data->currentLobby, "': the first table stands in");
  return data->lobbyList.front();
}

bool UiManager::IsLobbyUnknown() const {
  const auto* data = core::PlayerDataManager::Instance;
  return !data || !FindTable(*data);
}

void UiManager::HomeCardGameClick() {
  PageOpen();
  SetActive(cardModeTableSelectionScreen, true);
  if (auto* ads = MainAdManager::instance) ads->ShowBanner();
  SetActive(homeScreen, false);
}

void UiManager::HomeDiceGameClick() {
  PageOpen();
  SetActive(diceModeTableSelectionScreen, true);
  if (auto* ads = MainAdManager::instance) ads->ShowBanner();
  SetActive(homeScreen, false);
}

void UiManager::CardTableSelectionClick(int tableIndex) { TableSelectionClick(core::GameType::Cards, tableIndex); }
void UiManager::DiceTableSelectionClick(int tableIndex) { TableSelectionClick(core::GameType::Dice, tableIndex); }

void UiManager::TableSelectionClick(core::GameType type, int tableIndex) {
  auto* data = core::PlayerDataManager::Instance;
  if (!data || tableIndex < 0 || tableIndex >= static_cast<int>(data->lobbyList.size())) {
    util::LogError("table tap on table ", tableIndex, ", which is not configured");
    return;
  }
  const core::LobbyClass& table = data->lobbyList[tableIndex];
  const engine::Ref<engine::GameObject>& tables =
      type == core::GameType::Dice ? diceModeTableSelectionScreen : cardModeTableSelectionScreen;

  if (data->GetCoins() >= table.lobbyAmount) {
    Click();
    auto* socket = online::WebSocketHandler::instance;
    if (!socket || !socket->isSocketConnected) {
      // The dice twin says so too: a silent tap reads as a broken button.
      Toast(kSocketDownToast);
      return;
    }
    if (auto* match = core::GameManager::instance) {
      match->gameType = type;
      match->isPlayingWithFriend = false;
      match->currentOpponentType = core::OpponentType::None;
    }
    // A new table, a new opponent: the computer's numbers are drawn again.
    if (auto* info = online::OpponentInfoReportScript::instance) info->ClearCachedStatistics();
    data->currentLobby = table.lobbyName;
    SetActive(matchmakingScreen, true);
    if (auto* matching = online::MatchingScreenManager::instance) matching->OpenMatchingScreen();
    SetActive(homeScreen, false);
    SetActive(tables, false);
    SetActive(winVsComputerContainer, false);
    return;
  }

  const auto backHome = [this, &tables] {
    SetActive(tables, false);
    SetActive(homeScreen, true);
    if (auto* ads = MainAdManager::instance) ads->HideBanner();
  };
  if (auto* wheel = SpinWheelManager::instance; wheel && wheel->IsFreeSpinAvailable()) {
    Toast(kNotEnoughCoinsToast);
    HomeSpinClick();
    backHome();
    return;
  }
  const auto* ads = MainAdManager::instance;
  // Three chances in four for the video offer when a video is ready.
  const bool offer = ads && ads->IsRewardedVideoReady() && scene().random().Range(0, 4) != 3;
  if (offer) {
    Click();
    Toast(kNotEnoughCoinsToast);
    OpenFreeCoinsOffer();
    return;
  }
  Toast(kGetCoinsToast);
  backHome();
  if (footerScript) footerScript->GoToPanel(kShopPageIndex);
}

// ------------------------------------------------------------ coins

void UiManager::RefreshCoinTexts() {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const std::string coins = std::to_string(data->GetCoins());
  for (auto& label : allCoinTexts)
    if (label) label->text = coins;
}

void UiManager::OpenFreeCoinsOffer() {
  auto* popup = core::CommenPopup::Instance;
  if (!popup) return;
  popup->ShowConfirm(core::kFreeCoinsPopupTitle, kFreeCoinsText, kFreeCoinsPopupHeight, kFreeCoinsWatch,
                     kFreeCoinsLater, [this] { RewardShowForFreeCoin(); }, nullptr);
}

void UiManager::HomeAddCoins() {
  Click();
  OpenFreeCoinsOffer();
}

void UiManager::RewardShowForFreeCoin() {
  Click();
  if (auto* ads = MainAdManager::instance) ads->ShowRewardedVideo(std::string(kFreeCoinsPlacement));
}

void UiManager::RewardCoinClose() { Click(); }

void UiManager::GrantHomeVideoCoins() {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  data->SetCoins(data->GetCoins() + kHomeVideoCoins);
  RefreshCoinTexts();
  if (auto* api = online::ApiManager::instance) api->ManageCoins(kHomeVideoCoins, false);
}

// ------------------------------------------------------------ practice

void UiManager::SlideTo(engine::GameObject* panel, engine::Vec2 target, float seconds, bool hideAtEnd) {
  if (!panel) return;
  engine::Transform& rt = panel->transform();
  scene().tweens().KillTarget(&rt);
  engine::Ref<engine::GameObject> ref(panel);
  engine::DOAnchorPos(rt, target, seconds)->SetEase(engine::Ease::OutBack)->OnComplete([ref, hideAtEnd] {
    if (ref && hideAtEnd) ref->SetActive(false);
  });
}

void UiManager::HomePracticeClick() {
  Click();
  if (homePracticeObject) {
    homePracticeObject->SetActive(true);
    homePracticeObject->transform().anchoredPosition = {kPracticeSlide, 0};
    SlideTo(homePracticeObject.get(), {0, 0}, kPracticeSlideSeconds, false);
  }
  if (homeMainObject) SlideTo(homeMainObject.get(), {-kPracticeSlide, 0}, kPracticeSlideSeconds, true);
}

void UiManager::ResetHomePanels() {
  for (auto* panel : {homeMainObject.get(), homePracticeObject.get()}) {
    if (!panel) continue;
    scene().tweens().KillTarget(&panel->transform());
    panel->transform().anchoredPosition = {0, 0};
  }
  SetActive(homePracticeObject, false);
  SetActive(homeMainObject, true);
}

void UiManager::HomePracticeBackClick(bool playSound) {
  if (!playSound) {
    ResetHomePanels();
    return;
  }
  Click();
  if (homeMainObject) {
    homeMainObject->SetActive(true);
    homeMainObject->transform().anchoredPosition = {-kPracticeSlide, 0};
    SlideTo(homeMainObject.get(), {0, 0}, kPracticeSlideSeconds, false);
  }
  if (homePracticeObject) SlideTo(homePracticeObject.get(), {kPracticeSlide, 0}, kPracticeSlideSeconds, true);
}

void UiManager::PreparePracticeScreens() {
  if (auto* match = core::GameManager::instance) {
    // A practice match is never a friend match, whatever the last one was.
    match->isPlayingWithFriend = false;
  }
  if (auto* info = online::OpponentInfoReportScript::instance) info->ClearCachedStatistics();
  SetActive(winVsComputerContainer, true);
  SetActive(winFriendlyBattleContainer, false);
  SetActive(winCoinContainer, false);
  ResetHomePanels();
  if (auto* socket = online::WebSocketHandler::instance) socket->CloseAndStopWatchdog();
}

// ------------------------------------------------------------ other home buttons

void UiManager::HomeSpinClick() {
  Click();
  SetActive(spinScreen, true);
}

void UiManager::HomeInboxClick() {
  SetActive(inboxScreen, true);
  Click();
}

void UiManager::HomeFriendsClick() {
  util::LogInfo("friends from home");
  if (footerScript) footerScript->GoToPanel(kFriendsPageIndex);
}

void UiManager::HomeInfoCardClick() {
  Click();
  SetActive(howToPlayPanel, true);
  SetActive(howToPlayCard, true);
  SetActive(howToPlayDice, false);
}

void UiManager::HomeInfoDiceClick() {
  Click();
  SetActive(howToPlayPanel, true);
  SetActive(howToPlayDice, true);
  SetActive(howToPlayCard, false);
}

void UiManager::HomeLoginGoogleClick() {
  Click();
  SetActive(saveDataScreen, true);
}

// ------------------------------------------------------------ profile and welcome

void UiManager::RefreshProfile() {
  const auto* data = core::PlayerDataManager::Instance;
  if (data) {
    const int avatar = data->GetAvatarIndex();
    const std::string sprite =
        avatar >= 0 && avatar < static_cast<int>(data->allProfileSprites.size()) ? data->allProfileSprites[avatar] : "";
    for (auto& image : playerImages)
      if (image && !sprite.empty()) image->sprite = sprite;
    for (auto& label : playerNameTexts)
      if (label) label->text = data->GetPlayerName();
    if (userIdText) userIdText->text = data->GetUsername();
  }
  ResetHomePanels();
}

void UiManager::CheckForWelcomeScreen() {
  auto* data = core::PlayerDataManager::Instance;
  if (data && data->GetWelcomeBonusClaimed() != 0) {
    if (auto* rewards = DailyRewardManager::instance) rewards->CheckDailyReward();
    return;
  }
  if (IsShowing(privacyPolicyScreen)) {
    SetActive(welcomeBonusPanel, true);
    SetActive(privacyPolicyScreen, false);
  } else {
    SetActive(privacyPolicyScreen, true);
  }
}

void UiManager::PrivacyPolicyClick() {
  Click();
  util::LogInfo("opening the privacy policy at ", kPrivacyPolicyAddress);
}

void UiManager::WelcomeBonusClaim() {
  auto* data = core::PlayerDataManager::Instance;
  // Taps during the panel's fade must not pay the bonus again.
  if (!data || data->GetWelcomeBonusClaimed() != 0) return;
  data->SetWelcomeBonusClaimed(1);
  data->SetCoins(data->GetCoins() + kWelcomeBonusCoins);
  RefreshCoinTexts();
  if (auto* api = online::ApiManager::instance) api->ManageCoins(kWelcomeBonusCoins, false);
  FadeOut(welcomeBonusPanel.get());
  StartCoroutine(DailyRewardAfterWelcomeRoutine());
}

engine::Routine UiManager::DailyRewardAfterWelcomeRoutine() {
  co_await engine::Wait(1);
  if (auto* rewards = DailyRewardManager::instance) rewards->CheckDailyReward();
}

// ------------------------------------------------------------ buttons by name

bool UiManager::CallHomeMethod(std::string_view name, bool dryRun) {
  static const NamedButton kButtons[] = {
      {"HomeCardGameClick", &UiManager::HomeCardGameClick},
      {"HomeDiceGameClick", &UiManager::HomeDiceGameClick},
      {"HomePracticeClick", &UiManager::HomePracticeClick},
      {"HomePracticeDiceClick", &UiManager::HomePracticeDiceClick},
      {"HomeAddCoins", &UiManager::HomeAddCoins},
      {"RewardShowForFreeCoin", &UiManager::RewardShowForFreeCoin},
      {"RewardCoinClose", &UiManager::RewardCoinClose},
      {"HomeSpinClick", &UiManager::HomeSpinClick},
      {"HomeInboxClick", &UiManager::HomeInboxClick},
      {"HomeFriendsClick", &UiManager::HomeFriendsClick},
      {"HomeInfoCardClick", &UiManager::HomeInfoCardClick},
      {"HomeInfoDiceClick", &UiManager::HomeInfoDiceClick},
      {"HomeLoginGoogleClick", &UiManager::HomeLoginGoogleClick},
      {"PrivacyPolicyClick", &UiManager::PrivacyPolicyClick},
      {"WelcomeBonusClaim", &UiManager::WelcomeBonusClaim},
      {"CheckForWelcomeScreen", &UiManager::CheckForWelcomeScreen},
  };
  if (CallButton(kButtons, name, dryRun)) return true;
  if (name == "HomePracticeBackClick") {
    if (!dryRun) HomePracticeBackClick(true);
    return true;
  }
  for (auto [method, type] : {std::pair{std::string_view("CardTableSelectionClick"), core::GameType::Cards},
                              std::pair{std::string_view("DiceTableSelectionClick"), core::GameType::Dice}}) {
    const int index = IndexArgument(name, method);
    if (index < 0) continue;
    if (!dryRun) TableSelectionClick(type, index);
    return true;
  }
  return false;
}

}  // namespace lobby
