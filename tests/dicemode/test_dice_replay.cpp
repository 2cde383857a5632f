// The dice replay viewer on the shipped scene, driven frame by frame on the
// fake clock: event times at each speed, pause and resume with an emote,
// the clocks of bonus rolls, removals, refused records, quitting mid-turn,
// and a real self-play match replayed to its final board.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cardmode/card_replay.h"
#include "core/board/bord_card.h"
#include "core/emot_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "core/records/match_records.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "support/self_play.h"
#include "wiring/game_runtime.h"

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

// The step of the fake clock; measured times are therefore exact to about a frame, and the
// tolerance of 0.05 s allows three.
constexpr float kFrame = 1.0f / 60;
// SetUp gives the local user this id, which makes the record's player with the same id the local
// side. Its chips carry owner code 1, the rival's 2.
constexpr const char* kMe = "me-1";

core::HistoryPlayer Player(const std::string& id, int profile) {
  core::HistoryPlayer p;
  p.id = id;
  p.name = id == kMe ? "Me" : "Rival";
  p.profile = profile;
  return p;
}

// The id is an index into the record's players, 0 for the local one and 1 for the rival. The time
// is counted in seconds from the event before, not from the start of the match.
core::TurnHistoryDataDice Throw(int id, std::vector<int> dice, double t) {
  return core::TurnHistoryDataDice::OfThrow(id, core::HistoryDataDiceThrow{std::move(dice), t});
}

// The cell travels as text: "12" places a chip on cell 12, and "12R" removes the one there.
core::TurnHistoryDataDice Move(int id, const std::string& bci, double t) {
  return core::TurnHistoryDataDice::OfMove(id, core::HistoryDataDiceMove{bci, t});
}

class DiceReplay : public ::testing::Test {
 protected:
  // Starts the whole game before each test and fills in the parts a record needs besides its
  // events. Tests add turns, emotes and sequences themselves. The instance pointers exist just
  // after a successful start, so they are read after it.
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start({}, errors)) << (errors.empty() ? "" : errors.front());
    dice = dicemode::DiceGameManager::instance;
    match = GameManager::instance;
    ui = lobby::UiManager::instance;
    ASSERT_TRUE(dice && match && ui && dice->diceBoard);
    core::PlayerDataManager::Instance->userDetailData.id = kMe;
    game.Advance(0.1f);
    record.players = {Player(kMe, 0), Player("rival-2", -1)};
    record.turnDecide = {core::HistoryDataDiceThrow{{6, 5}, 0}, core::HistoryDataDiceThrow{{1, 2}, 0}};
    // Free corners have CardIndex 0 and are skipped, so a test can pick cells by position in this
    // list without knowing the board's layout.
    for (std::size_t i = 0; i < dice->diceBoard->allCards.size(); ++i)
      if (dice->diceBoard->allCards[i]->CardIndex > 0) cells.push_back(static_cast<int>(i));
  }

  // The speed is set before the replay starts, and the record is turned to text at this moment, so
  // later changes to it don't reach the running replay.
  bool Start(int speed = 1) {
    match->replaySpeed = speed;
    return dice->StartReplay(core::RecordToText(record));
  }
  core::BordCard& Cell(int n) { return *dice->diceBoard->allCards[static_cast<std::size_t>(n)]; }
  // Ticks until that many events have been played and returns the game time it took, 0 if they
  // already were. After the limit it gives up, so a stuck replay yields about 30 and fails the
  // comparison instead of hanging.
  double SecondsUntilEvent(int index, double limit = 30) {
    double waited = 0;
    while (dice->replyTurnIndex < index && waited < limit) {
      game.Tick(kFrame);
      waited += kFrame;
    }
    return waited;
  }
  engine::GameObject* Control(const std::string& path) { return game.scene().FindByPath("/ReplayCanvas/Controls/" + path); }

  wiring::GameRuntime game;
  dicemode::DiceGameManager* dice = nullptr;
  GameManager* match = nullptr;
  lobby::UiManager* ui = nullptr;
  core::GameHistoryDataDice record;
  std::vector<int> cells;  // numbered cells, no free corner
};

