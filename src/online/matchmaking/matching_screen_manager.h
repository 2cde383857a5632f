#pragma once
#include "platform/engine/game_object.h"

namespace online {

// The matchmaking screen and its computer fallback.
// Operations other subsystems call are virtual so tests can observe them.
class MatchingScreenManager : public engine::Component {
 public:
  static MatchingScreenManager* instance;
  const char* TypeName() const override { return "MatchingScreenManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Shows the found opponent, then hands over to the controller.
  virtual void ShowMatched();
  // Counts down the estimated wait shown while searching.
  virtual void ShowEstimate(float seconds);
  // Opens the search for the table and game type the table tap has set.
  virtual void OpenMatchingScreen();
  // The cancel button and the back key; refused once an opponent is matched.
  virtual void OnCancelClick();

  // From the matched animation until the next opening.
  bool ismatched = false;
};

}  // namespace online
