#pragma once
// Ads around a match: made ready when a match is made, the banner once it
// starts or a reconnect brings its board back.
#include "core/match/match_events.h"
#include "platform/engine/game_object.h"

namespace lobby {

class AdMatchReports : public engine::Component {
 public:
  const char* TypeName() const override { return "AdMatchReports"; }
  void Awake() override;
  void OnDestroy() override;

 private:
  core::MatchSubscriptions matchEvents_;
};

}  // namespace lobby
