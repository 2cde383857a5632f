// The practice button of card mode on the home screen.
#include "cardmode/card_game_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

// The name the practice computer plays under.
constexpr const char* kPracticeOpponentName = "Computer";

}  // namespace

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
  if (winVsComputerContainer) winVsComputerContainer->SetActive(true);
  if (auto* data = core::PlayerDataManager::Instance) {
    data->opponentName = kPracticeOpponentName;
    data->opponentSprite = data->opponentComputerSprite;
    data->opponentLevel = 0;
  }
  if (auto* socket = online::WebSocketHandler::instance) socket->CloseAndStopWatchdog();
  cards->ShowAddFriendButton(false);
  if (opponentAddFriendParentObjWin) opponentAddFriendParentObjWin->SetActive(false);
  ShowOpponentInfo();
  util::LogInfo("practice card match against the computer");
  cards->StartGame();
  if (matchmakingScreen) matchmakingScreen->SetActive(false);
  match->SetEmoteChallengeCounted(0);
  match->SetMatchMoveCount(0);
}

}  // namespace lobby
