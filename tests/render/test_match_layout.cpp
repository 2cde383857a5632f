// Both match screens at phone, tablet, landscape and tiny window shapes,
// drawn through the offscreen window as the app does: the board stays
// between the top band and the bottom band with the hand, on the stage, and
// every text is at least the legible minimum. The frames are written to
// /tmp/chiprow_layout_<mode>_<w>x<h>.png for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "core/bording_handler.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "render_test_util.h"
#include "wiring/game_runtime.h"

namespace {

using namespace render_test;

struct Rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // stage pixels, y down
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

struct Shape {
  const char* mode;  // "cards" or "dice"
  int width, height;
};

class MatchLayout : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    const Shape& shape = GetParam();
    std::string error;
    render::SdlWindow::Options wo;
    wo.offscreen = true;
    wo.width = shape.width;
    wo.height = shape.height;
    window = render::SdlWindow::Create(wo, &error);
    ASSERT_TRUE(window) << error;
    render::SdlRenderer::Options ro;
    ro.assetDir = wiring::ShippedAssetDir();
    renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
    ASSERT_TRUE(renderer) << error;

    // The game is laid out on what the renderer reports, as in the app.
    wiring::RuntimeOptions options;
    options.width = renderer->Width();
    options.height = renderer->Height();
    options.seed = 7;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    // A player past the tutorials: the overlay's popups are meant to cover
    // the board, the screens themselves are not.
    ASSERT_NE(core::BordingHandler::instance, nullptr);
    core::BordingHandler::instance->SetCardTutorialStep(core::kCardTutorialDoneStep);
    core::BordingHandler::instance->SetDiceTutorialStep(core::kDiceTutorialDoneStep);
    dice = std::string(shape.mode) == "dice";
    if (dice) {
      ASSERT_TRUE(dicemode::StartPracticeMatch());
    } else {
      ASSERT_NE(lobby::UiManager::instance, nullptr);
      lobby::UiManager::instance->HomePracticeCardClick();
    }
    game.Advance(6);
    render::BuildDrawList(game.scene(), list);
  }

  // Where a UI object is drawn on the stage.
  Rect UiRect(const std::string& path) {
    engine::GameObject* go = game.scene().FindByPath(path);
    EXPECT_TRUE(go && go->activeInHierarchy()) << path;
    return UiRect(go);
  }
  Rect UiRect(engine::GameObject* go) {
    if (!go || !go->canvas()) return {};
    const ui::Canvas& canvas = *go->canvas();
    const ui::Quad q = ui::CanvasQuad(go->transform());
    const engine::Vec2 c = ui::CanvasToScreen(canvas, q.center);
    const float f = canvas.ScaleFactor();
    const float w = q.size.x * std::abs(q.scale.x) * f, h = q.size.y * std::abs(q.scale.y) * f;
    return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
  }

  // Where a world sprite is drawn on the stage.
  Rect WorldRect(const std::string& path) {
    engine::GameObject* go = game.scene().FindByPath(path);
    engine::Camera* camera = game.scene().mainCamera();
    EXPECT_TRUE(go && camera) << path;
    if (!go || !camera) return {};
    auto* sprite = go->GetComponent<engine::SpriteRenderer>();
    EXPECT_NE(sprite, nullptr) << path;
    if (!sprite) return {};
    const engine::Vec2 c = camera->WorldToScreenPoint(go->transform().position());
    const engine::Vec3 s = go->transform().lossyScale();
    const float ppu = camera->PixelsPerUnit();
    const float w = sprite->size.x * std::abs(s.x) * ppu, h = sprite->size.y * std::abs(s.y) * ppu;
    return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
  }

  std::string Screen() const { return dice ? "/DiceCanvas/DiceMatchScreen" : "/GameplayCanvas/CardMatchScreen"; }

  // What sits at the bottom beside the player: the hand cards, or the roll
  // button.
  Rect BottomControls() {
    Rect all;
    if (dice) return UiRect(Screen() + "/DiceLayer/RollButton");
    for (const auto& card : cardmode::CardGameManager::instance->playerHandCards)
      if (card && card->gameObject()->activeInHierarchy())
        all = Union(all, UiRect(card->gameObject()));
    return all;
  }

  std::string PngPath() const {
    const Shape& s = GetParam();
    return "/tmp/chiprow_layout_" + std::string(s.mode) + "_" + std::to_string(s.width) + "x" +
           std::to_string(s.height) + ".png";
  }

  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
  wiring::GameRuntime game;
  render::DrawList list;
  bool dice = false;
};

