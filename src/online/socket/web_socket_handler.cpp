/*
 * Keeps one game-server connection alive for a signed-in player and recovers it after closes,
 * errors, missed pings and app pauses. Transport events pass a generation check before they reach
 * the handlers, which update the shared state: the socket generation, the connected flag, the
 * disconnect time and the routine handles. Most recovery paths meet in StartReconnect, whose
 * delayed routine tests the internet and then calls Connect or schedules another try. Computer
 * matches are largely left alone, because they go on without the server. SetSocketClient has to
 * run before Connect can open anything.
 */
#include "online/socket/web_socket_handler.h"

#include <chrono>
#include <utility>

#include "cardmode/card_game_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/messages/rest_records.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/startup/connection_tester.h"
#include "platform/engine/scene.h"
#include "platform/net/websocket_client.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace online {

namespace {

using core::OpponentType;

// A pause or a lost connection longer than this ends an online match.
constexpr double kMaxSecondsAway = 10;
// Against the computer the limit is longer.
constexpr double kMaxSecondsAwayFromComputer = 60;

// Without a match manager the answer is None, which the callers treat like the lobby: not a
// computer match, so the online rules apply.
OpponentType CurrentOpponentType() {
  const auto* match = core::GameManager::instance;
  return match ? match->currentOpponentType : OpponentType::None;
}

bool IsComputerMatch(OpponentType type) { return type == OpponentType::vsAI || type == OpponentType::vsComputer; }

bool Showing(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* go = object.get()) go->SetActive(on);
}

bool AccountLockShowing() {
  const auto* popup = core::CommenPopup::Instance;
  return popup && popup->IsAccountLockPopupOpen();
}

}  // namespace

WebSocketHandler* WebSocketHandler::instance = nullptr;

void WebSocketHandler::Awake() {
  // A duplicate returns before it touches the shared pointers, so the surviving instance stays
  // registered both here and as the match link.
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  core::MatchLink::instance = this;
  scene().DontDestroyOnLoad(gameObject());
  if (isTestMode) socketUrl = testSocketUrl;
}

void WebSocketHandler::OnDestroy() {
  // A destroyed duplicate stops here; otherwise it would close the connection of the surviving
  // instance.
  if (instance != this) return;
  if (client_) {
    // The listener's callbacks capture this object, so they are taken off before the close and
    // before the object goes away.
    client_->SetListener({});
    if (socket) client_->Close();
  }
  instance = nullptr;
  if (core::MatchLink::instance == this) core::MatchLink::instance = nullptr;
}

void WebSocketHandler::SetSocketClient(net::WebSocketClient* client) {
  // The old client loses its listener first, so it can no longer call into this object. Passing
  // null just detaches; this class holds a plain pointer and does not delete the client.
  if (client_) client_->SetListener({});
  client_ = client;
  if (!client_) return;
  // The client drops every event of a connection it has replaced or closed;
  // the check on `socket` keeps this component's own idea of the current
  // connection in step with it.
  auto current = [this] { return socket && *socket == client_->Generation(); };
  net::WebSocketListener listener;
  listener.onOpen = [this, current] {
    if (current()) OnSocketOpen();
  };
  listener.onMessage = [this, current](const std::string& text) {
    if (current()) OnSocketMessage(text);
  };
  listener.onClose = [this, current](int code, const std::string& reason) {
    if (current()) OnSocketClosed(code, reason);
  };
  listener.onError = [this, current](const std::string& error) {
    if (current()) OnSocketError(error);
  };
  client_->SetListener(std::move(listener));
}

void WebSocketHandler::ApplyIntervals(const Intervals& intervals) {
  disconnectAfterPing = static_cast<float>(intervals.disconnectAfterPing);
  sendPongAfterReceivePing = static_cast<float>(intervals.sendPongAfterReceivePing);
  reconnectAfterProfileUpdate = static_cast<float>(intervals.reconnectAfterProfileUpdate);
}

// ---------------------------------------------------------------- connection

void WebSocketHandler::Connect() {
  // Returning early schedules no further try. A successful call only records the new generation;
  // isSocketConnected turns true later, in OnSocketOpen.
  const auto* api = ApiManager::instance;
  if (!api || !api->isUserLoggedIn) {
    util::LogInfo("socket: not signed in, no connection opened");
    return;
  }
  if (!client_) {
    util::LogError("socket: no WebSocket client, no connection opened");
    return;
  }
  const auto* data = core::PlayerDataManager::Instance;
  const std::string token = data ? data->GetAccessToken() : std::string();
  // An error suppressed for the connection being replaced must not swallow
  // the first error of this one.
  suppressNextError = false;
  socket = client_->Connect(socketUrl, {{std::string(kAuthHeader), std::string(kAuthPrefix) + token}});
}

