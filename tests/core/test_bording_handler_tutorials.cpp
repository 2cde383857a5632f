// Both tutorials on the shipped scene, from a fresh store: every step of a
// new player's first practice match with the popup, the backdrop, the
// highlight canvases and the pointer hands where that step puts them; a card
// tutorial left at step 3; online matches; and the self-play driver getting
// through both tutorials on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "core/records/game_initiate_data.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "support/self_play.h"

namespace {

using core::BordingHandler;
using core::GameManager;
using core::GameStatus;
using core::OpponentType;

// One tick of scene time at 60 frames a second. AdvanceUntil adds the same value to its own
// counter, so a limit of 8 seconds allows about 480 ticks.
constexpr float kFrame = 1.0f / 60.0f;
// Half a screen pixel. Hand and target positions reach the screen through different conversions,
// so they are compared with this tolerance and not for equality.
constexpr float kPixel = 0.5f;

// Tests each axis on its own, so the accepted area is a square around b and not a circle.
bool Near(engine::Vec2 a, engine::Vec2 b) { return std::abs(a.x - b.x) < kPixel && std::abs(a.y - b.y) < kPixel; }

class Tutorials : public ::testing::Test {
 protected:
  // The assertions here are fatal because the tests dereference these pointers without further
  // checks. The singletons are read only after Start has succeeded. Two hands are required because
  // step 2 of the card tutorial may point at two cells at once.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(play.Start(&error)) << error;
    tutorial = BordingHandler::instance;
    match = GameManager::instance;
    cards = cardmode::CardGameManager::instance;
    dice = dicemode::DiceGameManager::instance;
    ASSERT_TRUE(tutorial && match && cards && dice && lobby::UiManager::instance);
    ASSERT_TRUE(tutorial->popUp && tutorial->okButton && tutorial->blackBg && tutorial->diceSpecialMovePopUp);
    ASSERT_GE(tutorial->handObj.size(), 2u);
  }

  engine::Scene& scene() { return play.game().scene(); }

  // Frames until the condition holds; false when it did not within the time.
  bool AdvanceUntil(const std::function<bool()>& condition, float seconds) {
    // The condition is tested before each tick, so one that already holds costs no frame. The test
    // after the loop covers the last tick, whose effect would otherwise go unseen.
    for (float t = 0; t < seconds; t += kFrame) {
      if (condition()) return true;
      scene().Tick(kFrame);
    }
    return condition();
  }

  // Lets a popup that was just shown fade in far enough to take presses.
  void Read() { play.game().Advance(0.5f); }

  // A null object gives false, so a missing button or cell shows up as a failed assertion in the
  // calling test and not as a crash.
  bool Tap(engine::GameObject* go) { return go && play.game().Tap(go); }

  // Checks popup and backdrop together, since a step sets both. A failed ASSERT returns from this
  // helper only; the calling test runs on and reports its later checks as well.
  void ExpectPopup(engine::Vec2 at, bool ok, int backdropOrder) {
    ASSERT_TRUE(tutorial->popUp->activeInHierarchy());
    EXPECT_EQ(tutorial->popUp->transform().anchoredPosition, at);
    EXPECT_EQ(tutorial->okButton->activeInHierarchy(), ok);
    ASSERT_TRUE(tutorial->blackBg->gameObject()->activeSelf());
    EXPECT_EQ(tutorial->blackBg->sortingOrder, backdropOrder);
  }

  // An empty list passes without checking anything. Where the canvases have to exist, ExpectLifted
  // covers that, because it needs the object's own canvas to be in the list.
  static void ExpectCanvases(const std::vector<engine::Ref<ui::Canvas>>& canvases, const char* layer, int order) {
    for (const auto& canvas : canvases) {
      ASSERT_TRUE(canvas);
      EXPECT_EQ(canvas->sortingLayer, layer);
      EXPECT_EQ(canvas->sortingOrder, order);
    }
  }

  // Starts from the world position, so the result does not depend on how deep the object is
  // nested. The object must sit under a canvas, because that canvas is dereferenced to convert the
  // point.
  static engine::Vec2 UiOnScreen(const engine::GameObject& go) {
    const engine::Vec3 p = go.transform().position();
    return ui::CanvasToScreen(*go.canvas(), {p.x, p.y});
  }

  // Where the shown pointer hands stand on the screen, in hand order.
  std::vector<engine::Vec2> PointersOnScreen() const {
    std::vector<engine::Vec2> out;
    // Hidden hands are skipped, so an index in the result counts shown hands and can differ from
    // the index in handObj.
    for (const auto& hand : tutorial->handObj)
      if (hand && hand->activeInHierarchy()) out.push_back(UiOnScreen(*hand));
    return out;
  }

