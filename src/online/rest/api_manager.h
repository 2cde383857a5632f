#pragma once
#include <string>

#include "core/match/game_enums.h"
#include "platform/engine/game_object.h"

namespace online {

// The account state and the REST operations other code calls.
// Operations other subsystems call are virtual so tests can observe them.
class ApiManager : public engine::Component {
 public:
  static ApiManager* instance;
  const char* TypeName() const override { return "ApiManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Adds value to one statistics counter of the player for a game type.
  virtual void IncrementStatistic(const std::string& counter, int value, core::GameType gameType);
};

}  // namespace online
