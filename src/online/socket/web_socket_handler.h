#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/match/game_enums.h"
#include "core/match/match_surroundings.h"
#include "online/messages/wire_texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"
#include "platform/util/json_util.h"

namespace net {
class WebSocketClient;
}

namespace util {
class JsonDocument;
}

namespace online {

class Intervals;

// Texts of the connection's notices.
inline constexpr std::string_view kTooLongAwayToast = "You were away too long. The match has ended.";
inline constexpr std::string_view kMatchNotResumedToast = "The match could not be resumed.";
inline constexpr std::string_view kPingLostText = "Connection lost. Reconnecting...";
inline constexpr std::string_view kReconnectingText = "Reconnecting...";
inline constexpr std::string_view kDeclinedToast = "Your request was declined.";
inline constexpr std::string_view kDeclineBubbleText = "No, thanks!";
inline constexpr std::string_view kFriendRequestSuffix = " sent you a friend request";
inline constexpr std::string_view kFriendRequestTrigger = "Show";
// A server error whose lower-cased text contains this is not shown.
inline constexpr std::string_view kIgnorableErrorText = "not in a running match";
// The account-blocked notice opens its popup only for exactly this error.
inline constexpr std::string_view kAccountBlockedError = "account_blocked";
inline constexpr std::string_view kAccountBlockedNoticeText =
    "Your account has been suspended. Contact support if you think this is a mistake.";
inline constexpr std::string_view kSignedInElsewhereToast = "Your account was signed in on another device.";
inline constexpr std::string_view kSignedInElsewhereText =
    "Your account is now in use on another device. Sign out everywhere to keep it safe.";
inline constexpr std::string_view kLogOutAllLabel = "Sign Out Everywhere";

// Which kind a frame is: the first kind text of the dispatch order that the
// frame's text contains (the account-blocked kind tested on the lower-cased
// text), or None.
IncomingKind FindIncomingKind(std::string_view frame);

// The one socket connection to the game server: opening it for a signed-in
// player, the server's pings and the watchdog behind them, reconnecting,
// pauses, the outgoing messages and the dispatch of incoming ones.
// Operations other subsystems call are virtual so tests can observe them.
class WebSocketHandler : public engine::Component, public core::MatchLink {
 public:
  static WebSocketHandler* instance;
  const char* TypeName() const override { return "WebSocketHandler"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("disconnectAfterPing", disconnectAfterPing);
    r.Field("sendPongAfterReceivePing", sendPongAfterReceivePing);
    r.Field("reconnectAfterProfileUpdate", reconnectAfterProfileUpdate);
    r.Field("socketUrl", socketUrl);
    r.Field("testSocketUrl", testSocketUrl);
    r.Field("isTestMode", isTestMode);
    r.Field("DisconnectScreen", DisconnectScreen);
    r.Field("lowInternetBgBlocker", lowInternetBgBlocker);
    r.Field("errorText", errorText);
  }
  // The first instance stays across reloads; a later one removes itself.
  void Awake() override;
  void OnDestroy() override;

  // The transport; the app's runtime (or a test) sets it once it exists.
  void SetSocketClient(net::WebSocketClient* client);

  // Timings in seconds; the start-up's version reply replaces them.
  float disconnectAfterPing = 6;  // the watchdog's wait for the next server ping
  float sendPongAfterReceivePing = 0;
  float reconnectAfterProfileUpdate = 4;
  // The generation of the current connection; none when closed.
  std::optional<std::uint64_t> socket;
  std::string socketUrl;
  std::string testSocketUrl;
  bool isTestMode = false;
  bool IsSocketConnected() const override { return isSocketConnected; }
  void DeclineRematch() override { SendRematchResponse(std::string(kRejectAnswer)); }
  bool isSocketConnected = false;  // from the open event until a close, an error or a close request
  engine::Ref<engine::GameObject> DisconnectScreen;
  engine::Ref<engine::GameObject> lowInternetBgBlocker;
  engine::Ref<ui::Text> errorText;  // the latest connection message
  // An advertisement or a store purchase is about to take the app away.
  bool isAdShowing = false;
  engine::RoutineHandle opponentBannerRoutine, pingWatchdogRoutine, reconnectRoutine, gameReconnectWaitRoutine,
      pongRoutine, botFallbackRoutine;
  bool wasPaused = false;
  // Server time of the last loss of connection or pause, whole seconds; empty for none.
  std::string disconnectTime;
  // The next error of the current connection is ignored once; a new
  // connection starts without it.
  bool suppressNextError = false;

