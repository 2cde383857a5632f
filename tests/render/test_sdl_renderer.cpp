/*
 * Each rendering test builds a DrawList by hand, lets SdlRenderer present it into an offscreen
 * window, and judges the result from a screenshot read back as pixels or from the renderer's
 * texture counts. The fixture owns the window and the renderer built on it, and Shoot is the usual
 * path from list to image. Checks compare regions with some slack, since antialiasing blurs edges.
 * Parameterized fixtures derive from the same base to run one drawing over several fill amounts,
 * alignments or text quads. A few tests need no picture and look at size rounding, font lookup or
 * a creation error.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "render_test_util.h"

namespace {

using namespace render;
using namespace render_test;

const Rgba kClear{0.06f, 0.09f, 0.16f, 1};
// kClear as bytes: 0.06 * 255 is 15.3, 0.09 * 255 is 22.95 and 0.16 * 255 is 40.8, which round to
// 15, 23 and 41. Change the two constants together, or the background checks fail.
const Pixel kClearPixel{15, 23, 41};

DrawCommand Sprite(std::string name, float cx, float cy, float w, float h) {
  DrawCommand c;
  c.kind = DrawKind::Sprite;
  c.sprite = std::move(name);
  c.cx = cx, c.cy = cy, c.w = w, c.h = h;
  return c;
}

DrawCommand Text(std::string text, float cx, float cy, float w, float h, float size) {
  DrawCommand c;
  c.kind = DrawKind::Text;
  c.text = std::move(text);
  c.cx = cx, c.cy = cy, c.w = w, c.h = h;
  c.fontSize = size;
  return c;
}

bool IsClear(Pixel p) { return Near(p, kClearPixel, 3); }

class OffscreenRenderer : public ::testing::Test {
 protected:
  void SetUp() override { Open({}); }

  // Can be called again within a test to get a renderer with other options. The old renderer goes
  // first, while the window is kept and reused. The asset directory is filled in here, so callers
  // leave it alone.
  void Open(SdlRenderer::Options options) {
    renderer.reset();
    std::string error;
    if (!window) {
      SdlWindow::Options wo;
      wo.offscreen = true;
      window = SdlWindow::Create(wo, &error);
      ASSERT_TRUE(window) << error;
    }
    options.assetDir = CHIPROW_ASSET_DIR;
    renderer = SdlRenderer::Create(window->Renderer(), options, &error);
    ASSERT_TRUE(renderer) << error;
  }

  void TearDown() override {
    // The renderer works on the SDL renderer that belongs to the window, so it has to go before
    // the window does.
    renderer.reset();
    window.reset();
  }

  // The size is taken from the renderer at the time of the call, so a list made after a resize has
  // the new dimensions.
  DrawList List() const {
    DrawList list;
    list.width = renderer->Width();
    list.height = renderer->Height();
    list.clear = kClear;
    return list;
  }

  // Presents the list, writes the screenshot and reads it back.
  std::unique_ptr<Image> Shoot(const DrawList& list) {
    renderer->Present(list);
    EXPECT_TRUE(renderer->Screenshot(png.Path()));
    return std::make_unique<Image>(png.Path());
  }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<SdlRenderer> renderer;
  TempPng png;
};

TEST_F(OffscreenRenderer, ScreenshotShowsCardChipRingAndText) {
  DrawList list = List();
  list.commands.push_back(Sprite("card:14", 120, 200, 100, 140));
  list.commands.push_back(Sprite("chip:blue", 330, 200, 90, 90));
  DrawCommand ring = Sprite("ring:green", 150, 500, 160, 160);
  ring.fill = FillMethod::Radial360;
  // A quarter sweep from twelve o'clock covers the top right quadrant. The ring spans x 70 to 230
  // and y 420 to 580 around (150, 500), so that quadrant is x 150 to 230 and y 420 to 500; the
  // checks below keep 4 pixels or more away from the wedge edges.
  ring.fillAmount = 0.25f;
  list.commands.push_back(ring);
  DrawCommand label = Text("Your turn", 270, 800, 400, 80, 40);
  label.bold = true;
  list.commands.push_back(label);
  auto img = Shoot(list);

  ASSERT_TRUE(img->Ok());
  EXPECT_EQ(img->Width(), 540);
  EXPECT_EQ(img->Height(), 960);

  Box card = Around(120, 200, 100, 140, 6);
  int cardArea = (card.x1 - card.x0) * (card.y1 - card.y0);
  // The remaining tenth leaves room for pixels of the card that happen to match the background.
  EXPECT_GT(img->Count(card, [](Pixel p) { return !IsClear(p); }), cardArea * 9 / 10);
  EXPECT_GT(img->Count(Around(120, 215, 50, 50), Reddish), 300) << "the heart of the ace of hearts";

  EXPECT_GT(img->Count(Around(330, 200, 70, 70), Bluish), 1000);
  EXPECT_EQ(img->Count(Around(330, 320, 90, 60), [](Pixel p) { return !IsClear(p); }), 0) << "nothing below the chip";

  EXPECT_GT(img->Count({151 + 4, 420, 230, 500 - 4}, Greenish), 200) << "the swept quadrant";
  EXPECT_EQ(img->Count({70, 500 + 4, 150 - 4, 580}, Greenish), 0) << "the opposite quadrant";

  Box text = Around(270, 800, 400, 80);
  EXPECT_GT(img->Count(text, Light), 150);
  // The first box is the full width of the window and reaches well above and below the quad. Equal
  // counts mean that no light pixel lies outside the quad in that band.
  EXPECT_EQ(img->Count({0, 700, 540, 900}, Light), img->Count(text, Light)) << "text stays inside its quad";
}

struct RadialCase {
  float amount;
  bool topRight, bottomRight, bottomLeft, topLeft;
};

class RadialFill : public OffscreenRenderer, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFill, SweepsClockwiseFromTwelve) {
  const RadialCase& rc = GetParam();
  DrawList list = List();
  DrawCommand ring = Sprite("ring:green", 270, 480, 200, 200);
  ring.fill = FillMethod::Radial360;
  ring.fillAmount = rc.amount;
  list.commands.push_back(ring);
  auto img = Shoot(list);
  // Quadrants minus a band along the axes, where the wedge edge antialiases.
  const Box tr{274, 380, 370, 476}, br{274, 484, 370, 580}, bl{170, 484, 266, 580}, tl{170, 380, 266, 476};
  // Each box holds 96 by 96 pixels, 9216 in all, and 300 green ones are enough to count as swept,
  // so the shape need not be solid. An empty quadrant tolerates none.
  auto coloured = [&](Box b) { return img->Count(b, Greenish) > 300; };
  auto empty = [&](Box b) { return img->Count(b, Greenish) == 0; };
  EXPECT_TRUE(rc.topRight ? coloured(tr) : empty(tr));
  EXPECT_TRUE(rc.bottomRight ? coloured(br) : empty(br));
  EXPECT_TRUE(rc.bottomLeft ? coloured(bl) : empty(bl));
  EXPECT_TRUE(rc.topLeft ? coloured(tl) : empty(tl));
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, RadialFill,
    ::testing::Values(RadialCase{0.25f, true, false, false, false}, RadialCase{0.5f, true, true, false, false},
                      RadialCase{0.75f, true, true, true, false}, RadialCase{1.0f, true, true, true, true},
                      RadialCase{0.0f, false, false, false, false}),
    [](const auto& info) { return "percent" + std::to_string(std::lround(info.param.amount * 100)); });

TEST_F(OffscreenRenderer, PlainQuadsHonourColourFillRotationAndClip) {
  DrawList list = List();
  DrawCommand red = Sprite("", 100, 100, 100, 100);
  red.color = {1, 0, 0, 1};
  list.commands.push_back(red);
  // The quad runs from x 200 to 400, and half a horizontal fill from the left stops at 300. Hence
  // x 240 is green and x 360 still shows the background.
  DrawCommand half = Sprite("", 300, 100, 200, 60);
  half.color = {0, 1, 0, 1};
  half.fill = FillMethod::Horizontal;
  half.fillAmount = 0.5f;
  list.commands.push_back(half);
  // The same geometry again with a named sprite, so that the partial fill is checked for sprites
  // as well as for quads without a name.
  DrawCommand halfSprite = Sprite("shape:rect", 300, 200, 200, 60);
  halfSprite.color = {0, 1, 0, 1};
  halfSprite.fill = FillMethod::Horizontal;
  halfSprite.fillAmount = 0.5f;
  list.commands.push_back(halfSprite);
  // Lying flat the bar would cover x 170 to 370 at y 450. Turned by 90 degrees it covers y 350 to
  // 550 around x 270, so (270, 370) is lit and (350, 450) is not.
  DrawCommand bar = Sprite("", 270, 450, 200, 20);
  bar.rotation = 90;
  list.commands.push_back(bar);
  DrawCommand clipped = Sprite("", 270, 750, 200, 200);
  // The quad covers x 170 to 370 and y 650 to 850, while the clip keeps its top left quarter. The
  // point (200, 680) is inside both; (330, 800) is inside the quad but cut away.
  clipped.clipX = 170, clipped.clipY = 650, clipped.clipW = 100, clipped.clipH = 100;
  list.commands.push_back(clipped);
  DrawCommand faint = Sprite("", 450, 750, 60, 60);
  faint.color = {1, 1, 1, 0.5f};
  list.commands.push_back(faint);
  auto img = Shoot(list);

  EXPECT_TRUE(Near(img->At(100, 100), {255, 0, 0}));
  EXPECT_TRUE(Near(img->At(240, 100), {0, 255, 0}));
  EXPECT_TRUE(IsClear(img->At(360, 100)));
  EXPECT_TRUE(Near(img->At(240, 200), {0, 255, 0}));
  EXPECT_TRUE(IsClear(img->At(360, 200)));
  EXPECT_TRUE(Light(img->At(270, 370))) << "the bar stands upright";
  EXPECT_TRUE(IsClear(img->At(350, 450)));
  EXPECT_TRUE(Light(img->At(200, 680)));
  EXPECT_TRUE(IsClear(img->At(330, 800))) << "outside the clip";
  // Blending is the average with the background: (255 + 15) / 2 = 135, (255 + 23) / 2 = 139 and
  // (255 + 41) / 2 = 148.
  EXPECT_TRUE(Near(img->At(450, 750), {135, 139, 148}, 8)) << "half white over the clear colour";
}

TEST_F(OffscreenRenderer, MissingSpriteDrawsPlaceholderAndLogsOnce) {
  LogCapture log;
  DrawList list = List();
  list.commands.push_back(Sprite("icon:no-such-thing", 270, 480, 120, 120));
  // This frame and the one Shoot presents both ask for the missing sprite, so a message per frame
  // would be counted twice.
  renderer->Present(list);
  auto img = Shoot(list);
  EXPECT_GT(img->Count(Around(270, 480, 120, 120), Magenta), 2000);
  EXPECT_EQ(log.CountContaining("icon:no-such-thing"), 1);
}

TEST_F(OffscreenRenderer, RepeatedSpritesShareOneTexture) {
  DrawList list = List();
  list.commands.push_back(Sprite("chip:red", 20, 20, 40, 40));
  renderer->Present(list);
  size_t afterOne = renderer->SpriteTextureCount();
  // Lays the sprites out 25 to a row: x runs from 20 to 500 and y from 20 to 780. All have the
  // size of the first one, so no texture may be added.
  for (int i = 0; i < 500; ++i) list.commands.push_back(Sprite("chip:red", 20 + i % 25 * 20, 20 + i / 25 * 40, 40, 40));
  renderer->Present(list);
  renderer->Present(list);
  EXPECT_EQ(renderer->SpriteTextureCount(), afterOne);
  list.commands.push_back(Sprite("chip:red", 100, 100, 41, 41));
  renderer->Present(list);
  EXPECT_EQ(renderer->SpriteTextureCount(), afterOne) << "a pixel more falls in the same size bucket";
}

TEST(SizeBucket, RoundsUpByLessThanATenth) {
  for (float px : {1.5f, 7.0f, 40.0f, 41.0f, 99.5f, 100.0f, 333.0f, 1080.0f, 1920.0f}) {
    int b = SdlRenderer::SizeBucket(px);
    EXPECT_GE(b, px);
    // The extra 1 allows for rounding to whole pixels at small sizes: 1.5 may give at most 3,
    // while 100 may give at most 111. The lower bound above ensures that a bucket is not smaller
    // than the size asked for.
    EXPECT_LE(b, std::ceil(px * 1.095f) + 1) << px;
  }
  EXPECT_EQ(SdlRenderer::SizeBucket(100), SdlRenderer::SizeBucket(103));
  EXPECT_LT(SdlRenderer::SizeBucket(100), SdlRenderer::SizeBucket(120));
}

// The five frames draw 50 different strings, and one frame alone needs 10, two more than the
// limit. The cache must therefore evict even among the texts of a single frame, and it ends full
// at 8.
TEST_F(OffscreenRenderer, TextCacheStaysWithinItsLimit) {
  SdlRenderer::Options options;
  options.textCacheLimit = 8;
  Open(options);
  for (int frame = 0; frame < 5; ++frame) {
    DrawList list = List();
    for (int i = 0; i < 10; ++i)
      list.commands.push_back(Text(std::to_string(frame * 10 + i), 100, 20 + i * 40, 200, 40, 24));
    renderer->Present(list);
  }
  EXPECT_EQ(renderer->TextTextureCount(), 8u);
}

struct AlignCase {
  TextAlign align;
  int expectedThird;  // 0 left, 1 centre, 2 right
};

class TextAlignment : public OffscreenRenderer, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PutsTheTextWhereAsked) {
  DrawList list = List();
  DrawCommand t = Text("Coins", 270, 480, 480, 60, 32);
  t.align = GetParam().align;
  list.commands.push_back(t);
  auto img = Shoot(list);
  Box ink = img->Bounds(Around(270, 480, 480, 60), Light);
  ASSERT_LT(ink.x0, ink.x1) << "no text drawn";
  // The quad spans x 30 to 510, so its thirds are 160 pixels wide. Ink centred at x 270 gives (270
  // - 30) / 160 = 1 in whole numbers, the middle third.
  int third = ((ink.x0 + ink.x1) / 2 - 30) / 160;
  EXPECT_EQ(third, GetParam().expectedThird);
  EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 480, 6) << "vertically centred";
}

INSTANTIATE_TEST_SUITE_P(
    Aligns, TextAlignment,
    ::testing::Values(AlignCase{TextAlign::Left, 0}, AlignCase{TextAlign::Center, 1}, AlignCase{TextAlign::Right, 2}),
    [](const auto& info) {
      return std::string(info.param.expectedThird == 0 ? "Left" : info.param.expectedThird == 1 ? "Center" : "Right");
    });

struct FitCase {
  const char* name;
  const char* text;
  float w, h;
  bool multiLine;  // whether the ink should span more than one line height
};

class TextFit : public OffscreenRenderer, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFit, LongTextStaysInsideItsQuad) {
  const FitCase& fc = GetParam();
  DrawList list = List();
  list.commands.push_back(Text(fc.text, 270, 480, fc.w, fc.h, 32));
  auto img = Shoot(list);
  Box quad = Around(270, 480, fc.w, fc.h);
  // The whole image is searched, not just the quad, because text that spilled over would otherwise
  // go unseen.
  Box ink = img->Bounds({0, 0, 540, 960}, Light);
  ASSERT_LT(ink.x0, ink.x1) << "no text drawn";
  EXPECT_GE(ink.x0, quad.x0 - 1);
  EXPECT_LE(ink.x1, quad.x1 + 1);
  EXPECT_GE(ink.y0, quad.y0 - 1);
  EXPECT_LE(ink.y1, quad.y1 + 1);
  // Ink taller than 45 pixels is taken as more than one line at font size 32. The flat quad is 36
  // high, so text that fits it cannot reach that height.
  EXPECT_EQ(ink.y1 - ink.y0 > 45, fc.multiLine);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, TextFit,
    ::testing::Values(FitCase{"WrapsInATallQuad", "Not enough coins for this table", 220, 160, true},
                      FitCase{"ShrinksInAFlatQuad", "Not enough coins for this table", 220, 36, false},
                      FitCase{"KeepsNewlines", "First line\nSecond line", 400, 120, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenRenderer, FollowsAResizedWindow) {
  // The window is 3 by 4 after this, so the stage is the full 600 by 800. The existing renderer
  // has to follow; none is created anew.
  SDL_SetWindowSize(window->Window(), 600, 800);
  engine::InputEvents events;
  window->Poll(events);
  ASSERT_TRUE(events.resized);
  EXPECT_EQ(events.width, 600);
  EXPECT_EQ(events.height, 800);
  EXPECT_EQ(renderer->Width(), 600);
  EXPECT_EQ(renderer->Height(), 800);
  DrawList list = List();
  // The card covers x 500 to 600, with its centre beyond the former width of 540, so it would not
  // be visible there on a target of the old size.
  list.commands.push_back(Sprite("card:1", 550, 700, 100, 140));
  auto img = Shoot(list);
  EXPECT_EQ(img->Width(), 600);
  EXPECT_EQ(img->Height(), 800);
  EXPECT_FALSE(IsClear(img->At(550, 700)));
}

TEST(SdlRendererFonts, MissingFontIsAnError) {
  SdlWindow::Options wo;
  wo.offscreen = true;
  std::string error;
  auto window = SdlWindow::Create(wo, &error);
  ASSERT_TRUE(window) << error;
  SdlRenderer::Options options;
  options.assetDir = CHIPROW_ASSET_DIR;
  // The asset directory is valid, which leaves the font path as the cause of the failure that the
  // message must name.
  options.regularFont = "/nonexistent/DejaVuSans.ttf";
  EXPECT_EQ(SdlRenderer::Create(window->Renderer(), options, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << error;
}

// Needs the DejaVu fonts installed on the machine that runs the tests. The argument selects the
// bold file.
TEST(SdlRendererFonts, FindsDejaVuSansOnThisSystem) {
  EXPECT_NE(FindDejaVuSans(false).find("DejaVuSans.ttf"), std::string::npos);
  EXPECT_NE(FindDejaVuSans(true).find("DejaVuSans-Bold.ttf"), std::string::npos);
}

}  // namespace
