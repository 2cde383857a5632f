// The board camera fit: the padding table and sizes for each screen shape,
// the measuring a moment after the call, the stored fit per mode, and a new
// fit when the window changes shape.
#include <gtest/gtest.h>

#include <memory>

#include "core/camera_grid_fit.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace {

using core::CameraGridFit;
using core::GameType;
using core::StoredGridFit;

TEST(CameraFitFigures, PaddingAndSizeFollowTheShapeTable) {
  // The expected sizes are written as sums to show their origin: padding plus board width, divided
  // by twice the aspect. At 0.72 the card board gives (6 + 16.9) / 1.44, about 15.9. At 0.75 the
  // width would give 23.9 / 1.5, about 15.93, so the height's 16 is larger and wins.
  const struct {
    float aspect;
    float cardPadding, cardSize;
    float dicePadding, diceSize;
  } cases[] = {
      // 9:16: the card board's width decides; the dice board's too.
      {0.5625f, 0, 16.9f / 1.125f, 2, 17.996f / 1.125f},
      // 3:4: the card board's height decides, the dice board's width.
      {0.75f, 7, 16, 6, 21.996f / 1.5f},
      // The band edges belong to the band below them.
      {0.72f, 6, (6 + 16.9f) / 1.44f, 6, 21.996f / 1.44f},
      {0.625f, 2, (2 + 16.9f) / 1.25f, 2, 17.996f / 1.25f},
      {0.58f, 0, 16.9f / 1.16f, 2, 17.996f / 1.16f},
      {0.5f, -2, 14.9f / 1.0f, 2, 17.996f / 1.0f},
      // A square window: the heights decide.
      {1.0f, 7, 16, 6, 21.996f / 2},
  };
  for (const auto& c : cases) {
    // Names the aspect in every failure, as the rows share the same four checks.
    SCOPED_TRACE(c.aspect);
    EXPECT_FLOAT_EQ(core::CardFitPadding(c.aspect), c.cardPadding);
    EXPECT_NEAR(core::CardOrthographicSize(c.aspect), c.cardSize, 1e-4);
    EXPECT_FLOAT_EQ(core::DiceFitPadding(c.aspect), c.dicePadding);
    EXPECT_NEAR(core::DiceOrthographicSize(c.aspect), c.diceSize, 1e-4);
  }
  // The figures the fit is known by.
  EXPECT_NEAR(core::CardOrthographicSize(0.5625f), 15.02f, 0.005f);
  EXPECT_NEAR(core::DiceOrthographicSize(0.5625f), 15.996f, 0.005f);
}

TEST(CameraFitFigures, StoredTextRoundTripsAndRefusesIncompleteFits) {
  const StoredGridFit fit{1.5f, -2.25f, 15.02f, 0.5625f};
  StoredGridFit back;
  ASSERT_TRUE(StoredGridFit::FromText(fit.ToText(), back));
  EXPECT_FLOAT_EQ(back.x, 1.5f);
  EXPECT_FLOAT_EQ(back.y, -2.25f);
  EXPECT_FLOAT_EQ(back.orthographicSize, 15.02f);
  EXPECT_FLOAT_EQ(back.aspect, 0.5625f);
  // The texts fail in different ways: empty, not JSON, an array in place of an object, no aspect,
  // a size of 0, and an x given as a string.
  for (const char* bad : {"", "not json", "[]", R"({"x":1,"y":2,"size":3})", R"({"x":1,"y":2,"size":0,"aspect":1})",
                          R"({"x":"1","y":2,"size":3,"aspect":1})"}) {
    SCOPED_TRACE(bad);
    // Filled with 9 beforehand so that a refused text can be seen to leave the caller's value
    // alone.
    StoredGridFit untouched{9, 9, 9, 9};
    EXPECT_FALSE(StoredGridFit::FromText(bad, untouched));
    EXPECT_FLOAT_EQ(untouched.x, 9);
  }
}

class CameraGridFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store lives in memory, so each test begins without a stored fit unless it writes one
    // itself.
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{nullptr, &prefs, nullptr});
    // 540 / 960 is 0.5625, the 9:16 row of the table. Tests that do not resize expect the figures
    // of that row.
    Resize(540, 960);
    engine::GameObject* cam = scene->CreateObject("Camera");
    // The camera starts away from the centre, so its later position shows that the fit moved it.
    cam->transform().localPosition = {3, 4, 0};
    camera = cam->AddComponent<engine::Camera>();
    fit = cam->AddComponent<CameraGridFit>();
    cardRoot = &scene->CreateObject("CardRoot")->transform();
    diceRoot = &scene->CreateObject("DiceRoot")->transform();
    // The card board's free area is centred at (0.5, 1); the dice board's at (-1, -2).
    fit->gridRootCard = cardRoot;
    fit->gridRootDice = diceRoot;
    // Only one coordinate of each marker matters. The card centre is x = (-8 + 9) / 2 = 0.5 and y
    // = (13 - 11) / 2 = 1; the dice centre is x = (-9 + 7) / 2 = -1 and y = (6 - 10) / 2 = -2.
    fit->topPointCard = Marker(0, 13);
    fit->bottomPointCard = Marker(0, -11);
    fit->leftPointCard = Marker(-8, 0);
    fit->rightPointCard = Marker(9, 0);
    fit->topPoint = Marker(0, 6);
    fit->bottomPoint = Marker(0, -10);
    fit->leftPoint = Marker(-9, 0);
    fit->rightPoint = Marker(7, 0);
  }

  // The marker has no parent, so its local position is also its world position. The scene owns the
  // object; the fixture only passes the pointer on.
  engine::Transform* Marker(float x, float y) {
    engine::GameObject* m = scene->CreateObject("Marker");
    m->transform().localPosition = {x, y, 0};
    return &m->transform();
  }

  // Only writes the new size. The fit component has to notice the change by itself in a later
  // tick.
  void Resize(int w, int h) {
    scene->screenWidth = w;
    scene->screenHeight = h;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Tick(1.0f / 60.0f);
  }

  // A missing or refused text is reported as a failure with its key, and the default fit is
  // returned so that the test can go on.
  StoredGridFit Stored(const char* key) {
    StoredGridFit f;
    EXPECT_TRUE(StoredGridFit::FromText(prefs.GetString(key), f)) << key;
    return f;
  }

  // Declared before the scene, which keeps a pointer to it. Members are destroyed in reverse
  // order, so the store outlives the scene.
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  engine::Camera* camera = nullptr;
  CameraGridFit* fit = nullptr;
  engine::Transform* cardRoot = nullptr;
  engine::Transform* diceRoot = nullptr;
};

TEST_F(CameraGridFitTest, MeasuresAMomentLaterThenCentresTheBoardAndStoresTheFit) {
  fit->FitCamera(GameType::Cards);
  EXPECT_TRUE(fit->IsMeasuring());
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5);  // nothing yet
  Frames(1);
  EXPECT_TRUE(fit->IsMeasuring()) << "waits 0.02 s";
  // One frame is about 0.017 s and falls short of the 0.02 s wait; the second brings it to 0.033
  // s. The third is slack.
  Frames(2);
  EXPECT_FALSE(fit->IsMeasuring());
  EXPECT_NEAR(camera->orthographicSize, 15.02f, 0.005f);
  EXPECT_FLOAT_EQ(fit->padding, 0);
  // The camera goes to the origin and the board's root is moved to the measured centre. The other
  // mode's root must stay where it was.
  EXPECT_EQ(fit->transform().position(), (engine::Vec3{0, 0, -10}));
  EXPECT_EQ(cardRoot->position(), (engine::Vec3{0.5f, 1, 0}));
  EXPECT_EQ(diceRoot->position(), (engine::Vec3{}));

  const StoredGridFit stored = Stored(CameraGridFit::kCardFitKey);
  EXPECT_FLOAT_EQ(stored.x, 0.5f);
  EXPECT_FLOAT_EQ(stored.y, 1);
  EXPECT_FLOAT_EQ(stored.orthographicSize, camera->orthographicSize);
  EXPECT_FLOAT_EQ(stored.aspect, 0.5625f);
  // Each mode has its own key, so fitting the card board must not leave a fit for the dice board.
  EXPECT_FALSE(prefs.HasKey(CameraGridFit::kDiceFitKey));
}