  // The object draws in one of the highlight canvases, and that canvas above
  // the backdrop.
  void ExpectLifted(const engine::GameObject& go, const std::vector<engine::Ref<ui::Canvas>>& canvases) {
    // The canvas is matched by identity, not by name or order. Being in the list is not enough:
    // its sort key must also be strictly greater than the backdrop's, so a tie fails too.
    const ui::Canvas* own = go.canvas();
    const bool highlighted = std::any_of(canvases.begin(), canvases.end(),
                                         [own](const engine::Ref<ui::Canvas>& c) { return c.get() == own; });
    EXPECT_TRUE(highlighted) << go.name << " is not in a highlight canvas";
    EXPECT_GT(own->SortKey(), tutorial->blackBg->SortKey()) << go.name << " draws under the backdrop";
  }

  // Board cells stand in the world and go through the main camera, while hands go through their
  // canvas. Both end up in screen coordinates, which is what lets Near compare them.
  engine::Vec2 OnScreen(const core::BordCard& cell) {
    return scene().mainCamera()->WorldToScreenPoint(cell.transform().position());
  }

  // Keeps the order of allCards. ExpectPointersOn depends on that order when it pairs the first
  // shown hand with the first highlighted cell, the second with the second, and so on.
  static std::vector<core::BordCard*> Highlighted(const core::GameBoard& board) {
    std::vector<core::BordCard*> out;
    for (const auto& cell : board.allCards)
      if (cell && cell->isColorBlue) out.push_back(cell.get());
    return out;
  }

  // One hand on each of the first highlighted cells, as many as there are hands.
  void ExpectPointersOn(const std::vector<core::BordCard*>& cells, std::size_t most) {
    const std::vector<engine::Vec2> pointers = PointersOnScreen();
    // The smallest of three limits applies. With five highlighted cells, a cap of 2 and three
    // hands, two pointers are expected; with a single cell, one. The assertion is fatal because
    // the loop below uses the same index for both lists.
    ASSERT_EQ(pointers.size(), std::min({cells.size(), most, tutorial->handObj.size()}));
    for (std::size_t i = 0; i < pointers.size(); ++i)
      EXPECT_TRUE(Near(pointers[i], OnScreen(*cells[i]))) << "pointer " << i << " is not on its cell";
  }

  // The step is asked for on every call and not kept in the fixture, because taps, ticks and
  // direct writes to the preferences all change it during a test.
  int CardStep() { return tutorial->GetCardTutorialStep(); }
  int DiceStep() { return tutorial->GetDiceTutorialStep(); }

  // A fresh player's practice card match up to the placed-chip tip.
  void PlayCardTutorialToStepThree() {
    lobby::UiManager::instance->HomePracticeCardClick();
    EXPECT_EQ(CardStep(), 0);
    // The hint comes while the match is still opening. Step 1 can therefore be reached before the
    // status is PLAYING, which is waited for separately further down.
    ASSERT_TRUE(AdvanceUntil([this] { return CardStep() == 1; }, 8)) << "the hand hint did not come";
    ExpectPopup({0, -350}, false, 3);
    // The hand canvases move to the raised layer at order 4 while the backdrop stands at 3, so the
    // cards stay visible above the dimmed scene.
    ExpectCanvases(tutorial->cardInHandObjectCanvases, core::kTutorialRaisedSortingLayer, 4);
    ASSERT_FALSE(cards->playerHandCards.empty());
    for (const auto& card : cards->playerHandCards)
      ExpectLifted(*card->gameObject(), tutorial->cardInHandObjectCanvases);
    const std::vector<engine::Vec2> pointers = PointersOnScreen();
    ASSERT_EQ(pointers.size(), 1u);
    // The hint may point at any card of the hand, so the check accepts a match with one of them
    // and does not fix which.
    const bool onACard =
        std::any_of(cards->playerHandCards.begin(), cards->playerHandCards.end(),
                    [&](const auto& card) { return Near(pointers[0], UiOnScreen(*card->gameObject())); });
    EXPECT_TRUE(onACard) << "the pointer is not on a hand card";

    // Seeing the hint is not enough to play: the match must be running and the turn must be the
    // local player's before a hand card is tapped.
    ASSERT_TRUE(AdvanceUntil([this] { return match->Status == GameStatus::PLAYING; }, 8));
    ASSERT_TRUE(match->isMyTurn);
    ASSERT_FALSE(cards->playerHandCards.empty());
    ASSERT_TRUE(Tap(cards->playerHandCards.front()->gameObject()));
    ASSERT_EQ(CardStep(), 2);
    ExpectPopup({0, 780}, false, 0);
    // Once a card is chosen the attention moves to the board. The backdrop drops to order 0 and
    // the hand canvases go back from the raised layer to the ordinary tutorial layer at order 3.
    ExpectCanvases(tutorial->cardInHandObjectCanvases, core::kTutorialSortingLayer, 3);
    // The first hand card needs at least one open cell, otherwise there is nothing to tap for step
    // 3. The fatal check also protects cells.front() below.
    const std::vector<core::BordCard*> cells = Highlighted(*cards->board);
    ASSERT_FALSE(cells.empty()) << "the tutorial deal holds no dead card";
    // At most two hands point at cells here, even when the chosen card has more places to go.
    ExpectPointersOn(cells, 2);

    // The tap goes to the cell's object as a player's would, so it passes the ordinary input path
    // and is not a direct call to the controller.
    ASSERT_TRUE(Tap(cells.front()->gameObject()));
    ASSERT_EQ(CardStep(), 3);
    ExpectPopup({0, 200}, true, 4);
    EXPECT_TRUE(PointersOnScreen().empty());
  }