// Each wait is measured from the event before. At speed 4 the move recorded at 2.0 s has to come
// after 0.5 s, and the one at 4.0 s after 1 s. The second start runs on the board left by the
// first and has to begin afresh.
TEST_F(DiceReplay, EventsPlayAtTheirRecordedTimeOverTheSpeed) {
  record.turns = {Throw(0, {2, 3}, 0.5), Move(0, std::to_string(cells[0]), 2.0), Throw(1, {4, 4}, 1.0),
                  Move(1, std::to_string(cells[1]), 4.0)};
  const std::vector<double> times = {0.5, 2.0, 1.0, 4.0};
  for (const int speed : {1, 4}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    ASSERT_TRUE(Start(speed));
    EXPECT_EQ(dice->playerShownDice, (std::vector<int>{6, 5})) << "the beginner's roll-off on the local side";
    EXPECT_EQ(dice->opponentShownDice, (std::vector<int>{1, 2}));
    for (std::size_t i = 0; i < times.size(); ++i)
      EXPECT_NEAR(SecondsUntilEvent(static_cast<int>(i) + 1), times[i] / speed, 0.05) << "event " << i;
    EXPECT_EQ(Cell(cells[0]).usedByMain, 1);
    EXPECT_EQ(Cell(cells[1]).usedByMain, 2);
    EXPECT_EQ(dice->opponentShownDice, (std::vector<int>{4, 4}));
  }
}

// Half a second plays before the pause and 0.6 s after it, 1.1 s in all. That is past the emote at
// 1.0 s and leaves 1.9 s of the move's 3.0 s. The 5 s of the pause must not count.
TEST_F(DiceReplay, WhilePausedNoTimePassesAndNoEmoteShowsThenTheRestPlays) {
  record.turns = {Move(1, std::to_string(cells[0]), 3.0)};
  record.emotes = {core::HistoryEmoteData{0, {core::HistoryEmoteItem{1, "Well played", 1.0}}}};
  auto* emotes = core::EmotManager::instance;
  ASSERT_TRUE(emotes && emotes->emotTextObjOtherPlayerDice);
  ASSERT_TRUE(Start());
  game.Advance(0.5f, kFrame);
  ASSERT_TRUE(game.Tap(Control("Pause")));
  EXPECT_EQ(dice->gameplayReplayPauseImg->sprite, dice->replayResumeSp);
  game.Advance(5.0f, kFrame);
  EXPECT_FALSE(emotes->emotTextObjOtherPlayerDice->activeSelf()) << "no emote while paused";
  EXPECT_EQ(dice->replyTurnIndex, 0);
  ASSERT_TRUE(game.Tap(Control("Pause")));
  game.Advance(0.6f, kFrame);
  EXPECT_TRUE(emotes->emotTextObjOtherPlayerDice->activeSelf()) << "the emote at 1 s shows on the rival's side";
  EXPECT_NEAR(SecondsUntilEvent(1), 1.9, 0.05) << "only the rest of the turn is played";
}

TEST_F(DiceReplay, ASecondThrowBySameSideStartsItsClocksAgainAndAMoveAfterAThrowDoesNot) {
  record.turns = {Throw(0, {1, 1}, 0.5), Move(0, std::to_string(cells[0]), 1.0), Throw(0, {3, 3}, 1.0),
                  Move(0, std::to_string(cells[1]), 0.5)};
  ASSERT_TRUE(Start());
  SecondsUntilEvent(1);
  // A tick after the event lets the clock show what the event did to it. The throw came at 0.5 s,
  // so a clock of 15 that kept running is near 14.5 here; a restart would show almost 15.
  game.Tick(kFrame);
  EXPECT_LT(match->dummyTime, 14.6f) << "the move goes on with the throw's clock";
  SecondsUntilEvent(2);
  game.Tick(kFrame);
  // 1.5 s have passed since the start, so without a restart the clock would be near 13.5.
  EXPECT_GT(match->dummyTime, 14.9f) << "the bonus roll starts a new turn";
  EXPECT_FALSE(dice->rollButton->activeSelf()) << "a replay has no roll button";
}

