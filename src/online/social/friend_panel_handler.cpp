/*
 * Runs the friends page: it switches the tabs, sends their requests and passes the replies to the
 * list controllers. Row views reach the panel through the static instance, set in Awake. REST
 * calls go through Post, whose callback updates the panel once the reply arrives; the friend list
 * is requested over the socket and handed in through ShowFriendList. A routine repeats that
 * request while the friend list tab is in use. Opening another tab or the info popup stops it,
 * which is why closing the popup starts it again.
 */
#include "online/social/friend_panel_handler.h"

#include "core/feedback/sound_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/services/share_sheet.h"
#include "platform/util/json_util.h"
#include "platform/util/log.h"

namespace online {

// Null before Awake and after OnDestroy, so callers have to check it before use.
FriendPanelHandler* FriendPanelHandler::instance = nullptr;

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Posts a body to one of the friend paths with the access token; the reply
// reaches `done` only while the panel still exists.
void Post(FriendPanelHandler& panel, std::string ApiEndpoints::*path, const util::Json& body, bool loader,
          std::function<void(FriendPanelHandler&, bool, const std::string&)> done) {
  auto* api = ApiEndpoints::instance;
  // Without a client `done` is not called at all, so callers cannot rely on it to undo what they
  // changed before posting.
  if (!api) {
    util::LogWarning("friends: no REST client");
    return;
  }
  engine::Ref<FriendPanelHandler> self(&panel);
  // The path is a pointer to a member of ApiEndpoints, so callers name an endpoint and its URL is
  // read from the live instance here.
  api->SendJson(api->baseUrl + api->*path, body.dump(), true, loader,
                [self, done = std::move(done)](bool success, const std::string& reply) {
                  if (self) done(*self, success, reply);
                });
}

}  // namespace

// Counts UTF-8 characters, not bytes, so the cut cannot split one. For "añb" and a count of 2, the
// starts at bytes 0 and 1 are counted, byte 2 continues the ñ, and the start at byte 3 finds the
// count reached: the first three bytes, "añ", are returned. A text with no more than `count`
// characters comes back whole.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

void FriendPanelHandler::Reflect(engine::Reflector& r) {
  r.Field("headerSelectedSprite", headerSelectedSprite);
  r.Field("headerUnSelectedSprite", headerUnSelectedSprite);
  r.Field("headerTitleButtonImages", headerTitleButtonImages);
  r.Field("headerTitleTextSelection", headerTitleTextSelection);
  r.Field("headerTitleTextUnSelection", headerTitleTextUnSelection);
  r.Field("friendListPanel", friendListPanel);
  r.Field("noFriendListPanel", noFriendListPanel);
  r.Field("friendOptionObject", friendOptionObject);
  r.Field("infoFriendlyBattleButton", infoFriendlyBattleButton);
  r.Field("infoWatchMatchObj", infoWatchMatchObj);
  r.Field("friendInfoMinPoint", friendInfoMinPoint);
  r.Field("friendSearchInput", friendSearchInput);
  r.Field("friendScrollController", friendScrollController);
  r.Field("statusSprites", statusSprites);
  r.Field("inboxPanel", inboxPanel);
  r.Field("noInboxPanel", noInboxPanel);
  r.Field("inboxCountText", inboxCountText);
  r.Field("inboxController", inboxController);
  r.Field("searchFriendPanel", searchFriendPanel);
  r.Field("searchFriendInput", searchFriendInput);
  r.Field("noUserFoundPanel", noUserFoundPanel);
  r.Field("findFriendScrollController", findFriendScrollController);
  r.Field("infoSearchObject", infoSearchObject);
}

void FriendPanelHandler::Awake() { instance = this; }

void FriendPanelHandler::OnDestroy() {
  // Clears the pointer only if it is still this panel's, so destroying an old panel does not
  // unregister one that has since taken its place.
  if (instance == this) instance = nullptr;
}