TEST_P(MatchLayout, TheBoardSitsBetweenTheBandsAndAboveTheBottomControls) {
  const float stageW = static_cast<float>(renderer->Width()), stageH = static_cast<float>(renderer->Height());
  const Rect board = WorldRect(dice ? "/DiceBoard/Frame" : "/CardBoard/Frame");
  const Rect top = UiRect(Screen() + "/OpponentBar");
  const Rect bottom = UiRect(Screen() + "/PlayerBar");
  const Rect controls = BottomControls();
  ASSERT_FALSE(board.Empty());
  ASSERT_FALSE(controls.Empty());
  EXPECT_GE(board.x0, -0.5f);
  EXPECT_LE(board.x1, stageW + 0.5f);
  EXPECT_GE(board.y0, top.y1 - 1) << "the top band covers the board";
  EXPECT_LE(board.y1, bottom.y0 + 1) << "the bottom band covers the board";
  EXPECT_LE(board.y1, controls.y0 + 1) << "the hand or the roll button covers the board";
  EXPECT_GE(controls.x0, 0);
  EXPECT_LE(controls.x1, stageW);
  EXPECT_LE(controls.y1, stageH + 1);
  // The board uses the room it has: most of the stage's width or of the
  // height between the bands.
  EXPECT_GT(std::max((board.x1 - board.x0) / stageW, (board.y1 - board.y0) / (bottom.y0 - top.y1)), 0.6f);
}

TEST_P(MatchLayout, EveryTextIsLegibleAndOnTheStage) {
  const float stageW = static_cast<float>(renderer->Width());
  int texts = 0;
  for (const render::DrawCommand& c : list.commands) {
    if (c.kind != render::DrawKind::Text) continue;
    ++texts;
    EXPECT_GE(c.fontSize, ui::kMinTextPixels - 0.01f) << c.text;
    EXPECT_GE(c.cx, 0) << c.text;
    EXPECT_LE(c.cx, stageW) << c.text;
  }
  EXPECT_GT(texts, 2);
}

TEST_P(MatchLayout, AWideWindowFillsTheSidesWithTheBackdrop) {
  const Shape& shape = GetParam();
  renderer->Present(list);
  ASSERT_TRUE(renderer->Screenshot(PngPath()));
  Image image(PngPath());
  ASSERT_TRUE(image.Ok());
  ASSERT_EQ(image.Width(), shape.width);
  ASSERT_EQ(image.Height(), shape.height);
  const int band = (shape.width - renderer->Width()) / 2;
  if (band < 8) {
    EXPECT_EQ(renderer->Width(), shape.width);
    return;
  }
  // The stage is 3:4, centred; the bands beside it show the backdrop's
  // navy, lit by its glow towards the stage, never black and never a stray
  // piece of a screen.
  EXPECT_NEAR(static_cast<float>(renderer->Width()) / renderer->Height(), 0.75f, 0.01f);
  const auto backdrop = [](Pixel p) { return p.b > 30 && p.b > p.r + 10 && p.b >= p.g; };
  for (const Box& side : {Box{0, 0, band, shape.height}, Box{shape.width - band, 0, shape.width, shape.height}}) {
    const int area = (side.x1 - side.x0) * (side.y1 - side.y0);
    EXPECT_GT(image.Count(side, backdrop), area * 95 / 100);
  }
}

TEST_P(MatchLayout, TutorialButtonsSitInsideTheirPopups) {
  for (const char* popup : {"/TutorialCanvas/Popup", "/TutorialCanvas/CardDoubleEyeJokerTip",
                            "/TutorialCanvas/CardSingleEyeJokerTip", "/TutorialCanvas/DiceSpecialMoveTip"}) {
    engine::GameObject* go = game.scene().FindByPath(popup);
    ASSERT_NE(go, nullptr) << popup;
    go->SetActive(true);
    ASSERT_NE(go->FindChild("OkButton"), nullptr) << popup;
    go->FindChild("OkButton")->SetActive(true);
    const Rect outer = UiRect(popup);
    const Rect button = UiRect(std::string(popup) + "/OkButton");
    const Rect body = UiRect(go->FindChild("Body") ? std::string(popup) + "/Body" : std::string(popup) + "/Roll212");
    EXPECT_GE(button.x0, outer.x0) << popup;
    EXPECT_LE(button.x1, outer.x1) << popup;
    EXPECT_GE(button.y0, outer.y0) << popup;
    EXPECT_LE(button.y1, outer.y1) << popup << ": the button hangs off the popup's bottom edge";
    EXPECT_LE(body.y1, button.y0 + 1) << popup << ": the text runs under the button";
    go->SetActive(false);
  }
}

// A tint of a cell is a highlight (green: a legal target) or a sequence's
// colour (green or red). It must read as that colour at the cell's rim and
// leave the face in its own inks on a pale plate.
class MatchHighlight : public MatchLayout {
 protected:
  // The last cell of the board whose card or number passes `pick`.
  core::BordCard* CellWhere(const std::function<bool(const core::BordCard&)>& pick) {
    const core::GameBoard* board = dice ? dicemode::DiceGameManager::instance->diceBoard.get()
                                        : cardmode::CardGameManager::instance->board.get();
    core::BordCard* found = nullptr;
    for (const auto& ref : board->allCards)
      if (core::BordCard* cell = ref.get(); cell && pick(*cell)) found = cell;
    return found;
  }