  // Each test gets its own fixture object and with it a new driver, so tutorial steps stored by
  // one test do not reach the next.
  selfplay::SelfPlay play{17};
  // These four pointers are borrowed from the singletons in SetUp and stay null until then.
  // Nothing in the fixture deletes them.
  BordingHandler* tutorial = nullptr;
  GameManager* match = nullptr;
  cardmode::CardGameManager* cards = nullptr;
  dicemode::DiceGameManager* dice = nullptr;
};

TEST_F(Tutorials, AFirstPracticeCardMatchWalksThroughEveryStep) {
  PlayCardTutorialToStepThree();
  // The match is running but the step 3 popup is still open. Two seconds of frames must leave the
  // clock at exactly this reading.
  const float clock = match->dummyTime;
  play.game().Advance(2);
  EXPECT_FLOAT_EQ(match->dummyTime, clock) << "the clock waits for the tutorial";

  ASSERT_TRUE(Tap(tutorial->okButton.get()));
  // The OK button ends the card tutorial in one go: the step jumps to the done value, popup and
  // backdrop close, and the list of highlight canvases is emptied.
  EXPECT_EQ(CardStep(), core::kCardTutorialDoneStep);
  EXPECT_FALSE(tutorial->popUp->activeInHierarchy());
  EXPECT_FALSE(tutorial->blackBg->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial->cardInHandObjectCanvases.empty());
  const float running = match->dummyTime;
  play.game().Advance(1);
  // The clock counts down, so a smaller value after one second shows that it runs again.
  EXPECT_LT(match->dummyTime, running) << "the clock runs once the tutorial is done";
}

TEST_F(Tutorials, ACardMatchLeftAtStepThreeStartsTheTutorialAgainFromStepZero) {
  PlayCardTutorialToStepThree();
  // Back home, as the screens leave a match.
  match->Status = GameStatus::START;
  match->currentOpponentType = OpponentType::None;
  match->gameType = core::GameType::None;
  play.game().Advance(0.5f);

  // Leaving the match above does not touch the turn flag, so the test hands the turn to the local
  // player itself before the next match.
  match->isMyTurn = true;
  lobby::UiManager::instance->HomePracticeCardClick();
  // No frame has run since the click, so the fall from step 3 to 0 has to happen inside the
  // click's own call. The tutorial starts over and does not resume where it was left.
  EXPECT_EQ(CardStep(), 0);
  EXPECT_TRUE(AdvanceUntil([this] { return CardStep() == 1; }, 8)) << "the hand hint comes again";
  ExpectPopup({0, -350}, false, 3);
}

