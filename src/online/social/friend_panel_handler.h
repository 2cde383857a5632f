#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "online/messages/socket_receive_data.h"
#include "online/social/friend_lists.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"

namespace online {

inline constexpr std::string_view kEmptySearchToast = "Type a name to search for";
inline constexpr std::string_view kShareSubject = "Play chiprow with me";
inline constexpr std::string_view kShareText =
    "Join me for a game of chiprow: five chips in a row wins. Add me as a friend and let's play!";
// Longest search text sent; the server refuses longer ones anyway.
inline constexpr std::size_t kMaxSearchTextChars = 32;
inline constexpr float kFriendListRefreshSeconds = 10;
inline constexpr float kSearchHintGrowSeconds = 0.2f;
inline constexpr float kSearchHintStaySeconds = 2;

// The first characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count);

// The friends page: friends, friend requests and the user search.
// Operations other subsystems call are virtual so tests can observe them.
class FriendPanelHandler : public engine::Component {
 public:
  static FriendPanelHandler* instance;
  const char* TypeName() const override { return "FriendPanelHandler"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // ------------------------------------------------------------ scene
  std::string headerSelectedSprite, headerUnSelectedSprite;
  // One entry per tab: 0 friends, 1 friend requests, 2 search.
  std::vector<engine::Ref<ui::Image>> headerTitleButtonImages;
  std::vector<engine::Ref<engine::GameObject>> headerTitleTextSelection, headerTitleTextUnSelection;
  engine::Ref<engine::GameObject> friendListPanel, noFriendListPanel;
  // The info popup; its first child is the body, whose two children are
  // the placements above (0) and below (1) the limit point.
  engine::Ref<engine::GameObject> friendOptionObject;
  engine::Ref<engine::GameObject> infoFriendlyBattleButton, infoWatchMatchObj;
  engine::Ref<engine::Transform> friendInfoMinPoint;
  engine::Ref<ui::InputField> friendSearchInput;
  engine::Ref<FriendScrollController> friendScrollController;
  std::vector<std::string> statusSprites;  // 0 online, 1 offline, 2 busy
  engine::Ref<engine::GameObject> inboxPanel, noInboxPanel;
  // Request-count badges; each badge is the parent of its text.
  std::vector<engine::Ref<ui::Text>> inboxCountText;
  engine::Ref<InboxScrollController> inboxController;
  engine::Ref<engine::GameObject> searchFriendPanel;
  engine::Ref<ui::InputField> searchFriendInput;
  engine::Ref<engine::GameObject> noUserFoundPanel;
  engine::Ref<FindFriendScrollController> findFriendScrollController;
  engine::Ref<engine::GameObject> infoSearchObject;

  // ------------------------------------------------------------ state
  // The row whose info popup is open, and the friend it showed then: a
  // reload may hand the row to another friend while the popup stays.
  engine::Ref<FriendListCellView> selectedFriendCell;
  FriendItemData selectedFriendData;
  bool hasSelectedFriend = false;
  engine::RoutineHandle friendListRefreshRoutine;
  bool IsRefreshRunning() const { return friendListRefreshRoutine.IsRunning(); }

  // ------------------------------------------------------------ buttons
  void HeaderInboxBtnClick();
  void HeaderSearchFriendBtnClick();
  void FriendListAddFriendClick() { HeaderSearchFriendBtnClick(); }
  void FriendListCreateRoomClick();
  void FriendListJoinRoomClick();
  void FriendListInviteFriendClick();
  void FriendListUpdateSearchText(const std::string& text);
  void FriendInfoFriendlyBattleClick();
  void FriendInfoRemoveFriendClick();
  void FriendInfoCloseClick();
  void SearchFriendClick();

  // ------------------------------------------------------------ operations
  virtual void ShowFriendList(const FriendDataList& list);
  // Without the loader, as the footer and the way home ask for it.
  virtual void RequestInbox() { RequestInbox(false); }
  void RequestInbox(bool showLoader);
  virtual void RequestFriendList();
  // The friends tab; the footer calls it when the friends page is centred.
  virtual void HeaderFriendListBtnClick();
  virtual void ShowFriendListPanel();
  virtual void StartFriendListRefresh();
  virtual void StopFriendListRefresh();
  void SelectHeaderTab(int index);
  void ShowFriendInfo(FriendListCellView* cell);
  // Row actions that go to the server.
  void SendFriendRequest(FindFriendCellView* row);
  void AnswerFriendRequest(const InboxItemReceiveData& request, bool accept);
  void CloseFriendInfo();

 private:
  void ShowPanels(bool friends, bool inbox, bool search);
  void ShowBadges(int count);
  void PlaySearchHint();
  engine::Routine FriendListRefreshRoutine();
};

}  // namespace online
