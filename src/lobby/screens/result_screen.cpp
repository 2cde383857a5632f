// The result screen: how a finished match reaches it, what it shows and what
// it pays for each kind of opponent.
#include <cctype>

#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/account_texts.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "bot/bot_player.h"
#include "online/rest/api_manager.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/canvas.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

using core::GameStatus;
using core::GameType;
using core::OpponentType;

// Scene references may be unset, so an empty one is skipped and the callers need no checks of
// their own.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// With no game manager the answer is None. The code below tests for vsComputer and vsAI by name,
// so None takes the same branches as an online opponent.
OpponentType Opponent() {
  const auto* match = core::GameManager::instance;
  return match ? match->currentOpponentType : OpponentType::None;
}

GameType MatchGameType() {
  const auto* match = core::GameManager::instance;
  return match ? match->gameType : GameType::None;
}

// Compares without regard to case. The lengths are checked first so that the loop can index both
// strings, and the casts keep characters above 127 from reaching tolower as negative values, which
// is undefined.
bool IsChampionTable(const std::string& name) {
  if (name.size() != kChampionTableName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) !=
        std::tolower(static_cast<unsigned char>(kChampionTableName[i])))
      return false;
  return true;
}

// Levels are held counting from zero and shown counting from one: level 0 reads as 1 after the
// prefix.
std::string LevelText(int level) { return std::string(kResultLevelPrefix) + std::to_string(level + 1); }

// The amount is zero, so this moves no coins; it is used where the server's balance is wanted and
// nothing is paid from here.
void RefetchBalance() {
  if (auto* api = online::ApiManager::instance) api->ManageCoins(0, true);
}

// The clip is named by a pointer to member, so it is read from the sound manager only after the
// manager is known to exist.
void PlayEffect(std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

// The board the match ended on stays in view until the result screen opens.
void ShowFinishedBoard() {
  if (MatchGameType() == GameType::Dice) {
    if (auto* dice = dicemode::DiceGameManager::instance; dice && dice->diceBoard)
      dice->diceBoard->gameObject()->SetActive(true);
  } else if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board) {
    // Every type other than Dice ends up here, None included.
    cards->board->gameObject()->SetActive(true);
  }
}

}  // namespace

void UiManager::OnGameComplete(const std::string& winnerId) {
  // The match left from the pause screen has ended on the server: only the
  // balance it settled is fetched, no result screen opens.
  if (ConsumeLeftFromPause()) {
    // Returns before BeginResult, so neither the win and loss counts nor the daily challenges are
    // touched on this path.
    RefetchBalance();
    return;
  }
  const auto* data = core::PlayerDataManager::Instance;
  // An empty winner id must not match a player whose own id is still empty, so it is ruled out
  // first. That case, and missing player data, both count as a loss.
  if (data && !winnerId.empty() && winnerId == data->userDetailData.id) {
    util::LogInfo("game complete: this player won");
    ShowWin();
  } else {
    util::LogInfo("game complete: the opponent won");
    ShowLose();
  }
}

// The gate in front of ShowWin and ShowLose. The first of them to arrive sets the flag and
// prepares the shared screen; a later call gets false and must return at once, or the match would
// be counted and paid twice.
bool UiManager::BeginResult() {
  if (resultShown_) {
    util::LogInfo("the match's result is shown already");
    return false;
  }
  resultShown_ = true;
  SetActive(winPlayerPlayAgainObj, false);
  SetActive(winOpponentPlayAgainObj, false);
  SetActive(winCard, MatchGameType() == GameType::Cards);
  SetActive(winDice, MatchGameType() == GameType::Dice);
  // Gives the new result its one rematch request or answer; both WinRematchRequestSend and
  // WinRematchResponse refuse once this is set.
  rematchHandled = false;

  if (IsShowing(opponentInfoScript)) FadeOut(opponentInfoScript.get());
  SetActive(pauseScreen, false);
  if (auto* popup = core::CommenPopup::Instance; popup && IsShowing(popup->popUp)) popup->popUp->SetActive(false);

  auto& tweens = scene().tweens();
  if (winRematchObj && winHomeObj) {
    engine::Transform& rematch = winRematchObj->transform();
    engine::Transform& home = winHomeObj->transform();
    // HideRematch may have left tweens running on these two buttons. They are stopped before the
    // layout is written, since a live tween would pull the values away again.
    tweens.KillTarget(&rematch);
    tweens.KillTarget(&home);
    // Restores the two-button layout, rematch at 0.8 and home beside it at x 200. An earlier
    // result may have left rematch at scale 0 and home in the middle.
    rematch.localScale = {0.8f, 0.8f, 0.8f};
    home.anchoredPosition = {200, rematch.anchoredPosition.y};
  }
  return true;
}

