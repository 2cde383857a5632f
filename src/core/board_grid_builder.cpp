/*
 * Awake builds the grid row by row from the template, with StartInstPosition as a running cursor.
 */
#include "core/board_grid_builder.h"

#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace core {

void BoardGridBuilder::Awake() {
  if (Row <= 0) return;
  if (!cellTemplate || !CardsParent) {
    util::LogError("BoardGridBuilder on ", gameObject()->Path(), ": no cell template or parent");
    return;
  }
  for (int r = 0; r < Row; ++r) {
    for (int c = 0; c < Column; ++c) {
      engine::GameObject* cell = scene().Instantiate(cellTemplate.get(), CardsParent->gameObject(), StartInstPosition);
      if (cell) cell->transform().localEulerAngles = {};
      StartInstPosition = StartInstPosition + horzontaloffset;
    }
    // Moves one row on and undoes the Column steps: with 3 columns 10 apart, x returns from 30 to
    // 0.
    StartInstPosition = StartInstPosition + verticaloffset - horzontaloffset * static_cast<float>(Column);
  }
}

}  // namespace core
