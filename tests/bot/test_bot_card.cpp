// The computer's card turn: its joker thresholds and ties, its ordinary
// card choice, its hand, and the control of its turn.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bot/bot_card.h"
#include "bot/bot_player.h"
#include "bot/card_board_script.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/emot_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/audio_backend.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "wiring/game_components.h"

namespace {

using bot::CardPlay;
using core::GameStatus;
using core::OpponentType;

// Every cell shows face 13 but those listed, so a hand card of another face
// matches exactly the cells given to it.
std::vector<int> Layout(const std::map<int, int>& faces) {
  std::vector<int> cards(100, 13);
  for (int corner : {0, 9, 90, 99}) cards[static_cast<std::size_t>(corner)] = 0;
  for (const auto& [cell, face] : faces) cards[static_cast<std::size_t>(cell)] = face;
  return cards;
}

engine::GameObject* ChipTemplate(engine::Scene& scene, int layer) {
  engine::GameObject* chip = scene.CreateObject("Chip", scene.PrefabRoot());
  chip->layer = layer;
  chip->AddComponent<engine::CircleCollider2D>()->radius = 0.6f;
  return chip;
}

// The computer with the card controller it plays through, on a scripted board.
class BotCardWorld {
 public:
  explicit BotCardWorld(const std::vector<std::string>& picture, const std::vector<int>& layout = Layout({}),
                        unsigned long long seed = 3)
      : random(seed) {
    scene::RegisterPlatformComponents();
    wiring::RegisterGameComponents();
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, &random});
    engine::Scene& s = *scene;
    match = s.CreateObject("GameManager")->AddComponent<core::GameManager>();
    match->playerPuk = ChipTemplate(s, bottest::kPlayerChipLayer);
    match->opponentPuk = ChipTemplate(s, bottest::kComputerChipLayer);
    s.CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>()->userDetailData.id = "me";
    row = s.CreateObject("BottomCard")->AddComponent<cardmode::BottomCard>();
    screens = s.CreateObject("Screens")->AddComponent<lobby::UiManager>();
    emotes = s.CreateObject("Emotes")->AddComponent<Emotes>();
    board = bottest::BuildCardBoard(s, picture, layout);
    cards = s.CreateObject("CardGameManager")->AddComponent<cardmode::CardGameManager>();
    cards->board = board;
    cards->doubleEyeCardIndex = bottest::kDoubleEye;
    cards->singleEyeCardIndexes = bottest::kSingleEye;
    cards->currentGameHistoryData = core::GameHistoryDataCard{};
    computer = s.CreateObject("BotPlayer")->AddComponent<bot::BotPlayer>();
    computer->playerLayer = bottest::kPlayerMask;
    computer->enemyLayer = bottest::kComputerMask;
    match->currentOpponentType = OpponentType::vsComputer;
    match->gameType = core::GameType::Cards;
    match->Status = GameStatus::PLAYING;
    match->isMyTurn = false;
    s.Tick(1.0f / 60.0f);
  }

  CardPlay Choose(const std::vector<int>& hand) {
    computer->AI1sCard.clear();
    for (int face : hand) computer->AI1sCard.push_back({face});
    return bot::ChooseCardPlay(*board, computer->AI1sCard, bottest::kDoubleEye, bottest::kSingleEye,
                               scene->physics(), bottest::kPlayerMask, bottest::kComputerMask, computer->sortedBoard,
                               computer->nearestCardObjects);
  }
  int Number(const core::BordCard* cell) const { return board->CellNumberOf(cell); }
  core::BordCard& Cell(int n) const { return *board->allCards[static_cast<std::size_t>(n)]; }
  double Now() const { return scene->time().time; }
  void RunFor(double seconds) {
    const double until = Now() + seconds;
    while (Now() < until - 1e-9) scene->Tick(1.0f / 60.0f);
  }
  int ChipsOnBoard() const {
    int n = 0;
    for (const auto& cell : board->allCards) n += cell->isUsed ? 1 : 0;
    return n;
  }

  class Emotes : public core::EmotManager {
   public:
    void ShowEmote(const std::string& emote, const std::string& side) override { shown.push_back(emote + "@" + side); }
    std::vector<std::string> shown;
  };

  engine::RecordingAudio audio;
  storage::PreferenceStore prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  core::GameManager* match = nullptr;
  cardmode::BottomCard* row = nullptr;
  lobby::UiManager* screens = nullptr;
  Emotes* emotes = nullptr;
  core::GameBoard* board = nullptr;
  cardmode::CardGameManager* cards = nullptr;
  bot::BotPlayer* computer = nullptr;
};