// Does the bookkeeping at once and leaves the visible screen to WinScreenRoutine, which opens it
// after a delay. The result gate comes first because everything after it must happen once per
// match.
void UiManager::ShowWin() {
  if (!BeginResult()) return;
  auto* match = core::GameManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  if (match) {
    // The computer's clock running out ends the match here.
    match->EndMatch(GameStatus::WIN);
    // Written after EndMatch so that the status is WIN from here on, whatever that call left in
    // it.
    match->Status = GameStatus::WIN;
  }
  ShowFinishedBoard();
  if (data) data->SetLocalWins(data->GetLocalWins() + 1);
  SetActive(winParticle, true);

  const bool friendMatch = match && match->isPlayingWithFriend;
  SetActive(winFriendlyBattleContainer, friendMatch);
  // The coin block gives way both to the friend block and to the practice block. Practice is
  // recognised here by its container being visible, not by the opponent type.
  SetActive(winCoinContainer, !friendMatch && !IsShowing(winVsComputerContainer));

  // Practice against the computer offers no rematch: the button is scaled to nothing and home
  // moves to the middle. This has to follow BeginResult, which has just set the two-button layout.
  // Daily challenges do not advance here either.
  if (Opponent() == OpponentType::vsComputer) {
    SetActive(rematchRequestReceivedScreen, false);
    SetActive(rematchRequestSendScreen, false);
    if (winRematchObj) winRematchObj->transform().localScale = {0, 0, 0};
    if (winHomeObj) winHomeObj->transform().anchoredPosition.x = 0;
  } else if (auto* challenges = DailyChallangeManager::instance) {
    // Matches against vsAI count for the challenges just as online ones do, because only
    // vsComputer is kept out of this branch.
    challenges->AddProgressByType(ChallangeType::BeTheKing);
    if (data && IsChampionTable(data->currentLobby)) challenges->AddProgressByType(ChallangeType::LobbyChampion);
    challenges->AddProgressByType(ChallangeType::MasterOfSequence);
  }
  if (data) data->SetTurnTime("");
  SetActive(winOpponentInfoObj, Opponent() != OpponentType::vsComputer);
  resultRoutine_ = StartCoroutine(WinScreenRoutine());
  if (auto* computer = bot::BotPlayer::instance) computer->TryGreetingEmote(false);
}

