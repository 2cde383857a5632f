/*
 * Subscribes to match starts on waking, passes those of card matches to the analytics sender if
 * one exists, and clears the subscription when destroyed.
 */
#include "lobby/notify/analytics_match_reports.h"

#include "lobby/notify/analytics_manager.h"

namespace lobby {

void AnalyticsMatchReports::Awake() {
  // Dice matches send no match-start event.
  matchEvents_.Add<core::MatchStartedEvent>(core::MatchListener::Analytics, [](const core::MatchStartedEvent& e) {
    if (e.gameType != core::GameType::Cards) return;
    if (auto* analytics = AnalyticsManager::inst) analytics->SendStartMatchEvent();
  });
}

void AnalyticsMatchReports::OnDestroy() { matchEvents_.Clear(); }

}  // namespace lobby
