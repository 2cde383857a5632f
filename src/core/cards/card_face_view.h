#pragma once
// The two last-card displays of the card match screen: the opponent's card
// (CardFaceView) and the local player's (PlayerCardDataScript).
#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace core {

class CardFaceView : public engine::Component {
 public:
  // The first display created; later ones do not take it over.
  static CardFaceView* Instance;
  const char* TypeName() const override { return "CardFaceView"; }
  void Awake() override {
    if (!Instance) Instance = this;
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // The label and the suit or joker image of card number n; a number
  // outside 1 to 104 is logged and changes nothing.
  void ShowCard(int n);

  // Its first child's text and its second child's image, looked up on first use.
  ui::Text* labelText();
  ui::Image* suitImage();

 private:
  engine::Ref<ui::Text> labelText_;
  engine::Ref<ui::Image> suitImage_;
};

class PlayerCardDataScript : public engine::Component {
 public:
  const char* TypeName() const override { return "PlayerCardDataScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("cardtext", cardtext);
    r.Field("cardTypeImage", cardTypeImage);
  }

  engine::Ref<ui::Text> cardtext;
  engine::Ref<ui::Image> cardTypeImage;

  // As CardFaceView::ShowCard.
  void ShowCard(int n);
  void SetCardFace(const std::string& sprite, const std::string& label);
};

}  // namespace core
