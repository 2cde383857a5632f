/*
 * Turns three match events into calls on the ad manager, which is looked up at each event, so
 * without a manager the event does nothing.
 */
#include "lobby/monetisation/ad_match_reports.h"

#include "lobby/monetisation/main_ad_manager.h"

namespace lobby {

void AdMatchReports::Awake() {
  matchEvents_.Add<core::MatchMadeEvent>(core::MatchListener::Ads, [](const auto&) {
    if (auto* ads = MainAdManager::instance) ads->PrepareAdsForMatch();
  });
  matchEvents_.Add<core::MatchStartedEvent>(core::MatchListener::Ads, [](const auto&) {
    if (auto* ads = MainAdManager::instance) ads->ShowBanner();
  });
  matchEvents_.Add<core::BoardRestoredEvent>(core::MatchListener::Ads, [](const auto&) {
    if (auto* ads = MainAdManager::instance) ads->ShowBanner();
  });
}

// Drops the subscriptions made in Awake, so they end with the component.
void AdMatchReports::OnDestroy() { matchEvents_.Clear(); }

}  // namespace lobby
