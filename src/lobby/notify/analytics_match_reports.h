#pragma once
// The analytics sender's ear on the running match: the match-start event
// for card matches. Lives beside the match state, which is made again with
// each scene, while the sender itself survives reloads.
#include "core/match/match_events.h"
#include "platform/engine/game_object.h"

namespace lobby {

class AnalyticsMatchReports : public engine::Component {
 public:
  const char* TypeName() const override { return "AnalyticsMatchReports"; }
  void Awake() override;
  void OnDestroy() override;

 private:
  core::MatchSubscriptions matchEvents_;
};

}  // namespace lobby
