#pragma once
// What the ground floor asks of the floors above it while a match is on: the
// screens over the board, the link to the server, and the online screens and
// answers a match start needs. The component that owns each (screen
// controller, socket, matchmaking, private rooms, REST client) implements it
// and sets the accessor in Awake, clearing it in OnDestroy; without one the
// answers are those of a scene without it.
#include <functional>
#include <string>

#include "core/player_data/lobby_class.h"

namespace core {

class MatchScreens {
 public:
  static MatchScreens* instance;
  // The pause screen is open: effects wait.
  virtual bool IsPauseOpen() const = 0;
  // The opponent's info panel covers the board: taps wait.
  virtual bool IsOpponentInfoOpen() const = 0;
  // A screen is fading out; the screens' buttons wait for it.
  virtual void SetDisablingScreen(bool on) = 0;
  // The clock ring's sprite on the main clock or on the extra clock.
  virtual const std::string& TimerRingSprite(bool mainPhase) const = 0;
  // The stake table of the running match, and whether the screens know it.
  virtual LobbyClass GetCurrentLobby() const = 0;
  virtual bool IsLobbyUnknown() const = 0;
  // The rematch panels' speech bubbles, and closing the panels.
  virtual void ShowOpponentBubble(const std::string& text) = 0;
  virtual void ShowPlayerBubble(const std::string& text) = 0;
  virtual void HideRematch() = 0;
  // Prepares the result screen of a decided match; it opens 2 s later.
  virtual void ShowWin() = 0;
  virtual void ShowLose() = 0;
  // A friend match: first the result and matchmaking screens are cleared;
  // once the modes are told, the rematch and result panels close and the
  // opponent's info is written.
  virtual void PrepareMatchScreens() = 0;
  virtual void ShowFriendMatchScreens() = 0;
  // The result screen's add-friend button: hidden, or shown ready to send.
  virtual void SetResultAddFriendButton(bool offered) = 0;

 protected:
  ~MatchScreens() = default;
};

class MatchLink {
 public:
  static MatchLink* instance;
  // Online taps wait for a connected socket.
  virtual bool IsSocketConnected() const = 0;
  // The local player's emote to the opponent.
  virtual void SendEmote(const std::string& text) = 0;
  // Answers the opponent's rematch request with a no (it timed out).
  virtual void DeclineRematch() = 0;

 protected:
  ~MatchLink() = default;
};

class MatchmakingScreen {
 public:
  static MatchmakingScreen* instance;
  // The opponent is known (an online player or the computer).
  virtual void ShowMatched() = 0;

 protected:
  ~MatchmakingScreen() = default;
};

class RoomScreens {
 public:
  static RoomScreens* instance;
  // A match started: the private-room screens close.
  virtual void CloseAllRoomScreens() = 0;

 protected:
  ~RoomScreens() = default;
};

class MatchServer {
 public:
  static MatchServer* instance;
  // Asks whether the opponent may be offered a friend request (neither
  // friends already nor asked). onChecked runs only on a readable, successful
  // answer; no connection and a time-out are told as toasts.
  virtual void RequestFriendStatus(const std::string& opponentId, std::function<void(bool show)> onChecked) = 0;

 protected:
  ~MatchServer() = default;
};

}  // namespace core
