// Card selection and chip moves: which cells each kind of card marks, the
// placement and the removal, the discard and redraw, and who moves next.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardmode/card_play_world.h"
#include "core/board/cell_tap.h"
#include "core/cards/card_value_table.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/util/json_util.h"

namespace {

using core::GameStatus;
using core::JokerState;
using core::OpponentType;
using playtest::CardPlayWorld;

// Cell numbers of the pictures below, by their place in the picture.
constexpr int kCorners[] = {0, 9, 90, 99};

// Human chips on 1, 4 and 52, computer chips on 2, 3 and 55, and a computer
// sequence on 20 to 24. Face 5 shows on 5 and 54 (both free), face 2 on 2
// and 51, face 3 on 3 and 52 (both taken).
const std::vector<std::string> kMixed = {
    ".HBBH.....",  //
    "..........",  //
    "bbbbb.....",  //
    "..........",  //
    "..........",  //
    "..H..B....",  //
};

std::vector<int> AllBut(std::vector<int> excluded) {
  excluded.insert(excluded.end(), std::begin(kCorners), std::end(kCorners));
  std::vector<int> out;
  for (int n = 0; n < 100; ++n)
    if (std::find(excluded.begin(), excluded.end(), n) == excluded.end()) out.push_back(n);
  return out;
}

engine::Color ColorOf(const CardPlayWorld& w, int cell) { return w.Cell(cell).GetSpriteRenderer()->color; }

struct SelectionCase {
  const char* name;
  int face;
  bool dead;
  JokerState joker;
  std::vector<int> blue;      // legal targets of a normal card
  std::vector<int> animated;  // every legal target of any card
};

TEST(CardSelection, EachKindOfCardMarksItsCells) {
  const std::vector<SelectionCase> cases = {
      {"normal card, both cells free", 5, false, JokerState::None, {5, 54}, {5, 54}},
      {"normal card, one cell taken", 2, false, JokerState::None, {51}, {51}},
      {"normal card, both cells taken", 3, true, JokerState::None, {}, {}},
      {"two-eyed jack", 11, false, JokerState::DoubleEye, {}, AllBut({1, 2, 3, 4, 20, 21, 22, 23, 24, 52, 55})},
      {"one-eyed jack", 24, false, JokerState::SingleEye, {}, {2, 3, 55}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    CardPlayWorld w(kMixed);
    for (int n = 20; n <= 24; ++n) w.Cell(n).GetSpriteRenderer()->color = engine::Color::Red();
    // A selection before starts from a clean board.
    w.Select(1);
    w.Select(c.face);
    EXPECT_EQ(w.cards->isCardDead, c.dead);
    EXPECT_EQ(w.cards->jokerStatus, c.joker);
    EXPECT_EQ(w.BlueCells(), c.blue);
    EXPECT_EQ(w.AnimatedCells(), c.animated);
    for (int n : c.blue) {
      EXPECT_EQ(ColorOf(w, n), w.match->SelectedCardColor);
      EXPECT_TRUE(w.Cell(n).particleHint->activeSelf());
    }
    if (c.joker != JokerState::None) {
      const engine::Color marked = c.joker == JokerState::DoubleEye ? engine::Color::Green() : engine::Color::Red();
      for (int n : c.animated) EXPECT_EQ(ColorOf(w, n), marked) << n;
    }
    // The sequence keeps the colour the scan gave it.
    for (int n = 20; n <= 24; ++n) EXPECT_EQ(ColorOf(w, n), engine::Color::Red()) << n;
  }
}

TEST(CardSelection, AOneEyedJackWithNothingToTakeMarksNothingAndIsNotDead) {
  CardPlayWorld w({".H........", "..........", "bbbbb....."});
  w.Select(50);
  EXPECT_FALSE(w.cards->isCardDead);
  EXPECT_EQ(w.cards->jokerStatus, JokerState::SingleEye);
  EXPECT_TRUE(w.AnimatedCells().empty());
}

// The cell tip of the tutorial points at the first two matching cells, or
// at the only one, and never reads past them.
TEST(CardSelection, TheTutorialTipPointsAtNoMoreCellsThanMatch) {
  struct Case {
    int face;
    std::vector<int> pointed;
  } cases[] = {{5, {5, 54}}, {2, {51}}, {3, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    CardPlayWorld w(kMixed);
    w.prefs.SetInt(core::kCardTutorialStepKey, 0);
    w.Select(c.face);
    ASSERT_EQ(w.tutorial->pointers.size(), c.pointed.size());
    for (std::size_t i = 0; i < c.pointed.size(); ++i)
      EXPECT_EQ(w.tutorial->pointers[i], w.Cell(c.pointed[i]).transform().position());
    EXPECT_EQ(w.tutorial->popups.size(), c.pointed.empty() ? 0u : 1u);
    EXPECT_EQ(w.prefs.GetInt(core::kCardTutorialStepKey, -1), c.pointed.empty() ? 0 : 2);
  }
}

TEST(CardMoves, OfflineEachMovePassesTheTurnOnceAndTheHumansCardIsRedrawn) {
  CardPlayWorld w(kMixed);
  w.GiveHand({5, 24, 6, 7, 8});
  const std::size_t pile = w.cards->deskCards.size();

  // The human places with a normal card: the card goes, one is drawn.
  w.Select(5);
  w.TapCell(5);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_EQ(w.computer->turns, 1);
  EXPECT_EQ(w.Cell(5).usedByMain, 1);
  ASSERT_TRUE(w.Cell(5).coin);
  EXPECT_EQ(w.Cell(5).coin->name, core::kPlayerChipName);
  EXPECT_EQ(w.Cell(5).coin->transform().parent(), &w.Cell(5).transform());
  EXPECT_EQ(w.match->lastPutPuck.get(), w.Cell(5).coin.get());
  std::vector<int> hand = w.HandFaces();
  EXPECT_EQ(hand.size(), 5u);
  EXPECT_EQ(std::count(hand.begin(), hand.end(), 5), 0);
  EXPECT_TRUE(w.BlueCells().empty());
  EXPECT_EQ(w.cards->deskCards.size(), pile - 1);

  // The computer's placement discards nothing from the human's hand and
  // settles the human's chip.
  w.Frames(30);
  w.cards->PlaceChip(&w.Cell(54), 2);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_EQ(w.computer->turns, 1);
  EXPECT_EQ(w.Cell(54).coin->name, core::kOtherChipName);
  EXPECT_FLOAT_EQ(w.Cell(5).coin->transform().localScale.x, 0.8f);
  EXPECT_EQ(w.HandFaces(), hand);

  // The human's one-eyed jack takes the newest chip: no newest chip is left.
  w.Select(24);
  w.TapCell(54);
  w.Frames(1);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_EQ(w.computer->turns, 2);
  EXPECT_FALSE(w.Cell(54).isUsed);
  EXPECT_EQ(w.Cell(54).usedByMain, 0);
  EXPECT_FALSE(w.Cell(54).coin);
  EXPECT_FALSE(w.match->lastPutPuck);
  hand = w.HandFaces();
  EXPECT_EQ(hand.size(), 5u);
  EXPECT_EQ(std::count(hand.begin(), hand.end(), 24), 0);
}

TEST(CardMoves, APlayWhoseCardIsInNoHandViewDrawsNothing) {
  CardPlayWorld w(kMixed);
  w.GiveHand({5, 6, 7, 8, 10});
  const std::size_t pile = w.cards->deskCards.size();
  w.cards->currentClickedCardIndex = 30;
  w.cards->PlaceChip(&w.Cell(54), 1);
  w.Frames(60);
  EXPECT_EQ(w.HandFaces(), (std::vector<int>{5, 6, 7, 8, 10}));
  EXPECT_EQ(w.row->CardsParent->childCount(), 5);
  EXPECT_EQ(w.cards->deskCards.size(), pile);
}

TEST(CardMoves, OnlineAMoveWaitsForTheServerAndSendsItsSnapshot) {
  CardPlayWorld w(kMixed);
  w.Play(OpponentType::vsPlayer);
  w.GiveHand({5, 6, 7, 8, 10});
  w.cards->opponentHandCards = {1, 2, 3, 4, 6};
  w.Select(5);
  w.TapCell(54);
  EXPECT_TRUE(w.match->isMyTurn);
  EXPECT_TRUE(w.match->isWePlacedCard);
  ASSERT_EQ(w.socket->sent.size(), 1u);
  util::Json snapshot;
  ASSERT_TRUE(util::ParseJson(w.socket->sent[0].substr(5), snapshot));
  EXPECT_EQ(snapshot["lastPutCard"], 54);
  EXPECT_EQ(snapshot["isJokerUsed"], false);
  EXPECT_EQ(snapshot["boardPucks"].size(), 100u);
  EXPECT_EQ(snapshot["boardPucks"][54], 1);
  EXPECT_EQ(snapshot["boardPucks"][55], 2);
  EXPECT_EQ(snapshot["opponentHandCards"], (std::vector<int>{1, 2, 3, 4, 6}));
  EXPECT_EQ(snapshot["playerHandCards"].size(), 5u);
  EXPECT_EQ(snapshot["remainingDeckCards"].size(), w.cards->deskCards.size());

  // A second move before the relayed turn is refused by the board.
  w.Select(6);
  ASSERT_EQ(w.BlueCells(), (std::vector<int>{6}));
  w.TapCell(6);
  EXPECT_FALSE(w.Cell(6).isUsed);
  EXPECT_EQ(w.socket->sent.size(), 1u);
  // A removal is sent as the negative cell with the jack used.
  w.match->isWePlacedCard = false;
  w.Select(24);
  w.TapCell(55);
  ASSERT_EQ(w.socket->sent.size(), 2u);
  ASSERT_TRUE(util::ParseJson(w.socket->sent[1].substr(5), snapshot));
  EXPECT_EQ(snapshot["lastPutCard"], -55);
  EXPECT_EQ(snapshot["isJokerUsed"], true);
}

TEST(CardMoves, OnlineNothingHappensWhileTheSocketIsDown) {
  CardPlayWorld w(kMixed);
  w.Play(OpponentType::vsPlayer);
  w.socket->isSocketConnected = false;
  w.cards->PlaceChip(&w.Cell(54), 1);
  EXPECT_FALSE(w.Cell(54).isUsed);
  EXPECT_TRUE(w.socket->sent.empty());
}

// Bot chips at 40 to 43: the human's chip on 44 cuts their four.
const std::vector<std::string> kBotFour = {
    "..........", "..........", "..........", "..........", "BBBB......",
};

TEST(CardMoves, ChallengeAndStatisticReportsCountOnlyOutsidePractice) {
  struct Case {
    const char* name;
    OpponentType opponent;
    bool practiceMarker;
    bool jack;
    std::vector<lobby::ChallangeType> reported;
    long blockStatistics;
  };
  const std::vector<Case> cases = {
      {"practice", OpponentType::vsComputer, true, true, {}, 0},
      {"computer shown as a player, a block", OpponentType::vsAI, false, false, {lobby::ChallangeType::BlockMaster}, 1},
      {"computer shown as a player, a jack block",
       OpponentType::vsAI,
       false,
       true,
       {lobby::ChallangeType::JokerRush, lobby::ChallangeType::BlockMaster},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardPlayWorld w(kBotFour);
    w.Play(c.opponent);
    engine::GameObject* marker = w.scene->CreateObject("PracticeMarker");
    marker->SetActive(c.practiceMarker);
    w.screens->winVsComputerContainer = marker;
    const int face = core::FaceOfCard(w.Cell(44).CardIndex);
    w.Select(c.jack ? 11 : face);
    w.TapCell(44);
    ASSERT_TRUE(w.Cell(44).isUsed);
    EXPECT_EQ(w.challenges->reported, c.reported);
    EXPECT_EQ(std::count(w.api->counters.begin(), w.api->counters.end(), "blockedSequenceCount"), c.blockStatistics);
  }
}

TEST(CardMoves, TheTutorialsFirstChipShowsThePlacedChipTip) {
  CardPlayWorld w(kMixed);
  w.prefs.SetInt(core::kCardTutorialStepKey, 0);
  w.GiveHand({5, 6, 7, 8, 10});
  w.Select(5);
  w.TapCell(5);
  ASSERT_EQ(w.tutorial->popups.size(), 2u);
  EXPECT_TRUE(w.tutorial->okShown);
  EXPECT_EQ(w.prefs.GetInt(core::kCardTutorialStepKey, -1), 3);
  // The computer's chip shows no tip.
  w.cards->PlaceChip(&w.Cell(54), 2);
  EXPECT_EQ(w.tutorial->popups.size(), 2u);
}

TEST(CardMoves, ATwoEyedJackPlacementClosesItsTipAndMarksTheCell) {
  CardPlayWorld w(kMixed);
  engine::GameObject* tip = w.scene->CreateObject("DoubleEyeTip");
  tip->SetActive(false);
  w.tutorial->cardDoubleEyeJokerPopUp = tip;
  w.GiveHand({11, 6, 7, 8, 10});
  w.Select(11);
  EXPECT_TRUE(tip->activeSelf());
  w.TapCell(77);
  EXPECT_TRUE(w.Cell(77).isJokerPlaced);
  EXPECT_EQ(w.cards->jokerStatus, JokerState::None);
  EXPECT_EQ(w.tutorial->doubleOk, 1);
  EXPECT_FALSE(tip->activeSelf());
}

}  // namespace
