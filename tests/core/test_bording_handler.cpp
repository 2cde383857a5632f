// The tutorial overlay on its own: the popup, the pointer hands, the OK
// buttons of the popup and of the tips as the steps they move, and the
// highlight canvases for each match status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board_fixture.h"
#include "core/bording_handler.h"
#include "platform/engine/camera.h"
#include "platform/ui/canvas.h"

namespace {

using core::BordingHandler;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

// Fewer than the longest position list PointerCount passes, so the surplus positions are covered
// too.
constexpr int kHands = 3;
constexpr const char* kClick = "click";

// Makes the transform a rect, so its position() is in units of the canvas above it, not in world
// units.
engine::GameObject* UiObject(engine::Scene& scene, const std::string& name, engine::GameObject* parent) {
  engine::GameObject* go = scene.CreateObject(name, parent);
  go->transform().isRect = true;
  return go;
}

ui::Canvas* Layer(engine::Scene& scene, const std::string& name) {
  return scene.CreateObject(name)->AddComponent<ui::Canvas>();
}

// Looks the canvas up afresh and gives null once it has been removed. Tests that expect a removal
// go through the object for this reason instead of keeping a canvas pointer.
ui::Canvas* CanvasOn(const engine::GameObject* go) { return go->GetComponent<ui::Canvas>(); }

// The overlay as the scene configures it, in the match scene of the core tests.
class TutorialOverlay : public ::testing::Test {
 protected:
  TutorialOverlay() {
    engine::Scene& s = *world.scene;
    world.sound->auBtn = s.CreateObject("Click")->AddComponent<engine::AudioSource>();
    // Clicks() recognises the button sound by this clip name.
    world.sound->btnClip = kClick;
    engine::GameObject* cameraObject = s.CreateObject("Camera");
    // Off the origin in x and y, so a pointer placed without regard to the camera would miss the
    // expected screen point.
    cameraObject->transform().localPosition = {0.5f, -1, -10};
    camera = cameraObject->AddComponent<engine::Camera>();

    engine::GameObject* root = s.CreateObject("Tutorial");
    root->AddComponent<ui::Canvas>();
    tutorial = root->AddComponent<BordingHandler>();
    popup = UiObject(s, "Popup", root);
    tutorial->popUp = popup;
    tutorial->titleText = UiObject(s, "Title", popup)->AddComponent<ui::Text>();
    tutorial->bodyText = UiObject(s, "Body", popup)->AddComponent<ui::Text>();
    ok = UiObject(s, "Ok", popup);
    tutorial->okButton = ok;
    tutorial->okText = UiObject(s, "Label", ok)->AddComponent<ui::Text>();
    // The hands start hidden, as do the three tips below, so a test that finds one shown knows the
    // overlay or the test itself opened it.
    for (int i = 0; i < kHands; ++i) {
      hands.push_back(UiObject(s, "Hand" + std::to_string(i), root));
      hands.back()->SetActive(false);
      tutorial->handObj.emplace_back(hands.back());
    }
    singleTip = UiObject(s, "SingleTip", root);
    doubleTip = UiObject(s, "DoubleTip", root);
    specialTip = UiObject(s, "SpecialTip", root);
    tutorial->cardSingleEyeJokerPopUp = singleTip;
    tutorial->cardDoubleEyeJokerPopUp = doubleTip;
    tutorial->diceSpecialMovePopUp = specialTip;
    for (engine::GameObject* tip : {singleTip, doubleTip, specialTip}) tip->SetActive(false);
    backdrop = Layer(s, "Backdrop");
    backdrop->sortingLayer = core::kTutorialSortingLayer;
    tutorial->blackBg = backdrop;
    handLayer = Layer(s, "HandLayer")->gameObject();
    diceLayer = Layer(s, "DiceLayer")->gameObject();
    // One canvas in each list is enough to tell a removal in one mode from a removal in the other.
    tutorial->cardInHandObjectCanvases.emplace_back(CanvasOn(handLayer));
    tutorial->diceObjectCanvases.emplace_back(CanvasOn(diceLayer));
  }

  // The overlay as a trigger of the given match leaves it.
  void InMatch(GameType type, OpponentType opponent, int cardStep, int diceStep) {
    world.match->gameType = type;
    world.match->currentOpponentType = opponent;
    world.SetTutorialSteps(cardStep, diceStep);
    popup->SetActive(true);
    // One below the order 4 that the special move tip asks for, so the raise can be seen.
    backdrop->sortingOrder = 3;
    backdrop->gameObject()->SetActive(true);
  }

