// The back key, the pause screen and leaving a match.
#include <functional>

#include "bot/bot_player.h"
#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/screens/footer_navigation.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_manager.h"
#include "online/signin/email_confirmation_screen.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

// The screens of start-up that hold the app while they exist.
constexpr std::string_view kBlockingScreenTypes[] = {"ForceUpdateScript", "MaintenanceScript", "AppRemovedPopUp"};
// A replay has no stake, no opponent to hand the win to and no fee.
constexpr std::string_view kLeaveReplayWarning = "The replay stops here.";

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

// Searches depth first, the object itself before its children. A null or destroyed object ends the
// search of its branch. Active state is not asked, so a component on an inactive object counts
// too.
bool HasComponentOfType(const engine::GameObject* go, const std::function<bool(std::string_view)>& match) {
  if (!go || go->IsDestroyed()) return false;
  for (const auto& c : go->components())
    if (match(c->TypeName())) return true;
  for (const auto& child : go->children())
    if (HasComponentOfType(child.get(), match)) return true;
  return false;
}

// Matches the exact text of TypeName(), so a renamed screen type stops blocking the back key until
// the list above is changed with it.
bool BlockingStartupScreenExists(engine::Scene& scene) {
  const auto isBlocking = [](std::string_view type) {
    for (std::string_view t : kBlockingScreenTypes)
      if (t == type) return true;
    return false;
  };
  return HasComponentOfType(scene.Root(), isBlocking) || HasComponentOfType(scene.PersistentRoot(), isBlocking);
}

// With no tutorial handler in the scene the tutorial counts as done, so its absence is not taken
// for an unfinished step.
int CardTutorialStep() {
  if (auto* tutorial = core::BordingHandler::instance) return tutorial->GetCardTutorialStep();
  return core::kCardTutorialDoneStep;
}

// vsComputer is open practice. vsAI counts here as well, though the two part ways elsewhere: only
// vsComputer gets the practice warning and keeps challenge progress on leaving.
bool IsComputerOpponent(core::OpponentType t) {
  return t == core::OpponentType::vsAI || t == core::OpponentType::vsComputer;
}

}  // namespace

// ------------------------------------------------------------ back key

BackKeyState UiManager::GatherBackKeyState() const {
  // Takes one snapshot of screens, popups and match, so that ChooseBackAction decides from a plain
  // value. A manager that does not exist leaves its flags false.
  BackKeyState s;
  auto* popup = core::CommenPopup::Instance;
  const auto* rewards = DailyRewardManager::instance;
  const auto* battles = online::FriendlyBattleScreenHandler::instance;
  auto* rooms = online::PrivateRoomHandler::instance;
  // One open item is enough to block. The start-up search stands last because it may walk both
  // object trees, and || skips it once a cheaper test has answered.
  s.blocked = (battles && battles->IsBattlePopupOpen()) || (rooms && rooms->IsWaitingRoomOpen()) ||
              (popup && popup->IsServerNoticeOpen()) || IsShowing(winScreen) || IsShowing(rateUsPanel) ||
              (rewards && IsShowing(rewards->dailyRewardScreen)) || IsShowing(splashPanel) ||
              IsShowing(welcomeBonusPanel) || isDisablingScreen || IsShowing(welcomeScreen) ||
              BlockingStartupScreenExists(scene());
  s.howToPlay = IsShowing(howToPlayPanel);
  s.friendlyBattleTables = battles && battles->IsChoiceOpen();
  // The argument false makes this a question. RunBackAction calls the same method with true when
  // the popup is to close.
  s.roomPopup = rooms && rooms->IsRoomPopupOpen(false);
  s.inMatch = IsShowing(gameplayCardScreen) || IsShowing(gameplayDiceScreen);

  s.settings = IsShowing(settingScreen);
  s.support = IsShowing(supportScreen);
  s.inbox = IsShowing(inboxScreen);
  s.spin = IsShowing(spinScreen);
  s.accountConfirm = popup && (popup->IsDeleteAccountPopupOpen() || popup->IsSignOutPopupOpen());
  const auto* email = online::EmailConfirmationScreen::instance;
  s.emailPopup = email && email->IsOpen();
  s.profile = IsShowing(editProfileScreen);
  s.freeCoins = popup && popup->IsFreeCoinsPopupOpen();
  s.matchmaking = IsShowing(matchmakingScreen);
  const auto* matching = online::MatchingScreenManager::instance;
  const auto* match = core::GameManager::instance;
  // Either source is enough: the matching screen's own flag or the match status.
  s.opponentMatched = (matching && matching->ismatched) || (match && match->Status == core::GameStatus::Matched);
  s.secureData = IsShowing(secureDataScreen);
  s.saveData = IsShowing(saveDataScreen);
  s.cardTables = IsShowing(cardModeTableSelectionScreen);
  s.diceTables = IsShowing(diceModeTableSelectionScreen);
  s.quitConfirm = popup && popup->IsQuitAppPopupOpen();

  // Without a match manager both fields keep the defaults of BackKeyState.
  if (match) {
    s.gameType = match->gameType;
    s.opponent = match->currentOpponentType;
  }
  s.cardTutorialStep = CardTutorialStep();
  s.diceTutorialStep = dicemode::DiceTutorialStep();
  s.leaveConfirm = popup && popup->IsLeaveMatchPopupOpen();
  s.opponentInfo = IsShowing(opponentInfoScript);
  const auto* emotes = core::EmotManager::instance;
  s.emotePanel = emotes && emotes->IsChatPanelOpen();
  s.pause = IsShowing(pauseScreen);
  return s;
}