TEST_F(Tutorials, AFirstPracticeDiceMatchWalksThroughEveryStep) {
  ASSERT_TRUE(dicemode::StartPracticeMatch());
  play.game().Advance(0.5f);
  ASSERT_EQ(DiceStep(), 1);
  ExpectPopup({0, 100}, true, 3);
  play.game().Advance(2);
  // The player's die stays hidden through two seconds of frames. Without the wait, a roll-off that
  // started late would go unnoticed.
  EXPECT_FALSE(dice->dicePlayer1->gameObject()->activeSelf()) << "the roll-off waits for the OK";

  ASSERT_TRUE(Tap(tutorial->okButton.get()));
  EXPECT_EQ(DiceStep(), 2);
  EXPECT_FALSE(tutorial->popUp->activeInHierarchy());
  EXPECT_FALSE(tutorial->blackBg->gameObject()->activeSelf());
  // Step 2 has no popup or backdrop of its own. It lasts from the OK until the roll button is
  // explained, and six seconds are allowed for that.
  ASSERT_TRUE(AdvanceUntil([this] { return DiceStep() == 3; }, 6));
  ExpectPopup({0, -250}, false, 3);
  ExpectCanvases(tutorial->diceObjectCanvases, core::kTutorialRaisedSortingLayer, 4);
  ExpectLifted(*dice->rollButton, tutorial->diceObjectCanvases);
  ExpectLifted(*dice->dicePlayer1->gameObject(), tutorial->diceObjectCanvases);
  const std::vector<engine::Vec2> pointers = PointersOnScreen();
  ASSERT_EQ(pointers.size(), 1u);
  // The hand aims at the button's child called Icon, which need not share the button's own
  // position.
  EXPECT_TRUE(Near(pointers[0], UiOnScreen(*dice->rollButton->FindChild("Icon"))))
      << "the pointer is not on the roll button's dice";

  // ExpectLifted looks only at canvas and order, so it can pass while the button is still hidden.
  // The tap needs a visible button, hence this second wait.
  ASSERT_TRUE(AdvanceUntil([this] { return dice->rollButton->activeInHierarchy(); }, 3));
  ASSERT_TRUE(Tap(dice->rollButton.get()));
  // The explanation is gone as soon as the roll button is pressed. Step 4 follows later, when the
  // roll has led to highlighted cells.
  EXPECT_FALSE(tutorial->popUp->activeInHierarchy());
  EXPECT_FALSE(tutorial->blackBg->gameObject()->activeSelf());
  EXPECT_TRUE(PointersOnScreen().empty());

  ASSERT_TRUE(AdvanceUntil([this] { return DiceStep() == 4; }, 3));
  ExpectPopup({0, 700}, false, 0);
  const std::vector<core::BordCard*> cells = Highlighted(*dice->diceBoard);
  ASSERT_FALSE(cells.empty()) << "a tutorial roll always has a cell";
  // Passing the cell count as the cap leaves the number of hands as the only real limit: four
  // cells and three hands would give three pointers, on the first three cells.
  ExpectPointersOn(cells, cells.size());

  ASSERT_TRUE(Tap(cells.front()->gameObject()));
  ASSERT_EQ(DiceStep(), 5);
  ExpectPopup({0, 100}, true, 4);
  // The placed chip passes the turn at once, while the tip is still open. Clock and computer
  // therefore have to be held back by the tutorial, which the next five seconds check.
  EXPECT_FALSE(match->isMyTurn);
  const float clock = match->dummyTime;
  play.game().Advance(5);
  EXPECT_FLOAT_EQ(match->dummyTime, clock) << "the clock waits for the tutorial";
  int opponentChips = 0;
  // The comparison adds 1 for each cell with owner 2, the number used for the other side, so the
  // sum is the count of the computer's chips.
  for (const auto& cell : dice->diceBoard->allCards) opponentChips += cell->usedByMain == 2;
  EXPECT_EQ(opponentChips, 0) << "the computer waits for the tutorial";

  ASSERT_TRUE(Tap(tutorial->okButton.get()));
  EXPECT_EQ(DiceStep(), 6);
  EXPECT_FALSE(tutorial->popUp->activeInHierarchy());
  // The backdrop stays up at order 4 between the two tips: the first popup closes and the special
  // move popup takes its place over the same backdrop.
  ASSERT_TRUE(tutorial->blackBg->gameObject()->activeSelf());
  EXPECT_EQ(tutorial->blackBg->sortingOrder, 4);
  ASSERT_TRUE(tutorial->diceSpecialMovePopUp->activeInHierarchy());

  // The second tip has only just been shown, and a press during its fade would not be taken.
  Read();
  std::vector<ui::Button*> tipButtons;
  tutorial->diceSpecialMovePopUp->GetComponentsInChildren(tipButtons);
  // The button is found by its type and not by a field. Exactly one must exist, or front() would
  // be an arbitrary choice.
  ASSERT_EQ(tipButtons.size(), 1u);
  ASSERT_TRUE(Tap(tipButtons.front()->gameObject()));
  EXPECT_EQ(DiceStep(), core::kDiceTutorialDoneStep);
  EXPECT_FALSE(tutorial->diceSpecialMovePopUp->activeInHierarchy());
  EXPECT_FALSE(tutorial->blackBg->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial->diceObjectCanvases.empty());
  // The turn has been away from the local player since step 4's tap, so its return shows that the
  // computer was released and made its move.
  EXPECT_TRUE(AdvanceUntil([this] { return match->isMyTurn; }, 15)) << "the computer plays once the tutorial is done";
}