  // Counts the calls that carry the click clip; other sounds in the log add nothing.
  int Clicks() const {
    int n = 0;
    for (const auto& call : world.audio.calls) n += call.clip == kClick;
    return n;
  }

  std::vector<bool> HandsShown() const {
    std::vector<bool> shown;
    for (const engine::GameObject* hand : hands) shown.push_back(hand->activeSelf());
    return shown;
  }

  // Brings an object to screen coordinates, where objects on different canvases and world points
  // can be compared. The object must stand under a canvas, since canvas() is dereferenced.
  engine::Vec2 ScreenOf(const engine::GameObject& ui) const {
    const engine::Vec3 p = ui.transform().position();
    return ui::CanvasToScreen(*ui.canvas(), {p.x, p.y});
  }

  // Declared first, so it exists before the constructor builds anything. The pointers below refer
  // to objects and components in its scene.
  boardtest::MatchWorld world;
  engine::Camera* camera = nullptr;
  BordingHandler* tutorial = nullptr;
  engine::GameObject *popup = nullptr, *ok = nullptr;
  std::vector<engine::GameObject*> hands;
  engine::GameObject *singleTip = nullptr, *doubleTip = nullptr, *specialTip = nullptr;
  ui::Canvas* backdrop = nullptr;
  // The objects of the highlight canvases, which outlive their canvases.
  engine::GameObject *handLayer = nullptr, *diceLayer = nullptr;
};

TEST_F(TutorialOverlay, ThePopupShowsItsTextsAndItsOkOnlyWhenAskedAndHidesThePointers) {
  // Two hands are up before the popup opens; otherwise the check that all are hidden would pass
  // without the popup doing anything.
  tutorial->ShowHandPointers({{1, 1, 0}, {2, 2, 0}});
  tutorial->ShowTutorialPopup("Title", "Body", true, "Go on");
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(ok->activeSelf());
  EXPECT_EQ(tutorial->titleText->text, "Title");
  EXPECT_EQ(tutorial->bodyText->text, "Body");
  EXPECT_EQ(tutorial->okText->text, "Go on");
  EXPECT_EQ(HandsShown(), std::vector<bool>(kHands, false));

  // The OK button is still showing from the first popup, so this call has to turn it off, not
  // merely leave it alone.
  tutorial->ShowTutorialPopup("Next", "Text", false, "OK");
  EXPECT_FALSE(ok->activeSelf());
  EXPECT_EQ(tutorial->titleText->text, "Next");
  tutorial->MoveTutorialPopup(0, -350);
  EXPECT_EQ(popup->transform().anchoredPosition, (engine::Vec2{0, -350}));
  tutorial->HideTutorialPopup();
  EXPECT_FALSE(popup->activeSelf());
}

// As many hands as there are positions, up to the hands there are; an 11 at
// dice step 4 gives a position for every empty cell.
class PointerCount : public TutorialOverlay, public ::testing::WithParamInterface<int> {};

TEST_P(PointerCount, ShowsOneHandPerPositionUpToTheHandsThereAre) {
  // All hands are shown first, so a shorter list must also hide the ones it does not use. With no
  // positions, all three have to go.
  tutorial->ShowHandPointers(std::vector<engine::Vec3>(kHands, {0, 0, 0}));
  std::vector<engine::Vec3> at;
  // Half a unit apart (-3, -2.5, -2 and so on), far more than the tolerance below, so a hand
  // standing on its neighbour's position fails.
  for (int i = 0; i < GetParam(); ++i) at.push_back({-3.0f + 0.5f * static_cast<float>(i), 2, 0});
  tutorial->ShowHandPointers(at);
  for (int i = 0; i < kHands; ++i) {
    const bool shown = i < GetParam();
    EXPECT_EQ(hands[static_cast<size_t>(i)]->activeSelf(), shown) << "hand " << i;
    if (!shown) continue;
    const engine::Vec2 expected = camera->WorldToScreenPoint(at[static_cast<size_t>(i)]);
    const engine::Vec2 got = ScreenOf(*hands[static_cast<size_t>(i)]);
    EXPECT_NEAR(got.x, expected.x, 0.01f) << "hand " << i;
    EXPECT_NEAR(got.y, expected.y, 0.01f) << "hand " << i;
  }
}

// The counts are 0, 1, 2, 3 and 11: none, some, exactly as many as there are hands, and eight too
// many.
INSTANTIATE_TEST_SUITE_P(Positions, PointerCount, ::testing::Values(0, 1, kHands - 1, kHands, 11));

// A round trip: the card's place on its own canvas becomes a world position, and the hand shown
// there on the tutorial canvas must meet the card on screen.
TEST_F(TutorialOverlay, APointerAtAUiObjectsWorldPositionStandsOnThatObject) {
  engine::GameObject* screen = world.scene->CreateObject("Screen");
  screen->AddComponent<ui::Canvas>();
  engine::GameObject* card = UiObject(*world.scene, "Card", screen);
  // Both anchors sit on one point, so the anchored position is a plain offset from there and does
  // not stretch the card.
  card->transform().anchorMin = card->transform().anchorMax = {0, 0};
  card->transform().anchoredPosition = {300, 140};
  const engine::Vec3 worldAt = core::WorldPositionOf(card->transform());
  EXPECT_NE(worldAt, card->transform().position()) << "a UI object's own position is in canvas units";

  tutorial->ShowHandPointers({worldAt});
  const engine::Vec2 want = ScreenOf(*card);
  const engine::Vec2 got = ScreenOf(*hands[0]);
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);

