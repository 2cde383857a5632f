#pragma once
// Keeps the cards that have joined the hand row in its slots, in sibling
// order: when a card leaves, the cards after it glide one slot left, so the
// next drawn card finds the last slot free.
#include "platform/engine/game_object.h"

namespace cardmode {

class HandRowLayout : public engine::Component {
 public:
  const char* TypeName() const override { return "HandRowLayout"; }
  void Reflect(engine::Reflector& r) override { r.Field("glideRate", glideRate); }
  void LateUpdate() override;

  // Share of the remaining distance covered per second (exponential glide).
  float glideRate = 14;
};

}  // namespace cardmode
