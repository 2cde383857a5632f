// The card replay viewer on the shipped scene, driven frame by frame on the
// fake clock: when each move appears at each speed, pause and resume, the
// speed button with its dots, jacks, sequences, refused records, quitting
// mid-turn, and a real self-play match replayed to its final board.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "cardmode/card_replay.h"
#include "core/board/bord_card.h"
#include "core/cards/card_face_view.h"
#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "core/records/match_records.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "support/self_play.h"
#include "wiring/game_runtime.h"

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

// One frame of the window's clock, in seconds. The replay speed changes how much game time a frame
// covers, not this step.
constexpr float kFrame = 1.0f / 60;
constexpr const char* kMe = "me-1";

core::HistoryPlayer Player(const std::string& id, int profile) {
  core::HistoryPlayer p;
  p.id = id;
  p.name = id == kMe ? "Me" : "Rival";
  p.level = 3;
  p.profile = profile;
  return p;
}

// Builds one recorded move. The id is the mover's index in record.players, t is the recorded time
// in seconds, and bci is the cell as text: "12" places a chip, "12J" places it with a two-eyed
// jack, and "-12J" removes one with a one-eyed jack.
core::TurnHistoryDataCard Turn(int id, const std::string& bci, double t) {
  core::TurnHistoryDataCard turn;
  turn.id = id;
  turn.bci = bci;
  turn.t = t;
  return turn;
}

// Starts a full game for each test and holds a two-player record without turns, which the test
// fills in. The raw pointers refer to objects of the running game and are set only once Start has
// succeeded.
class CardReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start({}, errors)) << (errors.empty() ? "" : errors.front());
    cards = cardmode::CardGameManager::instance;
    match = GameManager::instance;
    ui = lobby::UiManager::instance;
    ASSERT_TRUE(cards && match && ui && cards->board);
    // The replay finds the local player by this id. It has to match players[0] before StartReplay,
    // or both sides' moves would show as the opponent's.
    core::PlayerDataManager::Instance->userDetailData.id = kMe;
    game.Advance(0.1f);
    record.players = {Player(kMe, 0), Player("rival-2", -1)};
  }

  // Sets the speed before starting, so that the first turn already runs at it. The record goes in
  // as text, and the result is false when the replay refuses it.
  bool Start(int speed = 1) {
    match->replaySpeed = speed;
    return cards->StartReplay(core::RecordToText(record));
  }
  core::BordCard& Cell(int n) { return *cards->board->allCards[static_cast<std::size_t>(n)]; }
  // Seconds of the window's clock until cell n's owner becomes `owner`.
  double SecondsUntil(int n, int owner, double limit = 30) {
    // Counts whole frames, so the result can run up to a frame past the real moment. On a timeout
    // it returns about `limit` instead of failing, and the caller's comparison has to catch that.
    // A cell that already has the owner gives 0.
    double waited = 0;
    while (Cell(n).usedByMain != owner && waited < limit) {
      game.Tick(kFrame);
      waited += kFrame;
    }
    return waited;
  }
  // The first cells that show a card (not free), for moves of a test record.
  std::vector<int> CardCells(std::size_t count) {
    // The cells come in ascending order, so a longer list begins with the same cells as a shorter
    // one. The list is shorter than `count` if the board runs out of card cells.
    std::vector<int> out;
    for (std::size_t i = 0; i < cards->board->allCards.size() && out.size() < count; ++i)
      if (cards->board->allCards[i]->CardIndex != 0) out.push_back(static_cast<int>(i));
    return out;
  }
  engine::GameObject* Control(const std::string& path) { return game.scene().FindByPath("/ReplayCanvas/Controls/" + path); }

  wiring::GameRuntime game;
  cardmode::CardGameManager* cards = nullptr;
  GameManager* match = nullptr;
  lobby::UiManager* ui = nullptr;
  core::GameHistoryDataCard record;
};