  // An object that is not a rect already has a world position, which must come back unchanged.
  engine::GameObject* cell = world.scene->CreateObject("Cell");
  cell->transform().localPosition = {1.25f, -2, 0};
  EXPECT_EQ(core::WorldPositionOf(cell->transform()), cell->transform().position());
}

// Holds the steps of both modes before and after, so a case also shows that the other mode's step
// stays put.
struct OkCase {
  const char* name;
  GameType type;
  OpponentType opponent;
  int cardBefore, diceBefore;
  int cardAfter, diceAfter;
  bool backdropShown;  // at order 4
  bool specialTipShown;
  // The expected isTurnDecideBordingShow after the click. The test sets it to true first, so false
  // means that this OK released the roll-off.
  bool rollOffWaits;
};

class OkButton : public TutorialOverlay, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkButton, MovesTheStepOfTheMatchItIsShownInAndClosesThePopup) {
  const OkCase& c = GetParam();
  InMatch(c.type, c.opponent, c.cardBefore, c.diceBefore);
  world.dice->isTurnDecideBordingShow = true;

  tutorial->PopUpOkClick();
  EXPECT_EQ(tutorial->GetCardTutorialStep(), c.cardAfter);
  EXPECT_EQ(tutorial->GetDiceTutorialStep(), c.diceAfter);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(backdrop->gameObject()->activeSelf(), c.backdropShown);
  // The order matters just where the backdrop stays up, raised from 3 to 4 for the special move
  // tip.
  if (c.backdropShown) {
    EXPECT_EQ(backdrop->sortingOrder, 4);
  }
  EXPECT_EQ(specialTip->activeSelf(), c.specialTipShown);
  EXPECT_EQ(world.dice->isTurnDecideBordingShow, c.rollOffWaits);
  // The click sounds even where no step moves, online matches included.
  EXPECT_EQ(Clicks(), 1);
}

