// The result screen's buttons: rematch and its bubbles, the video bonus and
// collect, the way home with its prompts, the rate prompt and the replays.
#include <algorithm>

#include "cardmode/card_game_manager.h"
#include "core/feedback/fade_screen_script.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "lobby/progression/xp_handler.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_manager.h"
#include "online/social/friend_panel_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/services/open_address.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace lobby {

namespace {

using core::GameStatus;
using core::GameType;
using core::OpponentType;

constexpr float kRematchHideSeconds = 0.25f;
constexpr double kBubbleHideSeconds = 2.0;
constexpr double kInterstitialAfterRateClose = 0.5;

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void Toast(std::string_view text) {
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(text));
}

bool SocketConnected() {
  const auto* socket = online::WebSocketHandler::instance;
  return socket && socket->isSocketConnected;
}

OpponentType Opponent() {
  const auto* match = core::GameManager::instance;
  return match ? match->currentOpponentType : OpponentType::None;
}

// Missing player data counts as no coins, so any table with an entry fee is then out of reach.
int Balance() {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->GetCoins() : 0;
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Pays a bonus the result screen grants: burst, server, stored balance.
void GrantBonus(int coins) {
  // The burst must come first: it is given the balance before the bonus and the amount to add, so
  // 1000 coins and a bonus of 150 start it at 1000. Once SetCoins has run, the starting figure
  // would already include the bonus.
  if (auto* burst = VFX_Coins::Instance) burst->PlayCoinBurst(Balance(), coins);
  if (auto* api = online::ApiManager::instance) api->ManageCoins(coins, false);
  if (auto* data = core::PlayerDataManager::Instance) data->SetCoins(data->GetCoins() + coins);
}

// After this, Opponent() answers None and the game type is gone, so whatever depends on the
// finished match has to be read earlier.
void ResetMatchState() {
  if (auto* match = core::GameManager::instance) {
    match->currentOpponentType = OpponentType::None;
    match->Status = GameStatus::START;
    match->gameType = GameType::None;
  }
}

}  // namespace

// For a draw from 0 to 99 this gives 70, 20 and 10 chances in a hundred. The upper bound of each
// band is exclusive: 69 leads to 10 through 14, 70 to 15 through 19, and 90 to 20 through 25.
VideoBonusBand VideoBonusBandOf(int r) {
  if (r < 70) return {10, 15};
  if (r < 90) return {15, 20};
  return {20, 26};
}

// Decides from its arguments alone and shows nothing itself. Save and rate prompts belong to wins
// and exclude each other, with the save prompt going first. Take a guest's win with count 3 in
// both lists: savePrompt is true, ratePrompt is false, and interstitial is true unless it is to be
// skipped.
HomePrompts ChooseHomePrompts(const HomePromptState& state, const std::vector<int>& saveDataInts,
                              const std::vector<int>& rateShowWin) {
  HomePrompts prompts;
  if (state.won) {
    prompts.savePrompt = state.guestAccount && Contains(saveDataInts, state.promptWinCount);
    prompts.ratePrompt = Contains(rateShowWin, state.promptWinCount) && !prompts.savePrompt && !state.rated;
  }
  prompts.interstitial = !prompts.ratePrompt && !state.skipNextInterstitial;
  return prompts;
}

// Runs a button's method by name and tells whether the name is known. With dryRun set it only
// answers, so names can be checked without side effects.
bool UiManager::CallResultMethod(std::string_view name, bool dryRun) {
  static const NamedButton kButtons[] = {
      {"WinRematchRequestSend", &UiManager::WinRematchRequestSend},
      {"Win2XCoin", &UiManager::Win2XCoin},
      {"Win2XCoinCollect", &UiManager::Win2XCoinCollect},
      {"WinGoHome", &UiManager::WinGoHome},
      {"RateSubmit", &UiManager::RateSubmit},
      {"RateCancel", &UiManager::RateCancel},
      {"StartReplayMatch", &UiManager::StartReplayMatch},
      {"GamePlayReplayQuitClick", &UiManager::GamePlayReplayQuitClick},
      {"GrantWinVideoBonus", &UiManager::GrantWinVideoBonus},
      {"HideRematch", &UiManager::HideRematch},
  };
  if (CallButton(kButtons, name, dryRun)) return true;
  // "RateStarClick(2)", "WinRematchResponse(accept)".
  const auto argument = [name](std::string_view method) -> std::optional<std::string> {
    // The length test comes first so that the character after the method name can be indexed. In
    // "RateStarClick(2)" the method has 13 characters out of 16, so one character from position 14
    // is taken: "2". An empty argument passes here and is left to the caller.
    if (name.size() < method.size() + 2 || !name.starts_with(method) || name[method.size()] != '(' ||
        name.back() != ')')
      return std::nullopt;
    return std::string(name.substr(method.size() + 1, name.size() - method.size() - 2));
  };
  if (auto star = argument("RateStarClick")) {
    // Only one to three digits are let through, so stoi below can neither throw nor overflow.
    if (star->empty() || !std::all_of(star->begin(), star->end(), ::isdigit) || star->size() > 3) return false;
    if (!dryRun) RateStarClick(std::stoi(*star));
    return true;
  }
  if (auto answer = argument("WinRematchResponse")) {
    if (!dryRun) WinRematchResponse(*answer);
    return true;
  }
  return false;
}