void FriendPanelHandler::Start() {
  ShowPanels(true, false, false);
  if (friendSearchInput) {
    // The listener holds a Ref instead of a bare `this`, so a text change after the panel is
    // destroyed does nothing.
    engine::Ref<FriendPanelHandler> self(this);
    friendSearchInput->onValueChanged.AddListener([self](const std::string& text) {
      if (self) self->FriendListUpdateSearchText(text);
    });
  }
  // A limit of 0 is treated as not set; any other limit on the input is kept. SearchFriendClick
  // cuts the text itself as well, so the request does not depend on this limit.
  if (searchFriendInput && searchFriendInput->characterLimit == 0) {
    searchFriendInput->characterLimit = static_cast<int>(kMaxSearchTextChars);
  }
}

// Maps a button's method name to a member function. A dry run returns whether the name is known
// without calling it. A new button handler needs an entry in the table, or its name is answered
// with false.
bool FriendPanelHandler::CallMethod(std::string_view name, bool dryRun) {
  struct Entry {
    std::string_view name;
    void (FriendPanelHandler::*fn)();
  };
  static const Entry kButtons[] = {
      {"HeaderFriendListBtnClick", &FriendPanelHandler::HeaderFriendListBtnClick},
      {"HeaderInboxBtnClick", &FriendPanelHandler::HeaderInboxBtnClick},
      {"HeaderSearchFriendBtnClick", &FriendPanelHandler::HeaderSearchFriendBtnClick},
      {"FriendListAddFriendClick", &FriendPanelHandler::FriendListAddFriendClick},
      {"FriendListCreateRoomClick", &FriendPanelHandler::FriendListCreateRoomClick},
      {"FriendListJoinRoomClick", &FriendPanelHandler::FriendListJoinRoomClick},
      {"FriendListInviteFriendClick", &FriendPanelHandler::FriendListInviteFriendClick},
      {"FriendInfoFriendlyBattleClick", &FriendPanelHandler::FriendInfoFriendlyBattleClick},
      {"FriendInfoRemoveFriendClick", &FriendPanelHandler::FriendInfoRemoveFriendClick},
      {"FriendInfoCloseClick", &FriendPanelHandler::FriendInfoCloseClick},
      {"SearchFriendClick", &FriendPanelHandler::SearchFriendClick},
  };
  for (const Entry& e : kButtons) {
    if (e.name != name) continue;
    if (!dryRun) (this->*e.fn)();
    return true;
  }
  return false;
}

// ------------------------------------------------------------ tabs

void FriendPanelHandler::ShowPanels(bool friends, bool inbox, bool search) {
  SetActive(friendListPanel, friends);
  SetActive(inboxPanel, inbox);
  SetActive(searchFriendPanel, search);
}

// Tab 0 is the friend list, 1 the inbox and 2 the player search. Each list is checked against its
// own size, so a shorter or empty one just skips that part of the header.
void FriendPanelHandler::SelectHeaderTab(int index) {
  for (int i = 0; i < 3; ++i) {
    const bool selected = i == index;
    const auto at = static_cast<std::size_t>(i);
    if (at < headerTitleTextSelection.size()) SetActive(headerTitleTextSelection[at], selected);
    if (at < headerTitleTextUnSelection.size()) SetActive(headerTitleTextUnSelection[at], !selected);
    if (at < headerTitleButtonImages.size() && headerTitleButtonImages[at]) {
      headerTitleButtonImages[at]->sprite = selected ? headerSelectedSprite : headerUnSelectedSprite;
    }
  }
}

// Leaves selectedFriendData filled, so hasSelectedFriend is what tells whether that record may be
// used.
void FriendPanelHandler::CloseFriendInfo() {
  SetActive(friendOptionObject, false);
  selectedFriendCell = nullptr;
  hasSelectedFriend = false;
}

void FriendPanelHandler::HeaderFriendListBtnClick() {
  Click();
  SelectHeaderTab(0);
  ShowPanels(true, false, false);
  CloseFriendInfo();
  // The input is cleared without notifying, and the filter is then reset by hand, so it runs once.
  // The reset must happen before the new list arrives, since SetFriends ignores lists while a
  // filter text is set.
  if (friendSearchInput) friendSearchInput->SetTextWithoutNotify("");
  if (friendScrollController) friendScrollController->FilterFriends("");
  // Asks at once, because the refresh routine waits a full interval before its first request.
  RequestFriendList();
  StartFriendListRefresh();
}

