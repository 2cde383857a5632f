/*
 * Orders and filters friend records and draws the rows of the friends, player search and request
 * lists. A controller stores a new list in _data and reloads the list view, which then asks it for
 * rows; a row's SetData copies one record and writes it to the labels and pictures. Add, info,
 * accept and reject clicks go the other way, from the row to FriendPanelHandler::instance, which
 * does the sending. Rows are reused for other records, so SetData has to reset what the previous
 * record left behind.
 */
#include "online/social/friend_lists.h"

#include <algorithm>
#include <cctype>

#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/social/friend_panel_handler.h"

namespace online {

namespace {

std::string Lower(std::string_view text) {
  std::string lowered(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

// Letter case counts only between texts that are otherwise equal, so "anna"
// sorts before "Bob" as a reader expects.
bool TextBefore(const std::string& a, const std::string& b) {
  const std::string la = Lower(a), lb = Lower(b);
  if (la != lb) return la < lb;
  // Without this tie-break "Anna" and "anna" would count as equal; byte order puts the capital
  // first.
  return a < b;
}

// The second argument must already be in lower case, as only the field is lowered here. An empty
// field matches nothing.
bool StartsWithLower(const std::string& field, const std::string& lowered) {
  return !field.empty() && Lower(field).starts_with(lowered);
}

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetText(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

void SetSprite(const engine::Ref<ui::Image>& image, const std::string& sprite) {
  if (image) image->sprite = sprite;
}

}  // namespace

std::vector<FriendItemData> OrderFriendList(const std::vector<FriendItemData>& list) {
  std::vector<FriendItemData> ordered;
  std::vector<FriendItemData> offline;
  ordered.reserve(list.size());
  // Two buckets filled in one pass keep the given order within each part: offline A, online B,
  // busy C, offline D becomes B, C, A, D.
  for (const FriendItemData& item : list) (item.status == kOfflineStatusText ? offline : ordered).push_back(item);
  ordered.insert(ordered.end(), offline.begin(), offline.end());
  return ordered;
}

std::vector<FriendItemData> FilterFriendEntries(const std::vector<FriendItemData>& stored, std::string_view text) {
  // Without a text the stored order is kept, so the offline-last order survives and no sorting by
  // name takes place.
  if (text.empty()) return stored;
  const std::string wanted = Lower(text);
  struct Hit {
    bool byName;
    const FriendItemData* item;
  };
  // Hits point into `stored` instead of copying records, so sorting moves small entries; the
  // records are copied once, at the end.
  std::vector<Hit> hits;
  for (const FriendItemData& item : stored) {
    const bool byName = StartsWithLower(item.name, wanted);
    if (byName || StartsWithLower(item.username, wanted)) hits.push_back({byName, &item});
  }
  // Typing "An" with the names Zoe (username anz), Anton and anna gives anna, Anton, Zoe: Zoe
  // matches by username only and goes last. Entries equal in both texts keep their stored order.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.byName != b.byName) return a.byName;
    if (a.item->name != b.item->name) return TextBefore(a.item->name, b.item->name);
    return TextBefore(a.item->username, b.item->username);
  });
  std::vector<FriendItemData> filtered;
  filtered.reserve(hits.size());
  for (const Hit& hit : hits) filtered.push_back(*hit.item);
  return filtered;
}

int StatusSpriteIndex(const std::string& status) {
  if (status == kOnlineStatusText) return 0;
  if (status == kOfflineStatusText) return 1;
  // Any status text other than the two above lands here, including an empty or unknown one.
  return 2;
}

// Levels are stored from zero: level 0 reads "Lv. 1".
std::string FriendsLevelText(int level) { return std::string(kFriendsLevelPrefix) + std::to_string(level + 1); }

std::string AvatarSpriteOf(int profile) {
  const auto* data = core::PlayerDataManager::Instance;
  // The empty check has to come first, since the out-of-range fallback below takes the front of
  // the list.
  if (!data || data->allProfileSprites.empty()) return {};
  // An index the server sends is not trusted to be in range.
  if (profile < 0 || profile >= static_cast<int>(data->allProfileSprites.size())) return data->allProfileSprites.front();
  return data->allProfileSprites[static_cast<std::size_t>(profile)];
}

// ---------------------------------------------------------------- search rows

bool FindFriendCellView::CallMethod(std::string_view name, bool dryRun) {
  // A dry run only reports whether the name is known, without the click's effects.
  if (name != "OnClickAddFriend") return false;
  if (!dryRun) OnClickAddFriend();
  return true;
}

// Shows at most one of the two controls: neither for an existing friend, otherwise the sent mark
// or the add button.
void FindFriendCellView::ShowRequestControls() {
  SetActive(addFriendObject, !data.alreadyFriends && !data.friendRequestSent);
  SetActive(friendRequestSentObj, !data.alreadyFriends && data.friendRequestSent);
}

void FindFriendCellView::SetData(const FindFriendItemReceiveData& record) {
  data = record;
  SetText(nameText, data.name);
  SetText(userNameText, data.new_username);
  SetSprite(profileImage, AvatarSpriteOf(data.profile));
  ShowRequestControls();
}

// Redraws from the row's own copy of the record, so a change to `data` must be made before calling
// this.
void FindFriendCellView::RefreshCell() {
  SetText(nameText, data.name);
  SetSprite(profileImage, AvatarSpriteOf(data.profile));
  ShowRequestControls();
}

void FindFriendCellView::OnClickAddFriend() {
  Click();
  if (auto* panel = FriendPanelHandler::instance) panel->SendFriendRequest(this);
}

// ---------------------------------------------------------------- friend rows

bool FriendListCellView::CallMethod(std::string_view name, bool dryRun) {
  if (name == "OnClickInfo") {
    if (!dryRun) OnClickInfo();
    return true;
  }
  if (name == "OnClickInvite") {
    if (!dryRun) OnClickInvite();
    return true;
  }
  return false;
}

void FriendListCellView::ShowStatusPicture() {
  const auto* panel = FriendPanelHandler::instance;
  if (!panel || !statusImage) return;
  const auto index = static_cast<std::size_t>(StatusSpriteIndex(data.status));
  // A status without a configured picture leaves the current one in place.
  if (index < panel->statusSprites.size()) statusImage->sprite = panel->statusSprites[index];
}

void FriendListCellView::SetData(const FriendItemData& record) {
  data = record;
  // A recycled row may still be counting down another friend's invite.
  StopCoroutine(inviteSentRoutine);
  SetText(nameText, data.name);
  SetText(coinText, std::to_string(data.coins));
  SetText(levelText, FriendsLevelText(data.level));
  SetSprite(profileImage, AvatarSpriteOf(data.profile));
  ShowStatusPicture();
  const bool offline = data.status == kOfflineStatusText;
  SetText(lastSeenText, offline ? std::string(kLastSeenPrefix) + core::PlayerDataManager::FormatTimeAgo(data.lastActiveAt)
                                : std::string(kActiveNowText));
  if (!inviteObject) return;
  const bool invite = offline && data.canInvite;
  // A reused row may still show the sent state, so both children are switched off before the
  // button comes back on.
  if (invite) {
    for (engine::GameObject* child : {inviteObject->Child(0), inviteObject->Child(1)})
      if (child) child->SetActive(false);
    if (engine::GameObject* button = inviteObject->Child(0)) button->SetActive(true);
  }
  inviteObject->SetActive(invite);
}

// Leaves the last-seen text and the invite control alone, so a running sent countdown is not
// disturbed.
void FriendListCellView::RefreshCell() {
  SetText(nameText, data.name);
  SetText(coinText, std::to_string(data.coins));
  ShowStatusPicture();
}

void FriendListCellView::OnClickInfo() {
  Click();
  if (auto* panel = FriendPanelHandler::instance) panel->ShowFriendInfo(this);
}

void FriendListCellView::OnClickInvite() {
  Click();
  if (!inviteObject) return;
  if (engine::GameObject* button = inviteObject->Child(0)) button->SetActive(false);
  if (engine::GameObject* sent = inviteObject->Child(1)) sent->SetActive(true);
  // Stops an earlier countdown so that it cannot hide the control before the new one has run its
  // 1.5 seconds.
  StopCoroutine(inviteSentRoutine);
  inviteSentRoutine = StartCoroutine(InviteSentRoutine());
}

engine::Routine FriendListCellView::InviteSentRoutine() {
  co_await engine::Wait(kInviteSentSeconds);
  // Nothing reaches the friend, so no toast claims it did: the control just
  // settles back, and the player can still share an invitation.
  if (inviteObject) inviteObject->SetActive(false);
}

// ---------------------------------------------------------------- request rows

bool InboxCellView::CallMethod(std::string_view name, bool dryRun) {
  if (name == "AcceptClick") {
    if (!dryRun) AcceptClick();
    return true;
  }
  if (name == "RejectClick") {
    if (!dryRun) RejectClick();
    return true;
  }
  return false;
}

void InboxCellView::SetData(const InboxItemReceiveData& record) {
  data = record;
  SetText(nameText, data.name);
  SetText(levelText, FriendsLevelText(data.level));
  SetSprite(profileImage, AvatarSpriteOf(data.profile));
}

void InboxCellView::RefreshCell() {
  SetText(nameText, data.name);
  SetSprite(profileImage, AvatarSpriteOf(data.profile));
}

void InboxCellView::AcceptClick() { Answer(kAcceptAnswer); }
void InboxCellView::RejectClick() { Answer(kRejectAnswer); }

void InboxCellView::Answer(std::string_view answer) {
  Click();
  // Passes the whole record, because the panel needs its request id; any answer other than
  // kAcceptAnswer counts as a rejection.
  if (auto* panel = FriendPanelHandler::instance) panel->AnswerFriendRequest(data, answer == kAcceptAnswer);
}

// ---------------------------------------------------------------- sources

void FindFriendScrollController::SetResults(std::vector<FindFriendItemReceiveData> list) {
  _data = std::move(list);
  Reload();
}

void InboxScrollController::SetRequests(std::vector<InboxItemReceiveData> list) {
  _data = std::move(list);
  Reload();
}

void FriendScrollController::SetFriends(std::vector<FriendItemData> list) {
  // The stored list stays unchanged too, so a periodic refresh does not replace the results while
  // the player is searching.
  if (!searchText.empty()) return;
  // The copy must come before the move, which leaves `list` without its entries.
  _data = list;
  friendsStoredData = std::move(list);
  Reload();
}

void FriendScrollController::FilterFriends(const std::string& text) {
  searchText = text;
  // Filters the stored list rather than the rows now shown, so shortening "ann" to "an" brings
  // back entries the longer text had dropped.
  _data = FilterFriendEntries(friendsStoredData, text);
  Reload();
}

}  // namespace online
