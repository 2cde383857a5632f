/*
 * Checks a dice board record field by field and returns the reason for the first misfit, or an
 * empty text.
 */
#include "dicemode/dice_board_save_data.h"

#include <algorithm>

namespace dicemode {

std::string CheckBoardRecord(const DiceBoardSaveData& record, std::size_t cellCount) {
  // -1 passes as a turn without a move. The sign is tested before the cast, which would turn a
  // negative cell into a huge index.
  if (record.lastPutCard < -1 || (record.lastPutCard >= 0 && static_cast<std::size_t>(record.lastPutCard) >= cellCount))
    return "the move's cell is not on the board";
  if (record.isRemoveCard && record.lastPutCard < 0) return "a removal without a cell";
  if (record.boardData.size() != cellCount) return "the board has another number of cells";
  if (!std::all_of(record.boardData.begin(), record.boardData.end(), [](int code) { return code >= 0 && code <= 2; }))
    return "an owner code is not 0, 1 or 2";
  const bool dice = record.diceInts.size() == 2 &&
                    std::all_of(record.diceInts.begin(), record.diceInts.end(), [](int d) { return d >= 1 && d <= 6; });
  // No dice at all is accepted; a single die is not.
  if (!dice && !record.diceInts.empty()) return "the dice are not two values of 1 to 6";
  return {};
}

}  // namespace dicemode
