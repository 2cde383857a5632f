/*
 * Hands taps to TapCell and caches the sprite renderer.
 */
#include "core/board/bord_card.h"

#include "core/board/cell_tap.h"

namespace core {

void BordCard::OnMouseDown() { TapCell(*this); }

engine::SpriteRenderer* BordCard::GetSpriteRenderer() {
  // The flag also remembers a failed lookup, so a cell without a renderer is searched once.
  if (!spriteRendererLookedUp_) {
    spriteRenderer_ = GetComponent<engine::SpriteRenderer>();
    spriteRendererLookedUp_ = true;
  }
  return spriteRenderer_.get();
}

}  // namespace core