// ------------------------------------------------------------ rematch

void UiManager::WinRematchRequestSend() {
  Click();
  const OpponentType opponent = Opponent();
  // Whichever way it goes, one request per result screen.
  if (rematchHandled) return;
  // A friend match has no known table and therefore no entry fee, so it is handled before the
  // balance check.
  if (IsLobbyUnknown() && opponent == OpponentType::vsPlayer && SocketConnected()) {
    SetActive(rematchRequestSendScreen, true);
    rematchHandled = true;
    if (auto* socket = online::WebSocketHandler::instance) socket->SendRematchRequest();
    util::LogInfo("rematch asked of a friend");
    return;
  }
  // Returns without setting rematchHandled, so the player may ask again once the balance is
  // sufficient.
  if (Balance() < GetCurrentLobby().lobbyAmount) {
    Toast(kNotEnoughCoinsToast);
    return;
  }
  // Takes in None as well as vsAI. The decline is played out locally and no message is sent.
  if (opponent != OpponentType::vsPlayer) {
    // The computer seated as a player always declines.
    ShowOpponentBubble(std::string(kRematchDeclineBubble));
    Toast(kComputerDeclinedToast);
    rematchHandled = true;
    HideRematch();
    return;
  }
  // Without a connection nothing is sent and the one request is not used up.
  if (!SocketConnected()) return;
  SetActive(rematchRequestSendScreen, true);
  rematchHandled = true;
  if (auto* socket = online::WebSocketHandler::instance) socket->SendRematchRequest();
}

void UiManager::WinRematchResponse(const std::string& response) {
  Click();
  // Tested before anything changes, so an answer pressed while offline can be given again after
  // reconnecting.
  if (!SocketConnected() || rematchHandled) return;
  rematchHandled = true;
  std::string answer = response;
  // An acceptance the player cannot pay for is turned into a decline, and the other side still
  // gets an answer. With 100 coins and a fee of 250, the toast appears, the player's own bubble
  // shows the decline, and the decline is sent.
  if (answer != kRematchDeclineAnswer && Balance() < GetCurrentLobby().lobbyAmount) {
    Toast(kNotEnoughCoinsToast);
    answer = kRematchDeclineAnswer;
  }
  if (answer == kRematchDeclineAnswer) ShowPlayerBubble(std::string(kRematchDeclineBubble));
  if (auto* socket = online::WebSocketHandler::instance) socket->SendRematchResponse(answer);
}

void UiManager::ShowOpponentBubble(const std::string& text) { ShowBubble(winOpponentPlayAgainObj.get(), text); }
void UiManager::ShowPlayerBubble(const std::string& text) { ShowBubble(winPlayerPlayAgainObj.get(), text); }

void UiManager::ShowBubble(engine::GameObject* bubble, const std::string& text) {
  if (!bubble) return;
  bubble->SetActive(true);
  if (engine::GameObject* label = bubble->Child(1))
    if (auto* t = label->GetComponent<ui::Text>()) t->text = text;
  // Only texts containing this phrase close by themselves; other bubbles stay open.
  if (text.find(kBubbleAutoHideText) == std::string::npos) return;
  StartCoroutine(BubbleHideRoutine(bubble));
  // When one bubble is to close, the other goes with it if it is showing, each on its own
  // two-second routine.
  engine::GameObject* other =
      bubble == winPlayerPlayAgainObj.get() ? winOpponentPlayAgainObj.get() : winPlayerPlayAgainObj.get();
  if (IsShowing(other)) StartCoroutine(BubbleHideRoutine(other));
}

