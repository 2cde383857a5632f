#include "bot/bot_player.h"

#include "core/match/game_manager.h"

namespace bot {

BotPlayer* BotPlayer::instance = nullptr;

void BotPlayer::Awake() { instance = this; }

void BotPlayer::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BotPlayer::StartBotTurn() {
  StopCoroutine(turnRoutine);
  const core::GameManager* match = core::GameManager::instance;
  if (match && match->gameType != core::GameType::Cards) turnRoutine = StartCoroutine(RunDiceTurn());
}
void BotPlayer::TrySequenceEmote(const std::string&) {}
void BotPlayer::TryReactionEmote(const std::string&) {}
void BotPlayer::DealStartingHand() {}

}  // namespace bot
