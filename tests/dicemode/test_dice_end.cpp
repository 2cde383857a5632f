// The end of a dice match at its first sequence, the board records of the
// online messages, the match record, and the guards on chips and dice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/board/cell_tap.h"
#include "dicemode/dice_world.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"

namespace dicetest {
namespace {

using core::GameStatus;
using core::OpponentType;

// Play is on with the local player to roll: a practice match, or online as
// the record's player side (owner code 1) or its opponent side (code 2).
void Started(DiceWorld& w, OpponentType opponent, bool isThisPlayer = true) {
  // Only the online branch uses isThisPlayer. The socket is marked connected before the match
  // starts, so the controller finds it that way from its first message.
  if (opponent == OpponentType::vsPlayer) {
    w.socket->isSocketConnected = true;
    w.StartOnline(isThisPlayer, true);
  } else {
    w.match->currentOpponentType = opponent;
    w.match->gameType = core::GameType::Dice;
    w.dice->StartGame();
  }
  w.PlayRollOff();
  // Overrides whatever the roll-off decided. The field is written directly, so the indicators have
  // to be refreshed by hand to match it.
  w.match->isMyTurn = true;
  w.dice->RefreshTurnIndicators();
  // Drops the messages sent during the roll-off, so a test's first recorded message is its own
  // roll.
  w.socket->sent.clear();
}

// Four of the local player's chips in row 2 (cells 10, 11, 12, 14) and in
// column 3 (cells 3, 8, 18, 23): cell 13, a 2, completes both.
void TwoFoursThroughCellThirteen(DiceWorld& w, int owner) {
  // Each line holds four of its five cells and nothing is complete yet. The owner code decides
  // which side is one chip short.
  for (int cell : {10, 11, 12, 14, 3, 8, 18, 23}) w.Put(cell, owner);
}

// A 1 and a 1 make 2, which normally grants another roll, and cell 13 shows a 2. The same chip
// completes row 2, so the win has to cancel the bonus.
TEST(DiceGameEnd, AWinningChipWithATwoEndsTheMatchWithoutABonusRoll) {
  for (OpponentType opponent : {OpponentType::vsComputer, OpponentType::vsPlayer}) {
    DiceWorld w;
    Started(w, opponent);
    for (int cell : {10, 11, 12, 14}) w.Put(cell, 1);
    w.Roll(1, 1);
    // Without this check the later expectation that no bonus is pending could pass although none
    // was ever granted.
    ASSERT_TRUE(w.dice->bonusRollPending);
    core::TapCell(*w.Cell(13));

    EXPECT_EQ(w.match->Status, GameStatus::WIN);
    EXPECT_FALSE(w.dice->bonusRollPending);
    EXPECT_FALSE(w.dice->rollButton->activeSelf());
    if (opponent == OpponentType::vsPlayer) {
      // After the roll, the move as an ordinary turn, then the game-over
      // message: the server ends the match at the game-over and would not
      // relay a move after it, leaving the other device without the winning chip.
      EXPECT_EQ(w.socket->Kinds(), (std::vector<std::string>{"rolled", "turn", "gameOver"}));
      // The game-over message names the winner by id. Online no win screen is counted at this
      // point, while offline it appears at once.
      EXPECT_EQ(w.socket->sent[2].text, "me");
      EXPECT_EQ(w.screens->wins, 0);
    } else {
      EXPECT_EQ(w.screens->wins, 1);
    }
    // Gives a delayed bonus roll time to bring the button back; it must stay hidden.
    w.Advance(2);
    EXPECT_FALSE(w.dice->rollButton->activeSelf());
  }
}

// Both sequences are recorded, but the ending must run once: one game-over message online, or one
// win screen offline.
TEST(DiceGameEnd, OneChipCompletingTwoLinesEndsTheMatchOnce) {
  for (OpponentType opponent : {OpponentType::vsComputer, OpponentType::vsPlayer}) {
    DiceWorld w;
    Started(w, opponent);
    TwoFoursThroughCellThirteen(w, 1);
    w.Roll(1, 1);
    core::TapCell(*w.Cell(13));

    EXPECT_EQ(w.match->mySequences.size(), 2u);
    EXPECT_EQ(w.match->Status, GameStatus::WIN);
    if (opponent == OpponentType::vsPlayer) {
      EXPECT_EQ(w.socket->Kinds(), (std::vector<std::string>{"rolled", "turn", "gameOver"}));
    } else {
      EXPECT_EQ(w.screens->wins, 1);
    }
    EXPECT_EQ(w.screens->losses, 0);
  }
}

// The chip is placed by a direct call, without a roll or a tap. Owner code 2 completes both lines
// through cell 13, and the loss must still be counted once.
TEST(DiceGameEnd, TheComputersSequenceLosesTheMatchOnce) {
  DiceWorld w;
  Started(w, OpponentType::vsAI);
  TwoFoursThroughCellThirteen(w, 2);
  w.match->isMyTurn = false;
  w.dice->PlaceChip(w.Cell(13), false, true);

  EXPECT_EQ(w.match->Status, GameStatus::OVER);
  EXPECT_EQ(w.screens->losses, 1);
  EXPECT_EQ(w.screens->wins, 0);
  // The computer's own routine passes its turns, not the move.
  EXPECT_FALSE(w.match->isMyTurn);
}

// The status changes at once, but no loss screen is counted and no message goes out, because the
// move came from the other device.
TEST(DiceGameEnd, OnlineTheLossWaitsForTheServer) {
  DiceWorld w;
  Started(w, OpponentType::vsPlayer, /*isThisPlayer=*/false);
  TwoFoursThroughCellThirteen(w, 1);  // code 1: the record's player side, the opponent here
  w.match->isMyTurn = false;
  w.dice->PlaceChip(w.Cell(13), false, true);
  EXPECT_EQ(w.match->Status, GameStatus::OVER);
  EXPECT_EQ(w.screens->losses, 0);
  EXPECT_TRUE(w.socket->sent.empty());
}

TEST(DiceChips, RemovingTheLastPlacedChipLeavesTheDestroyedChipAlone) {
  DiceWorld w;
  Started(w, OpponentType::vsComputer);
  w.match->isMyTurn = false;
  // Makes the chip on cell 7 the last one placed, which is the chip that pulses.
  w.dice->PlaceChip(w.Cell(7), false, true);
  engine::GameObject* last = w.match->lastPutPuck.get();
  ASSERT_NE(last, nullptr);
  w.match->isMyTurn = true;
  // A second opponent chip, kept for the removal at the end of the test.
  w.Put(18, 2);
  // A 4 and a 6 make 10, which removes an opponent's chip. Cell 7 shows a 7, so it is not one of
  // the protected 2 and 12 cells.
  w.Roll(4, 6);
  w.Frames(3);  // the chip pulses
  // Read just before the tap, so the comparison shows whether the removal itself changed the
  // scale.
  const engine::Vec3 pulsing = last->transform().localScale;
  core::TapCell(*w.Cell(7));

  // Destroyed in this frame: neither its scale nor its pulse was touched.
  EXPECT_TRUE(last->IsDestroyed());
  EXPECT_EQ(last->transform().localScale.x, pulsing.x);
  // The count of stopped tweens is above zero only if the pulse was still registered, so the
  // removal had not stopped it. This has to be checked before the next frame clears the object
  // away.
  EXPECT_GT(w.scene->tweens().KillTarget(&last->transform()), 0);
  w.Frames(1);
  // One frame later the reference to the last chip reads as empty.
  EXPECT_FALSE(w.match->lastPutPuck);

  // Gone for good: the next removal finds no last chip and goes ahead.
  w.match->isMyTurn = true;
  // Another 10, now aimed at cell 18, which also shows a 7.
  w.Roll(4, 6);
  core::TapCell(*w.Cell(18));
  EXPECT_EQ(w.Cell(18)->usedByMain, 0);
  EXPECT_FALSE(w.match->isMyTurn);
}

TEST(DiceChips, ANewChipRestsThePreviousOneAndPulsesItself) {
  DiceWorld w;
  Started(w, OpponentType::vsComputer);
  // The sum 5 allows cell 5, which shows a 5.
  w.Roll(2, 3);
  core::TapCell(*w.Cell(5));
  engine::GameObject* first = w.Cell(5)->coin.get();
  w.match->isMyTurn = false;
  w.dice->PlaceChip(w.Cell(6), false, true);
  engine::GameObject* second = w.Cell(6)->coin.get();
  w.Frames(5);
  // The first chip must sit exactly at the rest scale, while the second is above it because its
  // pulse has begun.
  EXPECT_FLOAT_EQ(first->transform().localScale.x, dicemode::kChipRestScale);
  EXPECT_GT(second->transform().localScale.x, dicemode::kChipRestScale);
  EXPECT_EQ(second->name, core::kOtherChipName);
  EXPECT_EQ(w.match->lastPutPuck.get(), second);
}

TEST(DiceOpponentRoll, RefusesValuesThatAreNotTwoDice) {
  // The cases are an empty list, a single die, a 0, a 7 and a negative number. Each gets a fresh
  // world, so one refusal cannot hide another.
  for (const auto& bad : std::vector<std::vector<int>>{{}, {5}, {0, 2}, {3, 7}, {-1, 4}}) {
    DiceWorld w;
    Started(w, OpponentType::vsComputer);
    // Taken before the call, so a refused roll can be shown to change neither the dice on display
    // nor the match record.
    const auto before = w.dice->opponentShownDice;
    const size_t turns = w.dice->currentGameHistoryData.turns.size();
    int warnings = 0;
    // Counts the log messages above Info level. The sink refers to a local variable, so it is
    // reset before that variable goes out of scope.
    util::Log::SetSink([&warnings](util::LogLevel level, const std::string&) { warnings += level != util::LogLevel::Info; });
    w.dice->ShowOpponentRoll(bad, true);
    util::Log::ResetSink();
    EXPECT_EQ(w.dice->opponentShownDice, before);
    EXPECT_EQ(w.dice->currentGameHistoryData.turns.size(), turns);
    EXPECT_EQ(warnings, 1);
  }
  DiceWorld w;
  Started(w, OpponentType::vsComputer);
  // A longer list is accepted and its first two values are used; the 5 is dropped.
  w.dice->ShowOpponentRoll({3, 4, 5}, true);
  EXPECT_EQ(w.dice->opponentShownDice, (std::vector<int>{3, 4}));
  EXPECT_FALSE(w.dice->dicePlayer1->gameObject()->activeSelf());
  EXPECT_EQ(w.dice->diceOpponent2->CurrentState(), "roll4");
}

// ------------------------------------------------------------ board records

dicemode::DiceBoardSaveData Read(const std::string& text) {
  // A failed parse is reported but does not stop the test, which goes on with whatever the record
  // holds.
  dicemode::DiceBoardSaveData record;
  EXPECT_TRUE(core::RecordFromText(text, record, "dice board record"));
  return record;
}

TEST(DiceBoardSaveData, WritesEveryFieldInItsOrderAndReadsItBack) {
  dicemode::DiceBoardSaveData record;
  record.lastPutCard = 13;
  record.isRemoveCard = true;
  record.lastTurnTakeBy = std::string(dicemode::kOpponentRoleText);
  record.diceInts = {4, 6};
  record.boardData = {0, 1, 2};
  record.turnTime = "2026-12-30 10:00:00";
  // Compares the exact text, so a renamed field, a changed order or an omitted false value would
  // fail here.
  EXPECT_EQ(core::RecordToText(record),
            R"({"lastPutCard":13,"isRemoveCard":true,"isRolled":false,"isMove":false,"lastTurnTakeBy":"opponent",)"
            R"("diceInts":[4,6],"boardData":[0,1,2],"turnTime":"2026-12-30 10:00:00"})");
  const auto back = Read(core::RecordToText(record));
  EXPECT_EQ(back.lastPutCard, 13);
  EXPECT_TRUE(back.isRemoveCard);
  EXPECT_EQ(back.boardData, record.boardData);

  // Nulls and unknown members are passed over.
  const auto loose = Read(R"({"lastPutCard":null,"isRolled":true,"extra":[1],"diceInts":[2,2]})");
  // A null leaves the field at its default of 0.
  EXPECT_EQ(loose.lastPutCard, 0);
  EXPECT_TRUE(loose.isRolled);
  EXPECT_EQ(loose.diceInts, (std::vector<int>{2, 2}));
}

TEST(DiceBoardSaveData, OnlineMovesSendTheBoardRelativeToTheRecordsSides) {
  DiceWorld w;
  Started(w, OpponentType::vsPlayer, /*isThisPlayer=*/false);
  w.Put(7, 1);  // the opponent's chip: the record's player side
  // Plants an earlier record with values that are easy to recognise. The roll message must carry
  // its cell 9 and its time, since no new chip has been placed yet.
  w.dice->lastBoardSave = dicemode::DiceBoardSaveData{};
  w.dice->lastBoardSave->lastPutCard = 9;
  w.dice->lastBoardSave->turnTime = "earlier";

  w.Roll(2, 3);
  ASSERT_EQ(w.socket->Kinds(), (std::vector<std::string>{"rolled"}));
  auto rolled = Read(w.socket->sent[0].text);
  EXPECT_TRUE(rolled.isRolled);
  EXPECT_EQ(rolled.lastPutCard, 9);
  EXPECT_EQ(rolled.turnTime, "earlier");
  EXPECT_EQ(rolled.lastTurnTakeBy, dicemode::kOpponentRoleText);
  EXPECT_EQ(rolled.diceInts, (std::vector<int>{2, 3}));

  // The roll was 2 and 3, so cell 16, which shows a 5, is allowed.
  core::TapCell(*w.Cell(16));
  ASSERT_EQ(w.socket->Kinds(), (std::vector<std::string>{"rolled", "turn"}));
  auto placed = Read(w.socket->sent[1].text);
  EXPECT_EQ(placed.lastPutCard, 16);
  EXPECT_FALSE(placed.isRolled);
  EXPECT_FALSE(placed.isRemoveCard);
  // Rebuilds the expected board by hand: 25 owners in cell order, with the opponent's chip on 7
  // and the new local one on 16.
  std::vector<int> board(25, 0);
  board[7] = 1;
  board[16] = 2;  // the local chips carry the record's opponent code
  EXPECT_EQ(placed.boardData, board);
  // Online the turn passes only when the server relays it.
  EXPECT_TRUE(w.match->isMyTurn);
  // This flag records that the move was made, while the turn itself stays with the local player.
  EXPECT_TRUE(w.match->isWePlacedCard);
}

TEST(DiceBoardSaveData, RemovalBonusAndNoMoveRecords) {
  DiceWorld w;
  Started(w, OpponentType::vsPlayer, /*isThisPlayer=*/true);
  w.Put(7, 2);
  // A 10 again, so the tap on cell 7 removes the opponent's chip and the record shows owner 0
  // there.
  w.Roll(4, 6);
  core::TapCell(*w.Cell(7));
  auto removal = Read(w.socket->sent.back().text);
  EXPECT_EQ(w.socket->sent.back().kind, "turn");
  EXPECT_TRUE(removal.isRemoveCard);
  EXPECT_EQ(removal.lastPutCard, 7);
  EXPECT_EQ(removal.boardData[7], 0);
  EXPECT_EQ(removal.lastTurnTakeBy, dicemode::kPlayerRoleText);

  // No server answers here to begin a new turn, so the flag for a finished move is cleared by hand
  // before the next roll.
  w.match->isWePlacedCard = false;
  // The sum 12 allows cell 12 and grants another roll, so the move goes out as a bonus message and
  // the roll button returns.
  w.Roll(6, 6);
  core::TapCell(*w.Cell(12));
  EXPECT_EQ(w.socket->sent.back().kind, "bonus");
  EXPECT_EQ(Read(w.socket->sent.back().text).lastPutCard, 12);
  EXPECT_TRUE(w.dice->rollButton->activeSelf());

  // Every 11 taken: the turn goes out naming no cell.
  for (int i = 0; i < 25; ++i)
    if (w.Cell(i)->usedByMain == 0) w.Put(i, 1);
  // An 11 may take any empty cell, but the board is now full, so the roll has no move.
  w.Roll(5, 6);
  EXPECT_EQ(w.socket->sent.back().kind, "turn");
  auto none = Read(w.socket->sent.back().text);
  EXPECT_EQ(none.lastPutCard, -1);
  EXPECT_EQ(none.diceInts, (std::vector<int>{5, 6}));
}

TEST(DiceBoardSaveData, SnapshotListsEveryOwnerInBoardOrder) {
  DiceWorld w;
  // Chips on the first and last cells show that the snapshot starts at cell 0 and reaches cell 24;
  // the other 23 entries are 0. No match needs to be started for this.
  w.Put(0, 2);
  w.Put(24, 1);
  const auto snapshot = w.dice->SnapshotBoard();
  ASSERT_EQ(snapshot.size(), 25u);
  EXPECT_EQ(snapshot[0], 2);
  EXPECT_EQ(snapshot[24], 1);
  EXPECT_EQ(std::count(snapshot.begin(), snapshot.end(), 0), 23);
}

// ------------------------------------------------------------ match record

TEST(DiceHistory, OfflineRecordsBothSidesThrowsAndMoves) {
  DiceWorld w;
  Started(w, OpponentType::vsComputer);
  const auto& players = w.dice->currentGameHistoryData.players;
  // The local player may be in either place in the list, so the index is looked up; turns refer to
  // players by it, and 1 - me is the other side.
  const int me = players[0].id == "me" ? 0 : 1;
  w.Roll(2, 3);
  core::TapCell(*w.Cell(5));
  w.dice->ShowOpponentRoll({4, 6}, true);
  w.Put(16, 1);
  // Set by hand to go with the opponent's 4 and 6, before the removal is recorded.
  w.dice->currentDiceType = dicemode::DiceType::Dice10;
  w.dice->RemoveChip(w.Cell(16), false);

  const auto& turns = w.dice->currentGameHistoryData.turns;
  // Two throws and two moves. The chip put on cell 16 adds no turn, because Put bypasses the
  // controller.
  ASSERT_EQ(turns.size(), 4u);
  core::HistoryDataDiceThrow diceThrow;
  core::HistoryDataDiceMove move;
  ASSERT_TRUE(turns[0].ReadThrow(diceThrow));
  EXPECT_EQ(diceThrow.r, (std::vector<int>{2, 3}));
  EXPECT_EQ(turns[0].id, me);
  ASSERT_TRUE(turns[1].ReadMove(move));
  EXPECT_EQ(move.bci, "5");
  EXPECT_EQ(turns[1].id, me);
  ASSERT_TRUE(turns[2].ReadThrow(diceThrow));
  EXPECT_EQ(turns[2].id, 1 - me);
  ASSERT_TRUE(turns[3].ReadMove(move));
  // A removal is written as the cell number followed by a marker, which sets it apart from a
  // placement on the same cell.
  EXPECT_EQ(move.bci, "16" + std::string(core::kDiceRemovalMarker));
  EXPECT_EQ(turns[3].id, 1 - me);
}

TEST(DiceHistory, OnlineRecordsOnlyTheLocalSideAndRelayedMovesSendNothing) {
  DiceWorld w;
  Started(w, OpponentType::vsPlayer);
  w.Roll(2, 3);
  core::TapCell(*w.Cell(5));
  // Taken after the local throw and move, so it should be 2 and must not grow while the opponent
  // plays.
  const size_t mine = w.dice->currentGameHistoryData.turns.size();
  w.match->isMyTurn = false;
  w.socket->sent.clear();
  w.dice->ShowOpponentRoll({1, 2}, true);
  w.dice->PlaceChip(w.Cell(2), false, true);
  w.dice->RemoveChip(w.Cell(5), true);
  EXPECT_EQ(mine, 2u);
  EXPECT_EQ(w.dice->currentGameHistoryData.turns.size(), mine);
  EXPECT_TRUE(w.socket->sent.empty());
  // The moves still change the board: cell 2 now belongs to code 2, and cell 5 is free again.
  EXPECT_EQ(w.Cell(2)->usedByMain, 2);
  EXPECT_EQ(w.Cell(5)->usedByMain, 0);
}

TEST(DiceBlocks, ABlockCountsOutsidePracticeOnly) {
  for (OpponentType opponent : {OpponentType::vsComputer, OpponentType::vsAI}) {
    DiceWorld w;
    Started(w, opponent);
    // The computer's four in column 0 (cells 0, 5, 10, 15): the player's 0 at the foot cuts it.
    for (int cell : {0, 5, 10, 15}) w.Put(cell, 2);
    // A 5 and a 6 make 11, which allows any empty cell, so the free corner 20 can be tapped.
    w.Roll(5, 6);
    core::TapCell(*w.Cell(20));
    // Practice is vsComputer, where nothing is reported. Against vsAI the same block gives one
    // challenge report and one counter call.
    const bool counted = opponent != OpponentType::vsComputer;
    EXPECT_EQ(w.challenges->reported.size(), counted ? 1u : 0u);
    EXPECT_EQ(w.api->counters.size(), counted ? 1u : 0u);
  }
}

}  // namespace
}  // namespace dicetest
