/*
 * Turns a sorting layer's name into its place in the drawing order by searching a fixed list.
 */
#include "platform/engine/sprite_renderer.h"

#include <array>

#include "platform/util/log.h"

namespace engine {

int SortingLayerIndex(const std::string& name) {
  static const std::array<const char*, 11> kLayers = {"Background", "Default", "Board",   "Cells",
                                                      "Chips",      "Effects", "Overlay", "UI",
                                                      "Tutorial",   "Popup",   "Top"};
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (name == kLayers[i]) return static_cast<int>(i);
  util::LogWarning("unknown sorting layer '", name, "', using Default");
  // 1 is the index of "Default" in kLayers, so reordering the list means changing this number too.
  return 1;
}

}  // namespace engine