  // Opens a connection for the signed-in player.
  virtual void Connect();
  // Stops reconnecting and the watchdog and closes the connection.
  virtual void Disconnect();
  // Closes the connection; the routines keep running.
  void CloseSocket();
  virtual void CloseAndStopWatchdog();
  void RestartPingWatchdog();
  void SendPong(bool delayed);
  void ReconnectAfterSendFailure();
  // The whole seconds of the version reply's timings.
  void ApplyIntervals(const Intervals& intervals);
  // The app goes to the background (true) or comes back (false).
  void OnApplicationPause(bool pause) override;

  // Connection events; the transport calls them on the main thread.
  void OnSocketOpen();
  void OnSocketMessage(const std::string& text);
  void OnSocketClosed(int code, const std::string& reason);
  void OnSocketError(const std::string& text);

  // Outgoing messages.
  virtual void SendFindMatch(const std::string& lobbyName);
  // A card move: the JSON text of its turn snapshot.
  virtual void SendTurn(const std::string& gameData);
  // Dice mode, each with the JSON text of a dice board record (a dice turn
  // goes out with SendTurn too): a roll before its move, and the placement
  // of a 2 or 12 after which the same side rolls again.
  virtual void SendDiceRolled(const std::string& gameData);
  virtual void SendBonusMove(const std::string& gameData);
  // The winner's account id, sent by the winner's device.
  virtual void SendGameOver(const std::string& winnerId);
  virtual void SendCancelMatchmaking();
  virtual void SendRematchRequest();
  virtual void SendOpponentFriendRequest();
  virtual void SendFriendListRequest();
  // The answer to the opponent's rematch request.
  virtual void SendRematchResponse(const std::string& answer);
  void SendEmote(const std::string& text) override;
  virtual void SendFriendlyBattleInvite(const std::string& friendId, core::GameType gameType,
                                        const std::string& lobbyName);
  virtual void SendFriendlyBattleAnswer(const std::string& gameId, const std::string& answer);
  virtual void SendFriendlyBattleCancel();
  virtual void SendCreatePrivateRoom(const std::string& gameType);
  virtual void SendJoinPrivateRoom(const std::string& code);
  virtual void SendLeavePrivateRoom(const std::string& code);
  virtual void SendProfileUpdate();

  // The matchmaking's computer fallback after a find-match message.
  void StopBotFallback();

 private:
  // What a send without a socket does.
  enum class Offline { ReconnectLater, LogOnly };
  // Sends one message (its kind member set); false when it was not sent.
  bool Send(util::Json message, Offline offline);
  void Dispatch(IncomingKind kind, const util::JsonDocument& frame);
  void OnReconnectInternetChecked(bool connected);
  void StartReconnect(float delay);
  void StopReconnectAndWatchdog();
  void MarkDisconnectTime();
  double SecondsSinceDisconnect() const;
  void ShowErrorText(std::string_view text);
  void ShowAccountBlockedNotice(const util::JsonDocument& frame);
  void ShowSignedInElsewhereNotice();

  engine::Routine PingWatchdogRoutine();
  engine::Routine ReconnectDelayRoutine(float delay);
  engine::Routine GameReconnectWaitRoutine();
  engine::Routine PongDelayRoutine(float delay);
  engine::Routine OpponentDisconnectBannerRoutine(float delay);
  engine::Routine BotFallbackRoutine();

  net::WebSocketClient* client_ = nullptr;
};

}  // namespace online
