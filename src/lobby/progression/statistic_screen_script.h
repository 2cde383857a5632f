#pragma once
#include "platform/engine/game_object.h"

namespace lobby {

// The statistics page of the player's own games.
// Operations other subsystems call are virtual so tests can observe them.
class StatisticScreenScript : public engine::Component {
 public:
  static StatisticScreenScript* instance;
  const char* TypeName() const override { return "StatisticScreenScript"; }
  void Awake() override;
  void OnDestroy() override;

  // Fetches the player's statistics and shows them.
  virtual void LoadStatistics();
};

}  // namespace lobby
