#include "online/social/friend_panel_handler.h"

namespace online {

FriendPanelHandler* FriendPanelHandler::instance = nullptr;

void FriendPanelHandler::Awake() { instance = this; }

void FriendPanelHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FriendPanelHandler::ShowFriendList(const FriendDataList&) {}
void FriendPanelHandler::RequestInbox() {}
void FriendPanelHandler::RequestFriendList() {}
void FriendPanelHandler::HeaderFriendListBtnClick() {}
void FriendPanelHandler::ShowFriendListPanel() {}
void FriendPanelHandler::StopFriendListRefresh() {}

}  // namespace online
