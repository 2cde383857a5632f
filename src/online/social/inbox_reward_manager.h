#pragma once
#include "platform/engine/game_object.h"

namespace online {

// The inbox of coin rewards.
// Operations other subsystems call are virtual so tests can observe them.
class InboxRewardManager : public engine::Component {
 public:
  static InboxRewardManager* instance;
  const char* TypeName() const override { return "InboxRewardManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Requests the reward list and shows it.
  virtual void FetchInboxRewards(bool showLoader);
};

}  // namespace online
