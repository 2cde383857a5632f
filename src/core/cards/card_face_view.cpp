/*
 * Fills the last-card displays with a card's label and image. Both ShowCard methods resolve the
 * number through ResolveCardFace and pass the face to Show, while SetCardFace hands its strings
 * over directly with no card number check.
 */
#include "core/cards/card_face_view.h"

#include "core/cards/card_value_table.h"

namespace core {

CardFaceView* CardFaceView::Instance = nullptr;

namespace {

// A display holds a placeholder until its first card; showing one lights it up.
void Show(ui::Text* text, ui::Image* image, const CardFace& face) {
  // Either target may be null; the other is still updated.
  if (text) text->text = face.label;
  if (image) {
    image->sprite = face.sprite;
    image->SetEnabled(true);
  }
}

}  // namespace

ui::Text* CardFaceView::labelText() {
  if (!labelText_ && gameObject()->children().size() > 0)
    labelText_ = gameObject()->Child(0)->GetComponent<ui::Text>();
  return labelText_.get();
}

ui::Image* CardFaceView::suitImage() {
  // The second child is needed, hence more than one; a failed lookup is tried again next call.
  if (!suitImage_ && gameObject()->children().size() > 1)
    suitImage_ = gameObject()->Child(1)->GetComponent<ui::Image>();
  return suitImage_.get();
}

void CardFaceView::ShowCard(int n) {
  CardFace face;
  if (ResolveCardFace(n, face)) Show(labelText(), suitImage(), face);
}

void PlayerCardDataScript::ShowCard(int n) {
  CardFace face;
  if (ResolveCardFace(n, face)) Show(cardtext.get(), cardTypeImage.get(), face);
}

void PlayerCardDataScript::SetCardFace(const std::string& sprite, const std::string& label) {
  Show(cardtext.get(), cardTypeImage.get(), CardFace{label, sprite});
}

}  // namespace core