// Gathers afresh on each call, so the answer holds only for this moment. It changes nothing
// itself; RunBackAction carries the choice out.
BackAction UiManager::ChooseBackActionNow() const { return ChooseBackAction(GatherBackKeyState()); }

// Turns the chosen action into the matching button handler where there is one, so the key and the
// button behave alike. PauseContinue and ExitGamePlayNo sound their own click; a Click() added to
// their cases would play it twice. Only the cases that close a screen or popup directly click
// here.
void UiManager::RunBackAction(BackAction action) {
  auto* popup = core::CommenPopup::Instance;
  const auto clickAndClosePopup = [popup] {
    Click();
    if (popup) popup->HidePopup();
  };
  switch (action) {
    case BackAction::None:
      break;
    case BackAction::FriendlyBattleTablesBack:
      if (auto* battles = online::FriendlyBattleScreenHandler::instance) battles->BackFrienlyBattleClick();
      break;
    case BackAction::CloseRoomPopup:
      if (auto* rooms = online::PrivateRoomHandler::instance) rooms->IsRoomPopupOpen(true);
      break;
    case BackAction::CloseEmailPopup:
      if (auto* email = online::EmailConfirmationScreen::instance) email->ClosePopup(true);
      break;
    case BackAction::CloseHowToPlay: CloseHowToPlay(); break;
    case BackAction::CloseSettings: SettingCloseClick(); break;
    // The support form and the wheel have no controllers yet: their screens close.
    case BackAction::CloseSupport:
      Click();
      FadeOut(supportScreen.get());
      break;
    case BackAction::CloseInbox: InboxCloseClick(); break;
    case BackAction::CloseSpin:
      Click();
      FadeOut(spinScreen.get());
      break;
    case BackAction::CloseAccountConfirm:
      // As its cancel button: the guest sign-out warning may have to bring
      // back the blocked-account notice it covers.
      if (popup && popup->negativeButton) {
        // The button's listeners do the closing. The break keeps clickAndClosePopup for a popup
        // that has no cancel button.
        popup->negativeButton->onClick.Invoke();
        break;
      }
      clickAndClosePopup();
      break;
    case BackAction::CloseFreeCoins:
    case BackAction::CloseQuit:
      clickAndClosePopup();
      break;
    case BackAction::ProfileBack: ProfileBack(); break;
    case BackAction::CancelMatchmaking:
      if (auto* matching = online::MatchingScreenManager::instance) matching->OnCancelClick();
      break;
    case BackAction::CloseSecure: SecureCloseClick(); break;
    case BackAction::CloseSave: SaveCloseClick(); break;
    case BackAction::CardTablesBack: HomeCardModeSelectionBackClick(); break;
    case BackAction::DiceTablesBack: HomeDiceModeSelectionBackClick(); break;
    case BackAction::OpenQuit:
      Click();
      ShowQuitConfirm();
      break;
    // The back key on the leave question answers No.
    case BackAction::StayInMatch: ExitGamePlayNo(); break;
    case BackAction::CloseOpponentInfo:
      Click();
      FadeOut(opponentInfoScript.get());
      break;
    case BackAction::CloseEmotes:
      if (auto* emotes = core::EmotManager::instance) emotes->CloseChatPanel();
      break;
    case BackAction::PauseContinue: PauseContinue(); break;
    case BackAction::OpenPause: OpenPause(); break;
  }
}

