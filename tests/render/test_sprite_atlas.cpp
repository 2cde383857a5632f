/*
 * Checks sprite rasterizing by counting pixels rather than comparing against stored pictures. The
 * ShippedAtlas fixture loads the shipped sprites.json afresh for each test, which then asks
 * Rasterize for a named sprite at a given size and judges the surface by how many pixels pass a
 * colour predicate. The remaining tests feed small JSON texts to LoadFromText and require a
 * refusal whose message names the faulty item. Thresholds are tied to the raster sizes used beside
 * them, so changing a size means revisiting its count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/render/sdl/sprite_atlas.h"
#include "render_test_util.h"

namespace {

using render::CairoSurface;
using render::SpriteAtlas;

class ShippedAtlas : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use the atlas
  // without checking the load again.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(atlas.Load(std::string(CHIPROW_ASSET_DIR) + "/sprites.json", &error)) << error;
  }

  // Pixels of the surface that pass `pred`, in straight (not premultiplied) colour.
  static int CountPixels(const CairoSurface& s, const std::function<bool(render_test::Pixel)>& pred) {
    // Cairo may still hold pending drawing; its image data may only be read directly after a
    // flush.
    cairo_surface_flush(s.get());
    int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    // Rows are addressed by stride, not by w * 4, because cairo is free to pad a row.
    int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Each pixel is one native-endian 32-bit word with alpha in the top byte, then red, green
        // and blue, so shifts pick the channels on either byte order.
        uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        int a = static_cast<int>(p >> 24);
        // Avoids the division by zero in `un`; it also means that `pred` never sees a fully
        // transparent pixel.
        if (a == 0) continue;
        // Undoes the premultiplication, rounding down: a stored 64 under alpha 128 gives 64 * 255
        // / 128 = 127. Without this, half-transparent white would look grey to the predicates.
        auto un = [a](uint32_t c) { return static_cast<int>(c * 255 / a); };
        if (pred({un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a})) ++n;
      }
    return n;
  }

  SpriteAtlas atlas;
};

TEST_F(ShippedAtlas, EveryDefinedSpritePaintsSomething) {
  std::vector<std::string> names = atlas.DefinedNames();
  // An empty or badly shortened name list would let the loop below pass without testing much.
  ASSERT_GT(names.size(), 40u);
  for (const std::string& name : names) {
    CairoSurface s = atlas.Rasterize(name, 64, 64);
    ASSERT_TRUE(s) << name;
    // 200 of the 64 * 64 = 4096 pixels is about 5 percent; the alpha floor of 8 leaves out faint
    // edge pixels.
    EXPECT_GT(CountPixels(s, [](render_test::Pixel p) { return p.a > 8; }), 200) << name;
  }
}

TEST_F(ShippedAtlas, GeneratedNamesExistWithinTheirRanges) {
  for (int n = 0; n <= 104; ++n) EXPECT_TRUE(atlas.Has("card:" + std::to_string(n))) << n;
  for (int n = 2; n <= 12; ++n) EXPECT_TRUE(atlas.Has("dice:" + std::to_string(n))) << n;
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(atlas.Has("die:" + std::to_string(n))) << n;
  for (int n = 0; n <= 3; ++n) EXPECT_TRUE(atlas.Has("suit:" + std::to_string(n))) << n;
  for (const char* name : {"chip:blue", "chip:red", "chip:green", "joker:double", "joker:single", "icon:coin",
                           "icon:star", "icon:gear", "icon:back", "icon:home", "icon:chat", "icon:crown", "icon:trophy",
                           "icon:lock", "icon:eye", "icon:dice", "icon:gift", "icon:wheel"})
    EXPECT_TRUE(atlas.Has(name)) << name;
  // Numbers just outside each range, a negative one, a number with trailing text and a prefix with
  // nothing after it must all be refused.
  for (const char* name : {"card:105", "card:-1", "card:7x", "dice:1", "dice:13", "die:0", "die:7", "suit:4", "chip:"})
    EXPECT_FALSE(atlas.Has(name)) << name;
  // An unknown name yields a null surface, which callers have to test for before using it.
  EXPECT_EQ(atlas.Rasterize("card:105", 10, 10), nullptr);
}

struct SuitCase {
  int card;
  bool red;
};

// ShippedAtlas already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CardInk : public ShippedAtlas, public ::testing::WithParamInterface<SuitCase> {};

// Requires plenty of the expected ink and almost none of the other, so a card drawn in both
// colours fails too. Card 66 is 66 - 52 = 14, a heart, and must be red; card 92 is 40, a club, and
// must be dark.
TEST_P(CardInk, SuitGroupDecidesTheColour) {
  CairoSurface s = atlas.Rasterize("card:" + std::to_string(GetParam().card), 100, 140);
  ASSERT_TRUE(s);
  int red = CountPixels(s, render_test::Reddish);
  // The high alpha floor keeps out soft, translucent edge pixels, whose colour says little about
  // the ink.
  int dark = CountPixels(s, [](render_test::Pixel p) { return p.a > 200 && p.r < 70 && p.g < 70 && p.b < 90; });
  if (GetParam().red) {
    EXPECT_GT(red, 500);
    EXPECT_LT(dark, 50);
  } else {
    EXPECT_GT(dark, 500);
    EXPECT_LT(red, 50);
  }
}

// Suit groups: 1-13 spades, 14-26 hearts, 27-39 diamonds, 40-52 clubs; n+52 repeats n.
INSTANTIATE_TEST_SUITE_P(Cards, CardInk,
                         ::testing::Values(SuitCase{1, false}, SuitCase{13, false}, SuitCase{14, true},
                                           SuitCase{26, true}, SuitCase{27, true}, SuitCase{39, true},
                                           SuitCase{40, false}, SuitCase{52, false}, SuitCase{53, false},
                                           SuitCase{66, true}, SuitCase{92, false}),
                         [](const auto& info) { return "card" + std::to_string(info.param.card); });

// Compares the raw bytes of card n and card n + 52, for example 11 and 63, so a single differing
// pixel fails the test.
TEST_F(ShippedAtlas, BothDecksShareTheirFaces) {
  for (int n : {1, 11, 24, 37, 50, 52}) {
    CairoSurface a = atlas.Rasterize("card:" + std::to_string(n), 60, 84);
    CairoSurface b = atlas.Rasterize("card:" + std::to_string(n + 52), 60, 84);
    ASSERT_TRUE(a && b);
    // Both surfaces have the same width and height, so one stride gives the byte count for both.
    size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(a.get())) * 84;
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()), bytes), 0) << n;
  }
}

TEST_F(ShippedAtlas, JacksCarryTheirEyeMarking) {
  // Face 11 has two eyes, face 24 one: their faces differ in more than the suit.
  auto purple = [](render_test::Pixel p) { return p.a > 200 && p.b > p.g + 60 && p.r > p.g + 20; };
  // These are the four cards at position 11 of their suit: 11, 11 + 13, 11 + 26 and 11 + 39.
  for (int jack : {11, 24, 37, 50}) {
    CairoSurface s = atlas.Rasterize("card:" + std::to_string(jack), 100, 140);
    EXPECT_GT(CountPixels(s, purple), 1000) << "jack " << jack << " shows the joker medallion";
  }
  // The ten is the control: it shows that the purple predicate does not match ordinary card ink.
  CairoSurface ten = atlas.Rasterize("card:10", 100, 140);
  EXPECT_EQ(CountPixels(ten, purple), 0);
  auto white = [](render_test::Pixel p) { return p.a > 200 && p.r > 240 && p.g > 240 && p.b > 240; };
  CairoSurface two = atlas.Rasterize("card:11", 100, 140);
  CairoSurface one = atlas.Rasterize("card:24", 100, 140);
  // The two counts are compared with each other because white elsewhere on the card passes the
  // predicate as well.
  EXPECT_GT(CountPixels(two, white), CountPixels(one, white)) << "the second open eye";
}

// Drawn small (a board cell in a tiny window), a card shows its rank big in
// the middle: the corner label would be a few pixels tall. Larger, it keeps
// the corner label.
TEST_F(ShippedAtlas, SmallCardsDrawTheirRankBigInTheMiddle) {
  // Looser limits than in the CardInk test, so the softened strokes of a very small rank still
  // count as ink.
  const auto dark = [](render_test::Pixel p) { return p.a > 160 && p.r < 90 && p.g < 90 && p.b < 110; };
  // Rows of ink from the top: where the first run starts, its height and
  // where its ink sits across the card.
  struct Run {
    // Without any ink, start stays -1 and rows stays 0.
    int start = -1, rows = 0;
    double meanX = 0;
  };
  // Scans down from the top and stops at the first blank row after ink, so only the topmost mark
  // is measured. Ink in rows 3 to 5 with row 6 blank gives start 3 and rows 3, whatever lies
  // below.
  const auto firstRun = [&](const CairoSurface& s) {
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    Run run;
    double sumX = 0;
    int inked = 0;
    for (int y = 0; y < h; ++y) {
      int inRow = 0;
      for (int x = 0; x < w; ++x) {
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        const int a = static_cast<int>(p >> 24);
        if (a == 0) continue;
        auto un = [a](uint32_t c) { return static_cast<int>(c * 255 / a); };
        if (dark({un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a})) {
          ++inRow;
          sumX += x;
          ++inked;
        }
      }
      if (inRow) {
        // rows is still 0 only on the first inked row, so start is set once.
        if (!run.rows) run.start = y;
        ++run.rows;
      } else if (run.rows) {
        break;
      }
    }
    // A fraction of the width, so sizes can be compared: a mean x of 10 on a card 20 wide is 0.5.
    run.meanX = inked ? sumX / inked / w : 0;
    return run;
  };
  for (const char* name : {"face:2", "card:2", "face:62"}) {
    for (const auto [w, h] : {std::pair{20, 28}, std::pair{29, 40}}) {
      CairoSurface s = atlas.Rasterize(name, w, h);
      ASSERT_TRUE(s);
      cairo_surface_flush(s.get());
      const Run run = firstRun(s);
      EXPECT_GE(run.rows, 8) << name << " at " << h << " px: the rank is too small to read";
      // The division is whole: at 28 px the run must start below row 2, at 40 px below row 4.
      EXPECT_GT(run.start, h / 10) << name << " at " << h << " px: the rank is in the corner";
      EXPECT_NEAR(run.meanX, 0.5, 0.12) << name << " at " << h << " px: the rank is not in the middle";
    }
    CairoSurface big = atlas.Rasterize(name, 60, 84);
    cairo_surface_flush(big.get());
    // 84 / 10 is 8, so the first ink must appear in one of the rows 0 to 7.
    EXPECT_LT(firstRun(big).start, 84 / 10) << name << ": a full-size card keeps its label in the corner";
  }
}

TEST_F(ShippedAtlas, RadialFillKeepsTheSweptWedge) {
  CairoSurface full = atlas.Rasterize("shape:circle", 100, 100);
  CairoSurface quarter = atlas.Rasterize("shape:circle", 100, 100, 0.25);
  auto opaque = [](render_test::Pixel p) { return p.a > 128; };
  // Dividing by the full circle's count cancels its size, leaving the swept share; 0.23 to 0.27 is
  // accepted, which allows for pixels along the cut edges.
  double share = static_cast<double>(CountPixels(quarter, opaque)) / CountPixels(full, opaque);
  EXPECT_NEAR(share, 0.25, 0.02);
}

// `sprites` is a JSON member spliced in after the palette; `mentions` is a piece of text the error
// has to contain.
struct BadAtlas {
  const char* sprites;
  const char* mentions;
};

class AtlasRejects : public ::testing::TestWithParam<BadAtlas> {};

TEST_P(AtlasRejects, WithAMessageNamingTheFault) {
  // The shipped palette, so only the sprite under test can be at fault.
  std::string palette =
      R"("palette": {"cardFace": "#ffffff", "cardFace2": "#eeeeee", "cardEdge": "#aaaaaa", "cardRed": "#cc0000",
      "cardBlack": "#111111", "gold": "#ffcc00", "goldDark": "#aa8800", "goldLight": "#ffee99", "navy": "#001133",
      "jokerFill": "#8855dd", "jokerFill2": "#442288", "white": "#ffffff", "diceNumber": "#112244",
      "diceTen": "#cc0000", "diceEleven": "#00aa44", "pip": "#111111", "pipOne": "#cc0000"})";
  SpriteAtlas atlas;
  std::string error;
  // The pieces are joined into one object, so each `sprites` text must be a bare member without
  // outer braces.
  EXPECT_FALSE(atlas.LoadFromText("{" + palette + ", " + GetParam().sprites + "}", &error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// The cases cover shape types, missing and misspelt members, colours, path commands, the fit mode
// and a name the atlas already generates. They carry no label of their own, so the test name uses
// the index.
INSTANTIATE_TEST_SUITE_P(
    Definitions, AtlasRejects,
    ::testing::Values(
        BadAtlas{R"("sprites": {"a": {"shapes": [{"type": "blob", "fill": "white"}]}})", "sprite 'a'"},
        BadAtlas{R"("sprites": {"b": {"shapes": [{"type": "circle", "cx": 1, "cy": 1, "fill": "white"}]}})", "'r'"},
        BadAtlas{R"("sprites": {"c": {"shapes": [{"type": "circle", "cx": 1, "cy": 1, "r": 1, "fill": "mauve"}]}})",
                 "mauve"},
        BadAtlas{R"("sprites": {"d": {"shapes": [{"type": "rect", "w": 1, "h": 1, "fill": "#12345"}]}})", "#12345"},
        BadAtlas{R"("sprites": {"e": {"shapes": [{"type": "rect", "w": 1, "h": 1, "fil": "white"}]}})", "fil"},
        BadAtlas{R"("sprites": {"f": {"shapes": [{"type": "path", "d": "M 0 0 X 3", "fill": "white"}]}})", "'X'"},
        BadAtlas{R"("sprites": {"card:3": {"shapes": [{"type": "rect", "w": 1, "h": 1, "fill": "white"}]}})", "card:3"},
        BadAtlas{R"("sprites": {"g": {"fit": "cover", "shapes": [{"type": "rect", "w": 1, "h": 1, "fill": "white"}]}})",
                 "fit"},
        BadAtlas{R"("sprites": {"h": {"shapes": [{"type": "arc", "cx": 1, "cy": 1, "r": 1, "start": 0, "end": 90}]}})",
                 "stroke"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The sprite list is empty, so nothing in the text asks for cardFace; the load must still fail,
// which shows the palette is checked for itself.
TEST(AtlasPalette, GeneratorColoursAreRequired) {
  SpriteAtlas atlas;
  std::string error;
  EXPECT_FALSE(atlas.LoadFromText(R"({"palette": {"gold": "#ffcc00"}, "sprites": {}})", &error));
  EXPECT_NE(error.find("cardFace"), std::string::npos) << error;
}

}  // namespace
