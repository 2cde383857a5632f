#pragma once
#include <string>

#include "core/cards/card_face_view.h"
#include "core/player_data/lobby_class.h"
#include "lobby/progression/statistic_screen_script.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace lobby {

// The screen controller: screens, back key, results.
// Operations other subsystems call are virtual so tests can observe them.
class UiManager : public engine::Component {
 public:
  static UiManager* instance;
  const char* TypeName() const override { return "UiManager"; }
  void Awake() override;
  void OnDestroy() override;

  void Reflect(engine::Reflector& r) override {
    r.Field("winScreen", winScreen);
    r.Field("winParticle", winParticle);
    r.Field("rematchRequestReceivedScreen", rematchRequestReceivedScreen);
    r.Field("rematchRequestSendScreen", rematchRequestSendScreen);
    r.Field("opponentAddFriendParentObj", opponentAddFriendParentObj);
    r.Field("opponentAddFriendParentObjWin", opponentAddFriendParentObjWin);
    r.Field("homeScreen", homeScreen);
    r.Field("headerObject", headerObject);
    r.Field("matchmakingScreen", matchmakingScreen);
    r.Field("gameplayCardScreen", gameplayCardScreen);
    r.Field("opponentInfoBtnCardObj", opponentInfoBtnCardObj);
    r.Field("gameplayDiceScreen", gameplayDiceScreen);
    r.Field("opponentInfoBtnDiceObj", opponentInfoBtnDiceObj);
    r.Field("opponentInfoScript", opponentInfoScript);
    r.Field("cardGameStartCounterText", cardGameStartCounterText);
    r.Field("_playerCardDataScript", _playerCardDataScript);
    r.Field("doubleEyeJoker", doubleEyeJoker);
    r.Field("singleEyeJoker", singleEyeJoker);
    r.Field("timerGreenSprite", timerGreenSprite);
    r.Field("timerRedSprite", timerRedSprite);
    r.Field("welcomeScreen", welcomeScreen);
    r.Field("welcomeBonusPanel", welcomeBonusPanel);
    r.Field("secureDataScreen", secureDataScreen);
    r.Field("saveDataScreen", saveDataScreen);
    r.Field("homeLoginGoogleButton", homeLoginGoogleButton);
    r.Field("userIdText", userIdText);
    r.Field("opponentSentFriendRequestAnim", opponentSentFriendRequestAnim);
    r.Field("statisticsScript", statisticsScript);
    r.Field("winVsComputerContainer", winVsComputerContainer);
  }

  // The home screen's practice button of card mode: a card match against the
  // computer (home_practice.cpp).
  virtual void HomePracticeCardClick();

  // Prepares the result screen of a match against the computer; it opens 2 s later.
  virtual void ShowWin();
  virtual void ShowLose();
  // Readies the screens for a friend match.
  virtual void PrepareMatchScreens();
  // Writes the opponent's avatar, name and level on the match and result screens.
  virtual void ShowOpponentInfo();
  // The stake table of the running match; the first table when none matches.
  virtual core::LobbyClass GetCurrentLobby() const;
  // No stake table carries the running match's lobby name (friend and room matches).
  virtual bool IsLobbyUnknown() const;
  virtual bool IsPauseOpen() const;
  // Speech bubbles beside the two avatars of the result screen.
  virtual void ShowOpponentBubble(const std::string& text);
  virtual void ShowPlayerBubble(const std::string& text);
  // Hides both rematch request panels.
  virtual void HideRematch();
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

  // A screen is fading out before it hides (set and cleared by its fader).
  bool isDisablingScreen = false;

  // Screen objects that match code reads and writes directly.
  engine::Ref<engine::GameObject> winScreen;  // the result screen, for wins and losses alike
  engine::Ref<engine::GameObject> winParticle;
  engine::Ref<engine::GameObject> rematchRequestReceivedScreen;
  engine::Ref<engine::GameObject> rematchRequestSendScreen;
  engine::Ref<engine::GameObject> opponentAddFriendParentObj;
  // The result screen's add-friend button: first child the send state, second the sent state.
  engine::Ref<engine::GameObject> opponentAddFriendParentObjWin;
  engine::Ref<engine::GameObject> homeScreen;
  engine::Ref<engine::GameObject> headerObject;  // the coin and level header above the home pages
  engine::Ref<engine::GameObject> matchmakingScreen;
  engine::Ref<engine::GameObject> gameplayCardScreen;
  engine::Ref<engine::GameObject> opponentInfoBtnCardObj;
  engine::Ref<engine::GameObject> gameplayDiceScreen;
  engine::Ref<engine::GameObject> opponentInfoBtnDiceObj;
  // The opponent-info popup; board taps are refused while it shows.
  engine::Ref<engine::GameObject> opponentInfoScript;
  // The card match's start countdown; its parent carries the countdown's animator.
  engine::Ref<ui::Text> cardGameStartCounterText;
  // The local player's last-card display.
  engine::Ref<core::PlayerCardDataScript> _playerCardDataScript;
  // Sprites: the jack images and the two clock-ring colours.
  std::string doubleEyeJoker, singleEyeJoker;
  std::string timerGreenSprite, timerRedSprite;
  // Sign-in and welcome screens.
  engine::Ref<engine::GameObject> welcomeScreen;  // the sign-in choices
  engine::Ref<engine::GameObject> welcomeBonusPanel;
  engine::Ref<engine::GameObject> secureDataScreen;
  engine::Ref<engine::GameObject> saveDataScreen;
  engine::Ref<engine::GameObject> homeLoginGoogleButton;  // offered to guest accounts
  engine::Ref<ui::Text> userIdText;
  // Plays when the opponent sends a friend request; its first child's first child is the text.
  engine::Ref<engine::Animator> opponentSentFriendRequestAnim;
  engine::Ref<StatisticScreenScript> statisticsScript;
  // The practice marker: shown while a practice match runs.
  engine::Ref<engine::GameObject> winVsComputerContainer;
};

}  // namespace lobby
