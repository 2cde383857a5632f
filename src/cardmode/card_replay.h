#pragma once
// What both replay viewers share: the speed cycle with its dots, and the
// checks a card record passes before it is played.
#include <string>
#include <string_view>
#include <vector>

#include "core/records/match_records.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace cardmode {

// Follows the speed number on the replay's speed button ("4x").
inline constexpr std::string_view kReplaySpeedSuffix = "x";
inline constexpr std::string_view kUnplayableReplayToast = "This replay cannot be played";

// 1, 2, 4, 8 and back to 1; anything else starts the cycle again at 2.
int NextReplaySpeed(int speed);
// The dots lit for a speed: 1 for 1, 2 for 2, 3 for 4, 4 for 8.
int LitReplayDots(int speed);
// Lights the first LitReplayDots(speed) dots (colors[1]), the others unlit
// (colors[0]), and writes the speed with its suffix.
void ShowReplaySpeed(const std::vector<engine::Ref<ui::Image>>& dots, const std::vector<engine::Color>& colors,
                     ui::Text* text, int speed);

// Why a card record cannot be played on a board of cellCount cells with
// avatarCount avatars, or empty when it can: two players, avatar indexes
// below avatarCount (negative for the computer's), player indexes of turns
// and emotes within the players, readable cell texts and sequence cells on
// the board.
std::string CheckCardReplay(const core::GameHistoryDataCard& record, int cellCount, int avatarCount);

// Shared by both viewers: the record's players (two, avatars in range) and a
// player index.
std::string CheckReplayPlayers(const std::vector<core::HistoryPlayer>& players, int avatarCount);
bool IsReplayPlayer(int index, const std::vector<core::HistoryPlayer>& players);
// The sequences' cells lie on the board and the emotes' senders are players.
std::string CheckReplaySequencesAndEmotes(const std::vector<core::SequenceIndexes>& sequences,
                                          const std::vector<core::HistoryEmoteData>& emotes,
                                          const std::vector<core::HistoryPlayer>& players, int cellCount);

}  // namespace cardmode