// Takes the reference by value because the routine outlives the call that started it. It is tested
// again after the wait, as the bubble may be gone by then.
engine::Routine UiManager::BubbleHideRoutine(engine::Ref<engine::GameObject> bubble) {
  co_await engine::Wait(kBubbleHideSeconds);
  if (bubble) bubble->SetActive(false);
}

// Shrinks the rematch button and slides home to the middle, the same end state a practice match
// has from the start. BeginResult stops these tweens and restores both buttons for the next
// result.
void UiManager::HideRematch() {
  SetActive(rematchRequestReceivedScreen, false);
  SetActive(rematchRequestSendScreen, false);
  if (!winRematchObj || !winHomeObj) return;
  engine::Transform& rematch = winRematchObj->transform();
  engine::DOScale(rematch, 0.0f, kRematchHideSeconds);
  engine::DOAnchorPos(winHomeObj->transform(), {0, rematch.anchoredPosition.y}, kRematchHideSeconds);
}

// ------------------------------------------------------------ video bonus

void UiManager::Win2XCoin() {
  Click();
  if (auto* ads = MainAdManager::instance) ads->ShowRewardedVideo(std::string(kWinVideoPlacement));
}

void UiManager::GrantWinVideoBonus() {
  // Set before WinGoHome, which reads it and leaves out the advert that would otherwise follow.
  skipNextInterstitial = true;
  util::Random& random = scene().random();
  // Two draws are made, one for the band and one within it. A first draw of 75 picks 15 to 20
  // exclusive, and a second of 17 pays 17 times kVideoBonusUnit.
  const VideoBonusBand band = VideoBonusBandOf(random.Range(0, 100));
  const int bonus = random.Range(band.min, band.maxExclusive) * kVideoBonusUnit;
  util::LogInfo("result video watched: a bonus of ", bonus, " coins");
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowCoinToast(bonus);
  GrantBonus(bonus);
  WinGoHome();
}

void UiManager::Win2XCoinCollect() {
  skipNextInterstitial = true;
  util::LogInfo("collect at a table with an entry fee of ", GetCurrentLobby().lobbyAmount);
  // The amount is fixed; the entry fee in the log line above has no influence on it.
  GrantBonus(kWinCollectCoins);
  WinGoHome();
}

// ------------------------------------------------------------ home

void UiManager::WinGoHome() {
  // Read before the screen goes: a hidden screen hides its header too.
  const bool won = winHeader && winHeader->activeSelf() && IsShowing(winScreen);
  RunVersionCheck(kVersionCheckDelay);
  if (auto* ads = MainAdManager::instance) ads->HideBanner();
  // The win was worked out above from the screen itself, so clearing the match state here does not
  // affect the prompts below.
  ResetMatchState();
  Click();
  auto* data = core::PlayerDataManager::Instance;
  if (data && data->GetPendingXp() >= 1) {
    const int pending = data->GetPendingXp();
    // Cleared before the points are handed over, so the same experience cannot be paid a second
    // time.
    data->SetPendingXp(0);
    if (auto* xp = XPHandler::instance) xp->AddXp(pending);
  }

  SetActive(winScreen, false);
  SetActive(winParticle, false);
  if (auto* dice = dicemode::DiceGameManager::instance; dice && dice->diceBoard)
    dice->diceBoard->gameObject()->SetActive(false);
  SetActive(gameplayCardScreen, false);
  SetActive(gameplayDiceScreen, false);
  SetActive(homeScreen, true);
  SetActive(headerObject, true);
  if (footerScript) footerScript->GoToHome();
  if (auto* friends = online::FriendPanelHandler::instance) friends->RequestInbox();

  // Raised before the state is filled in, so the prompt lists are matched against a count that
  // includes this win: the fifth win looks for 5, not 4.
  if (won) SetPromptWinCount(GetPromptWinCount() + 1);
  HomePromptState state;
  state.won = won;
  state.promptWinCount = GetPromptWinCount();
  // An account without an id is not treated as a guest, so the save prompt waits until the player
  // is known.
  state.guestAccount = data && !data->userDetailData.id.empty() && data->userDetailData.auth_type == online::kGuestAuthType;
  state.rated = data && data->GetHasRated() != 0;
  state.skipNextInterstitial = skipNextInterstitial;
  const HomePrompts prompts = ChooseHomePrompts(state, saveDataInts, rateShowWin);
  if (prompts.savePrompt) {
    // Marks that an advert is due after the save prompt; the branch below does not look at that
    // prompt.
    interstitialAfterSavePrompt = true;
    SetActive(saveDataScreen, true);
  }
  if (prompts.ratePrompt) {
    // All stars start lit, whatever was chosen the last time the panel was open.
    for (auto& star : rateStars)
      if (star) star->sprite = starEnable;
    SetActive(rateUsPanel, true);
  } else if (skipNextInterstitial) {
    skipNextInterstitial = false;
  } else if (auto* ads = MainAdManager::instance) {
    ads->ShowInterstitial();
  }
  auto* socket = online::WebSocketHandler::instance;
  if (socket && !socket->isSocketConnected) socket->Connect();
}