// ------------------------------------------------------------ pause

void UiManager::OpenPause() {
  // Opens only over a match in play. A missing match manager or any other status, such as PAUSE,
  // returns without a sound.
  auto* match = core::GameManager::instance;
  if (!match || match->Status != core::GameStatus::PLAYING) return;
  // Asked before the click and before any change, so a tutorial that holds the pause leaves the
  // match exactly as it was.
  if (MatchTutorialHoldsPause(match->gameType, match->currentOpponentType, CardTutorialStep(),
                              dicemode::DiceTutorialStep()))
    return;
  Click();
  // Only practice stops the clocks: the computer shown as an online player
  // plays on behind the pause screen, as a real opponent would.
  if (IsShowing(winVsComputerContainer)) match->Status = core::GameStatus::PAUSE;
  auto* tutorial = core::BordingHandler::instance;
  if (match->gameType == core::GameType::Dice) {
    // The tutorial layers are told PAUSE outright and not match->Status, which stays PLAYING
    // behind the pause screen in a match that is not practice.
    if (tutorial) tutorial->UpdateDiceTutorialLayers(core::GameStatus::PAUSE);
    // PauseContinue and ExitGamePlayNo undo this with RestoreDiceAfterOverlay; a new way out of
    // the pause screen into the match has to do the same.
    if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceForOverlay(dicemode::kLeaveOverlayReason);
  } else {
    if (tutorial) tutorial->UpdateCardTutorialLayers(core::GameStatus::PAUSE);
    auto* cards = cardmode::CardGameManager::instance;
    // Only the board is switched off. gameplayCardScreen, from which the back key reads inMatch,
    // is not touched here.
    if (cards && cards->board) cards->board->gameObject()->SetActive(false);
  }
  if (pauseScreen) pauseScreen->SetActive(true);
}

// Reverses OpenPause: status, tutorial layers, then dice or board. A change to what OpenPause
// hides needs its counterpart here and in ExitGamePlayNo. Without a match manager the card branch
// runs.
void UiManager::PauseContinue() {
  Click();
  auto* match = core::GameManager::instance;
  if (match) match->Status = core::GameStatus::PLAYING;
  auto* tutorial = core::BordingHandler::instance;
  if (match && match->gameType == core::GameType::Dice) {
    if (tutorial) tutorial->UpdateDiceTutorialLayers(core::GameStatus::PLAYING);
    if (auto* dice = dicemode::DiceGameManager::instance) dice->RestoreDiceAfterOverlay();
  } else {
    if (tutorial) tutorial->UpdateCardTutorialLayers(core::GameStatus::PLAYING);
    auto* cards = cardmode::CardGameManager::instance;
    if (cards && cards->board) cards->board->gameObject()->SetActive(true);
  }
  FadeOut(pauseScreen.get());
}

