// The end of a card match at two sequences, and the record of the running
// match that the replay viewer's format describes.
#include <algorithm>
#include <string>

#include "cardmode/card_game_manager.h"
#include "core/emot_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/util/log.h"

namespace cardmode {

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

// Compared with >=, because one move can complete several sequences: a side going from 1 to 3 has
// won as well.
constexpr std::size_t kSequencesToWin = 2;

// Covers both kinds of computer opponent. An online match gives false, so CheckGameEnd opens no
// result screen for it.
bool AgainstComputer(const GameManager& match) {
  return match.currentOpponentType == OpponentType::vsAI || match.currentOpponentType == OpponentType::vsComputer;
}

std::string LocalId() {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

core::HistoryPlayer LocalHistoryPlayer() {
  core::HistoryPlayer p;
  if (const auto* data = core::PlayerDataManager::Instance) {
    p.id = data->userDetailData.id;
    p.name = data->userDetailData.name;
    p.level = data->userDetailData.level;
    p.profile = data->userDetailData.profile;
  }
  return p;
}

core::HistoryPlayer OnlineOpponent() {
  core::HistoryPlayer p;
  if (const auto* data = core::PlayerDataManager::Instance) {
    p.id = data->opponentData.userId;
    p.name = data->opponentData.name;
    p.level = data->opponentData.level;
    p.profile = data->opponentData.profile;
  }
  return p;
}

// The computer has no account record, so it gets a fixed id, and its profile number is worked out
// by finding its sprite in the profile list: the third sprite gives 2, and a sprite not in the
// list leaves -1.
core::HistoryPlayer ComputerHistoryPlayer() {
  core::HistoryPlayer p;
  p.id = std::string(core::kComputerPlayerId);
  p.profile = -1;
  if (const auto* data = core::PlayerDataManager::Instance) {
    p.name = data->opponentName;
    p.level = data->opponentLevel;
    const auto& sprites = data->allProfileSprites;
    const auto at = std::find(sprites.begin(), sprites.end(), data->opponentSprite);
    if (at != sprites.end()) p.profile = static_cast<int>(at - sprites.begin());
  }
  return p;
}

int IndexOf(const std::vector<core::HistoryPlayer>& players, const std::string& id) {
  for (std::size_t i = 0; i < players.size(); ++i)
    if (players[i].id == id) return static_cast<int>(i);
  // An id that is not in the list counts as the first player, so the result can index any list
  // that has players.
  return 0;
}

}  // namespace

// The counters are written before any decision, so the texts include the sequence that ends the
// match. The local side is tested first: if both sides stood at two, the win would be decided and
// the later EndMatch call would answer false.
void CardGameManager::CheckGameEnd() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  if (playerSequenceText) playerSequenceText->text = std::to_string(match->mySequences.size());
  if (opponentSequenceText) opponentSequenceText->text = std::to_string(match->opponentSequences.size());
  auto* screens = lobby::UiManager::instance;
  // EndMatch decides once per match, so a chip that completes two sequences
  // at once (this check then runs twice) shows one result.
  if (match->mySequences.size() >= kSequencesToWin && match->EndMatch(GameStatus::WIN)) {
    util::LogInfo("card match won with ", match->mySequences.size(), " sequences");
    if (AgainstComputer(*match) && screens) screens->ShowWin();
  }
  if (match->opponentSequences.size() >= kSequencesToWin && match->EndMatch(GameStatus::OVER)) {
    util::LogInfo("card match lost: the opponent has ", match->opponentSequences.size(), " sequences");
    if (AgainstComputer(*match) && screens) screens->ShowLose();
  }
}

void CardGameManager::RecordMove(const core::CardMove& move, bool byLocalPlayer, std::size_t ownBefore,
                                 std::size_t otherBefore) {
  const GameManager* match = GameManager::instance;
  if (!match) return;
  // A move recorded before any StartGame still gets a record to go into.
  if (!currentGameHistoryData) currentGameHistoryData = core::GameHistoryDataCard{};
  core::GameHistoryDataCard& record = *currentGameHistoryData;
  const bool online = match->currentOpponentType == OpponentType::vsPlayer;

  // The order of the two players is fixed here for the whole match, and turns and sequences refer
  // to it by index. Online the local player is 0. Offline whoever moves first is 0, so when the
  // computer opens, its moves carry 0 and the local player's carry 1.
  if (record.players.empty()) {
    if (online) {
      record.players = {LocalHistoryPlayer(), OnlineOpponent()};
      if (const auto* data = core::PlayerDataManager::Instance) {
        record.lobby = data->currentLobby;
        record.gameId = data->currentGameid;
      }
    } else if (byLocalPlayer) {
      record.players = {LocalHistoryPlayer(), ComputerHistoryPlayer()};
    } else {
      record.players = {ComputerHistoryPlayer(), LocalHistoryPlayer()};
    }
    record.turns.clear();
  }

  // Online the move goes under the local player's id whatever byLocalPlayer says; offline that
  // flag chooses between the local id and the computer's.
  const std::string moverId = online || byLocalPlayer ? LocalId() : std::string(core::kComputerPlayerId);
  const int mover = IndexOf(record.players, moverId);
  core::TurnHistoryDataCard turn;
  turn.id = mover;
  turn.bci = core::CardMoveText(move);
  turn.hci = currentClickedCardIndex;
  turn.t = match->GetElapsedTurnTime();
  record.turns.push_back(turn);
  // Taken after the push, so it is the index of the turn just added: the first move of a match
  // gives 0. A sequence stored below carries it and is thereby tied to the move that completed it.
  const int turnIndex = static_cast<int>(record.turns.size()) - 1;

  // Taking a chip away completes no sequence, so removals skip this part.
  if (!move.removal) {
    // Online only the local player's own sequences are recorded; offline the
    // opponent's comes first when both grew.
    const std::vector<core::SequenceIndexes>* grown = nullptr;
    // Growth is judged against the counts from before the move. With otherBefore 0 and one
    // opponent sequence now, the opponent's list has grown; if neither list is longer than before,
    // no sequence is stored.
    if (!online && match->opponentSequences.size() > otherBefore)
      grown = &match->opponentSequences;
    else if (match->mySequences.size() > ownBefore)
      grown = &match->mySequences;
    if (grown) {
      core::SequenceIndexes sequence;
      sequence.indexes = grown->back().indexes;
      sequence.turnIndex = turnIndex;
      sequence.id = mover;
      record.sequences.push_back(std::move(sequence));
    }
  }

  if (const auto* emotes = core::EmotManager::instance; emotes && !emotes->historyData.items.empty())
    record.emotes.push_back(emotes->historyData);
}

int CardGameManager::HistoryPlayerIndex(bool own) const {
  // Before the first move there are no players to search, so the local player is taken as 0 and
  // the other as 1.
  if (!currentGameHistoryData || currentGameHistoryData->players.empty()) return own ? 0 : 1;
  const auto& players = currentGameHistoryData->players;
  const std::string myId = LocalId();
  int mine = -1;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i].id == myId) {
      mine = static_cast<int>(i);
      break;
    }
  }
  if (own) return mine;
  // Relies on a record of two players: own index 0 gives 1, and own index 1 gives 0. When the
  // local id is not in the record, the own question answers -1 and this one 0.
  return mine == 0 ? 1 : 0;
}

int CardGameManager::HistoryTurnCount() const {
  return currentGameHistoryData ? static_cast<int>(currentGameHistoryData->turns.size()) : 0;
}

}  // namespace cardmode
