/*
 * Shows and hides lobby and match panels, dispatches the buttons the scene names, acts on the back
 * key and keeps the settings toggles in step with the stored values. Awake publishes the object
 * both as UiManager::instance and as the core::MatchScreens that match code calls; OnDestroy
 * withdraws both. Button presses come in by name through CallMethod, back presses through Update.
 * The leave from the pause screen and the ad after the save prompt are remembered in flags that
 * are cleared once consumed. Sound, ads and player data are looked up at the moment of use, and a
 * missing one is skipped.
 */
#include "lobby/screens/ui_manager.h"

#include "core/feedback/commen_popup.h"
#include "core/feedback/fade_screen_script.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_manager.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/selectable.h"
#include "platform/util/log.h"

namespace lobby {

UiManager* UiManager::instance = nullptr;

bool IsShowing(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
bool IsShowing(const engine::Ref<engine::GameObject>& go) { return IsShowing(go.get()); }

// The reflector receives the key string, not the C++ identifier, so a member can be renamed while
// its key stays as it is, including spellings such as looseHeader.
void UiManager::Reflect(engine::Reflector& r) {
  r.Field("homeScreen", homeScreen);
  r.Field("headerObject", headerObject);
  r.Field("cardModeTableSelectionScreen", cardModeTableSelectionScreen);
  r.Field("diceModeTableSelectionScreen", diceModeTableSelectionScreen);
  r.Field("matchmakingScreen", matchmakingScreen);
  r.Field("settingScreen", settingScreen);
  r.Field("editProfileScreen", editProfileScreen);
  r.Field("inboxScreen", inboxScreen);
  r.Field("spinScreen", spinScreen);
  r.Field("supportScreen", supportScreen);
  r.Field("secureDataScreen", secureDataScreen);
  r.Field("saveDataScreen", saveDataScreen);
  r.Field("welcomeScreen", welcomeScreen);
  r.Field("welcomeBonusPanel", welcomeBonusPanel);
  r.Field("privacyPolicyScreen", privacyPolicyScreen);
  r.Field("splashPanel", splashPanel);
  r.Field("howToPlayPanel", howToPlayPanel);
  r.Field("howToPlayCard", howToPlayCard);
  r.Field("howToPlayDice", howToPlayDice);
  r.Field("rateUsPanel", rateUsPanel);

  r.Field("gameplayCardScreen", gameplayCardScreen);
  r.Field("gameplayDiceScreen", gameplayDiceScreen);
  r.Field("pauseScreen", pauseScreen);
  r.Field("winScreen", winScreen);
  r.Field("winParticle", winParticle);
  r.Field("rematchRequestReceivedScreen", rematchRequestReceivedScreen);
  r.Field("rematchRequestSendScreen", rematchRequestSendScreen);

  r.Field("opponentInfoScript", opponentInfoScript);
  r.Field("statisticsScript", statisticsScript);
  r.Field("friendlyBattleLobbyScreen", friendlyBattleLobbyScreen);
  r.Field("footerScript", footerScript);
  r.Field("_playerCardDataScript", _playerCardDataScript);

  r.Field("allCoinTexts", allCoinTexts);
  r.Field("homeLoginGoogleButton", homeLoginGoogleButton);
  r.Field("homePracticeObject", homePracticeObject);
  r.Field("homeMainObject", homeMainObject);
  r.Field("welcomeCoinObj", welcomeCoinObj);
  r.Field("inboxCounterText", inboxCounterText);
  r.Field("playerImages", playerImages);
  r.Field("playerNameTexts", playerNameTexts);

  r.Field("soundImage", soundImage);
  r.Field("soundImagePause", soundImagePause);
  r.Field("vibrateImage", vibrateImage);
  r.Field("vibrateImagePause", vibrateImagePause);
  r.Field("toggleOn", toggleOn);
  r.Field("toggleOff", toggleOff);
  r.Field("settingVersionText", settingVersionText);

  r.Field("winVsComputerContainer", winVsComputerContainer);
  r.Field("winFriendlyBattleContainer", winFriendlyBattleContainer);
  r.Field("winCoinContainer", winCoinContainer);
  r.Field("opponentAddFriendParentObj", opponentAddFriendParentObj);
  r.Field("opponentAddFriendParentObjWin", opponentAddFriendParentObjWin);
  r.Field("winHeader", winHeader);
  r.Field("looseHeader", looseHeader);
  r.Field("winCrown", winCrown);
  r.Field("winPlayerParent", winPlayerParent);
  r.Field("winOpponentTransform", winOpponentTransform);
  r.Field("winCard", winCard);
  r.Field("winDice", winDice);
  r.Field("winOpponentInfoObj", winOpponentInfoObj);
  r.Field("winLobbyImage", winLobbyImage);
  r.Field("winAmountText", winAmountText);
  r.Field("winPlayerLevelText", winPlayerLevelText);
  r.Field("winOpponentLevelText", winOpponentLevelText);
  r.Field("winRematchObj", winRematchObj);
  r.Field("winHomeObj", winHomeObj);
  r.Field("winPlayerPlayAgainObj", winPlayerPlayAgainObj);
  r.Field("winOpponentPlayAgainObj", winOpponentPlayAgainObj);
  r.Field("rateStars", rateStars);
  r.Field("starEnable", starEnable);
  r.Field("starDisable", starDisable);
  r.Field("playstoreUrl", playstoreUrl);
  r.Field("rateShowWin", rateShowWin);
  r.Field("saveDataInts", saveDataInts);
  r.Field("playerLevelTexts", playerLevelTexts);

  r.Field("opponentInfoBtnCardObj", opponentInfoBtnCardObj);
  r.Field("opponentInfoBtnDiceObj", opponentInfoBtnDiceObj);
  r.Field("cardGameStartCounterText", cardGameStartCounterText);
  r.Field("doubleEyeJoker", doubleEyeJoker);
  r.Field("singleEyeJoker", singleEyeJoker);
  r.Field("timerGreenSprite", timerGreenSprite);
  r.Field("timerRedSprite", timerRedSprite);
  r.Field("userIdText", userIdText);
  r.Field("opponentSentFriendRequestAnim", opponentSentFriendRequestAnim);
  // nameInputField, userImgList and the opponent labels are not registered above; the account part
  // has its own method for its fields.
  ReflectAccountFields(r);
}

void UiManager::Awake() {
  instance = this;
  // Match code reaches the screens through this interface pointer and so needs no knowledge of the
  // lobby class.
  core::MatchScreens::instance = this;
  // A new match may show its own result.
  matchEvents_.Add<core::MatchStartedEvent>(core::MatchListener::Results,
                                            [this](const core::MatchStartedEvent&) {
                                              resultShown_ = false;
                                              // The result screen opens with a delay of
                                              // kResultScreenDelay, 2 s. If the next match starts
                                              // 1 s after the last one was decided, the waiting
                                              // routine has to be stopped here, or the old result
                                              // would open over the new match.
                                              StopCoroutine(resultRoutine_);
                                            });
}

void UiManager::OnDestroy() {
  // The subscribed callback captures this, so it has to be dropped before the object goes away.
  matchEvents_.Clear();
  // Both pointers are cleared only while they still name this object. If another UiManager has
  // already run Awake, its registration stays intact.
  if (instance == this) instance = nullptr;
  if (core::MatchScreens::instance == this) core::MatchScreens::instance = nullptr;
}

bool UiManager::IsOpponentInfoOpen() const { return opponentInfoScript && opponentInfoScript->activeInHierarchy(); }

void UiManager::Start() {
  // Without player data this returns early and the images keep the sprites they have until the
  // next toggle click.
  RefreshToggleImages();
  StartCoroutine(UiStartRoutine());
}

engine::Routine UiManager::UiStartRoutine() {
  co_await engine::Wait(0.1);
  if (settingVersionText) settingVersionText->text = std::string(kVersionLabelPrefix) + online::kAppVersionText.data();
}

void UiManager::Update() {
  if (!scene().backPressed) return;
  // The action is chosen from the state of this very frame; nothing is decided ahead of the key
  // press.
  RunBackAction(ChooseBackActionNow());
}

// The first entry with the name wins, and the result is true even on a dry run, which only skips
// the call. Calling through the member pointer still dispatches virtually, so an override of
// HomePracticeCardClick, for example, is the one that runs.
bool UiManager::CallButton(std::span<const NamedButton> buttons, std::string_view name, bool dryRun) {
  for (const NamedButton& b : buttons) {
    if (b.name != name) continue;
    if (!dryRun) (this->*b.fn)();
    return true;
  }
  return false;
}

bool UiManager::CallMethod(std::string_view name, bool dryRun) {
  // The names are compared exactly, including case: settingSoundClick starts with a small letter,
  // SettingVibrateClick with a capital. The table is static and built on the first call, so it may
  // hold nothing that depends on one object.
  static const NamedButton kButtons[] = {
      {"OpenPause", &UiManager::OpenPause},
      {"PauseContinue", &UiManager::PauseContinue},
      {"PauseBackToHome", &UiManager::PauseBackToHome},
      {"PauseSound", &UiManager::PauseSound},
      {"PauseVibrate", &UiManager::PauseVibrate},
      {"settingSoundClick", &UiManager::settingSoundClick},
      {"SettingVibrateClick", &UiManager::SettingVibrateClick},
      {"ExitGamePlayYes", &UiManager::ExitGamePlayYes},
      {"ExitGamePlayNo", &UiManager::ExitGamePlayNo},
      {"QuitPanelYes", &UiManager::QuitPanelYes},
      {"QuitPanelNo", &UiManager::QuitPanelNo},
      {"CloseHowToPlay", &UiManager::CloseHowToPlay},
      {"SettingCloseClick", &UiManager::SettingCloseClick},
      {"InboxCloseClick", &UiManager::InboxCloseClick},
      {"ProfileBack", &UiManager::ProfileBack},
      {"SecureCloseClick", &UiManager::SecureCloseClick},
      {"SaveCloseClick", &UiManager::SaveCloseClick},
      {"HomeCardModeSelectionBackClick", &UiManager::HomeCardModeSelectionBackClick},
      {"HomeDiceModeSelectionBackClick", &UiManager::HomeDiceModeSelectionBackClick},
      {"ShowInterstitialAfterRateClose", &UiManager::ShowInterstitialAfterRateClose},
      {"HomePracticeCardClick", &UiManager::HomePracticeCardClick},
      {"GrantHomeVideoCoins", &UiManager::GrantHomeVideoCoins},
  };
  // The groups are asked in a fixed order: this table, account, home, result. The first group that
  // knows the name ends the search, so a name added to two groups only ever reaches the earlier
  // one. False means that no group knows it.
  if (CallButton(kButtons, name, dryRun)) return true;
  if (CallAccountMethod(name, dryRun)) return true;
  return CallHomeMethod(name, dryRun) || CallResultMethod(name, dryRun);
}

// ------------------------------------------------------------ small helpers

void UiManager::FadeOut(engine::GameObject* screen) {
  // Callers pass the bare pointer of a scene reference without testing it, so an unassigned screen
  // is ignored here.
  if (!screen) return;
  if (auto* fader = screen->GetComponent<core::FadeScreenScript>()) {
    fader->DisableScreen();
  } else {
    screen->SetActive(false);
  }
}

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

// Unassigned references are skipped, which lets the callers below list their panels without
// testing each one.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// ------------------------------------------------------------ index

bool UiManager::IsPauseOpen() const { return IsShowing(pauseScreen); }

void UiManager::PrepareMatchScreens() {
  // The friend-battle panels belong to another handler, so they are closed through it and not
  // through references held here.
  if (auto* battles = online::FriendlyBattleScreenHandler::instance) {
    battles->HideFriendlyBattleScreens();
    battles->HideReceivePopup();
  }
  SetActive(opponentAddFriendParentObj, false);
  SetActive(opponentAddFriendParentObjWin, false);
  SetActive(rematchRequestReceivedScreen, false);
  SetActive(winScreen, false);
  SetActive(winParticle, false);
  // The opponent's details are written before the matchmaking and home screens are taken away
  // below.
  ShowOpponentInfo();
  SetActive(matchmakingScreen, false);
  SetActive(homeScreen, false);
  SetActive(headerObject, false);
}

// Unlike PrepareMatchScreens, this leaves the matchmaking screen, home screen and header as they
// are. It also closes rematchRequestSendScreen, which the other method does not touch.
void UiManager::ShowFriendMatchScreens() {
  SetActive(opponentAddFriendParentObj, false);
  SetActive(rematchRequestReceivedScreen, false);
  SetActive(rematchRequestSendScreen, false);
  SetActive(winScreen, false);
  SetActive(winParticle, false);
  ShowOpponentInfo();
}

void UiManager::SetResultAddFriendButton(bool offered) {
  engine::GameObject* button = opponentAddFriendParentObjWin.get();
  if (!button) return;
  button->SetActive(offered);
  // Hiding leaves the button's inner state alone, because the next offer writes all of it again.
  if (!offered) return;
  // The button is reused from match to match, so a disabled state left over from an earlier one
  // must be undone before it is offered again.
  if (auto* control = button->GetComponent<ui::Selectable>()) control->interactable = true;
  // The send state shows; the sent state waits for the request to go out.
  if (auto* sendState = button->Child(0)) sendState->SetActive(true);
  // The order of the children matters: index 0 is the send state and index 1 the sent state.
  // Swapping them in the scene would show the wrong one.
  if (auto* sentState = button->Child(1)) sentState->SetActive(false);
}

void UiManager::AddXpLater(int amount, float delay) { StartCoroutine(DelayedXpRoutine(amount, delay)); }

engine::Routine UiManager::DelayedXpRoutine(int amount, float delay) {
  co_await engine::Wait(delay);
  // The handler is looked up after the wait, not before it, so no pointer is held across the
  // delay. If there is none by then, nothing is added.
  if (auto* xp = XPHandler::instance) xp->AddXp(amount);
}

// Reads 0 until a count has been stored for the first time.
int UiManager::GetPromptWinCount() const { return scene().prefs().GetInt(kPromptWinCountKey, 0); }
void UiManager::SetPromptWinCount(int count) { scene().prefs().SetInt(kPromptWinCountKey, count); }

// leftMatchGameId_ must hold the id of the left match whenever the flag is set, since the two are
// judged together here.
bool UiManager::ConsumeLeftFromPause() {
  if (!isUserLeftGameFromPauseScreen) return false;
  // The flag is used up before the ids are compared, so a mismatch consumes it too. If match A was
  // left and A is still the current id, the first call returns true and the second false. If match
  // B has begun since, the first call already returns false and B's result counts.
  isUserLeftGameFromPauseScreen = false;
  const auto* data = core::PlayerDataManager::Instance;
  const std::string running = data ? data->currentGameid : std::string();
  if (running != leftMatchGameId_) {
    util::LogInfo("a new match began after the one left from the pause screen: its result stands");
    return false;
  }
  return true;
}


// ------------------------------------------------------------ settings toggles

void UiManager::RefreshToggleImages() {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  // Any stored value other than 0 counts as on.
  const std::string& sound = data->GetSoundOn() != 0 ? toggleOn : toggleOff;
  const std::string& vibrate = data->GetVibrationOn() != 0 ? toggleOn : toggleOff;
  // The settings screen and the pause screen each have their own image; writing both together
  // keeps them showing the same state.
  for (auto* image : {soundImage.get(), soundImagePause.get()})
    if (image) image->sprite = sound;
  for (auto* image : {vibrateImage.get(), vibrateImagePause.get()})
    if (image) image->sprite = vibrate;
}

void UiManager::settingSoundClick() {
  Click();
  // The setting flips between 0 and 1, and any other stored value becomes 0. The click above was
  // requested while the old setting still stood.
  if (auto* data = core::PlayerDataManager::Instance) data->SetSoundOn(data->GetSoundOn() != 0 ? 0 : 1);
  RefreshToggleImages();
}

void UiManager::SettingVibrateClick() {
  Click();
  if (auto* data = core::PlayerDataManager::Instance) {
    data->SetVibrationOn(data->GetVibrationOn() != 0 ? 0 : 1);
    // The value is read back after the flip, so the sample impact plays only when vibration has
    // just been turned on: 0 becomes 1 and plays, 1 becomes 0 and does not.
    if (data->GetVibrationOn() != 0)
      if (auto* haptics = core::HapticsManager::Instance) haptics->PlaySoftImpact();
  }
  RefreshToggleImages();
}

// The pause buttons can share the settings handlers because RefreshToggleImages updates the images
// of both screens.
void UiManager::PauseSound() { settingSoundClick(); }
void UiManager::PauseVibrate() { SettingVibrateClick(); }

// ------------------------------------------------------------ lobby panels

void UiManager::CloseHowToPlay() {
  Click();
  FadeOut(howToPlayPanel.get());
  // This runs at every close of the panel, not just the first, so deciding whether a reward is due
  // is left to CheckDailyReward.
  if (auto* rewards = DailyRewardManager::instance) rewards->CheckDailyReward();
}

void UiManager::SettingCloseClick() {
  Click();
  FadeOut(settingScreen.get());
}

void UiManager::InboxCloseClick() {
  Click();
  FadeOut(inboxScreen.get());
}

void UiManager::ProfileBack() {
  Click();
  // Unsaved edits are dropped: the editor is written again from the stored values.
  RefreshProfile();
  // The fade starts after the rewrite, so the editor already holds the stored values while it
  // disappears.
  FadeOut(editProfileScreen.get());
}

void UiManager::SecureCloseClick() {
  FadeOut(secureDataScreen.get());
  Click();
}

void UiManager::SaveCloseClick() {
  Click();
  FadeOut(saveDataScreen.get());
  // The ad waits half a second after the close instead of starting together with the fade.
  if (interstitialAfterSavePrompt) Invoke("ShowInterstitialAfterRateClose", 0.5, [this] { ShowInterstitialAfterRateClose(); });
  // Clearing the flag makes the ad a one-time follow-up: the close that finds it set schedules the
  // ad, and a second close shows none unless the flag is set again. It has to come after the test
  // above.
  interstitialAfterSavePrompt = false;
}

// The two screens are swapped at once, without FadeOut, and the banner is taken down on the way
// home. The dice version below does the same for its own table screen, so a change to one usually
// belongs in both.
void UiManager::HomeCardModeSelectionBackClick() {
  Click();
  SetActive(cardModeTableSelectionScreen, false);
  SetActive(homeScreen, true);
  if (auto* ads = MainAdManager::instance) ads->HideBanner();
}

void UiManager::HomeDiceModeSelectionBackClick() {
  Click();
  SetActive(diceModeTableSelectionScreen, false);
  SetActive(homeScreen, true);
  if (auto* ads = MainAdManager::instance) ads->HideBanner();
}

// Reached both from the delayed call in SaveCloseClick and by name through CallMethod. Without an
// ad manager it does nothing.
void UiManager::ShowInterstitialAfterRateClose() {
  if (auto* ads = MainAdManager::instance) ads->ShowInterstitial();
}

// ------------------------------------------------------------ quit

void UiManager::ShowQuitConfirm() {
  auto* popup = core::CommenPopup::Instance;
  if (!popup) return;
  // The positive button only closes the popup (the popup plays its click).
  popup->ShowConfirm(core::kQuitAppPopupTitle, kQuitAppText, kQuitAppPopupHeight, kQuitAppStay, kQuitAppQuit, nullptr,
                     [this] { QuitPanelYes(); });
}

// ShowQuitConfirm ties this to the popup's negative button, labelled Quit, so the "yes" answers
// the question in the popup's text. It only raises the flag; nothing is closed or saved here.
void UiManager::QuitPanelYes() {
  util::LogInfo("the player quits the game");
  quitRequested = true;
}

// ShowQuitConfirm does not use this, as its stay button carries no action; it is reached by name
// through CallMethod and only plays the click.
void UiManager::QuitPanelNo() { Click(); }

}  // namespace lobby
