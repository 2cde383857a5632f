/*
 * Pins the text form of finished match records and of the moves inside them against fixed JSON
 * strings. Two builders make in memory the same card and dice matches that the golden strings
 * spell out, and the round-trip tests compare them in both directions. Dice turns carry a second
 * JSON text in their data member, so those tests also read the nested throws and moves. The other
 * tests cover lenient reading of odd members, refusal of malformed text with the target left as it
 * was, and the short move texts with their markers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records/match_records.h"
#include "platform/util/log.h"

namespace {

using namespace core;

// A finished online card match as the recorder writes it: a placement, a
// double-eye placement, a single-eye removal, one sequence and one turn with
// emotes from both sides.
constexpr const char* kCardGolden =
    R"({"lobby":"Harbour","gameId":"g-42","players":[)"
    R"({"id":"u-1","name":"Ann","level":3,"profile":2,"index":0},)"
    R"({"id":"u-2","name":"Bob","level":0,"profile":5,"index":0}],)"
    R"("turns":[{"id":0,"bci":"7","hci":12,"t":2.35},{"id":1,"bci":"18J","hci":11,"t":10.5},)"
    R"({"id":0,"bci":"-18J","hci":24,"t":0.0}],)"
    R"("sequences":[{"indexes":[0,1,2,3,4],"turnIndex":2,"id":0}],)"
    R"("emotes":[{"turnIndex":1,"items":[{"id":0,"es":"3","t":1.25},)"
    R"({"id":1,"es":"Good game!","t":4.0}]}]})";

// A dice match against the computer: the roll-off, then throws and moves
// nested as JSON text, one of them a removal by a roll of 10 on cell 0.
constexpr const char* kDiceGolden =
    R"({"lobby":"","gameId":"","players":[)"
    R"({"id":"computer","name":"Rita","level":4,"profile":1,"index":0},)"
    R"({"id":"u-1","name":"Ann","level":3,"profile":2,"index":0}],)"
    R"("turnDecide":[{"r":[6,2],"t":0.0},{"r":[3,1],"t":0.0}],)"
    R"("turns":[{"id":0,"data":"{\"r\":[5,6],\"t\":1.5}"},)"
    R"({"id":0,"data":"{\"bci\":\"37\",\"t\":3.25}"},)"
    R"({"id":1,"data":"{\"r\":[4,6],\"t\":2.0}"},)"
    R"({"id":1,"data":"{\"bci\":\"0R\",\"t\":6.75}"}],)"
    R"("sequences":[],"emotes":[]})";

// Must stay equal, value for value, to kCardGolden: a change in one needs the same change in the
// other. The move {18, false, true} becomes "18J" there, and {18, true, true} becomes "-18J".
GameHistoryDataCard BuildCardMatch() {
  GameHistoryDataCard record;
  record.lobby = "Harbour";
  record.gameId = "g-42";
  record.players = {{"u-1", "Ann", 3, 2, 0}, {"u-2", "Bob", 0, 5, 0}};
  record.turns = {
      {0, CardMoveText({7, false, false}), 12, 2.35},
      {1, CardMoveText({18, false, true}), 11, 10.5},
      {0, CardMoveText({18, true, true}), 24, 0},
  };
  SequenceIndexes seq;
  seq.indexes = {0, 1, 2, 3, 4};
  seq.turnIndex = 2;
  seq.id = 0;
  record.sequences = {seq};
  record.emotes = {{1, {{0, "3", 1.25}, {1, "Good game!", 4.0}}}};
  return record;
}

// Lobby and gameId are left unset, which is why kDiceGolden holds empty strings for them. OfThrow
// and OfMove turn their event into JSON text, so its quotes appear escaped in the golden string.
GameHistoryDataDice BuildDiceMatch() {
  GameHistoryDataDice record;
  record.players = {{std::string(kComputerPlayerId), "Rita", 4, 1, 0}, {"u-1", "Ann", 3, 2, 0}};
  record.turnDecide = {{{6, 2}, 0}, {{3, 1}, 0}};
  record.turns = {
      TurnHistoryDataDice::OfThrow(0, {{5, 6}, 1.5}),
      TurnHistoryDataDice::OfMove(0, {DiceMoveText({37, false}), 3.25}),
      TurnHistoryDataDice::OfThrow(1, {{4, 6}, 2.0}),
      TurnHistoryDataDice::OfMove(1, {DiceMoveText({0, true}), 6.75}),
  };
  return record;
}

TEST(CardRecord, WritesTheGoldenTextAndReadsItBack) {
  // Compares whole strings, so member order and number form count too: a time of 0 has to come out
  // as 0.0.
  EXPECT_EQ(RecordToText(BuildCardMatch()), kCardGolden);

  GameHistoryDataCard read;
  ASSERT_TRUE(RecordFromText(kCardGolden, read, "card history"));
  // Writing the read record again covers every written member at once; the checks below then look
  // at single values in the struct itself.
  EXPECT_EQ(RecordToText(read), kCardGolden);
  // Sizes are asserted rather than expected, because the lines after them index into the lists.
  ASSERT_EQ(read.players.size(), 2u);
  EXPECT_EQ(read.players[1].name, "Bob");
  EXPECT_EQ(read.players[1].profile, 5);
  ASSERT_EQ(read.turns.size(), 3u);
  EXPECT_DOUBLE_EQ(read.turns[0].t, 2.35);
  EXPECT_EQ(read.turns[2].hci, 24);
  ASSERT_EQ(read.sequences.size(), 1u);
  EXPECT_EQ(read.sequences[0].indexes, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(read.sequences[0].turnIndex, 2);
  ASSERT_EQ(read.emotes.size(), 1u);
  ASSERT_EQ(read.emotes[0].items.size(), 2u);
  EXPECT_EQ(read.emotes[0].items[1].es, "Good game!");
  EXPECT_EQ(read.emotes[0].items[1].id, 1);
}

TEST(DiceRecord, WritesTheGoldenTextWithNestedEventsAndReadsItBack) {
  EXPECT_EQ(RecordToText(BuildDiceMatch()), kDiceGolden);

  GameHistoryDataDice read;
  ASSERT_TRUE(RecordFromText(kDiceGolden, read, "dice history"));
  EXPECT_EQ(RecordToText(read), kDiceGolden);
  ASSERT_EQ(read.turnDecide.size(), 2u);
  EXPECT_EQ(read.turnDecide[0].r, (std::vector<int>{6, 2}));
  ASSERT_EQ(read.turns.size(), 4u);

  // Each nested event reads back as the kind it was written as.
  const std::vector<bool> isMove{false, true, false, true};
  for (size_t i = 0; i < read.turns.size(); ++i) EXPECT_EQ(read.turns[i].IsMove(), isMove[i]) << i;
  HistoryDataDiceThrow diceThrow;
  // The turn holds its event as text, so ReadThrow has to parse data before it can fill the
  // struct.
  ASSERT_TRUE(read.turns[2].ReadThrow(diceThrow));
  EXPECT_EQ(diceThrow.r, (std::vector<int>{4, 6}));
  EXPECT_DOUBLE_EQ(diceThrow.t, 2.0);
  HistoryDataDiceMove move;
  ASSERT_TRUE(read.turns[3].ReadMove(move));
  EXPECT_DOUBLE_EQ(move.t, 6.75);
  DiceMove cell;
  ASSERT_TRUE(ParseDiceMove(move.bci, cell));
  EXPECT_EQ(cell.cell, 0);
  EXPECT_TRUE(cell.removal);
  // Asking for the wrong kind returns false: turn 0 is a throw and turn 1 a move.
  EXPECT_FALSE(read.turns[0].ReadMove(move));
  EXPECT_FALSE(read.turns[1].ReadThrow(diceThrow));
}

TEST(CardRecord, ANewRecordHasEmptyListsAndPlayersAlwaysWriteIndexZero) {
  EXPECT_EQ(RecordToText(GameHistoryDataCard{}),
            R"({"lobby":"","gameId":"","players":[],"turns":[],"sequences":[],"emotes":[]})");
  // The player goes in with index 5 and comes back with 0, while its id survives the same trip.
  HistoryPlayer player{"u-9", "Zed", 1, 0, 5};
  HistoryPlayer read;
  ASSERT_TRUE(RecordFromText(RecordToText(player), read, "player"));
  EXPECT_EQ(read.index, 0);
  EXPECT_EQ(read.id, "u-9");
}

// A member that is null, unknown or of the wrong type does not fail the read. It leaves the
// default, so the number 7 for gameId gives an empty string and the text "high" for level gives 0,
// while the valid name beside it is still read.
TEST(Records, ReadingSkipsNullsUnknownMembersAndWrongTypes) {
  GameHistoryDataCard read;
  ASSERT_TRUE(RecordFromText(
      R"({"lobby":null,"gameId":7,"future":{"x":1},"players":[{"id":"u-1","level":"high","name":"Ann"},)"
      R"("oops"],"turns":[{"id":1,"bci":"5","t":null}],"emotes":null})",
      read, "card history"));
  EXPECT_EQ(read.lobby, "");
  EXPECT_EQ(read.gameId, "");
  ASSERT_EQ(read.players.size(), 2u);  // a bad element keeps its place with defaults
  EXPECT_EQ(read.players[0].name, "Ann");
  EXPECT_EQ(read.players[0].level, 0);
  EXPECT_EQ(read.players[1].id, "");
  ASSERT_EQ(read.turns.size(), 1u);
  EXPECT_EQ(read.turns[0].bci, "5");
  EXPECT_EQ(read.turns[0].t, 0);
  EXPECT_TRUE(read.emotes.empty());
}

TEST(Records, MalformedTextIsLoggedAndDropped) {
  std::vector<std::string> warnings;
  util::Log::SetEnabled(true);
  // The sink captures the local warnings by reference, so it has to be reset before this test
  // returns. Keep to EXPECT checks in this body: a failing ASSERT would return early and skip the
  // reset.
  util::Log::SetSink([&](util::LogLevel level, const std::string& line) {
    if (level == util::LogLevel::Warning) warnings.push_back(line);
  });
  // Starts from a filled record, so that a failed read which cleared or partly overwrote it would
  // show in the comparison with before.
  GameHistoryDataCard kept = BuildCardMatch();
  const std::string before = RecordToText(kept);
  // Empty text, a cut-off object, an array, a bare string and bytes that are not UTF-8: whole JSON
  // values are refused too when they are not objects.
  for (const char* text : {"", "{\"lobby\":", "[1,2]", "\"text\"", "\xff\xfe"}) {
    warnings.clear();
    EXPECT_FALSE(RecordFromText(text, kept, "card history")) << text;
    EXPECT_EQ(warnings.size(), 1u) << text;
  }
  EXPECT_EQ(RecordToText(kept), before);

  // The same rule holds one level down: the turn itself is fine but its nested text is cut off, so
  // the throw keeps {2, 3} and one warning is logged.
  TurnHistoryDataDice broken{0, "{\"r\":[1,"};
  HistoryDataDiceThrow diceThrow{{2, 3}, 1};
  warnings.clear();
  EXPECT_FALSE(broken.ReadThrow(diceThrow));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(diceThrow.r, (std::vector<int>{2, 3}));
  util::Log::ResetSink();
}

// A card move is an optional minus for a removal, the cell number, then an optional joker marker.
// The minus is read as a character and not as the number's sign, since "-0" plus the marker must
// still come back as a removal on cell 0.
TEST(CardMoveText, PlacementsJokersAndRemovals) {
  const struct {
    CardMove move;
    std::string text;
  } cases[] = {
      {{7, false, false}, "7"},
      {{7, false, true}, "7" + std::string(kJokerMarker)},
      {{7, true, true}, "-7" + std::string(kJokerMarker)},
      {{0, false, false}, "0"},
      {{0, true, true}, "-0" + std::string(kJokerMarker)},
      {{99, true, false}, "-99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CardMoveText(c.move), c.text);
    // Cell -1 is in none of the cases, so a parser that returned true without setting the cell
    // would be caught even for cell 0.
    CardMove read{-1, false, false};
    ASSERT_TRUE(ParseCardMove(c.text, read)) << c.text;
    EXPECT_EQ(read.cell, c.move.cell) << c.text;
    EXPECT_EQ(read.removal, c.move.removal) << c.text;
    EXPECT_EQ(read.joker, c.move.joker) << c.text;
  }
  // Plus signs, spaces, doubled minuses, trailing letters and texts without digits are refused,
  // and the caller's move keeps its old cell 3.
  for (const char* bad : {"", "J", "-", "7x", "--7", "+7", " 7"}) {
    CardMove read{3, false, false};
    EXPECT_FALSE(ParseCardMove(bad, read)) << bad;
    EXPECT_EQ(read.cell, 3) << bad;
  }
}

// Dice moves put the removal marker after the number, so cell 0 can be placed on as "0" or cleared
// as "0R". A minus has no meaning here, and "-3" is refused.
TEST(DiceMoveText, TheMarkerNotTheSignTellsARemoval) {
  const struct {
    DiceMove move;
    std::string text;
  } cases[] = {
      {{37, false}, "37"},
      {{37, true}, "37" + std::string(kDiceRemovalMarker)},
      {{0, true}, "0" + std::string(kDiceRemovalMarker)},
      {{0, false}, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DiceMoveText(c.move), c.text);
    DiceMove read{-1, false};
    ASSERT_TRUE(ParseDiceMove(c.text, read)) << c.text;
    EXPECT_EQ(read.cell, c.move.cell) << c.text;
    EXPECT_EQ(read.removal, c.move.removal) << c.text;
  }
  for (const char* bad : {"", "R", "-3", "3x"}) {
    DiceMove read;
    EXPECT_FALSE(ParseDiceMove(bad, read)) << bad;
  }
}

// A marker containing a digit or minus could be mistaken for part of the cell number it follows.
// The detect text must occur in a written move and be absent from a written throw, so that
// searching for it tells the two kinds apart.
TEST(Markers, HoldNoDigitsOrMinusAndTheMoveTextIsNeverInAThrow) {
  for (std::string_view marker : {kJokerMarker, kDiceRemovalMarker}) {
    EXPECT_FALSE(marker.empty());
    EXPECT_EQ(marker.find_first_of("0123456789-"), std::string_view::npos) << marker;
  }
  const auto throwText = RecordToText(HistoryDataDiceThrow{{6, 6}, 12.5});
  const auto moveText = RecordToText(HistoryDataDiceMove{"12R", 12.5});
  EXPECT_EQ(throwText.find(kDiceMoveDetectText), std::string::npos);
  EXPECT_NE(moveText.find(kDiceMoveDetectText), std::string::npos);
}

}  // namespace