// Each wait begins when the move before has landed, so the expected times are per turn and not
// running totals. The 5.5 s move takes 11 s at speed 1 and 2 * 5.5 / 4 = 2.75 s at speed 4.
TEST_F(CardReplay, MovesAppearAfterTwiceTheirRecordedTimeOverTheSpeed) {
  const std::vector<int> cells = CardCells(3);
  record.turns = {Turn(0, std::to_string(cells[0]), 2.0), Turn(1, std::to_string(cells[1]), 5.5),
                  Turn(0, std::to_string(cells[2]), 1.0)};
  const std::vector<double> times = {2.0, 5.5, 1.0};
  // The second pass replays the same record on the same game. It depends on StartReplay clearing
  // the board, since chips left from the first pass would make every wait 0.
  for (const int speed : {1, 4}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    ASSERT_TRUE(Start(speed));
    EXPECT_FLOAT_EQ(game.scene().time().timeScale, static_cast<float>(speed));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Player 0 carries the signed-in id, so those moves belong to owner 1 and the rival's to
      // owner 2.
      const int owner = record.turns[i].id == 0 ? 1 : 2;
      EXPECT_NEAR(SecondsUntil(cells[i], owner), 2 * times[i] / speed, 0.1) << "move " << i;
    }
    EXPECT_EQ(cards->replyTurnIndex, 3);
  }
}

TEST_F(CardReplay, PauseFreezesTheTurnAndResumePlaysOnlyTheRemainingTime) {
  const int cell = CardCells(1)[0];
  record.turns = {Turn(1, std::to_string(cell), 2.0)};
  ASSERT_TRUE(Start());
  game.Advance(2.0f, kFrame);  // half of the 4 s the turn takes
  ASSERT_TRUE(game.Tap(Control("Pause")));
  EXPECT_EQ(match->Status, GameStatus::PAUSE);
  EXPECT_EQ(cards->gameplayReplayPauseImg->sprite, cards->replayResumeSp);
  // Ten seconds is far more than the 2 s still due, so a turn timer that ran on during the pause
  // would place the chip here.
  game.Advance(10.0f, kFrame);
  EXPECT_EQ(Cell(cell).usedByMain, 0) << "nothing plays while paused";
  ASSERT_TRUE(game.Tap(Control("Pause")));
  EXPECT_EQ(match->Status, GameStatus::PLAYING);
  EXPECT_EQ(cards->gameplayReplayPauseImg->sprite, cards->replayPauseSp);
  // A turn that started over would need the full 4 s.
  EXPECT_NEAR(SecondsUntil(cell, 2), 2.0, 0.1);
}

TEST_F(CardReplay, TheSpeedButtonCyclesWithItsDotsTextAndTimeScale) {
  // This turn is due after 120 s at speed 1, so no move lands while the button is being tapped.
  record.turns = {Turn(0, std::to_string(CardCells(1)[0]), 60)};
  ASSERT_TRUE(Start());
  struct Step {
    int speed, lit;
  };
  // Dots below `lit` take replyDotColor[1] and the rest take replyDotColor[0]. At speed 4 three
  // are lit, so dots 0 to 2 have the first colour and dot 3 the second.
  const auto check = [&](const Step& step) {
    EXPECT_EQ(match->replaySpeed, step.speed);
    EXPECT_FLOAT_EQ(game.scene().time().timeScale, static_cast<float>(step.speed));
    EXPECT_EQ(cards->replaySpeedText->text, std::to_string(step.speed) + "x");
    for (int i = 0; i < 4; ++i) {
      const engine::Color want = cards->replyDotColor[i < step.lit ? 1 : 0];
      EXPECT_EQ(cards->replyDots[static_cast<std::size_t>(i)]->color, want) << "dot " << i;
    }
  };
  check({1, 1});
  // Each step is one tap further, and the last one wraps from 8 back to 1.
  for (const Step step : {Step{2, 2}, Step{4, 3}, Step{8, 4}, Step{1, 1}}) {
    SCOPED_TRACE(step.speed);
    ASSERT_TRUE(game.Tap(Control("Speed")));
    check(step);
  }
}

