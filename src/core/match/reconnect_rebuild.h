#pragma once
// What both modes need to rebuild a running online match after a lost
// connection: the turn clocks from the server's time left, and the
// sequences of a board put back from a record.
#include <cstddef>

#include "core/board/game_board.h"
#include "core/match/game_manager.h"

namespace core {

struct TurnClocks {
  float dummyTime = 0;   // main clock
  float bufferTime = 0;  // extra clock
  bool mainPhase = false;
};

// The server counts main and extra clock as one time left. Past 60 s the
// main clock holds what is above 60 (at most its 15 s) and the extra clock
// is full; otherwise only the extra clock runs. Negative or not-a-number
// times count as none left.
TurnClocks SplitRemainingTurnTime(double remainingMs);

// Records, without telling anyone, the sequences the board holds that its
// cells do not yet mark: a board rebuilt from a record was reported when
// its moves were played, so no statistic, challenge or end check hears of
// them again. Marks and colours their cells as a scan does. Returns how
// many were found.
std::size_t RecordHeldSequences(GameBoard& board, GameManager& match);

// The owner code of the local player's chips: online the match-start
// record's side, offline 1.
int LocalOwnerCode(const GameManager& match);

}  // namespace core
