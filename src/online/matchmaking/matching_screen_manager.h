#pragma once
#include "platform/engine/game_object.h"

namespace online {

// The matchmaking screen and its computer fallback.
// Operations other subsystems call are virtual so tests can observe them.
class MatchingScreenManager : public engine::Component {
 public:
  static MatchingScreenManager* instance;
  const char* TypeName() const override { return "MatchingScreenManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Shows the found opponent, then hands over to the controller.
  virtual void ShowMatched();
  // Counts down the estimated wait shown while searching.
  virtual void ShowEstimate(float seconds);
};

}  // namespace online