// Game type and opponent are read after the wait, not when the routine starts, so the match state
// must still be in place then. ResetMatchState in the button code clears both.
engine::Routine UiManager::WinScreenRoutine() {
  if (auto* emotes = core::EmotManager::instance) emotes->ClearEmotes();
  co_await engine::Wait(kResultScreenDelay);
  auto* tutorial = core::BordingHandler::instance;
  if (MatchGameType() == GameType::Dice) {
    if (tutorial) tutorial->UpdateDiceTutorialLayers(GameStatus::WIN);
    if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceTable();
  } else {
    if (tutorial) tutorial->UpdateCardTutorialLayers(GameStatus::WIN);
    if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board)
      cards->board->gameObject()->SetActive(false);
  }
  PlayEffect(&core::SoundManager::winClip);
  SetActive(looseHeader, false);
  SetActive(winHeader, true);
  WriteResultLobby();
  // The crown is shared by both avatars. Parenting without keeping the world position, then
  // setting the offset, puts it 25 above whichever avatar won.
  if (winCrown && winPlayerParent) {
    winCrown->SetParent(winPlayerParent.get(), false);
    winCrown->anchoredPosition = {0, 25};
  }
  WriteResultAvatars();
  // Header, lobby, crown and avatars are filled in beforehand, so the screen does not open with
  // those of the previous match.
  SetActive(winScreen, true);
  WriteResultLevels();

  auto* data = core::PlayerDataManager::Instance;
  const int prize = GetCurrentLobby().winAmount;
  const OpponentType opponent = Opponent();
  // No server settles a match against vsAI, so the prize is added here and reported as well: 500
  // coins and a winAmount of 200 give a stored balance of 700. A win over vsComputer pays nothing
  // and fetches nothing.
  if (opponent == OpponentType::vsAI) {
    util::LogInfo("prize of ", prize, " coins against the computer seated as a player");
    if (data) data->SetCoins(data->GetCoins() + prize);
    if (auto* api = online::ApiManager::instance) api->ManageCoins(prize, true);
  } else if (opponent != OpponentType::vsComputer) {
    // The server pays online matches; its balance is fetched.
    RefetchBalance();
  }
  // The burst is skipped where there is no table prize to show: in practice, and when the lobby is
  // unknown.
  if (!IsShowing(winVsComputerContainer) && !IsLobbyUnknown())
    if (auto* coins = WinVfxCoins::Instance) coins->PlayWinCoinBurst(prize, true);
}

// The counterpart of ShowWin behind the same gate. It differs in the status, the counter, the
// challenges and in writing the levels now instead of after the delay.
void UiManager::ShowLose() {
  if (!BeginResult()) return;
  auto* match = core::GameManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  if (match) {
    match->EndMatch(GameStatus::OVER);
    match->Status = GameStatus::OVER;
  }
  ShowFinishedBoard();
  if (data) data->SetLocalLosses(data->GetLocalLosses() + 1);
  SetActive(winParticle, true);
  WriteResultLevels();

  const bool friendMatch = match && match->isPlayingWithFriend;
  SetActive(winFriendlyBattleContainer, friendMatch);
  SetActive(winCoinContainer, !friendMatch && !IsShowing(winVsComputerContainer));

  if (Opponent() == OpponentType::vsComputer) {
    SetActive(rematchRequestReceivedScreen, false);
    SetActive(rematchRequestSendScreen, false);
    if (winRematchObj) winRematchObj->transform().localScale = {0, 0, 0};
    if (winHomeObj) winHomeObj->transform().anchoredPosition.x = 0;
  } else if (auto* challenges = DailyChallangeManager::instance) {
    // This challenge advances on a loss as well as on a win, so it counts matches played at the
    // champion table.
    if (data && IsChampionTable(data->currentLobby)) challenges->AddProgressByType(ChallangeType::LobbyChampion);
    // A win adds one and a loss clears it, which makes this challenge a run of wins: after win,
    // win, loss it starts again from nothing.
    challenges->ResetProgressByType(ChallangeType::MasterOfSequence);
  }
  if (data) data->SetTurnTime("");
  SetActive(winOpponentInfoObj, Opponent() != OpponentType::vsComputer);
  resultRoutine_ = StartCoroutine(LoseScreenRoutine());
  if (auto* computer = bot::BotPlayer::instance) computer->TryGreetingEmote(false);
}

