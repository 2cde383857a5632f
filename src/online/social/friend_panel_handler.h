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
  // The friend-request inbox (REST) and the friend list (socket).
  virtual void RequestInbox();
  virtual void RequestFriendList();
  // The friends page's list tab, and its list panel shown again.
  virtual void HeaderFriendListBtnClick();
  virtual void ShowFriendListPanel();
  virtual void StopFriendListRefresh();
};

}  // namespace online
