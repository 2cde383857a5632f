#pragma once
// The game is portrait. A window wider than the widest shape the board fit
// is made for (3:4) gets the game laid out at 3:4, full height and centred:
// the stage. The window reports the stage's size and pointer positions on
// it; the renderer draws the frame onto it and lets only the backdrop run
// out over the sides.
#include <algorithm>

namespace render {

inline constexpr int kStageWidthShare = 3, kStageHeightShare = 4;

struct Stage {
  int x = 0, y = 0, w = 0, h = 0;
};

inline Stage StageIn(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (static_cast<long long>(width) * kStageHeightShare <= static_cast<long long>(height) * kStageWidthShare)
    return {0, 0, width, height};
  const int w = std::max(1, (height * kStageWidthShare + kStageHeightShare / 2) / kStageHeightShare);
  return {(width - w) / 2, 0, w, height};
}

}  // namespace render
