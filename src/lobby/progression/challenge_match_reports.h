#pragma once
// Daily challenge progress from what happens in a match: jacks, cut fours,
// sequences, double sequences and friend matches.
#include "core/match/match_events.h"
#include "platform/engine/game_object.h"

namespace lobby {

class ChallengeMatchReports : public engine::Component {
 public:
  const char* TypeName() const override { return "ChallengeMatchReports"; }
  void Awake() override;
  void OnDestroy() override;

 private:
  core::MatchSubscriptions matchEvents_;
};

}  // namespace lobby
