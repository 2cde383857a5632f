#pragma once
// One card of the local player's hand on screen, and one card of the
// computer's hand (a record without a view).
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace cardmode {

class UiCardProperty : public engine::Component {
 public:
  const char* TypeName() const override { return "UiCardProperty"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("CardIndex", CardIndex);
    r.Field("cardImage", cardImage);
    r.Field("cardStringText", cardStringText);
    r.Field("deadCardObject", deadCardObject);
  }
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  int CardIndex = 0;  // face number 1 to 52
  engine::Ref<ui::Image> cardImage;      // suit or joker image
  engine::Ref<ui::Text> cardStringText;  // face label
  // The dead-card marker over the card (a canvas group and a rect).
  engine::Ref<engine::GameObject> deadCardObject;
  // Dealt into the fifth slot of a dealt hand: only such a card starts the hand hint.
  bool isLastDealt = false;
  // Found dead and waiting for its replacement; taps are ignored.
  bool isMarkedDead = false;

  // The card's own rect.
  engine::Transform& rt() { return transform(); }

  // Slides and grows into slot (slotX, slotY) after delay, then joins row.
  void DealAnimated(float slotX, float slotY, engine::Transform* row, float delay, bool isLast);
  // Joins row at the slot at once; no hint follows.
  void PlaceInHand(float slotX, float slotY, engine::Transform* row, float delay, bool isLast);
  // The card's button.
  void OnCardClick();
  // Marks the card dead when the selection found it so, and replaces it 1.5 s later.
  void CheckDeadCard();
  // Starts the hand tutorial hint when this card ends a dealt hand.
  void OpenOnBording();

  static constexpr double kDeadCardReplaceDelay = 1.5;
  static constexpr double kHandHintDelay = 1.5;

 private:
  void ShowJokerImage();
  engine::Routine DeadCardReplaceRoutine();
  engine::Routine HandHintRoutine();
};

// One card of the computer's hand.
struct UICardPropertyBot {
  int CardIndex = 0;  // face number 1 to 52
};

}  // namespace cardmode
