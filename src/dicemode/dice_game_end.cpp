// The dice-match controller's game end at the first sequence and the record
// of the running match that the replay viewer's format describes.
#include <algorithm>
#include <string>
#include <vector>

#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "dicemode/dice_match_steps.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/util/log.h"

namespace dicemode {

using core::GameManager;
using core::GameStatus;

// Settles the match once either side has a sequence, and builds the record that a replay is played
// from. CheckGameEnd asks about the local side first, so when both lists hold a sequence the win
// is the result put to EndMatch first. RecordMatchStart fills in the players and the roll-off, and
// must run before RecordThrow or RecordMove: both go through RecordTurn, which drops a turn whose
// player id is not yet in the record.
void DiceGameManager::CheckGameEnd() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool againstComputer = IsAgainstComputer(match->currentOpponentType);
  auto* screens = lobby::UiManager::instance;
  if (!match->mySequences.empty() && match->EndMatch(GameStatus::WIN)) {
    if (againstComputer) {
      if (screens) screens->ShowWin();
    } else if (IsOnline(*match)) {
      // The server ends the match at the game-over and refuses what comes
      // after it: the winning move goes out first (PlaceChip sends both).
      gameOverAfterMove_ = true;
    }
  }
  // Online the loss waits for the server's game-complete message.
  if (!match->opponentSequences.empty() && match->EndMatch(GameStatus::OVER) && againstComputer && screens) {
    screens->ShowLose();
  }
}

// Appends to the players and roll-off lists without clearing them, so it relies on StartGame
// having just assigned a fresh record. The first throw belongs to the side that begins, matching
// the player order below.
void DiceGameManager::RecordMatchStart(const std::vector<int>& beginnerThrow, const std::vector<int>& otherThrow,
                                       bool localStarts) {
  const GameManager* match = GameManager::instance;
  const auto* data = core::PlayerDataManager::Instance;
  currentGameHistoryData.gameId = data ? data->currentGameid : std::string();
  currentGameHistoryData.lobby = data ? data->currentLobby : std::string();

  core::HistoryPlayer local;
  core::HistoryPlayer other;
  if (data) {
    local.id = data->userDetailData.id;
    local.name = data->userDetailData.name;
    local.level = data->userDetailData.level;
    local.profile = data->userDetailData.profile;
    other.name = data->opponentName;
    other.level = data->opponentLevel;
    const auto& sprites = data->allProfileSprites;
    const auto at = std::find(sprites.begin(), sprites.end(), data->opponentSprite);
    // The profile is stored as an index into the sprite list: a match on the third sprite gives 2.
    // A sprite not in the list falls back to 0.
    other.profile = at == sprites.end() ? 0 : static_cast<int>(at - sprites.begin());
  }
  const bool online = match && IsOnline(*match);
  other.id = online && data ? data->opponentData.userId : std::string(core::kComputerPlayerId);

  // The beginner takes index 0, and RecordTurn stores these indexes as turn ids. If the computer
  // begins, its turns carry 0 and the local player's carry 1.
  currentGameHistoryData.players.push_back(localStarts ? local : other);
  currentGameHistoryData.players.push_back(localStarts ? other : local);
  for (const std::vector<int>* dice : {&beginnerThrow, &otherThrow}) {
    // A malformed pair is left out, so turnDecide can hold fewer than two throws.
    if (!IsDicePair(*dice)) continue;
    core::HistoryDataDiceThrow diceThrow;
    diceThrow.r = {(*dice)[0], (*dice)[1]};
    currentGameHistoryData.turnDecide.push_back(diceThrow);
  }
}

// ------------------------------------------------------------ match record

std::string DiceGameManager::LocalPlayerId() const {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

void DiceGameManager::RecordTurn(const std::string& playerId, const core::TurnHistoryDataDice& turn) {
  const auto& players = currentGameHistoryData.players;
  const auto at = std::find_if(players.begin(), players.end(),
                               [&playerId](const core::HistoryPlayer& p) { return p.id == playerId; });
  if (at == players.end()) {
    util::LogWarning("DiceGameManager: no player '", playerId, "' in the match record; the turn is not recorded");
    return;
  }
  core::TurnHistoryDataDice entry = turn;
  // Replaces the 0 that RecordThrow and RecordMove pass as a placeholder.
  entry.id = static_cast<int>(at - players.begin());
  currentGameHistoryData.turns.push_back(std::move(entry));
}

// Needs at least two values in dice, since the first two are read by index.
void DiceGameManager::RecordThrow(const std::string& playerId, const std::vector<int>& dice) {
  const GameManager* match = GameManager::instance;
  core::HistoryDataDiceThrow diceThrow;
  diceThrow.r = {dice[0], dice[1]};
  diceThrow.t = match ? match->GetElapsedTurnTime() : 0;
  RecordTurn(playerId, core::TurnHistoryDataDice::OfThrow(0, diceThrow));
}

void DiceGameManager::RecordMove(const std::string& playerId, int cell, bool removal) {
  const GameManager* match = GameManager::instance;
  core::HistoryDataDiceMove move;
  // Cell and removal flag are packed into one text, so placing and removing a chip share this
  // path.
  move.bci = core::DiceMoveText({cell, removal});
  move.t = match ? match->GetElapsedTurnTime() : 0;
  RecordTurn(playerId, core::TurnHistoryDataDice::OfMove(0, move));
}

}  // namespace dicemode
