#include "dicemode/dice_board_save_data.h"

namespace dicemode {

void DiceBoardSaveData::FromJson(const util::Json& j) {
  util::Read(j, "lastPutCard", lastPutCard);
  util::Read(j, "isRemoveCard", isRemoveCard);
  util::Read(j, "isRolled", isRolled);
  util::Read(j, "isMove", isMove);
  util::Read(j, "lastTurnTakeBy", lastTurnTakeBy);
  util::Read(j, "diceInts", diceInts);
  util::Read(j, "boardData", boardData);
  util::Read(j, "turnTime", turnTime);
}

void DiceBoardSaveData::ToJson(util::Json& j) const {
  util::Write(j, "lastPutCard", lastPutCard);
  util::Write(j, "isRemoveCard", isRemoveCard);
  util::Write(j, "isRolled", isRolled);
  util::Write(j, "isMove", isMove);
  util::Write(j, "lastTurnTakeBy", lastTurnTakeBy);
  util::Write(j, "diceInts", diceInts);
  util::Write(j, "boardData", boardData);
  util::Write(j, "turnTime", turnTime);
}

}  // namespace dicemode
