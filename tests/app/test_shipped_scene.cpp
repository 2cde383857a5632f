// The shipped scene loads cleanly and its two boards keep their layout rules.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphics.h"
#include "wiring/game_runtime.h"

namespace {

// Starts the real game runtime inside the test process and inspects the live scene, without
// launching the app. The fixture loads the shipped scene with default options, and the two board
// tests look up a board by its path and run the same shape check before counting its cards. The
// later tests start their own runtime on a temporary data directory. They let it go at the end of
// an inner scope, and only then reopen the preference store to see what reached the file.
class ShippedScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ok = game.Start({}, errors);
    // Each load error fails the test by itself, even if Start reports success.
    for (auto& e : errors) ADD_FAILURE() << e;
  }
  // Null when the path or the component is missing, so callers check it before use.
  core::GameBoard* Board(const char* path) {
    engine::GameObject* go = game.scene().FindByPath(path);
    return go ? go->GetComponent<core::GameBoard>() : nullptr;
  }
  wiring::GameRuntime game;
  bool ok = false;
};

// Every line is a chain of neighbours on the 10 x 10 grid, and every cell
// number is the cell's position among its siblings.
void CheckBoardShape(core::GameBoard& board) {
  // A fatal check in this helper returns only from the helper; the calling test goes on.
  ASSERT_EQ(board.allCards.size(), 100u);
  for (size_t i = 0; i < board.allCards.size(); ++i) {
    ASSERT_TRUE(board.allCards[i]);
    EXPECT_EQ(board.allCards[i]->gameObject()->SiblingIndex(), static_cast<int>(i));
  }
  // Gives a card's place in allCards, which is row * 10 + column, or -1 for a card that is not on
  // the board.
  auto number = [&](const core::BordCard* c) {
    for (size_t i = 0; i < board.allCards.size(); ++i)
      if (board.allCards[i].get() == c) return static_cast<int>(i);
    return -1;
  };
  // Neighbours in a line must differ by exactly the step: 1 along a row, as 30 to 31, and 10 down
  // a column, as 30 to 40. Five cells is the least a line may have.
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
  // The 22 expected above are 11 for each direction: a diagonal shifted k cells from the main one
  // has 10 - k cells, and at least five remain for shifts of 0 to 5 to either side.
  for (const auto& l : board.diagonalLine) {
    ASSERT_GE(l.line.size(), 5u);
    // The first pair sets the direction, and every later pair must keep it, so a line cannot bend.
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
  // A multiset keeps duplicates, so a card laid out twice counts 2 and fails.
  std::multiset<int> cards;
  for (auto& c : board->allCards)
    if (c->CardIndex) cards.insert(c->CardIndex);
  // The jacks are 11, 24, 37 and 50, and the same plus 52 for the second deck. 104 cards less
  // these 8 leave 96, just the 100 cells less the four corners.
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
  // Eleven different sums with 2 as the lowest and 12 as the highest leave no gap: each sum from 2
  // to 12 is on the board.
  ASSERT_EQ(counts.size(), 11u);
  EXPECT_EQ(counts.begin()->first, 2);
  EXPECT_EQ(counts.rbegin()->first, 12);
}

// A change the device refuses to keep is told to the player once, as a toast.
TEST(ShippedGame, APreferenceThatCannotBeSavedIsToldOnce) {
  std::string pattern = (std::filesystem::temp_directory_path() / "chiprow-unsaved-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so the path may be built from the string
  // only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  {
    wiring::GameRuntime game;
    wiring::RuntimeOptions options;
    options.dataDir = dir.string();
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    game.Tick(1.0f / 60.0f);
    auto* toasts = core::NotificationHandler::Instance;
    ASSERT_NE(toasts, nullptr);
    ASSERT_TRUE(toasts->text);

    // Another tool puts a rule on the file that refuses every new row.
    sqlite3* other = nullptr;
    // A second connection to the same file, so the refusal comes from the database itself and not
    // from a changed store.
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    game.prefs().SetInt("Coins", 5);
    game.Tick(1.0f / 60.0f);
    EXPECT_EQ(toasts->text->text, wiring::kPreferencesNotSavedToast);
    EXPECT_TRUE(toasts->isShowing());
    // A failed save must not undo the value in memory.
    EXPECT_EQ(game.prefs().GetInt("Coins"), 5) << "the value is kept for the next save";

    // Emptied so that a second toast would show up as new text.
    toasts->text->text.clear();
    game.prefs().SetInt("Coins", 6);
    game.Tick(1.0f / 60.0f);
    EXPECT_EQ(toasts->text->text, "") << "told once, not at every change";
    // With the rule gone the store can write again, and the value 6 must reach the file without
    // another SetInt.
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  }
  storage::PreferenceStore reopened;
  ASSERT_TRUE(reopened.Open(dir.string()));
  EXPECT_EQ(reopened.GetInt("Coins"), 6) << "saved once the file takes it again";
  reopened.Close();
  std::filesystem::remove_all(dir);
}

// Saves in OnDestroy, as the game's own managers do, and counts its ends.
class SavesAtTheEnd final : public engine::Component {
 public:
  // Static, so the count can still be read after the component and its scene have gone.
  static int destroyed;
  const char* TypeName() const override { return "SavesAtTheEnd"; }
  void OnDestroy() override {
    ++destroyed;
    // Saving this late works only while the scene's preferences are still usable during OnDestroy.
    scene().prefs().SetInt("SavedAtTheEnd", 7);
  }
};
int SavesAtTheEnd::destroyed = 0;

// The app ends its scene for exit without freeing it: every OnDestroy still
// runs once, what it saves reaches the file, and the singletons let go.
TEST(ShippedSceneExit, EndingForExitRunsEveryOnDestroyAndKeepsWhatTheySave) {
  std::string dirText = (std::filesystem::temp_directory_path() / "chiprow-exit-XXXXXX").string();
  ASSERT_NE(mkdtemp(dirText.data()), nullptr);
  const std::filesystem::path dir = dirText;
  // The counter belongs to the whole process, so it starts again from zero here.
  SavesAtTheEnd::destroyed = 0;
  {
    wiring::GameRuntime game;
    wiring::RuntimeOptions options;
    options.dataDir = dir.string();
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << errors.front();
    game.scene().CreateObject("Saver")->AddComponent<SavesAtTheEnd>();
    game.Advance(0.1f);
    // The singletons must be set at this point, or finding them null after EndForExit would prove
    // nothing.
    ASSERT_NE(lobby::UiManager::instance, nullptr);
    ASSERT_NE(core::GameManager::instance, nullptr);
    ASSERT_EQ(SavesAtTheEnd::destroyed, 0);
    game.EndForExit();
    // Checked while the runtime is still alive, so the call must come from EndForExit and not from
    // the destructor.
    EXPECT_EQ(SavesAtTheEnd::destroyed, 1);
    EXPECT_EQ(lobby::UiManager::instance, nullptr);
    EXPECT_EQ(core::GameManager::instance, nullptr);
  }
  EXPECT_EQ(SavesAtTheEnd::destroyed, 1) << "ended once, not again when the runtime goes";
  storage::PreferenceStore reopened;
  ASSERT_TRUE(reopened.Open(dir.string()));
  EXPECT_EQ(reopened.GetInt("SavedAtTheEnd"), 7);
  reopened.Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