const char* KindName(CardPlay::Kind k) {
  switch (k) {
    case CardPlay::Kind::Pass: return "pass";
    case CardPlay::Kind::DoubleEye: return "two-eyed jack";
    case CardPlay::Kind::SingleEye: return "one-eyed jack";
    case CardPlay::Kind::Card: return "card";
  }
  return "?";
}

// A chip counts near a cell when it stands beside it in its row (one or two
// columns off) or diagonally or straight beside it in the rows above and
// below; two rows off or three columns off it does not.
struct ChoiceCase {
  const char* name;
  std::vector<std::string> picture;
  std::map<int, int> faces;  // cell -> face shown, the rest show 13
  std::vector<int> hand;
  CardPlay::Kind kind;
  int handIndex;
  int cell;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class BotCardChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BotCardChoice, PlaysByJokerThresholdsThenNearbyObjects) {
  const ChoiceCase& c = GetParam();
  BotCardWorld w(c.picture, Layout(c.faces));
  const CardPlay play = w.Choose(c.hand);
  EXPECT_EQ(KindName(play.kind), std::string(KindName(c.kind)));
  EXPECT_EQ(play.handIndex, c.handIndex);
  EXPECT_EQ(play.cell ? w.Number(play.cell) : -1, c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotCardChoice,
    ::testing::Values(
        // Free cell 44 has computer chips on 42, 43 and 45: three, so the
        // two-eyed jack goes there rather than the ordinary card.
        ChoiceCase{"two-eyed jack at three chips",
                   {"", "", "", "", "..BB.B...."},
                   {{77, 5}},
                   {5, 11},
                   CardPlay::Kind::DoubleEye,
                   1,
                   44},
        // Two chips only: the jack stays in the hand and the card is played.
        ChoiceCase{"two-eyed jack kept below three",
                   {"", "", "", "", "..BB......"},
                   {{77, 5}},
                   {5, 11},
                   CardPlay::Kind::Card,
                   0,
                   77},
        // Cells 22 and 68 have three chips each in their rows and no cell
        // has more: the first in board order wins the tie.
        ChoiceCase{"two-eyed jack tie goes to the first cell",
                   {"", "", "BB.B......", "", "", "", "......BB.B"},
                   {{77, 5}},
                   {5, 37},
                   CardPlay::Kind::DoubleEye,
                   1,
                   22},
        // The one-eyed jack takes a human chip with three human chips near
        // it, itself included; all three score 3 and the first is taken.
        ChoiceCase{"one-eyed jack at three chips",
                   {"", "", "", "", ".....HHH.."},
                   {{77, 5}},
                   {5, 24},
                   CardPlay::Kind::SingleEye,
                   1,
                   45},
        ChoiceCase{"one-eyed jack kept below three",
                   {"", "", "", "", ".....HH..."},
                   {{77, 5}},
                   {5, 24},
                   CardPlay::Kind::Card,
                   0,
                   77},
        // A sequence chip scores highest but is never taken; the free chip
        // beside the sequence is, having three near it.
        ChoiceCase{"one-eyed jack never takes a sequence chip",
                   {"", "", "", "", ".hhhhhH..."},
                   {{77, 5}},
                   {5, 50},
                   CardPlay::Kind::SingleEye,
                   1,
                   46},
        // Face 6 on 77 (eleven cells around, no chip) and face 5 on 13 (the
        // same cells and four chips): the longer list wins although its card
        // comes later in the hand.
        ChoiceCase{"the card whose cell has the most around it",
                   {"", ".HB.BH....", ""},
                   {{77, 6}, {13, 5}},
                   {6, 5},
                   CardPlay::Kind::Card,
                   1,
                   13},
        // Two copies of one card share their cells: the first copy plays.
        ChoiceCase{"two copies of a card, the first plays",
                   {""},
                   {{44, 5}},
                   {7, 5, 5},
                   CardPlay::Kind::Card,
                   1,
                   44},
        // Equal lists: the first card in hand order, its first cell.
        ChoiceCase{"equal lists, the first card and cell",
                   {""},
                   {{44, 6}, {47, 5}, {74, 6}},
                   {5, 6},
                   CardPlay::Kind::Card,
                   0,
                   47},
        // Only a weak two-eyed jack could be played: it is kept and the
        // turn passes.
        ChoiceCase{"a weak two-eyed jack is kept and the turn passes",
                   {"", "", "", "", "...B......"},
                   {},
                   {5, 11},
                   CardPlay::Kind::Pass,
                   -1,
                   -1},
        ChoiceCase{"nothing fits: pass", {".........."}, {}, {5, 6, 24}, CardPlay::Kind::Pass, -1, -1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// With no chip near any free cell every cell replaces the choice: the last
// free cell of the board.
TEST(BotCardJokers, WithEveryScoreZeroTheLastCellIsTaken) {
  BotCardWorld w({""});
  int score = -1;
  bot::CardTurnBoard sorted;
  bot::SortBoard(*w.board, {}, sorted);
  const bot::NearbyColliders near(w.scene->physics());
  const core::BordCard* cell = bot::BestJokerCell(sorted.freeCells, near, bottest::kComputerMask, score);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(w.Number(cell), 98);
}

TEST(BotCardHand, TheStartingHandIsFiveFacesFromThePile) {
  BotCardWorld w({""});
  for (int n = 1; n <= 104; ++n) w.cards->deskCards.push_back(n);
  w.computer->DealStartingHand();
  ASSERT_EQ(w.computer->AI1sCard.size(), 5u);
  for (const auto& card : w.computer->AI1sCard) EXPECT_TRUE(card.CardIndex >= 1 && card.CardIndex <= 52);
  EXPECT_EQ(w.cards->deskCards.size(), 99u);
}

TEST(BotCardHand, ADeadCardIsExchangedOnceInPlaceAndJacksNeverAre) {
  // Face 5 shows only on 44, which holds a chip: dead. Face 6 is alive.
  BotCardWorld w({"", "", "", "", "....H....."}, Layout({{44, 5}, {45, 6}}));
  // The pile holds only a second dead card (face 5 again, as card 57).
  w.cards->deskCards = {57};
  w.computer->AI1sCard = {{6}, {5}, {11}, {24}};
  w.computer->ReplaceDeadCards();
  std::vector<int> faces;
  for (const auto& c : w.computer->AI1sCard) faces.push_back(c.CardIndex);
  EXPECT_EQ(faces, (std::vector<int>{6, 5, 11, 24}));
  EXPECT_TRUE(w.cards->deskCards.empty());
}

TEST(BotCardTurn, ItsMoveGoesThroughTheControllerAndPassesTheTurnBack) {
  BotCardWorld w({""}, Layout({{44, 5}}));
  w.cards->deskCards = {30, 31, 32};
  w.computer->AI1sCard = {{5}};
  w.computer->PlayCardTurn();
  EXPECT_EQ(w.Cell(44).usedByMain, 2);
  EXPECT_TRUE(w.match->isMyTurn);
  ASSERT_EQ(w.computer->AI1sCard.size(), 1u);  // played one, drew one
  EXPECT_NE(w.computer->AI1sCard[0].CardIndex, 5);
  ASSERT_EQ(w.cards->currentGameHistoryData->turns.size(), 1u);
  EXPECT_EQ(w.cards->currentGameHistoryData->turns[0].bci, "44");
}

TEST(BotCardTurn, ItsTwoEyedJackIsRecordedAsAJackMove) {
  BotCardWorld w({"", "", "", "", "..BB.B...."});
  w.computer->AI1sCard = {{11}};
  w.computer->PlayCardTurn();
  EXPECT_TRUE(w.Cell(44).isJokerPlaced);
  EXPECT_EQ(w.cards->currentGameHistoryData->turns.at(0).bci, "44J");
}

TEST(BotCardTurn, StartingTwiceRunsOneTurnTimedFromTheSecondStart) {
  BotCardWorld w({""}, Layout({{44, 5}, {45, 6}}));
  w.computer->AI1sCard = {{5}, {6}};
  w.computer->StartBotTurn();
  w.RunFor(1.0);
  w.computer->StartBotTurn();
  const double secondStart = w.Now();
  double movedAt = -1;
  while (w.Now() < secondStart + 12) {
    w.scene->Tick(1.0f / 60.0f);
    if (movedAt < 0 && w.ChipsOnBoard() > 0) movedAt = w.Now();
  }
  EXPECT_EQ(w.ChipsOnBoard(), 1);
  EXPECT_EQ(w.cards->currentGameHistoryData->turns.size(), 1u);
  EXPECT_TRUE(w.match->isMyTurn);
  ASSERT_GT(movedAt, 0);
  EXPECT_GE(movedAt - secondStart, bot::BotPlayer::kCardThinkMin - 1e-6);
  EXPECT_LE(movedAt - secondStart, bot::BotPlayer::kCardThinkMax + 0.05);
}

TEST(BotCardTurn, APausedMatchHoldsTheMove) {
  BotCardWorld w({""}, Layout({{44, 5}}));
  w.computer->AI1sCard = {{5}};
  w.match->Status = GameStatus::PAUSE;
  w.computer->StartBotTurn();
  w.RunFor(8);
  EXPECT_EQ(w.ChipsOnBoard(), 0);
  w.match->Status = GameStatus::PLAYING;
  w.RunFor(0.1);
  EXPECT_EQ(w.ChipsOnBoard(), 1);
}

TEST(BotCardTurn, AMatchEndedDuringTheThinkDelayEndsTheTurnAndItsPendingEmotes) {
  BotCardWorld w({""}, Layout({{44, 5}}));
  w.match->currentOpponentType = OpponentType::vsAI;
  w.computer->AI1sCard = {{5}};
  w.computer->StartBotTurn();
  w.match->Status = GameStatus::WIN;
  // An emote is always pending when the turn's delay runs out.
  while (w.computer->turnRoutine.IsRunning()) {
    w.computer->SendEmoteLater("7", core::kOpponentEmoteSide);
    w.scene->Tick(1.0f / 60.0f);
  }
  const std::size_t shownAtEnd = w.emotes->shown.size();
  w.RunFor(6);
  EXPECT_EQ(w.emotes->shown.size(), shownAtEnd);
  EXPECT_EQ(w.ChipsOnBoard(), 0);
}

TEST(BotCardEmotes, OnlyTheComputerShownAsAPlayerSendsEmotes) {
  for (const OpponentType opponent : {OpponentType::vsComputer, OpponentType::vsAI}) {
    SCOPED_TRACE(static_cast<int>(opponent));
    BotCardWorld w({""});
    w.match->currentOpponentType = opponent;
    w.computer->allHappyEmotes = {"3"};
    w.computer->allAngryEmotes = {"Oops"};
    for (int i = 0; i < 200; ++i) {
      w.computer->TryReactionEmote(std::string(bot::kHappyMood));
      w.computer->TrySequenceEmote(std::string(bot::kAngryMood));
    }
    w.RunFor(5);
    if (opponent == OpponentType::vsComputer) {
      EXPECT_TRUE(w.emotes->shown.empty());
      continue;
    }
    // About 9 in 100 reactions and 30 in 100 sequence emotes, each from its list.
    int happy = 0, angry = 0;
    for (const std::string& e : w.emotes->shown) {
      happy += e == std::string("3@") + core::kOpponentEmoteSide;
      angry += e == std::string("Oops@") + core::kOpponentEmoteSide;
    }
    EXPECT_EQ(happy + angry, static_cast<int>(w.emotes->shown.size()));
    EXPECT_GT(happy, 3);
    EXPECT_LT(happy, 40);
    EXPECT_GT(angry, 35);
    EXPECT_LT(angry, 90);
  }
}

}  // namespace

namespace {

// Random mid-game boards and hands, each with the move and the nearby-object
// counts the computer's choice made on them when it scanned every collider
// per query; a change of how the choice reads the scene must keep them.
struct RecordedMove {
  unsigned long long seed;
  const char* play;  // kind, hand index, cell, then Objs1/Objs2 sizes per hand card
};

// chipPercent of the cells hold chips, about as many of each side, one in
// seven of them inside a sequence.
std::vector<std::string> RandomPicture(util::Random& random, int chipPercent) {
  std::vector<std::string> rows(10, std::string(10, '.'));
  for (std::string& row : rows) {
    for (char& mark : row) {
      if (random.Range(0, 100) >= chipPercent) continue;
      const bool human = random.Range(0, 2) == 0, inSequence = random.Range(0, 7) == 0;
      mark = human ? (inSequence ? 'h' : 'H') : (inSequence ? 'b' : 'B');
    }
  }
  return rows;
}

std::string Describe(const BotCardWorld& w, const CardPlay& play) {
  std::string out = std::string(KindName(play.kind)) + " " + std::to_string(play.handIndex) + " " +
                    std::to_string(play.cell ? w.Number(play.cell) : -1);
  for (const bot::NearestObjsBotCard& record : w.computer->nearestCardObjects)
    out += " " + std::to_string(record.Objs1.size()) + "/" + std::to_string(record.Objs2.size());
  return out;
}

TEST(BotCardRecorded, RandomBoardsKeepTheirRecordedMoves) {
  const std::vector<RecordedMove> recorded = {
      {1, "card 3 34 0/0 17/11 0/0 19/15 0/0"},
      {2, "two-eyed jack 1 65"},
      {3, "card 0 72 11/14 8/12 9/12 9/12 12/10"},
      {4, "two-eyed jack 1 53"},
      {5, "card 3 92 0/0 0/0 11/0 13/0 0/0"},
      {6, "two-eyed jack 1 28"},
      {7, "two-eyed jack 0 42"},
      {8, "two-eyed jack 1 61"},
      {9, "card 0 33 19/0 16/0 0/0 15/0 12/0"},
      {10, "two-eyed jack 1 37"},
      {11, "card 2 13 9/0 13/8 16/13 12/13 14/7"},
      {12, "two-eyed jack 1 17"},
      {13, "one-eyed jack 1 14"},
      {14, "card 4 55 8/11 0/0 11/12 0/0 9/13"},
      {15, "card 2 75 13/0 12/13 13/14 7/11 13/14"},
      {16, "two-eyed jack 1 73"},
      {17, "card 0 23 20/16 17/9 17/0 0/0 15/0"},
      {18, "card 4 27 10/11 0/0 12/7 0/0 13/12"},
      {19, "card 2 64 7/10 7/7 12/0 8/0 12/9"},
      {20, "two-eyed jack 1 35"},
      {21, "card 2 77 12/0 0/0 19/0 0/0 0/0"},
      {22, "card 4 35 12/0 0/0 8/13 0/0 14/12"},
      {23, "card 1 54 10/10 15/0 10/10 13/12 10/14"},
      {24, "two-eyed jack 1 13"},
  };
  for (const RecordedMove& r : recorded) {
    util::Random random(r.seed);
    // Crowded boards and sparse ones, where jacks fall short of their scores.
    const std::vector<std::string> picture = RandomPicture(random, r.seed % 4 < 2 ? 60 : 15);
    std::vector<int> hand;
    for (int i = 0; i < 5; ++i) hand.push_back(random.Range(1, 53));
    // Half the hands hold a jack of each kind.
    if (r.seed % 2 == 0) {
      hand[1] = bottest::kDoubleEye[static_cast<std::size_t>(random.Range(0, 2))];
      hand[3] = bottest::kSingleEye[static_cast<std::size_t>(random.Range(0, 2))];
    }
    BotCardWorld w(picture, bottest::ShippedLikeLayout());
    const CardPlay play = w.Choose(hand);
    EXPECT_EQ(Describe(w, play), r.play) << "seed " << r.seed;
  }
}

}  // namespace

namespace {

// The choice's nearby colliders answer as the physics' own sphere overlap
// at every cell, for each chip layer and for all colliders, in its order:
// also for a cell whose collider is off (its position then composed anew)
// and for chips whose circle sits off their centre.
TEST(BotCardColliders, AnswerAsThePhysicsOverlapAtEveryCell) {
  util::Random random(17);
  BotCardWorld w(RandomPicture(random, 50), bottest::ShippedLikeLayout());
  w.Cell(37).GetComponent<engine::CircleCollider2D>()->SetEnabled(false);
  int offsetChips = 0;
  for (int n = 0; n < 100; n += 7) {
    if (!w.Cell(n).coin) continue;
    w.Cell(n).coin->GetComponent<engine::CircleCollider2D>()->offset = {0.9f, -0.7f};
    ++offsetChips;
  }
  ASSERT_GT(offsetChips, 0);
  const engine::Physics& physics = w.scene->physics();
  const bot::NearbyColliders near(physics);
  std::vector<engine::Ref<engine::GameObject>> objects;
  for (int n = 0; n < 100; ++n) {
    const core::BordCard& cell = w.Cell(n);
    const engine::Vec3 at = cell.transform().position();
    for (const int mask : {bottest::kPlayerMask, bottest::kComputerMask, bottest::kPlayerMask | bottest::kComputerMask}) {
      const auto overlap = physics.OverlapSphere(at, bot::kCardProximityRadius, mask);
      EXPECT_EQ(near.Count(cell, mask), static_cast<int>(overlap.size())) << "cell " << n << " mask " << mask;
    }
    near.Collect(cell, objects);
    std::vector<engine::GameObject*> expected, found;
    for (const engine::CircleCollider2D* c : physics.OverlapSphere(at, bot::kCardProximityRadius))
      expected.push_back(c->gameObject());
    for (const auto& ref : objects) found.push_back(ref.get());
    EXPECT_EQ(found, expected) << "cell " << n;
  }
}

}  // namespace
