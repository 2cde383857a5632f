// The dice tutorial's first pointer shows the roll button on the player's
// first turn; its ring must sit on the dice icon and leave ROLL readable,
// at every window shape. Frames go to /tmp/chiprow_roll_pointer_WxH.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "dicemode/dice_game_manager.h"
#include "platform/engine/scene.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "wiring/game_runtime.h"

namespace {

struct Rect {
  float x0, y0, x1, y1;  // stage pixels
};

// Turns an object's canvas quad into edges in stage pixels: the centre is mapped by
// CanvasToScreen, the size by the scale factor. With centre x 270, width 100 and factor 0.5 the
// edges are 245 and 295. The object must be under a canvas, since the pointer is dereferenced
// unchecked.
Rect ScreenRect(const engine::GameObject& go) {
  const ui::Canvas& canvas = *go.canvas();
  const ui::Quad q = ui::CanvasQuad(go.transform());
  const engine::Vec2 c = ui::CanvasToScreen(canvas, q.center);
  const float f = canvas.ScaleFactor();
  // The quad's size already holds the scales on the way down.
  const float w = q.size.x * f, h = q.size.y * f;
  return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

class RollPointer : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(RollPointer, RingsTheDiceIconAndStaysOffTheLabel) {
  const auto [width, height] = GetParam();
  std::string error;
  render::SdlWindow::Options wo;
  wo.offscreen = true;
  wo.width = width;
  wo.height = height;
  auto window = render::SdlWindow::Create(wo, &error);
  ASSERT_TRUE(window) << error;
  render::SdlRenderer::Options ro;
  ro.assetDir = wiring::ShippedAssetDir();
  auto renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
  ASSERT_TRUE(renderer) << error;

  wiring::GameRuntime game;
  wiring::RuntimeOptions options;
  // The game takes its size from the renderer, so the measured rectangles and the saved frame
  // share one pixel grid.
  options.width = renderer->Width();
  options.height = renderer->Height();
  options.seed = 1;  // the player wins the roll-off
  std::vector<std::string> errors;
  ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
  auto* tutorial = core::BordingHandler::instance;
  ASSERT_NE(tutorial, nullptr);
  // Puts the tutorial at its beginning before the match starts, so the steps run in order up to
  // the roll button.
  tutorial->SetDiceTutorialStep(0);
  ASSERT_TRUE(dicemode::StartPracticeMatch());
  game.Advance(10);
  tutorial->PopUpOkClick();  // the roll-off tip
  // Stops as soon as step 3 arrives and gives up after 60 * 12 = 720 turns; the ASSERT below tells
  // the two endings apart.
  for (int f = 0; f < 60 * 12 && tutorial->GetDiceTutorialStep() != 3; ++f) game.Advance(1);
  ASSERT_EQ(tutorial->GetDiceTutorialStep(), 3) << "the roll button's step never came";
  game.Advance(30);

  engine::GameObject* hand = tutorial->handObj.front().get();
  ASSERT_TRUE(hand && hand->activeInHierarchy());
  const engine::GameObject* button = dicemode::DiceGameManager::instance->rollButton.get();
  const Rect icon = ScreenRect(*button->FindChild("Icon"));
  const Rect label = ScreenRect(*button->FindChild("Label"));
  const Rect ring = ScreenRect(*hand->FindChild("Ring"));
  // The radius is half the width, so the ring is treated as a circle.
  const float cx = (ring.x0 + ring.x1) / 2, cy = (ring.y0 + ring.y1) / 2, r = (ring.x1 - ring.x0) / 2;

  EXPECT_GT(cx, icon.x0);
  EXPECT_LT(cx, icon.x1);
  EXPECT_GT(cy, icon.y0);
  EXPECT_LT(cy, icon.y1);
  EXPECT_GE(r, (icon.x1 - icon.x0) / 2) << "the ring is smaller than the icon it shows";
  // Distance from the ring's centre to the nearest point of the label, 0 on an axis where the
  // centre lies within the label's span. With the label from 100 to 160 and cx at 70, dx is 30; if
  // dy is 0, the radius must stay under 30.
  const float dx = std::max({label.x0 - cx, 0.f, cx - label.x1});
  const float dy = std::max({label.y0 - cy, 0.f, cy - label.y1});
  EXPECT_GT(std::hypot(dx, dy), r) << "the ring crosses ROLL";

  render::DrawList list;
  render::BuildDrawList(game.scene(), list);
  renderer->Present(list);
  EXPECT_TRUE(renderer->Screenshot("/tmp/chiprow_roll_pointer_" + std::to_string(width) + "x" +
                                   std::to_string(height) + ".png"));
}

// The second shape doubles the first and so tests scale alone; the others add landscape and
// square.
INSTANTIATE_TEST_SUITE_P(Shapes, RollPointer,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}));

}  // namespace