// Only asks. The match is left or resumed in the popup's two callbacks, and Status is not touched,
// so a practice match stays paused while the question is open.
void UiManager::PauseBackToHome() {
  Click();
  const auto* match = core::GameManager::instance;
  // No match manager gives None, which passes the first two tests below and is decided by the
  // lobby.
  const core::OpponentType opponent = match ? match->currentOpponentType : core::OpponentType::None;
  std::string warning;
  if (opponent == core::OpponentType::vsComputer) {
    warning = kLeavePracticeWarning;
  } else if (opponent == core::OpponentType::Replay) {
    warning = kLeaveReplayWarning;
  } else if (IsLobbyUnknown()) {
    // Asked before the last branch, since that one quotes the current lobby's amount: a
    // lobbyAmount of 500 puts "500" between the two halves of the warning. Practice and replay are
    // sorted out earlier still, so neither is told of a stake.
    warning = kLeaveFriendMatchWarning;
  } else {
    warning = std::string(kLeaveStakeWarningStart) + std::to_string(GetCurrentLobby().lobbyAmount) +
              std::string(kLeaveStakeWarningEnd);
  }
  // The pause screen goes before the question appears, which is why a No leads back into play and
  // not to the pause screen.
  FadeOut(pauseScreen.get());
  if (auto* popup = core::CommenPopup::Instance) {
    popup->ShowConfirm(core::kLeaveMatchPopupTitle, std::string(kLeaveMatchTextPrefix) + warning,
                       kLeaveMatchPopupHeight, kLeaveMatchYes, kLeaveMatchNo, [this] { ExitGamePlayYes(); },
                       [this] { ExitGamePlayNo(); });
  }
  // Hides the dice under the same reason as OpenPause. A No restores them; a Yes hides the board
  // again through HideMatchBoard.
  if (match && match->gameType == core::GameType::Dice)
    if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceForOverlay(dicemode::kLeaveOverlayReason);
}

// Resumes play from the leave question, by the button or the back key. Unlike PauseContinue it
// closes the popup and switches the game screen on, and it leaves pauseScreen alone because
// PauseBackToHome has already faded it.
void UiManager::ExitGamePlayNo() {
  Click();
  if (auto* popup = core::CommenPopup::Instance) popup->HidePopup();
  auto* match = core::GameManager::instance;
  auto* tutorial = core::BordingHandler::instance;
  if (match && match->gameType == core::GameType::Dice) {
    if (tutorial) tutorial->UpdateDiceTutorialLayers(core::GameStatus::PLAYING);
    if (auto* dice = dicemode::DiceGameManager::instance) dice->RestoreDiceAfterOverlay();
    if (gameplayDiceScreen) gameplayDiceScreen->SetActive(true);
  } else {
    if (tutorial) tutorial->UpdateCardTutorialLayers(core::GameStatus::PLAYING);
    if (gameplayCardScreen) gameplayCardScreen->SetActive(true);
    auto* cards = cardmode::CardGameManager::instance;
    if (cards && cards->board) cards->board->gameObject()->SetActive(true);
  }
  // In practice this ends the PAUSE set by OpenPause, which lasted through the question.
  if (match) match->Status = core::GameStatus::PLAYING;
}

// Chooses between dice and cards by gameType, so it must run before ExitGamePlayYes resets that to
// None; after the reset a dice match would take the card branch and its dice would not be hidden.
void UiManager::HideMatchBoard() {
  const auto* match = core::GameManager::instance;
  if (match && match->gameType == core::GameType::Dice) {
    if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceForOverlay(dicemode::kLeaveOverlayReason);
  } else {
    auto* cards = cardmode::CardGameManager::instance;
    if (cards && cards->board) cards->board->gameObject()->SetActive(false);
  }
}

