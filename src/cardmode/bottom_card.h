#pragma once
// The hand row: creates, deals, restores and draws the local player's hand
// card views, and holds the one draw from the pile that both sides use.
#include <string>
#include <vector>

#include "cardmode/ui_card_property.h"
#include "platform/engine/game_object.h"

namespace cardmode {

class BottomCard : public engine::Component {
 public:
  static BottomCard* instance;
  // Every hand card object is named with the running count and this suffix.
  static constexpr const char* kCardNameSuffix = "_HandCard";
  // Slot i of the row is at (52 + 124 i, -90) in the staging parent's space,
  // and a card sliding into slot i waits 0.2 i seconds first.
  static constexpr float kFirstSlotX = 52, kSlotPitch = 124, kSlotY = -90;
  static constexpr float kSlotDelay = 0.2f;

  const char* TypeName() const override { return "BottomCard"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("cardPrefab", cardPrefab);
    r.Field("CardsParent", CardsParent);
    r.Field("cardParentStart", cardParentStart);
    r.Field("CardTypeSprite", CardTypeSprite);
  }
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  engine::Ref<engine::GameObject> cardPrefab;       // carries a UiCardProperty
  engine::Ref<engine::Transform> CardsParent;       // the hand row
  engine::Ref<engine::Transform> cardParentStart;   // where new cards start from
  std::vector<std::string> CardTypeSprite;          // suit images by suit group 0 to 3

  int currentFace = 0;
  engine::Ref<engine::GameObject> lastCreatedCard;
  int createdCardCount = 0;  // card objects made since the scene was loaded

  // Rebuilds the row from card numbers, each card sliding into its slot.
  virtual void DealHand(const std::vector<int>& cards);
  // Rebuilds the row at once; the caller empties the hand list first.
  virtual void RestoreHand(const std::vector<int>& cards);
  // Takes a uniformly random card from the pile; from an empty pile a random
  // card number 1 to 104, the pile staying empty.
  virtual int DrawDeckCard();
  // Draws a card into the next slot of the row.
  virtual void DrawCardToHand();
  // A uniformly random integer from 1 to n - 1.
  int RandomNumberBelow(int n);

  static float SlotX(int slot) { return kFirstSlotX + kSlotPitch * static_cast<float>(slot); }

 private:
  void ClearRow();
  // Makes the view of card number n in the staging parent; null (logged)
  // when n is not a card number.
  UiCardProperty* CreateCard(int n);
};

}  // namespace cardmode
