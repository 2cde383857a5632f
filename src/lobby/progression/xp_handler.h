#pragma once
#include "platform/engine/game_object.h"

namespace lobby {

// The player's level and experience.
// Operations other subsystems call are virtual so tests can observe them.
class XPHandler : public engine::Component {
 public:
  static XPHandler* instance;
  const char* TypeName() const override { return "XPHandler"; }
  void Awake() override;
  void OnDestroy() override;

  // The level (counted from 0) and experience of the account record at sign-in.
  virtual void InitXp(int level, float xp);

  struct Data {
    int currentLevel = 0;  // counted from 0; screens show it plus one
    float currentXp = 0;
  };
  Data data;
};

}  // namespace lobby
