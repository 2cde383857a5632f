#pragma once
// The listeners the shipped scene puts beside the match state, for fixtures
// that build their match by hand.
#include "lobby/monetisation/ad_match_reports.h"
#include "lobby/notify/analytics_match_reports.h"
#include "lobby/progression/challenge_match_reports.h"
#include "online/rest/statistic_match_reports.h"
#include "platform/engine/game_object.h"

namespace fakes {

inline void AddMatchReports(engine::GameObject& matchObject) {
  matchObject.AddComponent<online::StatisticMatchReports>();
  matchObject.AddComponent<lobby::ChallengeMatchReports>();
  matchObject.AddComponent<lobby::AdMatchReports>();
  matchObject.AddComponent<lobby::AnalyticsMatchReports>();
}

}  // namespace fakes