TEST_F(Tutorials, OnlineMatchesNeverChangeAStep) {
  // A card match: no restart of the tutorial, no hand hint, no cell tip.
  scene().prefs().SetInt(core::kCardTutorialStepKey, 2);
  core::GameInitiateData start;
  start.player.cards = {1, 2, 3, 4, 5};
  start.opponent.cards = {6, 7, 8, 9, 10};
  start.player.diceValues = {6, 5};
  start.opponent.diceValues = {1, 2};
  match->gameInitiateData = start;
  // Opponent type and start data are set before StartGame, so the match opens as an online one
  // from its first frame.
  match->currentOpponentType = OpponentType::vsPlayer;
  match->gameType = core::GameType::Cards;
  match->isThisPlayer = true;
  match->isMyTurn = true;
  cards->StartGame();
  ASSERT_TRUE(AdvanceUntil([this] { return match->Status == GameStatus::PLAYING; }, 8));
  play.game().Advance(2);
  ASSERT_TRUE(Tap(cards->playerHandCards.front()->gameObject()));
  // Step 2 was stored beforehand. A restart would have put it back to 0 and a hand hint would have
  // made it 1, so an unchanged 2 rules out both.
  EXPECT_EQ(CardStep(), 2);
  EXPECT_FALSE(tutorial->popUp->activeInHierarchy());
  EXPECT_TRUE(PointersOnScreen().empty());

  // A dice match: no roll-off popup, no highlight tip, no placed-chip tip.
  match->Status = GameStatus::START;
  match->gameType = core::GameType::Dice;
  dice->StartGame();
  // Nobody presses OK here. Had the roll-off popup come up as in practice, the match would have
  // waited for it and never reached PLAYING.
  ASSERT_TRUE(AdvanceUntil([this] { return match->Status == GameStatus::PLAYING; }, 6));
  EXPECT_EQ(DiceStep(), 0);
  // Step 3 is the one from which a practice roll moves on to 4 when cells are highlighted, so it
  // is the value that would reveal the tip.
  scene().prefs().SetInt(core::kDiceTutorialStepKey, 3);
  // The roll is assigned and highlighted directly, without the roll button, which makes the two
  // values certain.
  dice->currentRoll = {1, 2};
  dice->HighlightMove();
  EXPECT_EQ(DiceStep(), 3);
  const std::vector<core::BordCard*> cells = Highlighted(*dice->diceBoard);
  ASSERT_FALSE(cells.empty());
  scene().prefs().SetInt(core::kDiceTutorialStepKey, 4);
  // Step 4 is where a placed chip would bring step 5. The arguments say that the chip is not the
  // local player's and that the move is a remote one.
  dice->PlaceChip(cells.front(), false, true);
  EXPECT_EQ(DiceStep(), 4);
  EXPECT_FALSE(tutorial->popUp->activeInHierarchy());
  EXPECT_TRUE(PointersOnScreen().empty());
}

TEST(TutorialSelfPlay, TheDriverGetsThroughBothTutorialsFromAFreshStore) {
  selfplay::SelfPlay play(29);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  const BordingHandler* tutorial = BordingHandler::instance;
  ASSERT_NE(tutorial, nullptr);
  // Both steps must be 0 at the start. If they were already at the done value, the checks after
  // the matches would pass without any tutorial having run.
  ASSERT_EQ(tutorial->GetCardTutorialStep(), 0);
  ASSERT_EQ(tutorial->GetDiceTutorialStep(), 0);

  const selfplay::MatchResult card = play.PlayCardMatch(3600, /*tutorialDone=*/false);
  // A win and a loss are equally good, since the outcome depends on the play. What matters is that
  // the match reaches an end and the tutorial its done step.
  EXPECT_TRUE(card.status == GameStatus::WIN || card.status == GameStatus::OVER) << card.failure;
  EXPECT_EQ(tutorial->GetCardTutorialStep(), core::kCardTutorialDoneStep);

  // Runs on the same driver and store straight after the card match, so it also shows that a
  // finished card tutorial leaves the dice tutorial still to be done.
  const selfplay::MatchResult diceMatch = play.PlayDiceMatch();
  EXPECT_TRUE(diceMatch.status == GameStatus::WIN || diceMatch.status == GameStatus::OVER);
  EXPECT_EQ(tutorial->GetDiceTutorialStep(), core::kDiceTutorialDoneStep);
}

}  // namespace