TEST_F(DiceReplay, ARemovalTakesTheChipAndMarksNoSequenceWhileAPlacementMarksItsOwn) {
  const int seq[] = {cells[1], cells[2], cells[3], cells[4], cells[5]};
  record.turns = {Move(1, std::to_string(cells[0]), 0.1), Move(0, std::to_string(cells[0]) + "R", 0.1),
                  Move(0, std::to_string(seq[0]), 0.1)};
  // The first sequence contains the cell of the removal, the second the cell of the last
  // placement. Taking the chip off must not mark the first one, even though its cell is named
  // there.
  record.sequences = {core::SequenceIndexes{{cells[0], cells[6], cells[7], cells[8], cells[9]}, 1, 0},
                      core::SequenceIndexes{{seq[0], seq[1], seq[2], seq[3], seq[4]}, 2, 0}};
  ASSERT_TRUE(Start());
  SecondsUntilEvent(2);
  EXPECT_EQ(Cell(cells[0]).usedByMain, 0);
  EXPECT_EQ(Cell(cells[0]).coin.get(), nullptr);
  EXPECT_TRUE(match->mySequences.empty()) << "a removal marks no sequence";
  SecondsUntilEvent(3);
  ASSERT_EQ(match->mySequences.size(), 1u);
  // Just one of these cells got its chip from a move. Marking the sequence has to give the other
  // four to the local side as well.
  for (int n : seq) {
    EXPECT_TRUE(Cell(n).isUsedInSequance) << n;
    EXPECT_EQ(Cell(n).usedByMain, 1) << n;
    EXPECT_EQ(Cell(n).GetSpriteRenderer()->color, engine::Color::Green()) << n;
  }
}

TEST_F(DiceReplay, UnplayableRecordsAreRefusedWithAToastAndNothingChanges) {
  // The first index past the board, used for the move that is off by one.
  const int cellCount = static_cast<int>(dice->diceBoard->allCards.size());
  struct Case {
    const char* what;
    std::function<void(core::GameHistoryDataDice&)> spoil;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not JSON", nullptr, "{\"turns\": [{"},
      {"no first-turn throws", [](auto& r) { r.turnDecide.clear(); }, ""},
      {"a first-turn die of 7", [](auto& r) { r.turnDecide[1].r = {7, 1}; }, ""},
      {"three players", [](auto& r) { r.players.push_back(r.players[0]); }, ""},
      {"an event by player 2", [](auto& r) { r.turns[0].id = 2; }, ""},
      {"an avatar past the list", [](auto& r) { r.players[0].profile = 500; }, ""},
      {"a move past the board", [cellCount](auto& r) { r.turns[1] = Move(0, std::to_string(cellCount), 1); }, ""},
      {"a negative move", [](auto& r) { r.turns[1] = Move(0, "-3", 1); }, ""},
      {"a throw of one die", [](auto& r) { r.turns[0] = Throw(0, {4}, 1); }, ""},
      {"an event that is neither", [](auto& r) { r.turns[0].data = "{\"x\": 1}"; }, ""},
      {"a sequence off the board", [](auto& r) { r.sequences = {core::SequenceIndexes{{-1, 2, 3, 4, 5}, 1, 0}}; }, ""},
      {"an emote by player 4", [](auto& r) { r.emotes = {core::HistoryEmoteData{0, {core::HistoryEmoteItem{4, "1", 0}}}}; }, ""},
  };
  auto* toast = core::NotificationHandler::Instance;
  ASSERT_NE(toast, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::GameHistoryDataDice spoiled = record;
    // Two events that would play, so that each case has a single fault and a refusal can be put
    // down to it.
    spoiled.turns = {Throw(0, {3, 4}, 0.1), Move(0, std::to_string(cells[0]), 0.1)};
    // The case that isn't JSON has no spoil function, and calling an empty std::function throws.
    if (c.spoil) c.spoil(spoiled);
    // Emptied for each case, or the toast of the case before would pass for this one.
    toast->text->text.clear();
    EXPECT_FALSE(dice->StartReplay(c.text.empty() ? core::RecordToText(spoiled) : c.text));
    EXPECT_EQ(toast->text->text, cardmode::kUnplayableReplayToast);
    EXPECT_EQ(match->currentOpponentType, OpponentType::None);
    // Both events would be over after 0.2 s, so a replay that had started in spite of the refusal
    // would show its chip by now.
    game.Advance(0.5f, kFrame);
    EXPECT_EQ(Cell(cells[0]).usedByMain, 0);
  }
}

