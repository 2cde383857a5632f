#pragma once
// What the ground floor asks of the floors above it while a match is on: the
// screens over the board and the link to the server. The screen controller
// and the socket implement these and set the accessor in Awake, clearing it
// in OnDestroy; without one the answers are those of a scene without them.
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

}  // namespace core