void FriendPanelHandler::HeaderInboxBtnClick() {
  Click();
  SelectHeaderTab(1);
  ShowPanels(false, true, false);
  RequestInbox(true);
  StopFriendListRefresh();
}

void FriendPanelHandler::HeaderSearchFriendBtnClick() {
  Click();
  SelectHeaderTab(2);
  ShowPanels(false, false, true);
  StopFriendListRefresh();
  PlaySearchHint();
}

void FriendPanelHandler::PlaySearchHint() {
  if (!infoSearchObject) return;
  engine::Transform& hint = infoSearchObject->transform();
  // Ends the tweens of an earlier click; otherwise their shrinking and final hiding would act on
  // the hint that is just being shown again.
  scene().tweens().KillTarget(&hint);
  infoSearchObject->SetActive(true);
  hint.localScale = {0, 0, 1};
  engine::DOScale(hint, 1, kSearchHintGrowSeconds)->SetEase(engine::Ease::OutSine);
  engine::Ref<engine::GameObject> bubble = infoSearchObject;
  // Both tweens are created together, so the delay counts from the start of the growth, not from
  // its end.
  engine::DOScale(hint, 0, kSearchHintGrowSeconds)
      ->SetEase(engine::Ease::OutSine)
      ->SetDelay(kSearchHintStaySeconds)
      ->OnComplete([bubble] {
        if (bubble) bubble->SetActive(false);
      });
}

void FriendPanelHandler::ShowFriendListPanel() {
  ShowPanels(true, false, false);
  CloseFriendInfo();
}

void FriendPanelHandler::FriendListCreateRoomClick() {
  if (auto* rooms = PrivateRoomHandler::instance) rooms->OpenCreateRoom();
}

void FriendPanelHandler::FriendListJoinRoomClick() {
  if (auto* rooms = PrivateRoomHandler::instance) rooms->OpenJoinRoom();
}

// Opens the device's share sheet; the outcome is logged and changes nothing on the panel.
void FriendPanelHandler::FriendListInviteFriendClick() {
  services::ShareSheet::Device().Share(std::string(kShareSubject), std::string(kShareText), [](bool completed) {
    util::LogInfo("friends: invitation share ", completed ? "completed" : "dismissed");
  });
}

void FriendPanelHandler::FriendListUpdateSearchText(const std::string& text) {
  // Works on the list already held, so typing sends no request.
  if (friendScrollController) friendScrollController->FilterFriends(text);
}

// ------------------------------------------------------------ friend list

void FriendPanelHandler::RequestFriendList() {
  // Only sends the request. Without a socket handler nothing is sent and the rows stay as they
  // are.
  if (auto* socket = WebSocketHandler::instance) socket->SendFriendListRequest();
}

void FriendPanelHandler::ShowFriendList(const FriendDataList& list) {
  const bool empty = list.data.empty();
  if (friendScrollController) friendScrollController->SetFriends(empty ? std::vector<FriendItemData>{}
                                                                       : OrderFriendList(list.data));
  // Follows the received list, not the filtered one: a search without matches does not bring up
  // the empty panel.
  SetActive(noFriendListPanel, empty);
}

void FriendPanelHandler::StartFriendListRefresh() {
  // Stopping first keeps a single routine running, even when the tab is clicked twice in a row.
  StopFriendListRefresh();
  friendListRefreshRoutine = StartCoroutine(FriendListRefreshRoutine());
}

void FriendPanelHandler::StopFriendListRefresh() { StopCoroutine(friendListRefreshRoutine); }

// Has no end of its own; it runs until its handle is stopped.
engine::Routine FriendPanelHandler::FriendListRefreshRoutine() {
  for (;;) {
    co_await engine::Wait(kFriendListRefreshSeconds);
    RequestFriendList();
  }
}

// ------------------------------------------------------------ info popup