// Leaves the match in a fixed order: settle it by kind of opponent, hide the board, bring up home,
// then clear the match fields. The opponent is copied first because the later steps still depend
// on it.
void UiManager::ExitGamePlayYes() {
  auto* match = core::GameManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  const core::OpponentType opponent = match ? match->currentOpponentType : core::OpponentType::None;
  const bool replay = opponent == core::OpponentType::Replay;

  Click();
  // A replay is not a match left before its end.
  if (data && !replay) data->SetGamesQuit(data->GetGamesQuit() + 1);
  if (auto* ads = MainAdManager::instance) ads->HideBanner();

  if (replay) {
    // Nothing is at stake in a replay: no game-over, no fee. Its playback
    // speed must not outlive it, nor its turn run on.
    if (auto* cards = cardmode::CardGameManager::instance) cards->QuitReplay();
    // Both managers are told to quit, without asking gameType.
    if (auto* dice = dicemode::DiceGameManager::instance) dice->QuitReplay();
    scene().time().timeScale = 1;
    if (auto* computer = bot::BotPlayer::instance) computer->StopAllBotRoutines();
  } else if (IsComputerOpponent(opponent)) {
    if (data) data->SetTurnTime("");
    if (auto* computer = bot::BotPlayer::instance) computer->StopAllBotRoutines();
  } else {
    // The flag and the game id are stored before the game-over is sent, so they are in place for
    // whatever handles the answer. This branch takes every opponent that is neither replay nor
    // computer, None included.
    isUserLeftGameFromPauseScreen = true;
    leftMatchGameId_ = data ? data->currentGameid : std::string();
    if (auto* socket = online::WebSocketHandler::instance)
      socket->SendGameOver(data ? data->opponentData.userId : std::string());
    // For display until the server's balance arrives with the game-complete.
    if (data) data->SetCoins(data->GetCoins() - GetCurrentLobby().lobbyAmount);
  }

  // Leaving costs the MasterOfSequence progress against vsAI as well as against a person. Practice
  // and replays leave it untouched.
  if (opponent != core::OpponentType::vsComputer && !replay)
    if (auto* challenges = DailyChallangeManager::instance)
      challenges->ResetProgressByType(ChallangeType::MasterOfSequence);

  // Must follow the branches above, as the last of them takes off the stake: 1000 coins and a
  // lobbyAmount of 200 then show 800.
  RefreshCoinTexts();
  // Runs for every kind of opponent, while StopAllBotRoutines above is reserved for replays and
  // computer matches.
  if (auto* computer = bot::BotPlayer::instance) computer->StopBotTurn();
  HideMatchBoard();

  if (auto* popup = core::CommenPopup::Instance; popup && IsShowing(popup->popUp)) popup->popUp->SetActive(false);
  // Both game screens are switched off without asking which was in use, so neither can stay over
  // home.
  if (gameplayCardScreen) gameplayCardScreen->SetActive(false);
  if (gameplayDiceScreen) gameplayDiceScreen->SetActive(false);
  if (homeScreen) homeScreen->SetActive(true);
  if (headerObject) headerObject->SetActive(true);
  if (auto* friends = online::FriendPanelHandler::instance) friends->RequestInbox();
  if (footerScript) footerScript->GoToHome();

  // Cleared only now, since HideMatchBoard reads gameType.
  if (match) {
    match->Status = core::GameStatus::START;
    match->currentOpponentType = core::OpponentType::None;
    match->gameType = core::GameType::None;
  }

  auto* socket = online::WebSocketHandler::instance;
  // A live connection is left as it is; only a lost one is opened again.
  if (socket && !socket->isSocketConnected) socket->Connect();
  if (auto* ads = MainAdManager::instance) ads->ShowInterstitial();
  RunVersionCheck(kVersionCheckDelay);
}

// Returns at once; the check itself runs later, in the coroutine.
void UiManager::RunVersionCheck(float delay) { StartCoroutine(VersionCheckRoutine(delay)); }

// The delay is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the wait.
engine::Routine UiManager::VersionCheckRoutine(float delay) {
  co_await engine::Wait(delay);
  // The manager is looked up after the wait, so a pointer from before it is never used.
  if (auto* api = online::ApiManager::instance) api->CheckVersion(false);
}

}  // namespace lobby
