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
  // Adds experience; level-ups pay their reward.
  virtual void AddXp(int amount);
  // The player's level, counted from 0.
  virtual int GetLevel() const;
};

}  // namespace lobby