// The unused mode often carries a step that would react in its own match. The first case has dice
// step 5, which opens the special move tip in a dice match, yet the card match goes from 3 to 5
// and leaves dice at 5. Most dice cases likewise carry card step 3. The online cases use the
// reacting steps themselves (card 3, dice 1 and 5), so what holds them back is the opponent type.
INSTANTIATE_TEST_SUITE_P(
    Steps, OkButton,
    ::testing::Values(
        OkCase{"CardPlacedChipTipFinishesTheCardTutorial", GameType::Cards, OpponentType::vsComputer, 3, 5, 5, 5,
               false, false, true},
        OkCase{"AlsoAgainstTheComputerSeatedByMatchmaking", GameType::Cards, OpponentType::vsAI, 3, 0, 5, 0, false,
               false, true},
        OkCase{"CardOkAtAnotherStepOnlyCloses", GameType::Cards, OpponentType::vsComputer, 2, 0, 2, 0, false, false,
               true},
        OkCase{"RollOffOkLetsTheRollOffGoOn", GameType::Dice, OpponentType::vsComputer, 3, 1, 3, 2, false, false,
               false},
        OkCase{"PlacedChipOkOpensTheSpecialMoveTip", GameType::Dice, OpponentType::vsComputer, 3, 5, 3, 6, true, true,
               true},
        OkCase{"DiceOkAtAnotherStepOnlyCloses", GameType::Dice, OpponentType::vsAI, 0, 4, 0, 4, false, false, true},
        OkCase{"OnlineCardMatchesKeepTheStep", GameType::Cards, OpponentType::vsPlayer, 3, 0, 3, 0, false, false,
               true},
        OkCase{"OnlineDiceMatchesKeepTheStep", GameType::Dice, OpponentType::vsPlayer, 0, 1, 0, 1, false, false,
               true},
        OkCase{"OnlineDiceMatchesKeepTheSpecialTipShut", GameType::Dice, OpponentType::vsPlayer, 0, 5, 0, 5, false,
               false, true}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialOverlay, FinishingTheCardTutorialRemovesOnlyTheHandCanvases) {
  InMatch(GameType::Cards, OpponentType::vsComputer, 3, 0);
  tutorial->PopUpOkClick();
  // A frame runs before the canvas is looked for, so a removal put off to the frame's end counts
  // too.
  world.RunFrames(1);
  // The list must be emptied along with the canvas, or it would keep an entry for a component that
  // is gone.
  EXPECT_TRUE(tutorial->cardInHandObjectCanvases.empty());
  EXPECT_EQ(CanvasOn(handLayer), nullptr);
  ASSERT_EQ(tutorial->diceObjectCanvases.size(), 1u);
  EXPECT_NE(CanvasOn(diceLayer), nullptr);
}

TEST_F(TutorialOverlay, TheSpecialMoveOkFinishesTheDiceTutorialWithoutAClick) {
  InMatch(GameType::Dice, OpponentType::vsComputer, 0, 6);
  // The tip and the backdrop at order 4 are the state that the popup's OK leaves when it moves
  // dice step 5 to 6.
  specialTip->SetActive(true);
  backdrop->sortingOrder = 4;
  tutorial->DiceSpecialMoveOkClick();
  world.RunFrames(1);
  EXPECT_EQ(tutorial->GetDiceTutorialStep(), core::kDiceTutorialDoneStep);
  EXPECT_FALSE(specialTip->activeSelf());
  EXPECT_FALSE(backdrop->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial->diceObjectCanvases.empty());
  EXPECT_EQ(CanvasOn(diceLayer), nullptr);
  // The hand canvases belong to the card tutorial and outlive the end of the dice one.
  EXPECT_EQ(tutorial->cardInHandObjectCanvases.size(), 1u);
  EXPECT_EQ(Clicks(), 0);
}

// Same step as the test before, but against vsPlayer: the tip closes while the step and the dice
// canvases stay.
TEST_F(TutorialOverlay, TheSpecialMoveOkOfAnOnlineMatchOnlyCloses) {
  InMatch(GameType::Dice, OpponentType::vsPlayer, 0, 6);
  specialTip->SetActive(true);
  tutorial->DiceSpecialMoveOkClick();
  EXPECT_EQ(tutorial->GetDiceTutorialStep(), 6);
  EXPECT_FALSE(specialTip->activeSelf());
  EXPECT_EQ(tutorial->diceObjectCanvases.size(), 1u);
}

TEST_F(TutorialOverlay, AJokerTipsOkClosesItAndStoresItAsSeen) {
  // Pairs each tip with its OK handler and the getters of both seen flags. Checking the other flag
  // catches a handler that stores the wrong one.
  struct Tip {
    engine::GameObject* popup;
    void (BordingHandler::*ok)();
    bool (BordingHandler::*seen)() const;
    bool (BordingHandler::*otherSeen)() const;
  };
  for (const Tip& tip : {Tip{singleTip, &BordingHandler::CardSingleOkClick, &BordingHandler::GetSingleEyeTipSeen,
                             &BordingHandler::GetDoubleEyeTipSeen},
                         Tip{doubleTip, &BordingHandler::CardDoubleOkClick, &BordingHandler::GetDoubleEyeTipSeen,
                             &BordingHandler::GetSingleEyeTipSeen}}) {
    // Both passes share one world. Without this the flag stored by the first pass would fail the
    // otherSeen check of the second, and its click would make the count 2.
    world.prefs.DeleteAll();
    world.audio.calls.clear();
    // An online match with both tutorials behind it: unlike the OK buttons that move steps, these
    // work there as well.
    InMatch(GameType::Cards, OpponentType::vsPlayer, 5, 7);
    tip.popup->SetActive(true);
    EXPECT_FALSE((tutorial->*tip.seen)());
    (tutorial->*tip.ok)();
    EXPECT_FALSE(tip.popup->activeSelf()) << tip.popup->name;
    EXPECT_FALSE(backdrop->gameObject()->activeSelf()) << tip.popup->name;
    EXPECT_TRUE((tutorial->*tip.seen)()) << tip.popup->name;
    EXPECT_FALSE((tutorial->*tip.otherSeen)()) << tip.popup->name;
    EXPECT_EQ(Clicks(), 1) << tip.popup->name;
  }
}

// One call of a mode's layer update. step belongs to that mode and the other mode's step is 0;
// order is not read when removed is true.
struct LayerCase {
  const char* name;
  GameType mode;
  GameStatus status;
  int step;
  bool removed;
  int order;  // when kept, on the tutorial layer
};

class Layers : public TutorialOverlay, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, FollowTheMatchStatusAndGoOnceTheModesTutorialIsDone) {
  const LayerCase& c = GetParam();
  const bool cards = c.mode == GameType::Cards;
  world.SetTutorialSteps(cards ? c.step : 0, cards ? 0 : c.step);
  // As the steps that point at them leave them: above the backdrop.
  for (ui::Canvas* layer : {CanvasOn(handLayer), CanvasOn(diceLayer)}) {
    // Both canvases start on the raised layer at order 4, values that no case expects for the
    // updated mode. An update that does nothing therefore fails, and one that touches the other
    // mode's canvas shows up below.
    layer->sortingLayer = core::kTutorialRaisedSortingLayer;
    layer->sortingOrder = 4;
  }
  if (cards)
    tutorial->UpdateCardTutorialLayers(c.status);
  else
    tutorial->UpdateDiceTutorialLayers(c.status);
  world.RunFrames(1);

