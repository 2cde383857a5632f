#pragma once
// The server's statistics counters from what happens in a match: the
// player's sequences, cut fours and jacks. Practice matches count nothing.
#include "core/match/match_events.h"
#include "platform/engine/game_object.h"

namespace online {

class StatisticMatchReports : public engine::Component {
 public:
  const char* TypeName() const override { return "StatisticMatchReports"; }
  void Awake() override;
  void OnDestroy() override;

 private:
  core::MatchSubscriptions matchEvents_;
};

}  // namespace online