void WebSocketHandler::Disconnect() {
  // The routines stop first so that no pending delay reopens the connection after this close.
  StopReconnectAndWatchdog();
  isSocketConnected = false;
  if (socket && client_) client_->Close();
  socket.reset();
}

void WebSocketHandler::CloseSocket() {
  isSocketConnected = false;
  const OpponentType type = CurrentOpponentType();
  // The blocker goes up for a player match and also in the lobby, where the type is None. The
  // account popup check below overrides it, so that popup stays reachable.
  if (!IsComputerMatch(type) && type != OpponentType::Replay) SetActive(lowInternetBgBlocker, true);
  if (const auto* popup = core::CommenPopup::Instance; popup && popup->IsSocketAccountPopupOpen()) {
    SetActive(lowInternetBgBlocker, false);
  }
  if (socket && client_) client_->Close();
  // With no generation stored, the listener's check rejects any late event, and Send takes its
  // no-connection branch.
  socket.reset();
}

void WebSocketHandler::CloseAndStopWatchdog() {
  CloseSocket();
  StopCoroutine(pingWatchdogRoutine);
}

void WebSocketHandler::StopReconnectAndWatchdog() {
  StopCoroutine(reconnectRoutine);
  StopCoroutine(pingWatchdogRoutine);
}

void WebSocketHandler::StartReconnect(float delay) {
  // Replacing the pending delay keeps at most one reconnect waiting; the latest caller's delay
  // counts.
  StopCoroutine(reconnectRoutine);
  reconnectRoutine = StartCoroutine(ReconnectDelayRoutine(delay));
}

void WebSocketHandler::MarkDisconnectTime() {
  const auto* data = core::PlayerDataManager::Instance;
  const core::DateTime now = data ? data->GetServerNow() : core::PlayerDataManager::deviceClock().UtcNow();
  // Rounding down can lengthen the measured absence by up to a second. A loss at 12:00:00.9 is
  // stored as 12:00:00, so a return at 12:00:10.2 counts as 10.2 seconds and exceeds the limit of
  // 10, though 9.3 have passed.
  disconnectTime = core::FormatDateTime(std::chrono::floor<std::chrono::seconds>(now));
}

double WebSocketHandler::SecondsSinceDisconnect() const {
  core::DateTime since;
  // An unreadable time counts as no absence, so it cannot end a match.
  if (!core::ParseDateTime(disconnectTime, since)) return 0;
  const auto* data = core::PlayerDataManager::Instance;
  const core::DateTime now = data ? data->GetServerNow() : core::PlayerDataManager::deviceClock().UtcNow();
  return std::chrono::duration<double>(now - since).count();
}

void WebSocketHandler::ShowErrorText(std::string_view text) {
  if (auto* label = errorText.get()) label->text = std::string(text);
}

void WebSocketHandler::OnSocketOpen() {
  auto* match = core::GameManager::instance;
  const auto* screens = lobby::UiManager::instance;
  const bool onMatchScreen =
      screens && (Showing(screens->gameplayCardScreen) || Showing(screens->gameplayDiceScreen));
  // A running match needs the server's reconnect data. This starts a two-second limit, which the
  // ReconnectData case in Dispatch cancels when that data arrives.
  if (onMatchScreen && match && match->currentOpponentType == OpponentType::vsPlayer &&
      match->Status == core::GameStatus::PLAYING) {
    StopCoroutine(gameReconnectWaitRoutine);
    gameReconnectWaitRoutine = StartCoroutine(GameReconnectWaitRoutine());
  }
  isSocketConnected = true;
  // This also ends a PingWatchdogRoutine that is still in its second wait, so a quick reconnect
  // never brings up the disconnect screen.
  StopReconnectAndWatchdog();
  SetActive(lowInternetBgBlocker, false);
  if (Showing(DisconnectScreen)) {
    DisconnectScreen->SetActive(false);
    // Only a match against a player ends here. With a limit of 10 seconds, a return after 12
    // closes the connection and reloads the scene, while one after 8 carries on.
    if (CurrentOpponentType() == OpponentType::vsPlayer && !disconnectTime.empty() &&
        SecondsSinceDisconnect() > kMaxSecondsAway) {
      ShowToastText(kTooLongAwayToast);
      CloseSocket();
      scene().RequestReload();
      disconnectTime.clear();
      return;
    }
    disconnectTime.clear();
  }
  // The first pong goes out at once instead of waiting for a ping. The watchdog is not started
  // here; the first server ping does that.
  SendPong(false);
}

