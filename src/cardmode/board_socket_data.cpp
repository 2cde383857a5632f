/*
 * Builds the snapshot of a card turn and checks one against the board's size. BuildTurnSnapshot
 * copies pile, owner codes, hands and sequences from the controller and the match, filed by player
 * side and not by who is local. CheckTurnSnapshot returns the text of the first broken rule, or an
 * empty string when all hold.
 */
#include "cardmode/board_socket_data.h"

#include <algorithm>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/date_time.h"
#include "core/player_data/player_data_manager.h"

namespace cardmode {

namespace {

bool IsCardNumber(int n) { return n >= 1 && n <= core::kCardNumberCount; }

bool AllCardNumbers(const std::vector<int>& cards) {
  return std::all_of(cards.begin(), cards.end(), IsCardNumber);
}

// A sequence is five cells of the board, made by one of the two players.
bool FitsBoard(const std::vector<core::SequenceIndexes>& sequences, std::size_t cellCount) {
  // An empty list passes, so a side without sequences is valid.
  return std::all_of(sequences.begin(), sequences.end(), [cellCount](const core::SequenceIndexes& s) {
    return s.indexes.size() == kSequenceLength && s.turnIndex >= 0 && (s.id == 0 || s.id == 1) &&
           std::all_of(s.indexes.begin(), s.indexes.end(),
                       [cellCount](int n) { return n >= 0 && static_cast<std::size_t>(n) < cellCount; });
  });
}

}  // namespace

std::string CheckTurnSnapshot(const BoardSocketData& data, std::size_t cellCount) {
  // Only the size of the number is tested, so -7 stands for cell 7. Widening before the negation
  // matters: the lowest int has no positive counterpart in int. On a board of 100 cells, 99 and
  // -99 pass while 100 and -100 fail.
  const long long cell = data.lastPutCard < 0 ? -static_cast<long long>(data.lastPutCard) : data.lastPutCard;
  if (static_cast<unsigned long long>(cell) >= cellCount) return "the move's cell is not on the board";
  // One owner code per cell, so a code's position can serve as its cell number.
  if (data.boardPucks.size() != cellCount) return "the board has another number of cells";
  if (!std::all_of(data.boardPucks.begin(), data.boardPucks.end(), [](int code) { return code >= 0 && code <= 2; }))
    return "an owner code is not 0, 1 or 2";
  if (!AllCardNumbers(data.remainingDeckCards)) return "a pile card is not a card number";
  if (!AllCardNumbers(data.playerHandCards) || !AllCardNumbers(data.opponentHandCards))
    return "a hand card is not a card number";
  if (data.playerSequences.size() > kMaxSequencesPerSide || data.opponentSequences.size() > kMaxSequencesPerSide ||
      !FitsBoard(data.playerSequences, cellCount) || !FitsBoard(data.opponentSequences, cellCount))
    return "a sequence is not five cells of the board";
  return {};
}

BoardSocketData BuildTurnSnapshot(const CardGameManager& cards, int lastPutCard, bool isJokerUsed) {
  BoardSocketData data;
  data.lastPutCard = lastPutCard;
  data.isJokerUsed = isJokerUsed;
  data.remainingDeckCards = cards.deskCards;
  // Without a player data store the turn time keeps its default.
  if (const auto* store = core::PlayerDataManager::Instance)
    data.turnTime = core::FormatDateTime(store->GetServerNow());
  if (cards.board) {
    // A missing cell is written as 0 and not skipped, which keeps later codes at their own cell's
    // position.
    for (const auto& cell : cards.board->allCards) data.boardPucks.push_back(cell ? cell->usedByMain : 0);
  }
  std::vector<int> own;
  for (const auto& view : cards.playerHandCards)
    if (view) own.push_back(view->CardIndex);
  const core::GameManager* match = core::GameManager::instance;
  // Without a match the local player counts as the player side.
  const bool playerSide = !match || match->isThisPlayer;
  // When the local player is the other side, both hands swap: the local cards go to
  // opponentHandCards. The sequences below swap by the same flag, so hand and sequences of a side
  // stay together.
  data.playerHandCards = playerSide ? own : cards.opponentHandCards;
  data.opponentHandCards = playerSide ? cards.opponentHandCards : own;
  if (match) {
    data.playerSequences = playerSide ? match->mySequences : match->opponentSequences;
    data.opponentSequences = playerSide ? match->opponentSequences : match->mySequences;
  }
  return data;
}

}  // namespace cardmode
