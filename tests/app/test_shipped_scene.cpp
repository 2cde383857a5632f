// The shipped scene loads cleanly and its two boards keep their layout rules.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "core/game_runtime.h"

namespace {

class ShippedScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ok = game.Start({}, errors);
    for (auto& e : errors) ADD_FAILURE() << e;
  }
  core::GameBoard* Board(const char* path) {
    engine::GameObject* go = game.scene().FindByPath(path);
    return go ? go->GetComponent<core::GameBoard>() : nullptr;
  }
  core::GameRuntime game;
  bool ok = false;
};

// Every line is a chain of neighbours on the 10 x 10 grid, and every cell
// number is the cell's position among its siblings.
void CheckBoardShape(core::GameBoard& board) {
  ASSERT_EQ(board.allCards.size(), 100u);
  for (size_t i = 0; i < board.allCards.size(); ++i) {
    ASSERT_TRUE(board.allCards[i]);
    EXPECT_EQ(board.allCards[i]->gameObject()->SiblingIndex(), static_cast<int>(i));
  }
  auto number = [&](const core::BordCard* c) {
    for (size_t i = 0; i < board.allCards.size(); ++i)
      if (board.allCards[i].get() == c) return static_cast<int>(i);
    return -1;
  };
  auto checkLines = [&](const std::vector<core::EachLine>& lines, int step, size_t expectedCount) {
    EXPECT_EQ(lines.size(), expectedCount);
    for (const auto& l : lines) {
      ASSERT_GE(l.line.size(), 5u);
      for (size_t k = 1; k < l.line.size(); ++k) EXPECT_EQ(number(l.line[k].get()) - number(l.line[k - 1].get()), step);
    }
  };
  checkLines(board.horizontalLine, 1, 10);
  checkLines(board.verticleLine, 10, 10);
  // Diagonals run down-right (step 11) or down-left (step 9).
  EXPECT_EQ(board.diagonalLine.size(), 22u);
  for (const auto& l : board.diagonalLine) {
    ASSERT_GE(l.line.size(), 5u);
    const int step = number(l.line[1].get()) - number(l.line[0].get());
    EXPECT_TRUE(step == 11 || step == 9);
    for (size_t k = 1; k < l.line.size(); ++k) EXPECT_EQ(number(l.line[k].get()) - number(l.line[k - 1].get()), step);
  }
  for (int corner : {0, 9, 90, 99}) EXPECT_EQ(board.allCards[corner]->CardIndex, 0);
}

TEST_F(ShippedScene, CardBoardHoldsEveryCardButTheJacksOnce) {
  ASSERT_TRUE(ok);
  core::GameBoard* board = Board("/CardBoard");
  ASSERT_NE(board, nullptr);
  CheckBoardShape(*board);
  std::multiset<int> cards;
  for (auto& c : board->allCards)
    if (c->CardIndex) cards.insert(c->CardIndex);
  const std::set<int> jacks = {11, 24, 37, 50, 63, 76, 89, 102};
  for (int n = 1; n <= 104; ++n) EXPECT_EQ(cards.count(n), jacks.count(n) ? 0u : 1u) << "card " << n;
}

TEST_F(ShippedScene, DiceBoardHoldsOnlySumsTwoToTwelve) {
  ASSERT_TRUE(ok);
  core::GameBoard* board = Board("/DiceBoard");
  ASSERT_NE(board, nullptr);
  CheckBoardShape(*board);
  std::map<int, int> counts;
  for (auto& c : board->allCards)
    if (c->CardIndex) counts[c->CardIndex]++;
  ASSERT_EQ(counts.size(), 11u);
  EXPECT_EQ(counts.begin()->first, 2);
  EXPECT_EQ(counts.rbegin()->first, 12);
}

}  // namespace