void WebSocketHandler::OnSocketClosed(int code, const std::string& reason) {
  isSocketConnected = false;
  // Cleared first so that sends made from now on see no connection.
  socket.reset();
  util::LogInfo("socket: closed by the server, code ", code, " (", reason, ")");
  if (IsComputerMatch(CurrentOpponentType())) {
    SetActive(DisconnectScreen, false);
    SetActive(lowInternetBgBlocker, false);
    StopReconnectAndWatchdog();
    return;
  }
  // The app's own closes report nothing, so this one came from the other
  // side; a signed-in player gets the connection back by itself, in the
  // lobby as in a match.
  const auto* api = ApiManager::instance;
  if (!api || !api->isUserLoggedIn) return;
  MarkDisconnectTime();
  SetActive(DisconnectScreen, true);
  StartReconnect(2);
  // A watchdog left over from the lost connection would later close the one that replaces it.
  StopCoroutine(pingWatchdogRoutine);
}

void WebSocketHandler::OnSocketError(const std::string& text) {
  ShowErrorText(text);
  util::LogWarning("socket: ", text);
  socket.reset();
  // An ignored error uses up the flag and leaves the disconnect time, the screens and the routines
  // as they were.
  if (suppressNextError) {
    isAdShowing = false;
    suppressNextError = false;
    return;
  }
  MarkDisconnectTime();
  isSocketConnected = false;
  SetActive(DisconnectScreen, true);
  StopReconnectAndWatchdog();
  StartReconnect(2);
}

// Each server ping pushes the deadline back. With the default of 6 seconds, pings at 0 and 5 move
// it from second 6 to second 11.
void WebSocketHandler::RestartPingWatchdog() {
  StopCoroutine(pingWatchdogRoutine);
  pingWatchdogRoutine = StartCoroutine(PingWatchdogRoutine());
}

engine::Routine WebSocketHandler::PingWatchdogRoutine() {
  co_await engine::Wait(disconnectAfterPing);
  if (IsComputerMatch(CurrentOpponentType())) co_return;
  // With the default wait, silence closes the connection at second 6, the reconnect delay ends at
  // 6.5, and the screen appears at 8 if nothing has opened by then.
  CloseSocket();
  StartReconnect(0.5f);
  co_await engine::Wait(2);
  if (isSocketConnected) co_return;
  MarkDisconnectTime();
  ShowErrorText(kPingLostText);
  SetActive(DisconnectScreen, true);
}

engine::Routine WebSocketHandler::ReconnectDelayRoutine(float delay) {
  co_await engine::Wait(delay);
  // While the account lock popup is open the retry chain ends here; nothing in this routine
  // restarts it.
  if (AccountLockShowing()) co_return;
  auto* host = ConnectionTesterHost::instance;
  ConnectionTester* tester = host ? host->connectionTester.get() : nullptr;
  if (!tester) {
    util::LogInfo("socket: no internet tester, reconnecting without a test");
    OnReconnectInternetChecked(true);
    co_return;
  }
  // The check may answer after this component is gone, so the callback holds a reference and tests
  // it before use.
  tester->RunCheck([self = engine::Ref<WebSocketHandler>(this)](bool connected) {
    if (self) self->OnReconnectInternetChecked(connected);
  });
}

void WebSocketHandler::OnReconnectInternetChecked(bool connected) {
  if (connected) {
    Connect();
    return;
  }
  // A failed check schedules the next one, so the retries go on about every two seconds plus the
  // time of the check.
  SetActive(DisconnectScreen, true);
  StartReconnect(2);
}

engine::Routine WebSocketHandler::GameReconnectWaitRoutine() {
  // Reaching the end of this wait means no reconnect data was accepted in time, so the match is
  // given up and the scene reloaded.
  co_await engine::Wait(2);
  ShowToastText(kMatchNotResumedToast);
  if (auto* data = core::PlayerDataManager::Instance) data->SetTurnTime("");
  StopReconnectAndWatchdog();
  CloseSocket();
  scene().RequestReload();
}

void WebSocketHandler::SendPong(bool delayed) {
  // At most one delayed pong is pending; a newer request replaces it.
  StopCoroutine(pongRoutine);
  if (delayed) {
    pongRoutine = StartCoroutine(PongDelayRoutine(sendPongAfterReceivePing));
    return;
  }
  util::Json message = util::Json::object();
  message[kKindMember] = outgoing::kPong;
  // A pong without a connection is only logged, because the close, error and watchdog paths
  // already take care of reconnecting.
  Send(std::move(message), Offline::LogOnly);
}

engine::Routine WebSocketHandler::PongDelayRoutine(float delay) {
  co_await engine::Wait(delay);
  util::Json message = util::Json::object();
  message[kKindMember] = outgoing::kPong;
  Send(std::move(message), Offline::LogOnly);
}

