// The end of a card match at two sequences and the record of the match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardmode/card_play_world.h"
#include "core/cards/card_value_table.h"
#include "core/records/match_records.h"

namespace {

using core::GameStatus;
using core::JokerState;
using core::OpponentType;
using playtest::CardPlayWorld;

// Human chips on 31 to 34 and on 15, 25, 45 and 55: a chip on 35 completes
// row 3 and column 5 at once. Computer chips on 61 to 64 and 76 to 79: a
// computer chip on 65 completes one, on 75 the other.
const std::vector<std::string> kTwoAtOnce = {
    "..........",  //
    ".....H....",  //
    ".....H....",  //
    ".HHHH.....",  //
    ".....H....",  //
    ".....H....",  //
    ".BBBB.....",  //
    "......BBBB",  //
};

int FaceAt(const CardPlayWorld& w, int cell) { return core::FaceOfCard(w.Cell(cell).CardIndex); }

void HumanPlays(CardPlayWorld& w, int cell) {
  w.GiveHand({FaceAt(w, cell), 1, 2, 3, 4});
  w.Select(FaceAt(w, cell));
  w.TapCell(cell);
}

TEST(CardGameEnd, AChipCompletingTwoSequencesEndsTheMatchOnce) {
  CardPlayWorld w(kTwoAtOnce);
  HumanPlays(w, 35);
  EXPECT_EQ(w.match->mySequences.size(), 2u);
  EXPECT_EQ(w.match->Status, GameStatus::WIN);
  EXPECT_EQ(w.screens->wins, 1);
  EXPECT_EQ(w.screens->losses, 0);
  EXPECT_EQ(w.cards->playerSequenceText->text, "2");
  // The winning move hands nothing over: the computer never moves again.
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_EQ(w.computer->turns, 0);
  // One sequence entry for the move, the last one the scan found.
  const auto& record = *w.cards->currentGameHistoryData;
  ASSERT_EQ(record.sequences.size(), 1u);
  EXPECT_EQ(record.sequences[0].indexes, w.match->mySequences.back().indexes);
  EXPECT_EQ(record.sequences[0].turnIndex, 0);
}

TEST(CardGameEnd, OnlineTheWinningMoveSendsItsTurnThenOneGameOver) {
  CardPlayWorld w(kTwoAtOnce);
  w.Play(OpponentType::vsPlayer);
  HumanPlays(w, 35);
  EXPECT_EQ(w.match->Status, GameStatus::WIN);
  ASSERT_EQ(w.socket->sent.size(), 2u);
  EXPECT_EQ(w.socket->sent[0].rfind("turn:", 0), 0u);
  EXPECT_EQ(w.socket->sent[1], "over:me");
  // The result waits for the server's game-complete message.
  EXPECT_EQ(w.screens->wins, 0);
}

TEST(CardGameEnd, TheFirstSequenceOnlyCountsAndTheSecondEndsTheMatch) {
  CardPlayWorld w(kTwoAtOnce);
  w.Play(OpponentType::vsComputer, false);
  w.cards->PlaceChip(&w.Cell(65), 2);
  EXPECT_EQ(w.match->opponentSequences.size(), 1u);
  EXPECT_EQ(w.cards->opponentSequenceText->text, "1");
  EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
  EXPECT_TRUE(w.match->isMyTurn);

  w.match->isMyTurn = false;
  w.cards->PlaceChip(&w.Cell(75), 2);
  EXPECT_EQ(w.match->Status, GameStatus::OVER);
  EXPECT_EQ(w.screens->losses, 1);
  EXPECT_EQ(w.cards->opponentSequenceText->text, "2");
  EXPECT_FALSE(w.match->isMyTurn);
}

// A short practice match that the computer opens: an ordinary placement of
// each side (the human's completing 5 to 9, the free corner included), a
// two-eyed jack placement by the computer in a turn with an emote, and the
// human's one-eyed jack taking that chip back.
TEST(CardMatchRecord, AShortPracticeMatchIsRecordedAsTheReplayFormatHasIt) {
  CardPlayWorld w({"......HHH."});
  w.data->opponentLevel = 1;
  w.Play(OpponentType::vsComputer, false);
  w.GiveHand({5, 24, 1, 2, 3});
  const auto clocks = [&w](float main, float extra) {
    w.match->dummyTime = main;
    w.match->bufferTime = extra;
  };

  clocks(12.25f, 60);
  w.cards->PlaceChip(&w.Cell(54), 2);
  clocks(10, 60);
  w.Select(5);
  w.TapCell(5);
  clocks(0, 58.5f);
  w.emotes->historyData.turnIndex = 2;
  w.emotes->historyData.items.push_back({0, "Nice!", 1.5});
  w.cards->jokerStatus = JokerState::DoubleEye;
  w.Cell(77).isJokerPlaced = true;
  w.cards->PlaceChip(&w.Cell(77), 2);
  clocks(14, 60);
  w.Select(24);
  w.TapCell(77);

  EXPECT_EQ(core::RecordToText(*w.cards->currentGameHistoryData),
            R"({"lobby":"","gameId":"","players":[)"
            R"({"id":"computer","name":"Computer","level":1,"profile":3,"index":0},)"
            R"({"id":"me","name":"Ann","level":3,"profile":2,"index":0}],)"
            R"("turns":[{"id":0,"bci":"54","hci":0,"t":2.75},{"id":1,"bci":"5","hci":5,"t":5.0},)"
            R"({"id":0,"bci":"77J","hci":5,"t":16.5},{"id":1,"bci":"-77J","hci":24,"t":1.0}],)"
            R"("sequences":[{"indexes":[5,6,7,8,9],"turnIndex":1,"id":1}],)"
            R"("emotes":[{"turnIndex":2,"items":[{"id":0,"es":"Nice!","t":1.5}]}]})");
}

TEST(CardMatchRecord, OnlineTheLocalPlayerComesFirstAndOnlyItsMovesAreKept) {
  CardPlayWorld w({"......HHH."});
  w.Play(OpponentType::vsPlayer);
  w.data->currentLobby = "Paris";
  w.data->currentGameid = "g-17";
  w.data->opponentData.userId = "them";
  w.data->opponentData.name = "Bo";
  w.data->opponentData.level = 4;
  w.data->opponentData.profile = 1;
  w.GiveHand({5, 1, 2, 3, 4});
  w.Select(5);
  w.TapCell(5);

  const auto& record = *w.cards->currentGameHistoryData;
  EXPECT_EQ(record.lobby, "Paris");
  EXPECT_EQ(record.gameId, "g-17");
  ASSERT_EQ(record.players.size(), 2u);
  EXPECT_EQ(record.players[0].id, "me");
  EXPECT_EQ(record.players[1].id, "them");
  EXPECT_EQ(record.players[1].name, "Bo");
  EXPECT_EQ(record.players[1].level, 4);
  EXPECT_EQ(record.players[1].profile, 1);
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].id, 0);
  ASSERT_EQ(record.sequences.size(), 1u);
  EXPECT_EQ(record.sequences[0].id, 0);
}

}  // namespace
