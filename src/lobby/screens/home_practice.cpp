// The practice buttons of the home screen: a match against the computer in
// either mode. The --practice option of the app goes through these too.
#include "cardmode/card_game_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/util/log.h"

namespace lobby {

void UiManager::HomePracticeCardClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  core::GameManager* match = core::GameManager::instance;
  auto* cards = cardmode::CardGameManager::instance;
  if (!match || !cards) {
    util::LogError("practice: no match state or card controller in the scene");
    return;
  }
  match->currentOpponentType = core::OpponentType::vsComputer;
  match->gameType = core::GameType::Cards;
  match->isThisPlayer = true;
  match->isWePlacedCard = false;
  PreparePracticeScreens();
  if (auto* data = core::PlayerDataManager::Instance) {
    data->opponentName = std::string(dicemode::kPracticeOpponentName);
    data->opponentSprite = data->opponentComputerSprite;
    data->opponentLevel = 0;
  }
  cards->ShowAddFriendButton(false);
  if (opponentAddFriendParentObjWin) opponentAddFriendParentObjWin->SetActive(false);
  ShowOpponentInfo();
  util::LogInfo("practice card match against the computer");
  cards->StartGame();
  if (matchmakingScreen) matchmakingScreen->SetActive(false);
  match->SetEmoteChallengeCounted(0);
  match->SetMatchMoveCount(0);
}

void UiManager::HomePracticeDiceClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  if (!core::GameManager::instance || !dicemode::DiceGameManager::instance) {
    util::LogError("practice: no match state or dice controller in the scene");
    return;
  }
  PreparePracticeScreens();
  // The match state, the computer as the opponent and the start.
  dicemode::StartPracticeMatch();
}

}  // namespace lobby
