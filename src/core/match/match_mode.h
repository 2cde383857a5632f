#pragma once
// What the match state and a board tap ask of the running mode's controller.
// The card and dice controllers implement it and install themselves into
// GameManager in Awake, so the ground floor reaches them without knowing them.
#include <string>

#include "core/board/bord_card.h"

namespace core {

class MatchMode {
 public:
  virtual void StartGame() = 0;
  // Shine and clock ring for the side to move.
  virtual void RefreshTurnIndicators() = 0;
  virtual void UpdateTurnTimer(float time, bool mainPhase) = 0;
  virtual void ShowAddFriendButton(bool show) = 0;
  // A tap on one of the mode's cells that the match's own guards let through.
  virtual void TapBoardCell(BordCard& cell) = 0;
  // A panel opens over the match (true) or closes (false); a mode whose
  // pieces would show through it hides them meanwhile.
  virtual void SetOverlayOpen(bool) {}

 protected:
  ~MatchMode() = default;
};

// The card mode's answers beyond those: its match record and its hand.
class CardMatchMode : public MatchMode {
 public:
  // The player index of the signed-in player (own) or of the other one in
  // the running match record, and the number of turns it holds.
  virtual int HistoryPlayerIndex(bool own) const = 0;
  virtual int HistoryTurnCount() const = 0;
  // A played hand card's view is gone: the next card is drawn.
  virtual void DrawCardToHand() = 0;
  // The sprite a card face shows: a jack's own, else its suit's.
  virtual std::string FaceSprite(int face) const = 0;

 protected:
  ~CardMatchMode() = default;
};

}  // namespace core

namespace core {

// The computer opponent, as the match state hands it the turn.
class ComputerOpponent {
 public:
  virtual void StartBotTurn() = 0;

 protected:
  ~ComputerOpponent() = default;
};

}  // namespace core
