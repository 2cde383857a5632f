/*
 * Turns match events into increments of the player's server statistics. Awake subscribes one
 * handler per event type; each checks the opponent and passes a counter name to Count, which
 * forwards it to ApiManager. No tally is kept here, so each counted event becomes its own call.
 */
#include "online/rest/statistic_match_reports.h"

#include <string>
#include <string_view>

#include "core/board/cell_tap.h"
#include "core/board/game_board.h"
#include "online/rest/api_manager.h"

namespace online {

namespace {

using core::MatchListener;
using core::OpponentType;

// Without an ApiManager instance the event is dropped, not queued for later.
void Count(std::string_view counter, core::GameType type) {
  if (auto* api = ApiManager::instance) api->IncrementStatistic(std::string(counter), 1, type);
}

}  // namespace

void StatisticMatchReports::Awake() {
  matchEvents_.Add<core::SequenceRecordedEvent>(MatchListener::Statistics, [](const core::SequenceRecordedEvent& e) {
    // The computer seated as an online player does not count either.
    if (e.own && e.opponent != OpponentType::vsComputer && e.opponent != OpponentType::vsAI)
      Count(core::kSequenceStatisticName, e.gameType);
  });
  matchEvents_.Add<core::ChipPlacedEvent>(MatchListener::Statistics, [](const core::ChipPlacedEvent& e) {
    if (e.countsForProgress && e.blocksFour && e.opponent != OpponentType::vsComputer)
      Count(core::kBlockedSequenceStatisticName, e.gameType);
  });
  matchEvents_.Add<core::JackPlayedEvent>(MatchListener::Statistics, [](const core::JackPlayedEvent& e) {
    if (e.opponent == OpponentType::vsComputer) return;
    // Both jack counters go under Cards, whatever the match's game type; other joker states count
    // nothing.
    if (e.joker == core::JokerState::DoubleEye) Count(core::kDoubleEyeStatisticName, core::GameType::Cards);
    if (e.joker == core::JokerState::SingleEye) Count(core::kSingleEyeStatisticName, core::GameType::Cards);
  });
}

void StatisticMatchReports::OnDestroy() { matchEvents_.Clear(); }

}  // namespace online
