#include "cardmode/board_socket_data.h"

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/date_time.h"
#include "core/player_data/player_data_manager.h"

namespace cardmode {

BoardSocketData BuildTurnSnapshot(const CardGameManager& cards, int lastPutCard, bool isJokerUsed) {
  BoardSocketData data;
  data.lastPutCard = lastPutCard;
  data.isJokerUsed = isJokerUsed;
  data.remainingDeckCards = cards.deskCards;
  if (const auto* store = core::PlayerDataManager::Instance)
    data.turnTime = core::FormatDateTime(store->GetServerNow());
  if (cards.board) {
    for (const auto& cell : cards.board->allCards) data.boardPucks.push_back(cell ? cell->usedByMain : 0);
  }
  std::vector<int> own;
  for (const auto& view : cards.playerHandCards)
    if (view) own.push_back(view->CardIndex);
  const core::GameManager* match = core::GameManager::instance;
  const bool playerSide = !match || match->isThisPlayer;
  data.playerHandCards = playerSide ? own : cards.opponentHandCards;
  data.opponentHandCards = playerSide ? cards.opponentHandCards : own;
  if (match) {
    data.playerSequences = playerSide ? match->mySequences : match->opponentSequences;
    data.opponentSequences = playerSide ? match->opponentSequences : match->mySequences;
  }
  return data;
}

}  // namespace cardmode