TEST_F(DiceReplay, QuittingMidTurnStopsTheReplayAndLeavesNothingForTheNextMatch) {
  record.turns = {Move(1, std::to_string(cells[0]), 0.2), Move(0, std::to_string(cells[1]), 4)};
  match->gameType = core::GameType::Dice;
  // This path goes through the screen as a player would: the record is taken from the match's
  // stored text, not handed to StartReplay by the test.
  match->replayDiceMatchStringRef = core::RecordToText(record);
  ui->StartReplayMatch();
  ASSERT_EQ(match->currentOpponentType, OpponentType::Replay);
  ASSERT_TRUE(game.Tap(Control("Speed")));
  game.Advance(1.0f, kFrame);
  ASSERT_EQ(Cell(cells[0]).usedByMain, 2);
  ASSERT_TRUE(game.Tap(Control("Quit")));
  // The tap on Speed changed the pace of the replay; quitting has to bring the time scale back to
  // 1, or the next match would run at the wrong speed.
  EXPECT_FLOAT_EQ(game.scene().time().timeScale, 1);
  EXPECT_FALSE(dice->diceBoard->gameObject()->activeSelf());
  // More than the 4 s the second move still had to wait, so an event left pending would land on
  // the board now.
  game.Advance(10.0f, kFrame);
  EXPECT_EQ(Cell(cells[1]).usedByMain, 0) << "the replay's second move never lands";
  ui->HomePracticeDiceClick();
  game.Advance(0.2f, kFrame);
  EXPECT_EQ(match->currentOpponentType, OpponentType::vsComputer);
  // The empty name resolves to the Controls object itself, so this checks the whole bar and not a
  // single button.
  EXPECT_FALSE(Control("")->activeSelf());
  for (const auto& ref : dice->diceBoard->allCards) {
    EXPECT_EQ(ref->usedByMain, 0);
    EXPECT_EQ(ref->coin.get(), nullptr);
  }
}

TEST_F(DiceReplay, ASelfPlayMatchReplaysToTheSameFinalBoard) {
  selfplay::SelfPlay play(17);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  const selfplay::MatchResult result = play.PlayDiceMatch();
  ASSERT_TRUE(result.status == GameStatus::WIN || result.status == GameStatus::OVER);
  // Read again, as SelfPlay runs a game of its own and the fixture's pointers were taken from the
  // one started in SetUp.
  auto* played = dicemode::DiceGameManager::instance;
  std::vector<int> finalBoard;
  for (const auto& cell : played->diceBoard->allCards) finalBoard.push_back(cell->usedByMain);
  // A copy, taken with the final board before the replay starts, because the replay runs on the
  // same manager and clears both.
  const core::GameHistoryDataDice recorded = played->currentGameHistoryData;
  ASSERT_GT(recorded.turns.size(), 10u);
  core::GameManager::instance->replaySpeed = 8;
  ASSERT_TRUE(played->StartReplay(core::RecordToText(recorded)));
  // Bounded at 36000 frames, ten minutes of game time, so a replay that stalls ends in the
  // assertion below instead of an endless loop.
  for (int i = 0; i < 60 * 600 && played->replyTurnIndex < static_cast<int>(recorded.turns.size()); ++i)
    play.game().Tick(kFrame);
  ASSERT_EQ(played->replyTurnIndex, static_cast<int>(recorded.turns.size()));
  std::vector<int> replayedBoard;
  for (const auto& cell : played->diceBoard->allCards) replayedBoard.push_back(cell->usedByMain);
  EXPECT_EQ(replayedBoard, finalBoard);
}

TEST_F(DiceReplay, TheShippedRecordIsItsDataFileAndPlaysToTheEnd) {
  std::ifstream in(wiring::ShippedAssetDir() + "/replays/dice_match.json");
  std::stringstream text;
  text << in.rdbuf();
  util::Json file;
  ASSERT_TRUE(util::ParseJson(text.str(), file));
  util::Json shipped;
  ASSERT_TRUE(util::ParseJson(match->replayDiceMatchStringRef, shipped));
  // Parsed values are compared, so differences in spacing between the scene's text and the file
  // don't matter.
  EXPECT_EQ(shipped, file) << "scripts/record-replays writes both";
  match->gameType = core::GameType::Dice;
  match->replaySpeed = 8;
  ASSERT_TRUE(dice->StartReplay(match->replayDiceMatchStringRef));
  const int turns = static_cast<int>(dice->currentGameHistoryData.turns.size());
  for (int i = 0; i < 60 * 600 && dice->replyTurnIndex < turns; ++i) game.Tick(kFrame);
  EXPECT_EQ(dice->replyTurnIndex, turns);
  // Fails just when neither side has a sequence; either side may have won.
  EXPECT_FALSE(match->mySequences.empty() && match->opponentSequences.empty()) << "its sequences were marked";
}

}  // namespace
