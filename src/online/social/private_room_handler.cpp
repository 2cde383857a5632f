/*
 * Runs the popups for creating, joining and waiting in a private room. CreateRoomButtonClick swaps
 * the create popup for the waiting room, starts a reveal routine and asks the server for a room;
 * SetRoomCode later delivers the code, and the routine polling currentRoomCode then shows it. A
 * join is checked locally by NormalizeRoomCode and RoomCodeRefusal before it is sent. Leaving the
 * waiting room also keeps a stored count that brings up an advertisement at every second press.
 * CloseAllRoomScreens puts the screens away without fading.
 */
#include "online/social/private_room_handler.h"

#include <algorithm>
#include <cctype>

#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "core/records/game_initiate_data.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "platform/services/share_sheet.h"
#include "platform/util/log.h"

namespace online {

PrivateRoomHandler* PrivateRoomHandler::instance = nullptr;

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

bool Showing(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

bool Connected() {
  const auto* socket = WebSocketHandler::instance;
  return socket && socket->isSocketConnected;
}

// Fades a popup out through its fader; one without a fader goes at once.
void FadeOut(const engine::Ref<engine::GameObject>& screen) {
  if (!screen) return;
  if (auto* fader = screen->GetComponent<core::FadeScreenScript>()) {
    fader->DisableScreen();
  } else {
    screen->SetActive(false);
  }
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string NormalizeRoomCode(const std::string& typed) {
  std::string code = typed;
  // The parameter is unsigned char because std::toupper is undefined for negative values, which
  // bytes above 127 would be where char is signed. "ab12cd" becomes "AB12CD".
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
  return code;
}

// Expects a normalized code. The separator is tested before the length, so "A|" is called invalid,
// not short. Lengths 6 to 12 pass; 5 is too short and 13 is invalid.
std::string_view RoomCodeRefusal(const std::string& code) {
  if (code.find(kForbiddenCodeText) != std::string::npos) return kInvalidRoomCodeToast;
  const std::size_t length = Characters(code);
  if (length < kRoomCodeLength) return kShortRoomCodeToast;
  if (length > kMaxRoomCodeChars) return kInvalidRoomCodeToast;
  return {};
}

void PrivateRoomHandler::Reflect(engine::Reflector& r) {
  r.Field("createRoomScreen", createRoomScreen);
  r.Field("joinRoomScreen", joinRoomScreen);
  r.Field("waitingRoomScreen", waitingRoomScreen);
  r.Field("toggleCard", toggleCard);
  r.Field("toggleDice", toggleDice);
  r.Field("joinRoomInput", joinRoomInput);
  r.Field("waitingRoomCodeText", waitingRoomCodeText);
  r.Field("waitingLoadObj", waitingLoadObj);
}

// Registers under two accessors; the RoomScreens one lets a match start close the screens through
// the interface alone.
void PrivateRoomHandler::Awake() {
  instance = this;
  core::RoomScreens::instance = this;
}

void PrivateRoomHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (core::RoomScreens::instance == this) core::RoomScreens::instance = nullptr;
}

void PrivateRoomHandler::Start() {
  engine::Ref<PrivateRoomHandler> self(this);
  for (ui::Toggle* toggle : {toggleCard.get(), toggleDice.get()}) {
    if (!toggle) continue;
    toggle->onValueChanged.AddListener([self](bool on) {
      if (self) self->PlayButtonSoundWhileToggleChange(on);
    });
  }
  // A limit that is already set is kept; 0 is replaced by the longest code a join accepts.
  if (joinRoomInput && joinRoomInput->characterLimit == 0) {
    joinRoomInput->characterLimit = static_cast<int>(kMaxRoomCodeChars);
  }
}

bool PrivateRoomHandler::CallMethod(std::string_view name, bool dryRun) {
  struct Entry {
    std::string_view name;
    void (PrivateRoomHandler::*fn)();
  };
  static const Entry kButtons[] = {
      {"OpenCreateRoom", &PrivateRoomHandler::OpenCreateRoom},
      {"OpenJoinRoom", &PrivateRoomHandler::OpenJoinRoom},
      {"CreateRoomCloseClick", &PrivateRoomHandler::CreateRoomCloseClick},
      {"JoinRoomCloseClick", &PrivateRoomHandler::JoinRoomCloseClick},
      {"CreateRoomButtonClick", &PrivateRoomHandler::CreateRoomButtonClick},
      {"JoinRoomButtonClick", &PrivateRoomHandler::JoinRoomButtonClick},
      {"WaitingRoomBackClick", &PrivateRoomHandler::WaitingRoomBackClick},
      {"WaitingRoomInviteClick", &PrivateRoomHandler::WaitingRoomInviteClick},
  };
  for (const Entry& e : kButtons) {
    if (e.name != name) continue;
    if (!dryRun) (this->*e.fn)();
    return true;
  }
  return false;
}

int PrivateRoomHandler::GetWaitingRoomExitCount() const { return scene().prefs().GetInt(kWaitingRoomExitCountKey, 0); }
void PrivateRoomHandler::SetWaitingRoomExitCount(int count) {
  scene().prefs().SetInt(kWaitingRoomExitCountKey, count);
}

bool PrivateRoomHandler::IsWaitingRoomOpen() const { return Showing(waitingRoomScreen); }

// Both modes start off, so each opening asks for a fresh choice and CreateRoomButtonClick refuses
// until one is made.
void PrivateRoomHandler::OpenCreateRoom() {
  if (toggleCard) toggleCard->SetIsOnWithoutNotify(false);
  if (toggleDice) toggleDice->SetIsOnWithoutNotify(false);
  SetActive(createRoomScreen, true);
  Click();
}

void PrivateRoomHandler::OpenJoinRoom() {
  if (joinRoomInput) joinRoomInput->SetTextWithoutNotify("");
  Click();
  SetActive(joinRoomScreen, true);
}

void PrivateRoomHandler::CreateRoomCloseClick() {
  FadeOut(createRoomScreen);
  Click();
}

void PrivateRoomHandler::JoinRoomCloseClick() {
  FadeOut(joinRoomScreen);
  Click();
}

void PrivateRoomHandler::PlayButtonSoundWhileToggleChange(bool myValue) {
  if (myValue) Click();
}

void PrivateRoomHandler::CreateRoomButtonClick() {
  Click();
  std::string_view type;
  if (toggleCard && toggleCard->isOn) {
    type = core::kCardGameTypeText;
  } else if (toggleDice && toggleDice->isOn) {
    type = core::kDiceGameTypeText;
  } else {
    ShowToastText(kChooseRoomModeToast);
    return;
  }
  SetActive(createRoomScreen, false);
  SetActive(waitingRoomScreen, true);
  SetActive(waitingLoadObj, true);
  // The old code must go before the routine starts: it waits only while the code is empty and
  // would otherwise take the previous room's code for the new one.
  currentRoomCode.clear();
  if (waitingRoomCodeText) {
    if (engine::GameObject* display = waitingRoomCodeText->gameObject()->parent()) display->SetActive(false);
  }
  // A reveal left over from an earlier room is stopped, so two never run together.
  StopCoroutine(roomCodeRevealRoutine);
  roomCodeRevealRoutine = StartCoroutine(RoomCodeRevealRoutine());
  if (auto* socket = WebSocketHandler::instance) socket->SendCreatePrivateRoom(std::string(type));
}

engine::Routine PrivateRoomHandler::RoomCodeRevealRoutine() {
  float waited = 0;
  while (currentRoomCode.empty()) {
    waited += kCodeRevealStep;
    co_await engine::Wait(kCodeRevealStep);
  }
  const float least = scene().random().Range(kCodeRevealMin, kCodeRevealMax);
  if (least > waited) co_await engine::Wait(least - waited);
  SetActive(waitingLoadObj, false);
  if (waitingRoomCodeText) {
    if (engine::GameObject* display = waitingRoomCodeText->gameObject()->parent()) display->SetActive(true);
  }
}

void PrivateRoomHandler::JoinRoomButtonClick() {
  const std::string code = NormalizeRoomCode(joinRoomInput ? joinRoomInput->text : std::string());
  // A refused code gets its toast whether or not the socket is connected, and is never sent.
  if (const std::string_view refusal = RoomCodeRefusal(code); !refusal.empty()) {
    ShowToastText(refusal);
  } else if (Connected()) {
    if (auto* socket = WebSocketHandler::instance) socket->SendJoinPrivateRoom(code);
  }
  Click();
}

// The count rises at each press, also offline, and is stored, so the pairs carry on over separate
// visits: presses 2, 4 and 6 start the routine for the advertisement.
void PrivateRoomHandler::WaitingRoomBackClick() {
  const int count = GetWaitingRoomExitCount() + 1;
  SetWaitingRoomExitCount(count);
  if (Connected()) {
    FadeOut(waitingRoomScreen);
    if (auto* socket = WebSocketHandler::instance) {
      socket->SendLeavePrivateRoom(waitingRoomCodeText ? waitingRoomCodeText->text : currentRoomCode);
    }
  } else {
    ShowToastText(kRoomOfflineToast);
  }
  Click();
  if (count % 2 == 0) {
    StopCoroutine(interstitialRoutine_);
    interstitialRoutine_ = StartCoroutine(WaitingRoomInterstitialRoutine());
  }
}

engine::Routine PrivateRoomHandler::WaitingRoomInterstitialRoutine() {
  co_await engine::Wait(kWaitingRoomInterstitialSeconds);
  if (auto* ads = lobby::MainAdManager::instance) ads->ShowInterstitial();
}

void PrivateRoomHandler::WaitingRoomInviteClick() {
  // The spinner stays up until the reveal, so while it shows there is no code on screen to share.
  if (Showing(waitingLoadObj)) {
    ShowToastText(kWaitForCodeToast);
  } else {
    const std::string code = waitingRoomCodeText ? waitingRoomCodeText->text : currentRoomCode;
    services::ShareSheet::Device().Share(std::string(kRoomShareSubject),
                                         std::string(kRoomShareTextStart) + code + std::string(kRoomShareTextEnd),
                                         [](bool completed) {
                                           util::LogInfo("rooms: code share ", completed ? "completed" : "dismissed");
                                         });
  }
  Click();
}

// Filling currentRoomCode is what ends the wait in RoomCodeRevealRoutine; an empty code leaves it
// waiting. The reveal then shows the label's parent with the text already in place.
void PrivateRoomHandler::SetRoomCode(const std::string& code) {
  if (waitingRoomCodeText) waitingRoomCodeText->text = code;
  currentRoomCode = code;
}

void PrivateRoomHandler::OnRoomError(const PrivateRoomErrorData& error) {
  if (!Showing(waitingRoomScreen)) ShowToastText(error.MESSAGE);
}

// Gives the state found on entry, so it returns true even when this call has just closed the
// popup. With both open, one call closes only the create popup.
bool PrivateRoomHandler::IsRoomPopupOpen(bool close) {
  const bool open = Showing(createRoomScreen) || Showing(joinRoomScreen);
  if (open && close) {
    if (Showing(createRoomScreen)) {
      CreateRoomCloseClick();
    } else {
      JoinRoomCloseClick();
    }
  }
  return open;
}

// Switches everything off at once, where the close buttons fade. The typed and displayed codes are
// reset so that the next showing does not start with old ones; currentRoomCode stays until the
// next create.
void PrivateRoomHandler::CloseAllRoomScreens() {
  SetActive(waitingRoomScreen, false);
  SetActive(createRoomScreen, false);
  SetActive(joinRoomScreen, false);
  if (joinRoomInput) joinRoomInput->SetTextWithoutNotify("");
  if (waitingRoomCodeText) waitingRoomCodeText->text = std::string(core::kMissingTimeText);
}

}  // namespace online