TEST_F(CardReplay, JackMovesShowTheFirstJackOfTheirKindAndSequencesAreMarked) {
  const std::vector<int> cells = CardCells(6);
  // The rival places, the player removes it with a one-eyed jack, then places
  // with a two-eyed jack, which completes the recorded sequence.
  record.turns = {Turn(1, std::to_string(cells[0]), 0.1), Turn(0, "-" + std::to_string(cells[0]) + "J", 0.1),
                  Turn(0, std::to_string(cells[1]) + "J", 0.1), Turn(1, std::to_string(cells[5]), 0.1)};
  core::SequenceIndexes sequence;
  // The fifth index is the free cell 0, and turnIndex 2 ties the sequence to the third turn, the
  // two-eyed jack. No turn places a chip on cells[2] to cells[4].
  sequence.indexes = {cells[1], cells[2], cells[3], cells[4], 0};
  sequence.turnIndex = 2;
  record.sequences = {sequence};
  ASSERT_TRUE(Start());
  // Each turn takes 2 * 0.1 = 0.2 s. Half a second therefore covers the turns due at 0.2 and 0.4 s
  // but not the third, due at 0.6 s.
  game.Advance(0.5f, kFrame);
  ASSERT_EQ(cards->replyTurnIndex, 2) << "the removal was played";
  EXPECT_EQ(Cell(cells[0]).usedByMain, 0);
  EXPECT_EQ(Cell(cells[0]).coin.get(), nullptr);
  ui::Image* mySuit = ui->_playerCardDataScript->cardTypeImage.get();
  ASSERT_NE(mySuit, nullptr);
  // The record marks a jack only with "J" and not which one it was, so the viewer shows the first
  // face of the matching list.
  EXPECT_EQ(mySuit->sprite, cards->FaceSprite(cards->singleEyeCardIndexes[0]));
  game.Advance(0.5f, kFrame);
  EXPECT_EQ(Cell(cells[1]).usedByMain, 1);
  EXPECT_EQ(mySuit->sprite, cards->FaceSprite(cards->doubleEyeCardIndex[0]));
  ASSERT_EQ(match->mySequences.size(), 1u);
  EXPECT_TRUE(match->opponentSequences.empty());
  EXPECT_EQ(cards->playerSequenceText->text, "1");
  // The turns put nothing on these three cells, so their owner, mark and colour can come only from
  // applying the recorded sequence.
  for (int n : {cells[2], cells[3], cells[4]}) {
    EXPECT_TRUE(Cell(n).isUsedInSequance) << n;
    EXPECT_EQ(Cell(n).usedByMain, 1) << n;
    EXPECT_EQ(Cell(n).GetSpriteRenderer()->color, engine::Color::Green()) << n;
  }
  // The next check means something only if cell 0 really is a free cell, so that is confirmed
  // first.
  ASSERT_EQ(Cell(0).CardIndex, 0);
  EXPECT_FALSE(Cell(0).isUsedInSequance) << "a free cell is never marked";
  game.Advance(0.5f, kFrame);
  EXPECT_EQ(Cell(cells[5]).usedByMain, 2);
  auto* face = core::CardFaceView::Instance;
  ASSERT_NE(face, nullptr);
  // A normal move shows the face of its own cell. Card numbers above 52 are the second copy of a
  // face, so card 60 shows face 8.
  EXPECT_EQ(face->suitImage()->sprite, cards->FaceSprite(Cell(cells[5]).CardIndex > 52 ? Cell(cells[5]).CardIndex - 52
                                                                                        : Cell(cells[5]).CardIndex));
}

// Neither id is the signed-in one, so even player 0, whose moves would otherwise belong to owner
// 1, ends up as owner 2. Both turns are over after 0.4 s, well within the second that is played.
TEST_F(CardReplay, ARecordWithoutTheSignedInPlayerShowsEveryMoveAsTheOpponentsWithTheFirstPlayerShown) {
  const int cell = CardCells(1)[0];
  record.players = {Player("a-1", 1), Player("b-2", 2)};
  record.turns = {Turn(0, std::to_string(cell), 0.1), Turn(1, std::to_string(CardCells(2)[1]), 0.1)};
  ASSERT_TRUE(Start());
  EXPECT_EQ(core::PlayerDataManager::Instance->opponentName, record.players[0].name);
  game.Advance(1.0f, kFrame);
  EXPECT_EQ(Cell(cell).usedByMain, 2);
  EXPECT_EQ(Cell(CardCells(2)[1]).usedByMain, 2);
}