void FriendPanelHandler::ShowFriendInfo(FriendListCellView* cell) {
  if (!cell) return;
  selectedFriendCell = cell;
  // The record is copied because the row can be reused for another friend while the popup is open.
  // Battle and removal work from this copy, so they act on the friend that was clicked.
  selectedFriendData = cell->data;
  hasSelectedFriend = true;
  SetActive(friendOptionObject, true);
  // Any status that is neither online nor offline, such as busy, offers watching the match instead
  // of a battle.
  const bool canBattle = cell->data.status == kOnlineStatusText || cell->data.status == kOfflineStatusText;
  SetActive(infoFriendlyBattleButton, canBattle);
  SetActive(infoWatchMatchObj, !canBattle);
  // The popup body is expected to hold the placement above as child 0, the one below as child 1
  // and the shared controls as child 2.
  engine::GameObject* body = friendOptionObject ? friendOptionObject->Child(0) : nullptr;
  if (body && cell->infoPopupPosReference) {
    engine::GameObject* above = body->Child(0);
    engine::GameObject* below = body->Child(1);
    if (above) above->SetActive(false);
    if (below) below->SetActive(false);
    const engine::Vec3 at = cell->infoPopupPosReference->position();
    // Rows lower than the reference point use the lower placement. With the point at y 200, a row
    // at 150 shows child 1 and a row at 200 shows child 0; without a point it is child 0 for every
    // row.
    const bool isBelow = friendInfoMinPoint && at.y < friendInfoMinPoint->position().y;
    engine::GameObject* shown = isBelow ? below : above;
    if (shown) {
      shown->SetActive(true);
      // The controls sit on whichever placement shows.
      if (engine::GameObject* controls = body->Child(2)) {
        controls->transform().anchoredPosition = shown->transform().anchoredPosition;
      }
    }
    body->transform().SetPosition(at);
  }
  // A refresh would reload the rows under the open popup, so it pauses until FriendInfoCloseClick
  // or a click on the friend list tab starts it again.
  StopFriendListRefresh();
}

void FriendPanelHandler::FriendInfoFriendlyBattleClick() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayPageOpen();
  if (!hasSelectedFriend) return;
  if (auto* battles = FriendlyBattleScreenHandler::instance) battles->OpenForFriend(selectedFriendData);
  if (auto* screens = lobby::UiManager::instance) {
    SetActive(screens->homeScreen, false);
    SetActive(screens->headerObject, false);
  }
  // Hides the popup without CloseFriendInfo, so the selection stays recorded.
  SetActive(friendOptionObject, false);
}

void FriendPanelHandler::FriendInfoRemoveFriendClick() {
  Click();
  if (!hasSelectedFriend) return;
  util::Json body = util::Json::object();
  body[member::kFriendId] = selectedFriendData.friendId;
  Post(*this, &ApiEndpoints::removeFriendUrl, body, true, [](FriendPanelHandler& panel, bool success, const std::string& reply) {
    // On failure the popup and the selection stay, so the player can try again. On success the row
    // is not removed here; it goes once the newly requested list is shown.
    if (!success) {
      ShowMarkerToast(reply);
      return;
    }
    panel.RequestFriendList();
    panel.CloseFriendInfo();
  });
}

void FriendPanelHandler::FriendInfoCloseClick() {
  Click();
  CloseFriendInfo();
  StartFriendListRefresh();
}

// ------------------------------------------------------------ requests

void FriendPanelHandler::ShowBadges(int count) {
  for (auto& label : inboxCountText) {
    if (!label) continue;
    label->text = std::to_string(count);
    // The badge is the label's parent object, so hiding it at a count of 0 hides the number too.
    if (engine::GameObject* badge = label->gameObject()->parent()) badge->SetActive(count > 0);
  }
}

void FriendPanelHandler::RequestInbox(bool showLoader) {
  // Clears the old count before asking, so it does not stand while the reply is on its way.
  ShowBadges(0);
  Post(*this, &ApiEndpoints::inboxRequestUrl, util::Json::object(), showLoader,
       [](FriendPanelHandler& panel, bool success, const std::string& reply) {
         InboxReceiveData record;
         // A failed call, an unreadable reply and an empty list all end in the same state: no
         // rows, no badge and the empty panel. Only the failed call shows a toast.
         const bool read = success && ReadRecord(reply, record);
         if (!success) ShowMarkerToast(reply);
         if (read && !record.data.empty()) {
           SetActive(panel.noInboxPanel, false);
           // The count must be read before the records are moved into the controller on the next
           // line.
           panel.ShowBadges(static_cast<int>(record.data.size()));
           if (panel.inboxController) panel.inboxController->SetRequests(std::move(record.data));
           return;
         }
         if (panel.inboxController) panel.inboxController->SetRequests({});
         panel.ShowBadges(0);
         SetActive(panel.noInboxPanel, true);
       });
}