  std::unique_ptr<Image> Shoot() {
    render::BuildDrawList(game.scene(), list);
    renderer->Present(list);
    const std::string path = "/tmp/chiprow_highlight_" + std::string(GetParam().mode) + ".png";
    EXPECT_TRUE(renderer->Screenshot(path));
    auto image = std::make_unique<Image>(path);
    EXPECT_TRUE(image->Ok());
    return image;
  }

  // The cell's rim (between its edge line and its plate) and its middle, in
  // the screenshot.
  struct Parts {
    Box rim, middle;
  };
  Parts PartsOf(core::BordCard& cell) {
    const Rect r = WorldRect(cell.gameObject()->Path());
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    return {Box{static_cast<int>(r.x0 + w * 0.05f), static_cast<int>(r.y0 + h * 0.3f),
                static_cast<int>(r.x0 + w * 0.1f), static_cast<int>(r.y1 - h * 0.3f)},
            Box{static_cast<int>(r.x0 + w * 0.15f), static_cast<int>(r.y0 + h * 0.12f),
                static_cast<int>(r.x1 - w * 0.15f), static_cast<int>(r.y1 - h * 0.12f)}};
  }
};

bool Dark(Pixel p) { return p.r < 90 && p.g < 90 && p.b < 120; }
bool InkRed(Pixel p) { return p.r > 150 && p.g < 90 && p.b < 110; }
bool Pale(Pixel p) { return p.r > 150 && p.g > 150 && p.b > 130; }
// The tint at full strength, as a flooded face would show it.
bool SaturatedGreen(Pixel p) { return Greenish(p) && p.r < 100; }

TEST_P(MatchHighlight, TintedCellsShowTheTintAtTheRimAndKeepTheirFacesAndSuitColours) {
  core::BordCard* red = nullptr;
  core::BordCard* dark = nullptr;
  if (dice) {
    auto* controller = dicemode::DiceGameManager::instance;
    controller->currentRoll = {3, 4};
    controller->HighlightMove();
    dark = CellWhere([](const core::BordCard& c) { return c.CardIndex == 7 && c.isColorBlue; });
    // Tens are drawn in the red ink; a sequence through one paints it red.
    red = CellWhere([](const core::BordCard& c) { return c.CardIndex == 10; });
  } else {
    auto* controller = cardmode::CardGameManager::instance;
    ASSERT_FALSE(controller->doubleEyeCardIndex.empty());
    // The first two-eyed jack opens its tip with the dark backdrop; a
    // player who has seen it sees the board.
    core::BordingHandler::instance->SetDoubleEyeTipSeen(true);
    controller->SelectHandCard(controller->doubleEyeCardIndex.front());
    const auto suitOf = [](const core::BordCard& c) { return ((c.CardIndex - 1) % 52) / 13; };
    dark = CellWhere([&](const core::BordCard& c) { return c.CardIndex > 0 && suitOf(c) == 0; });
    red = CellWhere([&](const core::BordCard& c) { return c.CardIndex > 0 && suitOf(c) == 1; });
  }
  ASSERT_NE(dark, nullptr);
  ASSERT_NE(red, nullptr);
  auto* redSprite = red->GetSpriteRenderer();
  ASSERT_NE(redSprite, nullptr);
  // What a sequence of the other side leaves on its cells.
  redSprite->color = engine::Color::Red();
  game.Advance(0.5f);
  const auto image = Shoot();

  const Parts green = PartsOf(*dark);
  const int rimArea = (green.rim.x1 - green.rim.x0) * (green.rim.y1 - green.rim.y0);
  ASSERT_GT(rimArea, 0);
  EXPECT_GT(image->Count(green.rim, Greenish), rimArea / 2) << "the highlight does not show";
  EXPECT_GT(image->Count(green.middle, Dark), 20) << "the face's black ink is gone";
  EXPECT_GT(image->Count(green.middle, Pale), image->Count(green.middle, SaturatedGreen)) << "the face is flooded";

  const Parts reddened = PartsOf(*red);
  EXPECT_GT(image->Count(reddened.rim, Reddish), rimArea / 2) << "the sequence colour does not show";
  EXPECT_GT(image->Count(reddened.middle, InkRed), 20) << "the red ink is gone";
  EXPECT_GT(image->Count(reddened.middle, Pale), image->Count(reddened.middle, InkRed)) << "the face is flooded";
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchHighlight, ::testing::Values(Shape{"cards", 540, 960}, Shape{"dice", 540, 960}),
                         [](const auto& info) { return std::string(info.param.mode); });

INSTANTIATE_TEST_SUITE_P(Shapes, MatchLayout,
                         ::testing::Values(Shape{"cards", 540, 960}, Shape{"cards", 720, 1280},
                                           Shape{"cards", 1080, 1920}, Shape{"cards", 960, 540},
                                           Shape{"cards", 400, 400}, Shape{"cards", 800, 600},
                                           Shape{"dice", 540, 960}, Shape{"dice", 720, 1280},
                                           Shape{"dice", 1080, 1920}, Shape{"dice", 960, 540},
                                           Shape{"dice", 400, 400}, Shape{"dice", 800, 600}),
                         [](const auto& info) {
                           return std::string(info.param.mode) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