// Each case takes a playable record and breaks a single thing, so the refusal can be put down to
// that. All cases share one running game, which also shows that a refused record does not affect
// the next.
TEST_F(CardReplay, UnplayableRecordsAreRefusedWithAToastAndNothingChanges) {
  const int cell = CardCells(1)[0];
  const int cellCount = static_cast<int>(cards->board->allCards.size());
  struct Case {
    const char* what;
    std::function<void(core::GameHistoryDataCard&)> spoil;
    std::string text;  // used instead of the record when set
  };
  const std::vector<Case> cases = {
      {"not JSON", nullptr, "{\"players\": ["},
      {"a dice record", nullptr, "[1, 2]"},
      {"one player", [](auto& r) { r.players.pop_back(); }, ""},
      {"a turn by player 2", [](auto& r) { r.turns[0].id = 2; }, ""},
      {"a turn by player -1", [](auto& r) { r.turns[0].id = -1; }, ""},
      {"an avatar past the list", [](auto& r) { r.players[1].profile = 1000; }, ""},
      {"a cell past the board", [cellCount](auto& r) { r.turns[0].bci = std::to_string(cellCount); }, ""},
      {"a removal past the board", [cellCount](auto& r) { r.turns[0].bci = "-" + std::to_string(cellCount + 5) + "J"; }, ""},
      {"an unreadable cell", [](auto& r) { r.turns[0].bci = "seven"; }, ""},
      {"a sequence off the board", [cellCount](auto& r) { r.sequences = {core::SequenceIndexes{{1, 2, 3, 4, cellCount}, 0, 0}}; }, ""},
      {"an emote by player 5", [](auto& r) { r.emotes = {core::HistoryEmoteData{0, {core::HistoryEmoteItem{5, "2", 0.1}}}}; }, ""},
  };
  auto* toast = core::NotificationHandler::Instance;
  ASSERT_NE(toast, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::GameHistoryDataCard spoiled = record;
    // The turn has to be in place before spoil runs, because several cases edit turns[0].
    spoiled.turns = {Turn(0, std::to_string(cell), 0.1)};
    if (c.spoil) c.spoil(spoiled);
    // Without this, the toast of the previous case would satisfy the check even if this refusal
    // showed none.
    toast->text->text.clear();
    EXPECT_FALSE(cards->StartReplay(c.text.empty() ? core::RecordToText(spoiled) : c.text));
    EXPECT_EQ(toast->text->text, cardmode::kUnplayableReplayToast);
    EXPECT_EQ(match->currentOpponentType, OpponentType::None);
    EXPECT_FLOAT_EQ(game.scene().time().timeScale, 1);
    // The unspoiled turn would land after 0.2 s, so half a second is enough to expose a replay
    // that started in spite of the refusal.
    game.Advance(0.5f, kFrame);
    EXPECT_EQ(Cell(cell).usedByMain, 0);
  }
  // From the replay button, a refused record leaves the player at home.
  match->gameType = core::GameType::Cards;
  match->replayMatchStringRef = "not a record";
  ui->StartReplayMatch();
  EXPECT_TRUE(ui->homeScreen->activeSelf());
  EXPECT_TRUE(ui->headerObject->activeSelf());
  EXPECT_FALSE(ui->gameplayCardScreen->activeSelf());
}

TEST_F(CardReplay, QuittingMidTurnStopsTheReplayAndLeavesNothingForTheNextMatch) {
  const std::vector<int> cells = CardCells(2);
  // In game time the first move is due after 1 s and the second 6 s later, which leaves room to
  // quit while the second is still waiting.
  record.turns = {Turn(1, std::to_string(cells[0]), 0.5), Turn(0, std::to_string(cells[1]), 3)};
  match->gameType = core::GameType::Cards;
  match->replayMatchStringRef = core::RecordToText(record);
  ui->StartReplayMatch();
  ASSERT_EQ(match->currentOpponentType, OpponentType::Replay);
  ASSERT_TRUE(game.Tap(Control("Speed")));
  game.Advance(1.0f, kFrame);
  ASSERT_EQ(Cell(cells[0]).usedByMain, 2) << "the first move was played";
  ASSERT_TRUE(game.Tap(Control("Quit")));
  // The time scale belongs to the whole scene, so the next match would run at the replay's speed
  // if quitting left it changed.
  EXPECT_FLOAT_EQ(game.scene().time().timeScale, 1);
  EXPECT_TRUE(ui->homeScreen->activeSelf());
  EXPECT_FALSE(Control("")->activeSelf()) << "the replay controls are put away";
  // At the normal time scale 10 s outlasts the whole 6 s wait of the second turn, so a timer that
  // survived the quit would show up here.
  game.Advance(10.0f, kFrame);
  EXPECT_EQ(Cell(cells[1]).usedByMain, 0) << "the replay's second move never lands";
  EXPECT_EQ(cards->replyTurnIndex, 1);
  // A practice match starts on a board with nothing of the replay.
  ui->HomePracticeCardClick();
  game.Advance(0.5f, kFrame);
  EXPECT_EQ(match->currentOpponentType, OpponentType::vsComputer);
  for (const auto& ref : cards->board->allCards) {
    EXPECT_EQ(ref->usedByMain, 0);
    EXPECT_EQ(ref->coin.get(), nullptr);
    EXPECT_FALSE(ref->isUsedInSequance);
  }
}

