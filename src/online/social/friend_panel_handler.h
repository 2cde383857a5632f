#pragma once
#include "online/messages/socket_receive_data.h"
#include "platform/engine/game_object.h"

namespace online {

// The friends page: friends, friend requests and the user search.
// Operations other subsystems call are virtual so tests can observe them.
class FriendPanelHandler : public engine::Component {
 public:
  static FriendPanelHandler* instance;
  const char* TypeName() const override { return "FriendPanelHandler"; }
  void Awake() override;
  void OnDestroy() override;

  // The friend list the server sent.
  virtual void ShowFriendList(const FriendDataList& list);
};

}  // namespace online