  ui::Canvas* mine = CanvasOn(cards ? handLayer : diceLayer);
  ui::Canvas* other = CanvasOn(cards ? diceLayer : handLayer);
  const auto& list = cards ? tutorial->cardInHandObjectCanvases : tutorial->diceObjectCanvases;
  if (c.removed) {
    EXPECT_EQ(mine, nullptr);
    EXPECT_TRUE(list.empty());
  } else {
    // These two stop the test, because the canvas is dereferenced next.
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(mine->overrideSorting);
    EXPECT_EQ(mine->sortingLayer, core::kTutorialSortingLayer);
    EXPECT_EQ(mine->sortingOrder, c.order);
  }
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->sortingLayer, core::kTutorialRaisedSortingLayer) << "the other mode's canvases stay as they are";
  EXPECT_EQ(other->sortingOrder, 4);
}

// Playing and Matched give order 3, while paused, won and lost give 1. Removal takes both a
// finished tutorial (card step 5, dice step 7) and a match in play: at card step 5 a paused match
// keeps its canvas at order 1, and a playing one loses it.
INSTANTIATE_TEST_SUITE_P(
    Statuses, Layers,
    ::testing::Values(LayerCase{"CardPlayingDuringTheTutorial", GameType::Cards, GameStatus::PLAYING, 2, false, 3},
                      LayerCase{"CardMatchedDuringTheTutorial", GameType::Cards, GameStatus::Matched, 0, false, 3},
                      LayerCase{"CardPaused", GameType::Cards, GameStatus::PAUSE, 2, false, 1},
                      LayerCase{"CardWon", GameType::Cards, GameStatus::WIN, 3, false, 1},
                      LayerCase{"CardLost", GameType::Cards, GameStatus::OVER, 1, false, 1},
                      LayerCase{"CardPausedAfterTheTutorialKeepsThem", GameType::Cards, GameStatus::PAUSE, 5, false, 1},
                      LayerCase{"CardPlayingAfterTheTutorial", GameType::Cards, GameStatus::PLAYING, 5, true, 0},
                      LayerCase{"DicePlayingDuringTheTutorial", GameType::Dice, GameStatus::PLAYING, 6, false, 3},
                      LayerCase{"DiceLost", GameType::Dice, GameStatus::OVER, 4, false, 1},
                      LayerCase{"DicePlayingAfterTheTutorial", GameType::Dice, GameStatus::PLAYING, 7, true, 0}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

}  // namespace