// The match runs in the game owned by `play`, not in the fixture's. That is why the managers are
// read again from their instances and play.game() is ticked; the fixture's `cards`, `match` and
// `game` are not used here.
TEST_F(CardReplay, ASelfPlayMatchReplaysToTheSameFinalBoard) {
  selfplay::SelfPlay play(23);
  std::string error;
  ASSERT_TRUE(play.Start(&error)) << error;
  const selfplay::MatchResult result = play.PlayCardMatch();
  ASSERT_TRUE(result.status == GameStatus::WIN || result.status == GameStatus::OVER) << result.failure;
  auto* played = cardmode::CardGameManager::instance;
  ASSERT_TRUE(played && played->currentGameHistoryData);
  std::vector<int> finalBoard;
  for (const auto& cell : played->board->allCards) finalBoard.push_back(cell->usedByMain);
  // Copied by value before the replay starts, because StartReplay puts the record it plays into
  // the same currentGameHistoryData.
  const core::GameHistoryDataCard recorded = *played->currentGameHistoryData;
  // A match that broke off after a few moves would make the comparison of the boards prove little.
  ASSERT_GT(recorded.turns.size(), 10u);
  auto* replayed = core::GameManager::instance;
  replayed->replaySpeed = 8;
  ASSERT_TRUE(played->StartReplay(core::RecordToText(recorded)));
  // The cap is 36,000 frames, or 600 s of the window's clock, so a stuck replay ends the loop
  // instead of hanging the test. The assertion after it tells a finished replay from one that hit
  // the cap.
  for (int i = 0; i < 60 * 600 && played->replyTurnIndex < static_cast<int>(recorded.turns.size()); ++i)
    play.game().Tick(kFrame);
  ASSERT_EQ(played->replyTurnIndex, static_cast<int>(recorded.turns.size()));
  std::vector<int> replayedBoard;
  for (const auto& cell : played->board->allCards) replayedBoard.push_back(cell->usedByMain);
  // Compares the owner of each cell, in board order. Chip objects and sequence marks are not part
  // of it.
  EXPECT_EQ(replayedBoard, finalBoard);
  EXPECT_EQ(replayed->Status, GameStatus::PLAYING) << "the last move ends the replay without a result";
}

TEST_F(CardReplay, TheShippedRecordIsItsDataFileAndPlaysToTheEnd) {
  std::ifstream in(wiring::ShippedAssetDir() + "/replays/card_match.json");
  std::stringstream text;
  text << in.rdbuf();
  util::Json file;
  // If the file cannot be opened, the text stays empty and the test stops here.
  ASSERT_TRUE(util::ParseJson(text.str(), file));
  util::Json shipped;
  ASSERT_TRUE(util::ParseJson(match->replayMatchStringRef, shipped));
  // The parsed values are compared and not the text, so a difference in whitespace does not count.
  EXPECT_EQ(shipped, file) << "scripts/record-replays writes both";
  match->gameType = core::GameType::Cards;
  match->replaySpeed = 8;
  ASSERT_TRUE(cards->StartReplay(match->replayMatchStringRef));
  const int turns = static_cast<int>(cards->currentGameHistoryData->turns.size());
  for (int i = 0; i < 60 * 600 && cards->replyTurnIndex < turns; ++i) game.Tick(kFrame);
  EXPECT_EQ(cards->replyTurnIndex, turns);
  // Fails only when neither side has a sequence; one on either side is enough.
  EXPECT_FALSE(match->mySequences.empty() && match->opponentSequences.empty()) << "its sequences were marked";
}

}  // namespace
