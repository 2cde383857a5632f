#pragma once
// The three lists of the friends page: their order and filter rules, their
// data sources for the recycling list view and their row views.
#include <string>
#include <string_view>
#include <vector>

#include "online/messages/rest_records.h"
#include "online/messages/socket_receive_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/recycling_list_view.h"

namespace online {

// Level texts of the friends lists (and of the opponent info).
inline constexpr std::string_view kFriendsLevelPrefix = "Lv. ";
inline constexpr std::string_view kLastSeenPrefix = "Last seen ";
// What an online or busy friend's row says in place of the last-seen time.
inline constexpr std::string_view kActiveNowText = "Active now";
inline constexpr float kInviteSentSeconds = 1.5f;

// Not offline first, then offline, each part in the order given.
std::vector<FriendItemData> OrderFriendList(const std::vector<FriendItemData>& list);
// The entries whose name or username starts with the text (any letter case):
// name matches before username-only matches, then by name, then username.
std::vector<FriendItemData> FilterFriendEntries(const std::vector<FriendItemData>& stored, std::string_view text);
// Which of the three status pictures a status shows: 0 online, 1 offline, 2 busy.
int StatusSpriteIndex(const std::string& status);
std::string FriendsLevelText(int level);

// The avatar sprite of an avatar index, from the player data's list.
std::string AvatarSpriteOf(int profile);

// ---------------------------------------------------------------- rows

class FindFriendCellView : public ui::ListCellView {
 public:
  const char* TypeName() const override { return "FindFriendCellView"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("nameText", nameText);
    r.Field("userNameText", userNameText);
    r.Field("profileImage", profileImage);
    r.Field("addFriendObject", addFriendObject);
    r.Field("friendRequestSentObj", friendRequestSentObj);
  }
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void SetData(const FindFriendItemReceiveData& record);
  void RefreshCell() override;
  // Sends a friend request to the row's player.
  void OnClickAddFriend();

  engine::Ref<ui::Text> nameText, userNameText;
  engine::Ref<ui::Image> profileImage;
  engine::Ref<engine::GameObject> addFriendObject, friendRequestSentObj;
  FindFriendItemReceiveData data;

 private:
  void ShowRequestControls();
};

class FriendListCellView : public ui::ListCellView {
 public:
  const char* TypeName() const override { return "FriendListCellView"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("nameText", nameText);
    r.Field("coinText", coinText);
    r.Field("levelText", levelText);
    r.Field("lastSeenText", lastSeenText);
    r.Field("profileImage", profileImage);
    r.Field("statusImage", statusImage);
    r.Field("infoPopupPosReference", infoPopupPosReference);
    r.Field("inviteObject", inviteObject);
  }
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void SetData(const FriendItemData& record);
  void RefreshCell() override;
  void OnClickInfo();
  void OnClickInvite();

  engine::Ref<ui::Text> nameText, coinText, levelText, lastSeenText;
  engine::Ref<ui::Image> profileImage, statusImage;
  engine::Ref<engine::Transform> infoPopupPosReference;
  // Child 0 the invite button, child 1 its sent state.
  engine::Ref<engine::GameObject> inviteObject;
  FriendItemData data;
  engine::RoutineHandle inviteSentRoutine;

 private:
  void ShowStatusPicture();
  engine::Routine InviteSentRoutine();
};

class InboxCellView : public ui::ListCellView {
 public:
  const char* TypeName() const override { return "InboxCellView"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("nameText", nameText);
    r.Field("levelText", levelText);
    r.Field("profileImage", profileImage);
  }
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void SetData(const InboxItemReceiveData& record);
  void RefreshCell() override;
  void AcceptClick();
  void RejectClick();

  engine::Ref<ui::Text> nameText, levelText;
  engine::Ref<ui::Image> profileImage;
  InboxItemReceiveData data;

 private:
  void Answer(std::string_view answer);
};

// ---------------------------------------------------------------- sources

// What the three sources share: the list view, the row template and height,
// registration with the list when they start.
template <typename Record, typename Row>
class FriendsDataSource : public ui::ListDataSource {
 public:
  void Reflect(engine::Reflector& r) override {
    r.Field("scroller", scroller);
    r.Field("cellPrefab", cellPrefab);
    r.Field("cellSize", cellSize);
  }
  void Start() override {
    if (!scroller) return;
    scroller->SetDataSource(this);
    _data.clear();
    scroller->ReloadData();
  }
  int GetNumberOfCells(ui::RecyclingListView&) override { return static_cast<int>(_data.size()); }
  float GetCellViewSize(ui::RecyclingListView&, int) override { return cellSize; }
  ui::ListCellView* GetCellView(ui::RecyclingListView& list, int dataIndex) override {
    auto* row = dynamic_cast<Row*>(list.GetCellView(cellPrefab.get()));
    if (row && dataIndex >= 0 && dataIndex < static_cast<int>(_data.size())) row->SetData(_data[dataIndex]);
    return row;
  }
  void Reload() {
    if (scroller) scroller->ReloadData();
  }

  engine::Ref<ui::RecyclingListView> scroller;
  engine::Ref<Row> cellPrefab;
  float cellSize = 150;
  std::vector<Record> _data;
};

class FindFriendScrollController : public FriendsDataSource<FindFriendItemReceiveData, FindFriendCellView> {
 public:
  const char* TypeName() const override { return "FindFriendScrollController"; }
  void SetResults(std::vector<FindFriendItemReceiveData> list);
};

class InboxScrollController : public FriendsDataSource<InboxItemReceiveData, InboxCellView> {
 public:
  const char* TypeName() const override { return "InboxScrollController"; }
  void SetRequests(std::vector<InboxItemReceiveData> list);
};

class FriendScrollController : public FriendsDataSource<FriendItemData, FriendListCellView> {
 public:
  const char* TypeName() const override { return "FriendScrollController"; }
  // Taken only while no filter text is set.
  void SetFriends(std::vector<FriendItemData> list);
  void FilterFriends(const std::string& text);

  std::vector<FriendItemData> friendsStoredData;
  std::string searchText;
};

}  // namespace online
