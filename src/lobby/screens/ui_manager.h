#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cards/card_face_view.h"
#include "core/match/game_enums.h"
#include "core/match/match_events.h"
#include "core/match/match_surroundings.h"
#include "core/player_data/lobby_class.h"
#include "lobby/progression/statistic_screen_script.h"
#include "lobby/screens/back_key_rules.h"
#include "lobby/screens/footer_navigation.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"

namespace lobby {

// Texts of the screen core.
inline constexpr std::string_view kVersionLabelPrefix = "Version ";
inline constexpr std::string_view kLeaveMatchTextPrefix = "Are you sure you want to leave this match?\n";
inline constexpr std::string_view kLeavePracticeWarning = "Your practice progress will be lost.";
inline constexpr std::string_view kLeaveFriendMatchWarning = "Your friend will win this match.";
inline constexpr std::string_view kLeaveStakeWarningStart = "You will lose your entry fee of ";
inline constexpr std::string_view kLeaveStakeWarningEnd = " coins.";
inline constexpr std::string_view kLeaveMatchYes = "Leave";
inline constexpr std::string_view kLeaveMatchNo = "Stay";
inline constexpr std::string_view kQuitAppText = "Do you really want to quit the game?";
// The positive button keeps the player in the game; the negative one quits.
inline constexpr std::string_view kQuitAppStay = "Stay";
inline constexpr std::string_view kQuitAppQuit = "Quit";
inline constexpr float kLeaveMatchPopupHeight = 540;
inline constexpr float kQuitAppPopupHeight = 500;
// The version check after leaving a match waits this long.
inline constexpr float kVersionCheckDelay = 2;
// Texts and amounts of the home screen.
inline constexpr std::string_view kSocketDownToast = "Not connected to the server. Try again in a moment.";
inline constexpr std::string_view kNotEnoughCoinsToast = "Not enough coins for this table";
inline constexpr std::string_view kGetCoinsToast = "Get more coins to play at this table";
inline constexpr std::string_view kFreeCoinsText = "Watch a short video and get 100 coins for free.";
inline constexpr std::string_view kFreeCoinsWatch = "Watch";
inline constexpr std::string_view kFreeCoinsLater = "Later";
inline constexpr std::string_view kFreeCoinsPlacement = "homeFreeCoins";
inline constexpr std::string_view kPrivacyPolicyAddress = "https://chiprow.example/privacy";
inline constexpr float kFreeCoinsPopupHeight = 520;
inline constexpr int kHomeVideoCoins = 100;
inline constexpr int kWelcomeBonusCoins = 1000;
// The practice panel slides in from the right over this distance.
inline constexpr float kPracticeSlide = 1500;
inline constexpr float kPracticeSlideSeconds = 0.3f;
// Preference key of the win count at which the rate and save prompts open.
inline constexpr std::string_view kPromptWinCountKey = "promptWinCount";
// Texts of the result screen.
inline constexpr std::string_view kResultLevelPrefix = "Level ";
inline constexpr std::string_view kRematchDeclineAnswer = "reject";
inline constexpr std::string_view kRematchDeclineBubble = "No, thanks!";
// A bubble whose text holds this hides itself 2 s later.
inline constexpr std::string_view kBubbleAutoHideText = "No, thanks";
inline constexpr std::string_view kComputerDeclinedToast = "Your opponent has left the table.";
inline constexpr std::string_view kChampionTableName = "Summit";
inline constexpr std::string_view kWinVideoPlacement = "winDoubleCoins";
inline constexpr std::string_view kDiceResultSortingLayer = "UI";
inline constexpr int kWinCollectCoins = 100;
// The result screen opens this long after the match is decided.
inline constexpr double kResultScreenDelay = 2.0;

// The video bonus: a draw r of 0..99 picks a band, the band a number that is
// then multiplied by 10.
struct VideoBonusBand {
  int min = 0;
  int maxExclusive = 0;
};
VideoBonusBand VideoBonusBandOf(int r);
inline constexpr int kVideoBonusUnit = 10;

// What the way home from the result screen opens.
struct HomePromptState {
  bool won = false;
  int promptWinCount = 0;  // after this win was counted
  bool guestAccount = false;
  bool rated = false;
  bool skipNextInterstitial = false;
};
struct HomePrompts {
  bool savePrompt = false;
  bool ratePrompt = false;
  bool interstitial = false;
};
HomePrompts ChooseHomePrompts(const HomePromptState& state, const std::vector<int>& saveDataInts,
                              const std::vector<int>& rateShowWin);

// The screen controller: every lobby and match screen, the back key, pause and
// leaving a match. Operations other subsystems call are virtual so tests can
// observe them.
class UiManager : public engine::Component, public core::MatchScreens {
 public:
  static UiManager* instance;
  const char* TypeName() const override { return "UiManager"; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The back key, once per frame.
  void Update() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void Reflect(engine::Reflector& r) override;

  // ------------------------------------------------------------ index
  bool IsPauseOpen() const override;
  bool IsOpponentInfoOpen() const override;
  void SetDisablingScreen(bool on) override { isDisablingScreen = on; }
  const std::string& TimerRingSprite(bool mainPhase) const override {
    return mainPhase ? timerGreenSprite : timerRedSprite;
  }
  // Clears the result and matchmaking screens before a friend match starts.
  void PrepareMatchScreens() override;
  // Closes the rematch and result panels and writes the opponent's info.
  void ShowFriendMatchScreens() override;
  // Hides the result screen's add-friend button, or shows it ready to send.
  void SetResultAddFriendButton(bool offered) override;
  // Adds experience after a delay (daily reward, challenges).
  virtual void AddXpLater(int amount, float delay);

  // The home screen's practice buttons: a match against the computer
  // (home_practice.cpp).
  virtual void HomePracticeCardClick();
  virtual void HomePracticeDiceClick();
  // The reward of the free-coins video.
  virtual void GrantHomeVideoCoins();

  // Prepares the result screen of a match; it opens 2 s later. Each match
  // shows and pays one result, however often the end is reached.
  void ShowWin() override;
  void ShowLose() override;
  // The reward of the result screen's rewarded video.
  virtual void GrantWinVideoBonus();
  // Writes the opponent's avatar, name and level on the match and result screens.
  virtual void ShowOpponentInfo();
  // The stake table of the running match; the first table when none matches.
  core::LobbyClass GetCurrentLobby() const override;
  // No stake table carries the running match's lobby name (friend and room matches).
  bool IsLobbyUnknown() const override;
  // Speech bubbles beside the two avatars of the result screen.
  void ShowOpponentBubble(const std::string& text) override;
  void ShowPlayerBubble(const std::string& text) override;
  // Hides both rematch request panels.
  void HideRematch() override;
  // The server's game-complete message of an online match.
  virtual void OnGameComplete(const std::string& winnerId);
  // Coin labels from the stored balance; profile texts from the stored values.
  virtual void RefreshCoinTexts();
  virtual void RefreshProfile();
  // The next step of the welcome flow after a sign-in.
  virtual void CheckForWelcomeScreen();
  // Account actions that the server's account notices offer.
  virtual void SettingSignOutClick();
  virtual void SettingContactUsClick();
  virtual void MailSupport();
  virtual void LogOutAllDevices();

  // ------------------------------------------------------------ settings, profile, account
  // settings_screen.cpp, profile_editor.cpp, account_actions.cpp
  void HomeSettingClick();
  void SettingRestorePurchaseClick();
  void SettingPrivacyPolicyClick();
  void SettingHowToPlay();
  void AdmobResetConsentClick();
  void SignOutConfirmYes();
  void SignOutConfirmNo();
  void SettingDeleteAccount();
  void DeleteAccountConfirmYesClick();
  void DeleteAccountConfirmNoClick();
  void HomneProfile();
  void ProfileSelection(int index);
  void ProfileSave();
  void CopyUserId();
  void GamePlayAddFriendClick();
  void GamePlayOpponentInfoClick();
  // -1 shows the stored avatar.
  void ShowAvatarChoice(int index);
  void CopyToClipboard(const std::string& text);
  // The support mail link with the player's details in its body.
  std::string SupportMailLink() const;
  void OnLogOutResponse(bool ok, const std::string& text);
  void OnLogOutAllResponse(bool ok, const std::string& text);
  engine::Ref<ui::InputField> nameInputField;
  engine::Ref<ui::Image> editProfileImage;  // the large avatar
  // One per avatar, in sprite order; each one's first child is its selection mark.
  std::vector<engine::Ref<engine::GameObject>> userImgList;
  engine::Ref<ui::Text> profileLoginTypeText;
  std::vector<engine::Ref<ui::Image>> opponentImages;
  std::vector<engine::Ref<ui::Text>> opponentNameTexts, opponentLevelTexts;

  // ------------------------------------------------------------ back key
  // What the back key would do now; Update acts on it when the key went down.
  BackAction ChooseBackActionNow() const;
  BackKeyState GatherBackKeyState() const;
  void RunBackAction(BackAction action);

  // ------------------------------------------------------------ home
  // Back from the practice panel; from the footer without sound and at once.
  virtual void HomePracticeBackClick(bool playSound);
  void HomeCardGameClick();
  void HomeDiceGameClick();
  // A stake table's button: its index in the table list.
  void CardTableSelectionClick(int tableIndex);
  void DiceTableSelectionClick(int tableIndex);
  void HomePracticeClick();
  void HomeAddCoins();
  void RewardShowForFreeCoin();
  void RewardCoinClose();
  void HomeSpinClick();
  void HomeInboxClick();
  void HomeFriendsClick();
  void HomeInfoCardClick();
  void HomeInfoDiceClick();
  void HomeLoginGoogleClick();
  void PrivacyPolicyClick();
  void WelcomeBonusClaim();
  // Moves a panel's anchored position with an overshooting ease; hides it at
  // the end when asked.
  void SlideTo(engine::GameObject* panel, engine::Vec2 target, float seconds, bool hideAtEnd);

  // ------------------------------------------------------------ buttons
  void OpenPause();
  void PauseContinue();
  void PauseBackToHome();
  void PauseSound();
  void PauseVibrate();
  void settingSoundClick();
  void SettingVibrateClick();
  void ExitGamePlayYes();
  void ExitGamePlayNo();
  void QuitPanelYes();
  void QuitPanelNo();
  void CloseHowToPlay();
  void SettingCloseClick();
  void InboxCloseClick();
  void ProfileBack();
  void SecureCloseClick();
  void SaveCloseClick();
  void HomeCardModeSelectionBackClick();
  void HomeDiceModeSelectionBackClick();
  void ShowInterstitialAfterRateClose();

  // ------------------------------------------------------------ result screen (result_screen*.cpp)
  void WinRematchRequestSend();
  void WinRematchResponse(const std::string& response);
  void Win2XCoin();
  void Win2XCoinCollect();
  void WinGoHome();
  // Stars up to starIndex (from 0) lit.
  void RateStarClick(int starIndex);
  void RateSubmit();
  void RateCancel();
  void StartReplayMatch();
  void GamePlayReplayQuitClick();
  // Whether this match's result was shown already.
  bool ResultShown() const { return resultShown_; }

  // The stored win count at which the rate and save prompts open.
  int GetPromptWinCount() const;
  void SetPromptWinCount(int count);

  // True once for the game-complete of the online match the player left from
  // the pause screen. The left match is known by its game id, so a later
  // match whose game-complete never came is not mistaken for it.
  bool ConsumeLeftFromPause();

  // ------------------------------------------------------------ state
  bool isDisablingScreen = false;  // a popup or screen is fading out
  bool isUserLeftGameFromPauseScreen = false;
  bool rematchHandled = false;
  bool skipNextInterstitial = false;
  bool interstitialAfterSavePrompt = false;
  int selectedProfileIndex = 0;
  // The app asked to quit (the desktop loop stops on it).
  bool quitRequested = false;

  // ------------------------------------------------------------ lobby screens
  engine::Ref<engine::GameObject> homeScreen;
  engine::Ref<engine::GameObject> headerObject;  // the coin and level header above the home pages
  engine::Ref<engine::GameObject> cardModeTableSelectionScreen;
  engine::Ref<engine::GameObject> diceModeTableSelectionScreen;
  engine::Ref<engine::GameObject> matchmakingScreen;
  engine::Ref<engine::GameObject> settingScreen;
  engine::Ref<engine::GameObject> editProfileScreen;
  engine::Ref<engine::GameObject> inboxScreen;
  engine::Ref<engine::GameObject> spinScreen;
  engine::Ref<engine::GameObject> supportScreen;
  engine::Ref<engine::GameObject> secureDataScreen;
  engine::Ref<engine::GameObject> saveDataScreen;
  engine::Ref<engine::GameObject> welcomeScreen;  // the sign-in choices
  engine::Ref<engine::GameObject> welcomeBonusPanel;
  engine::Ref<engine::GameObject> privacyPolicyScreen;
  engine::Ref<engine::GameObject> splashPanel;
  engine::Ref<engine::GameObject> howToPlayPanel;
  engine::Ref<engine::GameObject> howToPlayCard;
  engine::Ref<engine::GameObject> howToPlayDice;
  engine::Ref<engine::GameObject> rateUsPanel;

  // ------------------------------------------------------------ match screens
  engine::Ref<engine::GameObject> gameplayCardScreen;
  engine::Ref<engine::GameObject> gameplayDiceScreen;
  engine::Ref<engine::GameObject> pauseScreen;
  engine::Ref<engine::GameObject> winScreen;  // the result screen, for wins and losses alike
  engine::Ref<engine::GameObject> winParticle;
  engine::Ref<engine::GameObject> rematchRequestReceivedScreen;
  engine::Ref<engine::GameObject> rematchRequestSendScreen;

  // ------------------------------------------------------------ companions
  // The opponent-info popup; board taps are refused while it shows.
  engine::Ref<engine::GameObject> opponentInfoScript;
  engine::Ref<StatisticScreenScript> statisticsScript;
  engine::Ref<online::FriendlyBattleScreenHandler> friendlyBattleLobbyScreen;
  engine::Ref<FooterNavigation> footerScript;
  // The local player's last-card display.
  engine::Ref<core::PlayerCardDataScript> _playerCardDataScript;

  // ------------------------------------------------------------ home
  std::vector<engine::Ref<ui::Text>> allCoinTexts;
  engine::Ref<engine::GameObject> homeLoginGoogleButton;  // offered to guest accounts
  engine::Ref<engine::GameObject> homePracticeObject;
  engine::Ref<engine::GameObject> homeMainObject;
  engine::Ref<engine::Transform> welcomeCoinObj;
  engine::Ref<ui::Text> inboxCounterText;
  std::vector<engine::Ref<ui::Image>> playerImages;
  std::vector<engine::Ref<ui::Text>> playerNameTexts;

  // ------------------------------------------------------------ settings
  engine::Ref<ui::Image> soundImage, soundImagePause;
  engine::Ref<ui::Image> vibrateImage, vibrateImagePause;
  std::string toggleOn, toggleOff;  // sprites
  engine::Ref<ui::Text> settingVersionText;

  // ------------------------------------------------------------ result screen
  // The practice marker: shown while a practice match runs.
  engine::Ref<engine::GameObject> winVsComputerContainer;
  engine::Ref<engine::GameObject> winFriendlyBattleContainer;
  engine::Ref<engine::GameObject> winCoinContainer;
  engine::Ref<engine::GameObject> opponentAddFriendParentObj;
  // The result screen's add-friend button: first child the send state, second the sent state.
  engine::Ref<engine::GameObject> opponentAddFriendParentObjWin;
  engine::Ref<engine::GameObject> winHeader, looseHeader;
  engine::Ref<engine::Transform> winCrown;
  engine::Ref<engine::Transform> winPlayerParent, winOpponentTransform;
  engine::Ref<engine::GameObject> winCard, winDice;
  engine::Ref<engine::GameObject> winOpponentInfoObj;
  engine::Ref<ui::Image> winLobbyImage;
  engine::Ref<ui::Text> winAmountText, winPlayerLevelText, winOpponentLevelText;
  engine::Ref<engine::GameObject> winRematchObj, winHomeObj;
  // The play-again bubbles; each shows its text in its second child.
  engine::Ref<engine::GameObject> winPlayerPlayAgainObj, winOpponentPlayAgainObj;
  std::vector<engine::Ref<ui::Image>> rateStars;
  std::string starEnable, starDisable;
  std::string playstoreUrl;
  // Win counts on the way home at which the rate and the save prompts open.
  std::vector<int> rateShowWin, saveDataInts;
  // Every label of the player's level.
  std::vector<engine::Ref<ui::Text>> playerLevelTexts;

  // ------------------------------------------------------------ read by match code
  engine::Ref<engine::GameObject> opponentInfoBtnCardObj;
  engine::Ref<engine::GameObject> opponentInfoBtnDiceObj;
  // The card match's start countdown; its parent carries the countdown's animator.
  engine::Ref<ui::Text> cardGameStartCounterText;
  // Sprites: the jack images and the two clock-ring colours.
  std::string doubleEyeJoker, singleEyeJoker;
  std::string timerGreenSprite, timerRedSprite;
  engine::Ref<ui::Text> userIdText;
  // Plays when the opponent sends a friend request; its first child's first child is the text.
  engine::Ref<engine::Animator> opponentSentFriendRequestAnim;

 private:
  engine::Routine UiStartRoutine();
  engine::Routine VersionCheckRoutine(float delay);
  engine::Routine DelayedXpRoutine(int amount, float delay);
  void RunVersionCheck(float delay);
  // The match's board (card) or dice and board (dice) hidden for the leave.
  void HideMatchBoard();
  // Fades a screen out through its fader, or hides it at once without one.
  void FadeOut(engine::GameObject* screen);
  void ShowQuitConfirm();
  void RefreshToggleImages();
  // A button handler the scene names; CallButton runs the one of that name
  // (or, dry, says whether there is one).
  struct NamedButton {
    std::string_view name;
    void (UiManager::*fn)();
  };
  bool CallButton(std::span<const NamedButton> buttons, std::string_view name, bool dryRun);
  // The home screen's buttons (home_screen.cpp).
  bool CallHomeMethod(std::string_view name, bool dryRun);
  void TableSelectionClick(core::GameType type, int tableIndex);
  void OpenFreeCoinsOffer();
  // Both home panels back at rest: the main one shown, practice hidden.
  void ResetHomePanels();
  // The lobby side of a practice start, before the mode's controller starts it.
  void PreparePracticeScreens();
  engine::Routine DailyRewardAfterWelcomeRoutine();
  // Settings, profile and account (settings_screen.cpp).
  bool CallAccountMethod(std::string_view name, bool dryRun);
  void ReflectAccountFields(engine::Reflector& r);
  // Every sign-out ends here: signed out, socket closed, store emptied, scene reloaded.
  void LocalSignOut();
  void SendLogOut(bool everywhere);

  // The game id of the online match left from the pause screen.
  std::string leftMatchGameId_;

  // The result screen (result_screen*.cpp).
  bool CallResultMethod(std::string_view name, bool dryRun);
  // The steps ShowWin and ShowLose share at once.
  bool BeginResult();
  engine::Routine WinScreenRoutine();
  engine::Routine LoseScreenRoutine();
  engine::Routine BubbleHideRoutine(engine::Ref<engine::GameObject> bubble);
  void ShowBubble(engine::GameObject* bubble, const std::string& text);
  void WriteResultLevels();
  void WriteResultLobby();
  void WriteResultAvatars();
  bool resultShown_ = false;
  // The running result routine; a new match stops it.
  engine::RoutineHandle resultRoutine_;
  core::MatchSubscriptions matchEvents_;
};

// Whether an object is there and active in the hierarchy.
bool IsShowing(const engine::GameObject* go);
bool IsShowing(const engine::Ref<engine::GameObject>& go);

}  // namespace lobby