engine::Routine UiManager::LoseScreenRoutine() {
  if (auto* emotes = core::EmotManager::instance) emotes->ClearEmotes();
  co_await engine::Wait(kResultScreenDelay);
  auto* tutorial = core::BordingHandler::instance;
  if (MatchGameType() == GameType::Dice) {
    // The dice canvases are given their order and layer directly here, whereas the win routine
    // leaves that to UpdateDiceTutorialLayers. Empty entries in the list are skipped.
    if (tutorial)
      for (auto& canvas : tutorial->diceObjectCanvases) {
        if (!canvas) continue;
        canvas->sortingOrder = 2;
        canvas->sortingLayer = std::string(kDiceResultSortingLayer);
      }
    if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceTable();
  } else {
    if (tutorial) tutorial->UpdateCardTutorialLayers(GameStatus::OVER);
    if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board)
      cards->board->gameObject()->SetActive(false);
  }
  PlayEffect(&core::SoundManager::loseClip);
  SetActive(looseHeader, true);
  SetActive(winHeader, false);
  if (winCrown && winOpponentTransform) {
    winCrown->SetParent(winOpponentTransform.get(), false);
    winCrown->anchoredPosition = {0, 25};
  }
  WriteResultAvatars();
  SetActive(winScreen, true);
  WriteResultLobby();
  // Nothing is deducted locally on a loss; the stored balance is brought up to date from the
  // server.
  RefetchBalance();
  // The amount shown is the table's entry fee, not its prize, and the false flag marks the losing
  // side where the win routine passes true.
  if (!IsShowing(winVsComputerContainer))
    if (auto* coins = WinVfxCoins::Instance) coins->PlayWinCoinBurst(GetCurrentLobby().lobbyAmount, false);
  RefreshCoinTexts();
}

void UiManager::WriteResultLobby() {
  if (IsLobbyUnknown()) {
    // With no known table the icon is hidden and the amount text keeps whatever it held.
    if (winLobbyImage) winLobbyImage->SetEnabled(false);
    return;
  }
  const core::LobbyClass table = GetCurrentLobby();
  if (winLobbyImage) {
    // Needed because an earlier result without a known table may have switched the image off.
    winLobbyImage->SetEnabled(true);
    winLobbyImage->sprite = table.lobbyCityIcon;
  }
  if (winAmountText) winAmountText->text = std::to_string(table.winAmount);
}

void UiManager::WriteResultLevels() {
  const auto* xp = XPHandler::instance;
  if (winPlayerLevelText) winPlayerLevelText->text = LevelText(xp ? xp->GetLevel() : 0);
  if (!winOpponentLevelText) return;
  const auto* data = core::PlayerDataManager::Instance;
  // Each kind of opponent keeps its level elsewhere: practice shows a fixed text, vsAI uses
  // opponentLevel, and everyone else uses the level in opponentData. Missing data counts as level
  // 0, shown as 1.
  switch (Opponent()) {
    case OpponentType::vsComputer:
      winOpponentLevelText->text = kPracticeLevelText;
      break;
    case OpponentType::vsAI:
      winOpponentLevelText->text = LevelText(data ? data->opponentLevel : 0);
      break;
    default:
      winOpponentLevelText->text = LevelText(data ? data->opponentData.level : 0);
      break;
  }
}

void UiManager::WriteResultAvatars() {
  // Each avatar holds its picture as first child and its name as second.
  const auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  // An empty sprite leaves the present picture alone, but the name is written even when empty. A
  // missing child or component is passed over.
  const auto write = [](engine::Transform* avatar, const std::string& sprite, const std::string& name) {
    if (!avatar) return;
    if (engine::Transform* picture = avatar->GetChild(0))
      if (auto* image = picture->gameObject()->GetComponent<ui::Image>(); image && !sprite.empty()) image->sprite = sprite;
    if (engine::Transform* label = avatar->GetChild(1))
      if (auto* text = label->gameObject()->GetComponent<ui::Text>()) text->text = name;
  };
  const int avatar = data->GetAvatarIndex();
  // An index outside the sprite list yields an empty name, which the writer above ignores: with 12
  // sprites, index 12 or -1 keeps the old picture.
  const std::string own = avatar >= 0 && avatar < static_cast<int>(data->allProfileSprites.size())
                              ? data->allProfileSprites[static_cast<std::size_t>(avatar)]
                              : std::string();
  write(winPlayerParent.get(), own, data->GetPlayerName());
  write(winOpponentTransform.get(), data->opponentSprite, data->opponentName);
}

}  // namespace lobby