// The answered row is not removed locally. The inbox is read again after success, and a failure
// leaves the rows as they were.
void FriendPanelHandler::AnswerFriendRequest(const InboxItemReceiveData& request, bool accept) {
  util::Json body = util::Json::object();
  body[member::kRequestId] = request.requestid;
  body[member::kAnswer] = accept ? kAcceptAnswer : kRejectAnswer;
  Post(*this, &ApiEndpoints::inboxResponseUrl, body, true,
       [accept](FriendPanelHandler& panel, bool success, const std::string& reply) {
         if (!success) {
           ShowMarkerToast(reply);
           return;
         }
         // Reloads without the loader, as the answer itself has already shown one.
         panel.RequestInbox(false);
         // A rejection leaves the friend list as it was, so only an acceptance asks for it again.
         if (accept) panel.RequestFriendList();
       });
}

// ------------------------------------------------------------ search

void FriendPanelHandler::SearchFriendClick() {
  Click();
  const std::string typed = searchFriendInput ? searchFriendInput->text : std::string();
  if (typed.empty()) {
    ShowToastText(kEmptySearchToast);
    return;
  }
  util::Json body = util::Json::object();
  body[member::kUsername] = FirstCharacters(typed, kMaxSearchTextChars);
  Post(*this, &ApiEndpoints::findUsernameUrl, body, true,
       [](FriendPanelHandler& panel, bool success, const std::string& reply) {
         FindFriendReceiveData record;
         if (!success) ShowMarkerToast(reply);
         // The reply is parsed only after a successful call. Failure, an unreadable reply and no
         // match all clear the earlier results and show the no-user panel.
         const bool found = success && ReadRecord(reply, record) && !record.data.empty();
         if (panel.findFriendScrollController) {
           panel.findFriendScrollController->SetResults(found ? std::move(record.data)
                                                              : std::vector<FindFriendItemReceiveData>{});
         }
         SetActive(panel.noUserFoundPanel, !found);
       });
}

void FriendPanelHandler::SendFriendRequest(FindFriendCellView* row) {
  if (!row) return;
  util::Json body = util::Json::object();
  body[member::kFriendId] = row->data.id;
  // By the time the reply arrives the row may be gone or show another player. The Ref covers the
  // first case, the copied id the second.
  engine::Ref<FindFriendCellView> target(row);
  const std::string asked = row->data.id;
  Post(*this, &ApiEndpoints::foundUserSendFriendRequestUrl, body, true,
       [target, asked](FriendPanelHandler& panel, bool success, const std::string& reply) {
         if (!success) {
           ShowMarkerToast(reply);
           return;
         }
         ApiErrorReceiveDataData record;
         if (!ReadRecord(reply, record)) return;
         // Two results are checked: `success` for the call itself and record.success for what the
         // server decided. A refusal shows the server's own text, if it sent one.
         if (!record.success) {
           if (!record.error.empty()) ShowToastText(record.error);
           return;
         }
         // The sent state belongs to the player asked, wherever their row is now.
         if (panel.findFriendScrollController) {
           // Marks the source record, because SetData copies from it whenever a row is filled;
           // otherwise the add button would return after scrolling.
           for (auto& item : panel.findFriendScrollController->_data)
             if (item.id == asked) item.friendRequestSent = true;
         }
         // The visible row has its own copy of the record, so it is updated separately, which
         // avoids reloading the list.
         if (target && target->data.id == asked) {
           target->data.friendRequestSent = true;
           target->RefreshCell();
         }
         // Reached only after the server has accepted the request, so refused or failed requests
         // add no challenge progress.
         if (auto* challenges = lobby::DailyChallangeManager::instance) {
           challenges->AddProgressByType(lobby::ChallangeType::FindTheFriend);
         }
       });
}

}  // namespace online
