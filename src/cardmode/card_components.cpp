/*
 * Enters the card mode's component types in the one global registry; a further component type that
 * scenes should find there needs its own line here.
 */
#include "cardmode/card_components.h"

#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "cardmode/chip_tap_relay.h"
#include "cardmode/hand_row_layout.h"
#include "cardmode/ui_card_property.h"
#include "platform/engine/scene.h"

namespace cardmode {

void RegisterCardComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<CardGameManager>();
  r.Register<BottomCard>();
  r.Register<UiCardProperty>();
  r.Register<HandRowLayout>();
  r.Register<ChipTapRelay>();
}

}  // namespace cardmode
