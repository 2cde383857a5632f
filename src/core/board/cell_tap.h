#pragma once
// What a tap on a board cell does, and how a chip is put on and taken off a
// cell on screen. BordCard::OnMouseDown calls TapCell.
#include <string_view>

#include "core/board/bord_card.h"

namespace core {

// Names of the two sides' chip objects; both carry kChipNameMark.
inline constexpr std::string_view kPlayerChipName = "PlayerPuck";
inline constexpr std::string_view kOtherChipName = "OpponentPuck";
// Statistic counters of the player's jack moves.
inline constexpr std::string_view kDoubleEyeStatisticName = "doubleEyeJokerCount";
inline constexpr std::string_view kSingleEyeStatisticName = "singleEyeJokerCount";

// The player's tap on a cell. Its guards run in order and a failed one ends
// the tap silently; a tap that passes them counts in the match's tap count
// even when the mode's rules then refuse it.
void TapCell(BordCard& cell);

// Puts a chip of owner code `owner` on the cell (replacing one already
// there), or with `remove` takes the cell's chip off. The replay viewers use it.
void PlaceOrRemovePuck(BordCard& cell, int owner, bool remove, bool unused = false);

}  // namespace core
