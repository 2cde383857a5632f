/*
 * Replaces three managers with subclasses whose overrides only record the call, without passing it
 * to the base class, so a test can read afterwards what was reported.
 */
#pragma once
// Stand-ins for subsystems a match reports to, recording what they were told.
#include <string>
#include <vector>

#include "core/match/game_enums.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "online/rest/api_manager.h"

namespace fakes {

class Challenges : public lobby::DailyChallangeManager {
 public:
  void AddProgressByType(lobby::ChallangeType type) override { reported.push_back(type); }
  std::vector<lobby::ChallangeType> reported;
};

class Api : public online::ApiManager {
 public:
  // Keeps the counter names in call order; amount and game type are dropped.
  void IncrementStatistic(const std::string& counter, int, core::GameType) override { counters.push_back(counter); }
  std::vector<std::string> counters;
};

class Ads : public lobby::MainAdManager {
 public:
  void ShowBanner() override { ++banners; }
  int banners = 0;
};

}  // namespace fakes
