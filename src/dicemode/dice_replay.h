#pragma once
// The checks a dice record passes before the dice viewer plays it.
#include <string>

#include "core/records/match_records.h"

namespace dicemode {

// Why a dice record cannot be played on a board of cellCount cells with
// avatarCount avatars, or empty when it can: two players with avatar indexes
// in range, two first-turn throws of two dice 1 to 6, and every event a
// readable throw of two dice or a move on a cell of the board by one of the
// players; sequence cells on the board and emote senders among the players.
std::string CheckDiceReplay(const core::GameHistoryDataDice& record, int cellCount, int avatarCount);

}  // namespace dicemode
