#pragma once
// Self-play for tests and benchmarks: practice matches against the computer
// on the shipped scene, with the local side played by taps on the objects a
// player's finger would reach (hand cards, board cells, the roll button) and
// the clock stepped in long frames. Dice matches are in self_play.cpp, card
// matches in self_play_cards.cpp.
#include <memory>
#include <string>

#include "core/match/game_enums.h"
#include "platform/engine/audio_backend.h"
#include "platform/util/random.h"
#include "wiring/game_runtime.h"

namespace selfplay {

struct MatchResult {
  core::GameStatus status = core::GameStatus::START;  // WIN or OVER when the match ended
  int taps = 0;             // taps that reached what they aimed at
  double gameSeconds = 0;   // game time from the start to the end
  // Card matches.
  int localMoves = 0;       // chips placed or removed by the local side's taps
  int deadCards = 0;        // dead cards tapped for exchange
  int missedTaps = 0;       // taps that did not reach the card or cell aimed at
  std::string failure;      // why the match did not reach its end, when it did not
  // The way out: the result screen opened and its home button led home.
  bool resultScreenShown = false;
  bool wentHome = false;
};

class SelfPlay {
 public:
  explicit SelfPlay(unsigned long long seed, float frameSeconds = 0.25f);
  ~SelfPlay();

  // Loads the shipped scene.
  bool Start(std::string* error = nullptr);
  wiring::GameRuntime& game() { return *game_; }

  // One practice dice match, from the practice start to WIN or OVER (or the
  // time limit), then back to no match.
  MatchResult PlayDiceMatch(double maxGameSeconds = 3600);

  // One practice card match started by the home screen's practice button,
  // played until WIN or OVER (or the time limit). With tutorialDone the card
  // tutorial is stored as finished first: no tip covers the hand and the turn
  // clocks run as they do for a player past the tutorial.
  MatchResult PlayCardMatch(double maxGameSeconds = 3600, bool tutorialDone = true);

  // Leave each finished match as a player does, through the result screen
  // (which asks the server for the balance and the version) and its home
  // button, rather than by putting the match state back at once.
  void LeaveThroughResultScreen(bool on) { throughResultScreen_ = on; }

 private:
  // The tutorial's OK buttons, pressed as a player reads and goes on.
  bool TapTutorialButton();
  bool TapForLocalSide(MatchResult& result);
  // One step of the local side's card turn; false while there is nothing to tap.
  bool TapCardTurn(MatchResult& result);
  // Whether a tap at the object's screen point reaches it (or, for a board
  // cell, the chip lying on it).
  bool TapReaches(engine::GameObject* target) const;
  // As a player leaves a finished match: the result screen's home button.
  void LeaveMatch(MatchResult& result);

  float frameSeconds_;
  bool throughResultScreen_ = false;
  unsigned long long seed_;
  util::Random choices_;
  engine::RecordingAudio audio_;
  std::unique_ptr<wiring::GameRuntime> game_;
};

// Resident memory of this process in kB (/proc/self/status), -1 if unknown:
// the soaks compare it between an early and the last match.
long ResidentKb();
// What the allocator hands out now; unlike the resident size it falls back
// when memory is freed, so growth in it is memory the game still holds.
long HeapInUseKb();

}  // namespace selfplay
