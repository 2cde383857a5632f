/*
 * Passes a tap on a chip to the BordCard of its parent object, if that is active and enabled.
 */
#include "cardmode/chip_tap_relay.h"

#include "core/board/bord_card.h"

namespace cardmode {

void ChipTapRelay::OnMouseDown() {
  engine::GameObject* cell = gameObject()->parent();
  if (auto* card = cell ? cell->GetComponent<core::BordCard>() : nullptr; card && card->isActiveAndEnabled())
    card->OnMouseDown();
}

}  // namespace cardmode