engine::Routine WebSocketHandler::OpponentDisconnectBannerRoutine(float delay) {
  // The delay lets a short absence pass unnoticed: an OpponentBack frame stops this routine before
  // the banner appears.
  co_await engine::Wait(delay);
  const auto* match = core::GameManager::instance;
  if (match && match->gameType == core::GameType::Cards) {
    if (auto* cards = cardmode::CardGameManager::instance) cards->ShowConnectionBanner(true, true, true);
  } else if (auto* dice = dicemode::DiceGameManager::instance) {
    dice->ShowConnectionBanner(true, true, true);
  }
}

void WebSocketHandler::ReconnectAfterSendFailure() {
  util::LogWarning("socket: a message was to be sent without a connection; reconnecting");
  // The unsent message is not queued for the new connection. The old routines are stopped before
  // the new delay starts, since StartReconnect alone would leave the watchdog running.
  CloseSocket();
  MarkDisconnectTime();
  SetActive(DisconnectScreen, true);
  StopReconnectAndWatchdog();
  StartReconnect(1);
}

// ---------------------------------------------------------------- pause

void WebSocketHandler::OnApplicationPause(bool pause) {
  const auto* api = ApiManager::instance;
  if (!api || !api->isUserLoggedIn) return;
  if (pause) {
    if (isAdShowing) {
      // The empty time sends the return down the advertisement path below, so time spent there
      // never counts as an absence.
      disconnectTime.clear();
    } else {
      MarkDisconnectTime();
    }
    wasPaused = true;
    return;
  }
  // A resume with no recorded pause before it is ignored.
  if (!wasPaused || AccountLockShowing()) return;
  StopReconnectAndWatchdog();
  const OpponentType type = CurrentOpponentType();
  const bool computer = IsComputerMatch(type);
  // Without a pause time (an error ignored during the pause cleared it) the
  // connection is reopened as after an advertisement.
  if (isAdShowing || disconnectTime.empty()) {
    isAdShowing = false;
    suppressNextError = true;
    SetActive(DisconnectScreen, false);
    SetActive(lowInternetBgBlocker, true);
    CloseSocket();
    StartReconnect(1);
    disconnectTime.clear();
    wasPaused = false;
    return;
  }
  const double away = SecondsSinceDisconnect();
  // Against a player, 5 seconds away reconnects and 15 ends the match. In the lobby 15 seconds
  // only reconnects. Against the computer 15 changes nothing, and 60 or more reloads the scene.
  if (away > kMaxSecondsAway && !computer) {
    SetActive(DisconnectScreen, false);
    CloseSocket();
    if (type == OpponentType::vsPlayer) {
      ShowToastText(kTooLongAwayToast);
      scene().RequestReload();
    } else {
      suppressNextError = true;
      SetActive(lowInternetBgBlocker, true);
      StartReconnect(1);
    }
    disconnectTime.clear();
    wasPaused = false;
  } else if (away > kMaxSecondsAway) {
    if (away >= kMaxSecondsAwayFromComputer) {
      ShowToastText(kTooLongAwayToast);
      scene().RequestReload();
    }
  } else if (!computer) {
    ShowErrorText(kReconnectingText);
    SetActive(lowInternetBgBlocker, true);
    // The flag covers the gap until Connect, which clears it for the new connection.
    suppressNextError = true;
    CloseSocket();
    StartReconnect(1);
    disconnectTime.clear();
    wasPaused = false;
  }
}

// ---------------------------------------------------------------- matchmaking

void WebSocketHandler::StopBotFallback() { StopCoroutine(botFallbackRoutine); }

engine::Routine WebSocketHandler::BotFallbackRoutine() {
  auto& random = scene().random();
  const float wait = random.Range(12.0f, 17.0f);
  const float shorter = random.Range(1.0f, 5.5f);
  // The estimate is shorter than the real wait: with a wait of 15 and a cut of 3 the screen gets
  // 12 seconds. It lies between about 6.5 and 16.
  if (auto* matching = MatchingScreenManager::instance) matching->ShowEstimate(wait - shorter);
  co_await engine::Wait(wait);
  if (CurrentOpponentType() == OpponentType::vsPlayer) co_return;
  // The cancel goes out before the computer takes the seat. A pairing already on its way is
  // dropped by the MatchStart case in Dispatch.
  SendCancelMatchmaking();
  if (auto* match = core::GameManager::instance) match->StartVsAiMatch();
  // The pause leaves the cancel message a moment to go out before the close. CloseSocket then sees
  // the new opponent type and raises no blocker for a computer match.
  co_await engine::Wait(0.2);
  CloseAndStopWatchdog();
}

}  // namespace online