TEST_F(CameraGridFitTest, TheDiceFitUsesTheDiceMarkersRootAndKey) {
  fit->FitCamera(GameType::Dice);
  Frames(3);
  EXPECT_NEAR(camera->orthographicSize, 15.996f, 0.005f);
  EXPECT_EQ(diceRoot->position(), (engine::Vec3{-1, -2, 0}));
  EXPECT_EQ(cardRoot->position(), (engine::Vec3{}));
  EXPECT_FLOAT_EQ(Stored(CameraGridFit::kDiceFitKey).y, -2);
  EXPECT_FALSE(prefs.HasKey(CameraGridFit::kCardFitKey));
}

TEST_F(CameraGridFitTest, AStoredFitForThisShapeIsAppliedAtOnceWithoutMeasuring) {
  // Size 11 and root (2, 3) differ from the measured 15.02 and (0.5, 1), so the result shows which
  // of the two paths was taken.
  prefs.SetString(CameraGridFit::kCardFitKey, StoredGridFit{2, 3, 11, 0.5625f}.ToText());
  fit->FitCamera(GameType::Cards);
  EXPECT_FALSE(fit->IsMeasuring());
  EXPECT_FLOAT_EQ(camera->orthographicSize, 11);
  EXPECT_EQ(cardRoot->position(), (engine::Vec3{2, 3, 0}));
  // Ten frames are well past the 0.02 s wait, so a measurement still pending would have replaced
  // the 11 by now.
  Frames(10);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 11) << "a stored fit is not measured again";
}

TEST_F(CameraGridFitTest, AStoredFitForAnotherShapeIsMeasuredAgainAndReplaced) {
  // Stored for aspect 0.75 while the window has 0.5625. The fit is complete and readable, so the
  // shape alone makes it unusable.
  prefs.SetString(CameraGridFit::kCardFitKey, StoredGridFit{2, 3, 11, 0.75f}.ToText());
  fit->FitCamera(GameType::Cards);
  EXPECT_TRUE(fit->IsMeasuring());
  Frames(3);
  EXPECT_NEAR(camera->orthographicSize, 15.02f, 0.005f);
  EXPECT_FLOAT_EQ(Stored(CameraGridFit::kCardFitKey).aspect, 0.5625f);
}

TEST_F(CameraGridFitTest, ABrokenStoredFitIsMeasuredAgain) {
  // JSON cut off in the middle counts as no stored fit at all, and measuring starts as it would
  // with an empty store.
  prefs.SetString(CameraGridFit::kDiceFitKey, "{\"x\":");
  fit->FitCamera(GameType::Dice);
  EXPECT_TRUE(fit->IsMeasuring());
}

TEST_F(CameraGridFitTest, AWindowThatChangesShapeIsFittedAgainForTheModeShown) {
  fit->FitCamera(GameType::Cards);
  Frames(3);
  ASSERT_NEAR(camera->orthographicSize, 15.02f, 0.005f);
  // 720 / 960 is 0.75, which brings padding 7 and size 16. FitCamera is not called again; the four
  // frames cover noticing the change and the short wait.
  Resize(720, 960);
  Frames(4);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 16);
  EXPECT_FLOAT_EQ(fit->padding, 7);
  EXPECT_FLOAT_EQ(Stored(CameraGridFit::kCardFitKey).aspect, 0.75f);
  // A new size of the same shape keeps the fit.
  fit->padding = 123;
  // 900 / 1200 is again 0.75. A new fit would have set the padding back to 7, so the 123 written
  // above shows that none took place.
  Resize(900, 1200);
  Frames(4);
  EXPECT_FLOAT_EQ(fit->padding, 123);
}

TEST_F(CameraGridFitTest, NothingIsRefittedBeforeTheFirstFit) {
  // The shape changes before a mode was ever chosen, so there is no board to fit and the camera
  // keeps its size of 5.
  Resize(720, 960);
  Frames(4);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
  EXPECT_FALSE(prefs.HasKey(CameraGridFit::kCardFitKey));
}

}  // namespace
