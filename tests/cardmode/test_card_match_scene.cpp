// The shipped card match screen: a practice match started as the home
// screen's practice button starts it, played from the first taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/camera_grid_fit.h"
#include "core/cards/card_value_table.h"
#include "core/match/game_manager.h"
#include "platform/engine/camera.h"
#include "platform/render/scene_draw.h"
#include "wiring/game_runtime.h"

namespace {

using core::GameStatus;

// Boots the whole game runtime with a fixed seed and drives it from outside, by game time, taps
// and window events. SetUp borrows the match and card managers from their static instances;
// StartPractice then fills in the match state and starts the game, and Advance carries it through
// the countdown. The tests read results from the managers, the camera, the stored preferences and
// the list of draw commands.
class CardMatchScene : public ::testing::Test {
 protected:
  void SetUp() override {
    wiring::RuntimeOptions options;
    options.seed = 11;
    std::vector<std::string> errors;
    // A fatal failure in SetUp keeps the test body from running, so the tests can use match and
    // cards without checking them.
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    match = core::GameManager::instance;
    cards = cardmode::CardGameManager::instance;
    ASSERT_NE(match, nullptr);
    ASSERT_NE(cards, nullptr);
  }

  // The match fields are set before StartGame, which reads them to decide which kind of match to
  // deal.
  void StartPractice() {
    match->currentOpponentType = core::OpponentType::vsComputer;
    match->gameType = core::GameType::Cards;
    match->isThisPlayer = true;
    match->isWePlacedCard = false;
    cards->StartGame();
  }

  // Builds the draw list from the current scene, so a text counts as shown when a draw command for
  // it exists, not merely when its object does.
  std::vector<std::string> DrawnTexts() {
    render::DrawList list;
    render::BuildDrawList(game.scene(), list);
    std::vector<std::string> texts;
    for (const auto& c : list.commands)
      if (c.kind == render::DrawKind::Text) texts.push_back(c.text);
    return texts;
  }

  wiring::GameRuntime game;
  core::GameManager* match = nullptr;
  cardmode::CardGameManager* cards = nullptr;
};

TEST_F(CardMatchScene, TheSceneConfiguresTwoJacksOfEachKindThatAgreeWithTheFaceLabels) {
  ASSERT_EQ(cards->doubleEyeCardIndex.size(), 2u);
  ASSERT_EQ(cards->singleEyeCardIndexes.size(), 2u);
  EXPECT_TRUE(std::count(cards->doubleEyeCardIndex.begin(), cards->doubleEyeCardIndex.end(), 11));
  EXPECT_TRUE(std::count(cards->singleEyeCardIndexes.begin(), cards->singleEyeCardIndexes.end(), 24));
  const auto* table = core::CardValueTable::Instance;
  ASSERT_NE(table, nullptr);
  // 52 faces plus the entry at index 0, so a face number indexes the table directly.
  ASSERT_EQ(table->CardsValuestring.size(), 53u);
  // The jack is the 11th of 13 ranks, so the four suits give 11, 24, 37 and 50.
  for (int face : {11, 24, 37, 50}) EXPECT_EQ(*table->FaceLabel(face), "J") << face;
  ASSERT_TRUE(cards->board);
  EXPECT_EQ(cards->board->allCards.size(), 100u);
  for (const auto& cell : cards->board->allCards) EXPECT_FALSE(cards->IsJack(cell->CardIndex)) << "no jack on the board";
}

TEST_F(CardMatchScene, APracticeMatchDealsFitsTheBoardAndCountsDownToPlay) {
  StartPractice();
  // The countdown takes four seconds; the extra 0.2 lets play begin.
  game.Advance(4.2f);
  EXPECT_EQ(match->Status, GameStatus::PLAYING);
  ASSERT_EQ(cards->playerHandCards.size(), 5u);
  const engine::GameObject* row = cardmode::BottomCard::instance->CardsParent->gameObject();
  ASSERT_EQ(row->children().size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(row->Child(i)->transform().anchoredPosition.x, cardmode::BottomCard::SlotX(i), 0.5f);

  const auto* camera = game.scene().mainCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->orthographicSize, 15.02f, 0.005f) << "a 540 x 960 window";
  const engine::Vec3 root = cards->board->transform().position();
  const engine::Vec3 top = game.scene().FindByPath("/CardBoardArea/Top")->transform().position();
  const engine::Vec3 bottom = game.scene().FindByPath("/CardBoardArea/Bottom")->transform().position();
  // The fit centres the board between the Top and Bottom markers, whatever the camera size comes
  // to.
  EXPECT_NEAR(root.y, (top.y + bottom.y) / 2, 1e-4);

  const std::vector<std::string> texts = DrawnTexts();
  for (const char* shown : {"Computer", "You"})
    EXPECT_TRUE(std::count(texts.begin(), texts.end(), shown)) << shown;
  for (const auto& card : cards->playerHandCards)
    EXPECT_TRUE(std::count(texts.begin(), texts.end(), card->cardStringText->text)) << "a hand card's label shows";
  EXPECT_FALSE(std::count(texts.begin(), texts.end(), cardmode::kYourTurnText)) << "the countdown has gone";
}

TEST_F(CardMatchScene, TapsReachTheHandCardsAndTheBoardCells) {
  StartPractice();
  game.Advance(4.2f);
  ASSERT_EQ(match->Status, GameStatus::PLAYING);
  cardmode::UiCardProperty* card = cards->playerHandCards[2].get();
  ASSERT_TRUE(game.Tap(card->gameObject()));
  EXPECT_EQ(cards->currentClickedCardIndex, card->CardIndex);

  core::BordCard* cell = cards->board->allCards[45].get();
  // Set by hand so that the tap does not depend on whether the dealt card marks cell 45.
  cell->isColorBlue = true;
  ASSERT_TRUE(game.Tap(cell->gameObject()));
  EXPECT_EQ(match->GetMatchMoveCount(), 1) << "the tap on the cell passed its guards";
}

TEST_F(CardMatchScene, ANewWindowShapeRefitsTheBoard) {
  StartPractice();
  // Half a second in, the countdown is still running, so the refit must not wait for play.
  game.Advance(0.5f);
  engine::InputEvents resize;
  resize.resized = true;
  resize.width = 720;
  resize.height = 960;
  game.Tick(1.0f / 60.0f, resize);
  game.Advance(0.2f);
  EXPECT_FLOAT_EQ(game.scene().mainCamera()->orthographicSize, 16);
  core::StoredGridFit stored;
  ASSERT_TRUE(core::StoredGridFit::FromText(game.prefs().GetString(core::CameraGridFit::kCardFitKey), stored));
  // 720 / 960 = 0.75, the shape the stored fit belongs to.
  EXPECT_FLOAT_EQ(stored.aspect, 0.75f);
}

}  // namespace