// ------------------------------------------------------------ rate prompt

void UiManager::RateStarClick(int starIndex) {
  Click();
  // The index counts from zero and includes the star itself: 2 lights the first three. An index
  // past the end lights them all.
  for (std::size_t i = 0; i < rateStars.size(); ++i)
    if (rateStars[i]) rateStars[i]->sprite = static_cast<int>(i) <= starIndex ? starEnable : starDisable;
}

void UiManager::RateSubmit() {
  // Stored before the store page opens, because the player may not come back to this screen.
  // ChooseHomePrompts stops offering the prompt once it is set.
  if (auto* data = core::PlayerDataManager::Instance) data->SetHasRated(1);
  Click();
  services::AddressOpener::Device().Open(playstoreUrl);
  FadeOut(rateUsPanel.get());
}

void UiManager::RateCancel() {
  Click();
  FadeOut(rateUsPanel.get());
  // Cancelling does not mark the player as having rated, so the prompt can return at another
  // listed win count. The advert held back by the panel follows after half a second.
  Invoke("ShowInterstitialAfterRateClose", kInterstitialAfterRateClose, [this] { ShowInterstitialAfterRateClose(); });
}

// ------------------------------------------------------------ replays

void UiManager::StartReplayMatch() {
  util::LogInfo("a recorded match is replayed");
  // The button sits on the result screen, which gives way to the viewer;
  // experience still pending is paid at the next way home.
  SetActive(winScreen, false);
  SetActive(winParticle, false);
  SetActive(homeScreen, false);
  SetActive(headerObject, false);
  auto* match = core::GameManager::instance;
  if (match) match->replaySpeed = 1;
  if (auto* ads = MainAdManager::instance) ads->ShowBanner();
  // Stays false when a manager is missing as well as when the viewer refuses the record, so both
  // cases lead back home.
  bool started = false;
  // The game type is still that of the finished match, since this path does not clear the match
  // state as WinGoHome does. It selects which of the two stored records is played.
  if (match && match->gameType == GameType::Cards) {
    if (auto* cards = cardmode::CardGameManager::instance) started = cards->StartReplay(match->replayMatchStringRef);
  } else if (match) {
    if (auto* dice = dicemode::DiceGameManager::instance) started = dice->StartReplay(match->replayDiceMatchStringRef);
  }
  if (started) return;
  // A record the viewer refused (it said why): back home as before.
  SetActive(headerObject, true);
  SetActive(homeScreen, true);
  if (auto* ads = MainAdManager::instance) ads->HideBanner();
}

void UiManager::GamePlayReplayQuitClick() {
  Click();
  ResetMatchState();
  SetActive(gameplayCardScreen, false);
  if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board)
    cards->board->gameObject()->SetActive(false);
  SetActive(gameplayDiceScreen, false);
  // Nothing of the replay runs on, and its playback speed does not outlive it.
  if (auto* cards = cardmode::CardGameManager::instance) cards->QuitReplay();
  if (auto* dice = dicemode::DiceGameManager::instance) dice->QuitReplay();
  // The time scale belongs to the whole scene, so a replay speed left in it would carry over into
  // the menus and the next match.
  scene().time().timeScale = 1;
  SetActive(headerObject, true);
  SetActive(homeScreen, true);
  if (auto* ads = MainAdManager::instance) ads->HideBanner();
  if (auto* friends = online::FriendPanelHandler::instance) friends->RequestInbox();
  auto* socket = online::WebSocketHandler::instance;
  // Connects only if the socket is down, so a live connection is not opened a second time.
  if (socket && !socket->isSocketConnected) socket->Connect();
  if (auto* ads = MainAdManager::instance) ads->ShowInterstitial();
  RunVersionCheck(kVersionCheckDelay);
}

}  // namespace lobby
