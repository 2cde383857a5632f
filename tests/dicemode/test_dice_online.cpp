// Online dice play: relayed turns and bonus moves, the opponent's roll with
// the connection banners, records dropped as a whole, and the rebuild of a
// running match after a lost connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board/cell_tap.h"
#include "dicemode/dice_world.h"

namespace dicetest {
namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;
using dicemode::DiceBoardSaveData;

// Online as the record's player side (owner code 1), play on, the opponent
// to move unless myTurn.
void Playing(DiceWorld& w, bool myTurn) {
  // The connection flag goes up before the match starts, and the message list is emptied last, so
  // a test that reads it sees just what its own steps sent and nothing of the start or the
  // roll-off.
  w.socket->isSocketConnected = true;
  w.StartOnline(true, myTurn);
  w.PlayRollOff();
  w.socket->sent.clear();
}

// Builds the record of an opponent's turn from the board as it stands at the call, so chips must
// be put down before it. The moved cell is then overwritten: Record(w, 6, false, 2) gives the
// present board with cell 6 owned by the opponent. A cell of -1 means no move and has to skip that
// write, as the cast would turn it into a huge index.
DiceBoardSaveData Record(const DiceWorld& w, int cell, bool removal, int ownerAfter) {
  DiceBoardSaveData r;
  r.lastPutCard = cell;
  r.isRemoveCard = removal;
  r.lastTurnTakeBy = std::string(dicemode::kOpponentRoleText);
  r.diceInts = {5, 5};
  r.boardData = w.dice->SnapshotBoard();
  if (cell >= 0) r.boardData[static_cast<std::size_t>(cell)] = ownerAfter;
  return r;
}

// Passes the record in its text form, so parsing and range checks are exercised along with the
// move. The turn is the user id of the side that moves next, "me" or "them".
void Relay(DiceWorld& w, const DiceBoardSaveData& r, const std::string& turn) {
  online::TurnReceiveData m;
  m.turn = turn;
  m.gameData = core::RecordToText(r);
  w.dice->ApplyTurnMessage(m);
}

bool Showing(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }

// Counts the chip objects under a cell, which usedByMain can't tell: a move applied twice could
// leave the right owner and two stacked chips. Destroyed children that are still listed are left
// out.
int ChipsOn(const DiceWorld& w, int i) {
  int n = 0;
  for (const auto& child : w.Cell(i)->gameObject()->children())
    if (!child->IsDestroyed() && child->name.find(core::kChipNameMark) != std::string::npos) ++n;
  return n;
}

TEST(DiceRelayedTurn, TheOpponentsMoveIsAppliedWhenTheTurnComesToUs) {
  struct Case {
    const char* name;
    int cell;
    bool removal;
    int before;  // owner of the cell before the move
    int after;
  };
  // The first three rows must leave cell 6 with the owner given as after. The last row names no
  // cell, so there the owner from before has to survive.
  const std::vector<Case> cases = {
      {"a placement", 6, false, 0, 2},
      {"a placement on our chip replaces it", 6, false, 1, 2},
      {"a removal of our chip", 6, true, 1, 0},
      {"a turn without a move", -1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiceWorld w;
    Playing(w, false);
    if (c.before) w.Put(6, c.before);
    // Values that differ from those of a fresh turn, so the checks below fail unless the message
    // refilled both clocks.
    w.match->dummyTime = 2;
    w.match->bufferTime = 9;
    Relay(w, Record(w, c.cell, c.removal, c.after), "me");
    EXPECT_EQ(w.match->dummyTime, GameManager::kMainTurnSeconds);
    EXPECT_EQ(w.match->bufferTime, GameManager::kExtraTurnSeconds);
    w.Frames(1);
    EXPECT_EQ(w.Cell(6)->usedByMain, c.cell < 0 ? c.before : c.after);
    // A replacement has to leave one chip, not the old and the new; a removal leaves none.
    EXPECT_EQ(ChipsOn(w, 6), (c.cell < 0 ? c.before : c.after) != 0 ? 1 : 0);
    EXPECT_TRUE(w.match->isMyTurn);
    EXPECT_TRUE(w.dice->rollButton->activeSelf());
    ASSERT_TRUE(w.dice->lastBoardSave.has_value());
    EXPECT_EQ(w.dice->lastBoardSave->lastPutCard, c.cell);
    EXPECT_TRUE(w.socket->sent.empty());
  }
}

TEST(DiceRelayedTurn, TheEchoOfOurTurnAppliesNothingButHandsTheTurnOver) {
  DiceWorld w;
  Playing(w, true);
  // 3 + 3 offers cells 6 and 17, so the tap on 6 is a legal placement and sends its record.
  w.Roll(3, 3);
  core::TapCell(*w.Cell(6));
  ASSERT_EQ(w.socket->Kinds(), (std::vector<std::string>{"rolled", "turn"}));
  const std::vector<int> board = w.dice->SnapshotBoard();
  w.match->dummyTime = 1;
  // The echo carries the very text we sent. Our chip already lies on cell 6, so the board must
  // stay as it is, yet the turn id in the message still has to pass the turn and start the
  // opponent's clock.
  online::TurnReceiveData echo;
  echo.turn = "them";
  echo.gameData = w.socket->sent.back().text;
  w.dice->ApplyTurnMessage(echo);
  EXPECT_EQ(w.dice->SnapshotBoard(), board);
  EXPECT_EQ(ChipsOn(w, 6), 1);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_FALSE(w.dice->rollButton->activeSelf());
  EXPECT_TRUE(w.dice->opponentShineImage->gameObject()->activeSelf());
  EXPECT_EQ(w.match->dummyTime, GameManager::kMainTurnSeconds);
}

// A bonus move arrives as bare record text without a turn id, so the handler itself has to leave
// isMyTurn false while it refills both clocks for the opponent's next roll.
TEST(DiceRelayedTurn, TheOpponentsBonusMoveKeepsTheTurnWithThem) {
  DiceWorld w;
  Playing(w, false);
  w.match->dummyTime = 3;
  w.dice->ApplyOpponentBonusMove(core::RecordToText(Record(w, 1, false, 2)));
  EXPECT_EQ(w.Cell(1)->usedByMain, 2);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_FALSE(w.dice->rollButton->activeSelf());
  EXPECT_EQ(w.match->dummyTime, GameManager::kMainTurnSeconds);
  EXPECT_EQ(w.match->bufferTime, GameManager::kExtraTurnSeconds);
}

TEST(DiceRelayedTurn, ARecordOutOfRangeIsDroppedWhole) {
  struct Bad {
    const char* name;
    void (*spoil)(DiceBoardSaveData&);
  };
  // Each case spoils one field of a record that would otherwise be applied, so a refusal can be
  // put down to that field. The limits probed are cells -1 to 24, the board's length, its owner
  // codes, and two dice of 1 to 6.
  const std::vector<Bad> cases = {
      {"cell past the board", [](auto& r) { r.lastPutCard = 25; }},
      {"cell below -1", [](auto& r) { r.lastPutCard = -2; }},
      {"board too long", [](auto& r) { r.boardData.push_back(0); }},
      {"owner code 7", [](auto& r) { r.boardData[3] = 7; }},
      {"a die of 9", [](auto& r) { r.diceInts = {9, 1}; }},
      {"three dice", [](auto& r) { r.diceInts = {1, 2, 3}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiceWorld w;
    Playing(w, false);
    w.match->dummyTime = 4;
    DiceBoardSaveData r = Record(w, 6, false, 2);
    c.spoil(r);
    // Both entry points get the same spoiled record. Nothing of it may stick, neither the chip on
    // 6 nor the turn, the clock or the saved board.
    Relay(w, r, "me");
    w.dice->ApplyOpponentBonusMove(core::RecordToText(r));
    EXPECT_EQ(w.Cell(6)->usedByMain, 0);
    EXPECT_FALSE(w.match->isMyTurn);
    EXPECT_EQ(w.match->dummyTime, 4);
    EXPECT_FALSE(w.dice->lastBoardSave.has_value());
  }
}

// The relayed record is valid here; the state of the match alone makes it unwelcome. First the
// match is finished, then it counts as a card match, where the opponent's roll is ignored too and
// its die stays hidden.
TEST(DiceRelayedTurn, AMoveOutsideARunningOnlineDiceMatchIsDropped) {
  for (const auto status : {GameStatus::WIN, GameStatus::OVER}) {
    DiceWorld w;
    Playing(w, false);
    w.match->Status = status;
    Relay(w, Record(w, 6, false, 2), "me");
    EXPECT_EQ(w.Cell(6)->usedByMain, 0);
  }
  DiceWorld w;
  Playing(w, false);
  w.match->gameType = core::GameType::Cards;
  w.dice->ShowOpponentRoll({2, 3}, true);
  Relay(w, Record(w, 6, false, 2), "me");
  EXPECT_EQ(w.Cell(6)->usedByMain, 0);
  EXPECT_FALSE(w.dice->diceOpponent1->gameObject()->activeSelf());
}

TEST(DiceRelayedTurn, TheOpponentActingWhileAwayBringsTheBackBannerForTwoSeconds) {
  DiceWorld w;
  Playing(w, false);
  w.dice->ShowConnectionBanner(true, true, false);
  w.dice->ShowOpponentRoll({2, 3}, true);
  EXPECT_FALSE(Showing(w.dice->opponentDisconnectRt.get()));
  EXPECT_TRUE(Showing(w.dice->opponentReconnectRt.get()));
  // Covers the two seconds of the banner with some time over for it to go.
  w.Advance(2.7);
  EXPECT_FALSE(Showing(w.dice->opponentReconnectRt.get()));
}

// ------------------------------------------------------------ reconnect

online::ReconnectData Reconnect(const std::string& turn, float remainingMs, const std::string& gameData = {}) {
  // A message the restore accepts as it stands; tests vary or spoil single fields. Empty gameData
  // stands for a match without a board record, which has to be restored all the same.
  online::ReconnectData r;
  r.player.userId = "me";
  r.player.diceValues = {5, 6};
  r.opponent.userId = "them";
  r.opponent.diceValues = {1, 2};
  r.opponent.profile = 2;
  r.turn = turn;
  r.gameId = "d9";
  r.gameType = "dice";
  r.remainingTimeMS = remainingMs;
  r.gameData = gameData;
  return r;
}

TEST(DiceReconnect, TheClocksComeFromTheTimeLeft) {
  // The time left fills the extra clock first, up to 60 seconds, and the rest goes to the main
  // clock. So 70000 ms gives 60 extra and 10 main, while 45000 ms gives 45 extra and leaves main
  // at 0.
  struct Row {
    float ms, main, extra;
  };
  for (const Row row : {Row{70000, 10, 60}, Row{45000, 0, 45}, Row{75000, 15, 60}}) {
    SCOPED_TRACE(row.ms);
    DiceWorld w;
    w.dice->RestoreAfterReconnect(Reconnect("them", row.ms));
    EXPECT_FLOAT_EQ(w.match->dummyTime, row.main);
    EXPECT_FLOAT_EQ(w.match->bufferTime, row.extra);
    EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
    EXPECT_EQ(w.dice->currentGameHistoryData.players.size(), 2u);
    EXPECT_EQ(w.data->opponentSprite, "avatar:2");
  }
}

TEST(DiceReconnect, ABoardThatWasPutAwayComesBackWithTheBanner) {
  for (const bool boardShown : {true, false}) {
    SCOPED_TRACE(boardShown ? "board shown" : "board put away");
    DiceWorld w;
    w.dice->diceBoard->gameObject()->SetActive(boardShown);
    // The count may be above zero already, so the difference is compared.
    const int before = w.ads->banners;
    w.dice->RestoreAfterReconnect(Reconnect("them", 60000));
    EXPECT_TRUE(w.dice->diceBoard->gameObject()->activeSelf());
    EXPECT_EQ(w.ads->banners - before, boardShown ? 0 : 1);
  }
}

TEST(DiceReconnect, ARestoreDuringTheRollOffEndsIt) {
  DiceWorld w;
  w.StartOnline(true, false);
  w.Advance(1);
  ASSERT_TRUE(w.dice->dicePlayer1->gameObject()->activeSelf()) << "the roll-off shows its dice";
  w.dice->RestoreAfterReconnect(Reconnect("me", 60000));
  EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());
  EXPECT_FALSE(w.dice->diceOpponent1->gameObject()->activeSelf());
  // Long enough for a leftover step of the roll-off to fire. It must not disturb the turn set by
  // the restore, which is ours although the match was started with the opponent to move.
  w.Advance(5);
  EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_TRUE(w.dice->rollButton->activeSelf());
}

TEST(DiceReconnect, OurRollBeforeTheBreakIsPlayedOnAtOnce) {
  for (const bool bonus : {false, true}) {
    SCOPED_TRACE(bonus ? "a roll of 12" : "a roll of 6");
    DiceWorld w;
    // isRolled with our role text says that we threw but had not moved yet. The restore has to
    // offer the cells of that throw instead of a new roll: 3 + 3 gives 6 and 17, 6 + 6 gives 12
    // and 23 with the bonus still pending.
    DiceBoardSaveData rolled;
    rolled.lastPutCard = 0;
    rolled.isRolled = true;
    rolled.lastTurnTakeBy = std::string(dicemode::kPlayerRoleText);
    rolled.diceInts = bonus ? std::vector<int>{6, 6} : std::vector<int>{3, 3};
    rolled.boardData.assign(25, 0);
    w.dice->RestoreAfterReconnect(Reconnect("me", 60000, core::RecordToText(rolled)));
    EXPECT_FALSE(w.dice->rollButton->activeSelf());
    EXPECT_EQ(w.Highlighted(), (bonus ? std::set<int>{12, 23} : std::set<int>{6, 17}));
    EXPECT_EQ(w.dice->bonusRollPending, bonus);
    EXPECT_TRUE(w.dice->dicePlayer1->gameObject()->activeSelf());
  }
}

TEST(DiceReconnect, TheRecordRebuildsChipsDiceAndTurn) {
  DiceWorld w;
  // A chip the record knows nothing of; the rebuild has to clear it, not just add the chips it
  // lists.
  w.Put(3, 1);
  DiceBoardSaveData r;
  r.lastPutCard = 8;
  r.lastTurnTakeBy = std::string(dicemode::kOpponentRoleText);
  r.diceInts = {4, 4};
  r.boardData.assign(25, 0);
  r.boardData[8] = 2;
  r.boardData[12] = 1;
  w.dice->RestoreAfterReconnect(Reconnect("me", 50000, core::RecordToText(r)));
  w.Frames(1);
  EXPECT_EQ(w.dice->SnapshotBoard(), r.boardData);
  EXPECT_EQ(ChipsOn(w, 3), 0);
  EXPECT_EQ(w.Cell(12)->coin->name, core::kPlayerChipName);
  EXPECT_EQ(w.Cell(8)->coin->name, core::kOtherChipName);
  EXPECT_EQ(w.match->lastPutPuck.get(), w.Cell(8)->coin.get());
  EXPECT_TRUE(w.dice->diceOpponent1->gameObject()->activeSelf());
  EXPECT_EQ(w.dice->opponentShownDice, (std::vector<int>{4, 4}));
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_TRUE(w.dice->rollButton->activeSelf());
}

TEST(DiceReconnect, AFinishedBoardStaysFinishedWithoutASecondReport) {
  for (const bool weWon : {true, false}) {
    SCOPED_TRACE(weWon ? "we won" : "we lost");
    DiceWorld w;
    DiceBoardSaveData r;
    r.lastPutCard = 14;
    r.lastTurnTakeBy = std::string(weWon ? dicemode::kPlayerRoleText : dicemode::kOpponentRoleText);
    r.diceInts = {1, 2};
    r.boardData.assign(25, 0);
    // Five cells in a line with one owner, so the record holds a finished match. Its owner decides
    // between WIN and OVER. The statistics listener must hear nothing, or the match would count
    // twice, while a win still sends gameOver.
    for (int cell : {10, 11, 12, 13, 14}) r.boardData[static_cast<std::size_t>(cell)] = weWon ? 1 : 2;
    int reports = 0;
    w.match->events.Subscribe<core::SequenceRecordedEvent>(core::MatchListener::Statistics,
                                                          [&reports](const auto&) { ++reports; });
    w.dice->RestoreAfterReconnect(Reconnect("them", 50000, core::RecordToText(r)));
    EXPECT_EQ(w.match->Status, weWon ? GameStatus::WIN : GameStatus::OVER);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(w.Cell(12)->isUsedInSequance);
    EXPECT_FALSE(w.dice->rollButton->activeSelf());
    EXPECT_EQ(w.socket->Kinds(), weWon ? std::vector<std::string>{"gameOver"} : std::vector<std::string>{});
  }
}

TEST(DiceReconnect, AMalformedRecordChangesNothing) {
  // Three copies of a valid message, each with one fault: an avatar index past the list, dice
  // outside 1 to 6, and a board of two entries. The checks have to run before the first write, so
  // the chip on cell 3, the game id and the opponent type all stay as they were.
  std::vector<online::ReconnectData> cases(3, Reconnect("me", 40000));
  cases[0].opponent.profile = 3;
  cases[1].player.diceValues = {0, 7};
  cases[2].gameData = R"({"lastPutCard":2,"boardData":[1,1]})";
  for (const auto& record : cases) {
    DiceWorld w;
    w.Put(3, 1);
    w.dice->RestoreAfterReconnect(record);
    EXPECT_EQ(w.Cell(3)->usedByMain, 1);
    EXPECT_NE(w.data->currentGameid, "d9");
    EXPECT_NE(w.match->currentOpponentType, OpponentType::vsPlayer);
  }
}

}  // namespace
}  // namespace dicetest
