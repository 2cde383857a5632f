#pragma once
// The dice board as every online dice message carries it: the move, the
// dice and the owner code of every cell.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/util/json_util.h"

namespace dicemode {

class DiceBoardSaveData {
 public:
  int lastPutCard = 0;  // the cell taken or emptied; -1 for a turn without a move
  bool isRemoveCard = false;
  bool isRolled = false;  // a roll, before any move
  bool isMove = false;    // always false
  std::string lastTurnTakeBy;  // the writer's role text
  std::vector<int> diceInts;   // the writer's two dice
  std::vector<int> boardData;  // owner codes in board order, relative to the match data's sides
  std::string turnTime;

  // Every field, in the order above.
  static constexpr auto Members() {
    return util::Members(util::Member("lastPutCard", &DiceBoardSaveData::lastPutCard),
                         util::Member("isRemoveCard", &DiceBoardSaveData::isRemoveCard),
                         util::Member("isRolled", &DiceBoardSaveData::isRolled),
                         util::Member("isMove", &DiceBoardSaveData::isMove),
                         util::Member("lastTurnTakeBy", &DiceBoardSaveData::lastTurnTakeBy),
                         util::Member("diceInts", &DiceBoardSaveData::diceInts),
                         util::Member("boardData", &DiceBoardSaveData::boardData),
                         util::Member("turnTime", &DiceBoardSaveData::turnTime));
  }
};

// Why a relayed record does not fit a board of cellCount cells (the cell,
// an owner code or a die out of range); empty when it fits. A record that
// does not fit is dropped whole, so both devices keep the same board.
std::string CheckBoardRecord(const DiceBoardSaveData& record, std::size_t cellCount);

}  // namespace dicemode
