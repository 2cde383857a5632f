#pragma once
#include "platform/engine/game_object.h"

namespace lobby {

// Sends the game's analytics events.
// Operations other subsystems call are virtual so tests can observe them.
class AnalyticsManager : public engine::Component {
 public:
  static AnalyticsManager* instance;
  const char* TypeName() const override { return "AnalyticsManager"; }
  void Awake() override;
  void OnDestroy() override;

  // The match-start event, sent when a card match starts.
  virtual void SendStartMatchEvent();
  // The signed-in account's username becomes the external user id.
  virtual void SetAnalyticsUserId();
  // The level-up event with the new level, counted from 0.
  virtual void SendLevelUpEvent(int level);
};

}  // namespace lobby
