// The hand row: dealt cards sliding into their slots, the restore without
// animation, draws from the pile, the hand hint of the tutorial, and dead
// cards marked and replaced without ending the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "cardmode/card_match_fixture.h"
#include "platform/engine/camera.h"

namespace {

using cardmode::BottomCard;
using cardmode::UiCardProperty;
using cardtest::CardMatchWorld;
using core::GameStatus;

UiCardProperty* ViewOf(engine::GameObject* go) { return go->GetComponent<UiCardProperty>(); }

// Each test gets a fresh CardMatchWorld, so hand, pile and clock start anew. Tests that tap cards
// go through DealPlaying first; the others call the row directly.
class HandRowTest : public ::testing::Test {
 protected:
  // The match in play on the local player's turn, with a known hand.
  void DealPlaying(const std::vector<int>& hand) {
    // Taps count only while the match is PLAYING, on the local turn and outside a replay, so a
    // test that taps cards needs these fields set.
    world.match->currentOpponentType = core::OpponentType::vsComputer;
    world.match->gameType = core::GameType::Cards;
    world.match->isMyTurn = true;
    world.match->Status = GameStatus::PLAYING;
    world.cards->deskCards.clear();
    // The pile gets the numbers from 1 to 104 that the hand does not hold, 99 of them for five
    // different cards, so a draw from it cannot repeat a dealt number.
    for (int n = 1; n <= 104; ++n)
      if (std::find(hand.begin(), hand.end(), n) == hand.end()) world.cards->deskCards.push_back(n);
    world.row->DealHand(hand);
    // The fifth card starts at 0.8 s and lands at 1.1 s, so after 1.2 s the whole hand is in the
    // row.
    world.RunUntil(world.Now() + 1.2);
  }

  CardMatchWorld world;
};

TEST_F(HandRowTest, ADealtHandSlidesIntoItsSlotsOneAfterAnother) {
  world.prefs.SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
  world.row->DealHand({5, 57, 104, 11, 24});
  ASSERT_EQ(world.cards->playerHandCards.size(), 5u);
  std::vector<UiCardProperty*> views;
  for (const auto& c : world.cards->playerHandCards) views.push_back(c.get());
  std::vector<double> started(5, -1), joined(5, -1);
  for (size_t i = 0; i < 5; ++i) {
    // A dealt card waits under the staging object; its move to the row object is what the loop
    // below takes as the end of its slide.
    EXPECT_EQ(views[i]->gameObject()->parent(), world.staging->gameObject());
    EXPECT_EQ(views[i]->gameObject()->name, std::to_string(i) + BottomCard::kCardNameSuffix);
    EXPECT_EQ(views[i]->isLastDealt, i == 4);
  }
  while (world.Now() < 1.5) {
    // A start is read from the clock before the frame and a join from the clock after it, so
    // either can be off by up to one frame. That is the 1/60 in the tolerances below.
    const double before = world.Now();
    world.Frames(1);
    for (size_t i = 0; i < 5; ++i) {
      const engine::Transform& t = views[i]->rt();
      if (started[i] < 0 && t.localScale.x > 0) started[i] = before;
      if (joined[i] < 0 && views[i]->gameObject()->parent() == world.handRow->gameObject()) joined[i] = world.Now();
    }
  }
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Card i waits 0.2 i seconds, then slides and grows for 0.3 and joins the row.
    EXPECT_NEAR(started[i], 0.2 * static_cast<double>(i), 1.0 / 60 + 1e-6);
    EXPECT_NEAR(joined[i], 0.2 * static_cast<double>(i) + 0.3, 1.0 / 60 + 1e-6);
    const engine::Transform& t = views[i]->rt();
    EXPECT_NEAR(t.anchoredPosition.x, BottomCard::SlotX(static_cast<int>(i)), 0.01f);
    EXPECT_NEAR(t.anchoredPosition.y, BottomCard::kSlotY, 0.01f);
    EXPECT_FLOAT_EQ(t.localScale.x, 1);
  }
  // The two decks share faces: numbers above 52 lose 52, so 57 shows face 5 and 104 shows 52, not
  // 0.
  EXPECT_EQ(world.HandFaces(), (std::vector<int>{5, 5, 52, 11, 24}));
  EXPECT_EQ(views[0]->cardStringText->text, "5");
  // Suits run in blocks of 13 faces: face 5 gives (5 - 1) / 13 = 0 and face 52 gives 51 / 13 = 3.
  // Faces 11 and 24 are both jacks, the 11th of their blocks, and take a joker sprite instead of a
  // suit.
  EXPECT_EQ(views[0]->cardImage->sprite, "suit:0");
  EXPECT_EQ(views[2]->cardImage->sprite, "suit:3");
  EXPECT_EQ(views[3]->cardImage->sprite, "joker:double");
  EXPECT_EQ(views[3]->cardStringText->text, "J") << "a jack keeps its face label";
  EXPECT_EQ(views[4]->cardImage->sprite, "joker:single");
}

TEST_F(HandRowTest, ANewDealReplacesTheOldHandAndRestoreHasNoAnimation) {
  DealPlaying({1, 2, 3, 4, 5});
  const std::vector<engine::GameObject*> old = world.RowCards();
  // With the list emptied, RestoreHand cannot find the old cards through it and has to clear them
  // from the row itself.
  world.cards->playerHandCards.clear();
  world.row->RestoreHand({6, 7, 8, 9, 10});
  std::vector<engine::GameObject*> now = world.RowCards();
  ASSERT_EQ(now.size(), 5u) << "the restored cards are in the row at once";
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_NEAR(now[i]->transform().anchoredPosition.x, BottomCard::SlotX(static_cast<int>(i)), 0.01f);
    EXPECT_FLOAT_EQ(now[i]->transform().localScale.x, 1);
    // Only addresses are compared, so the old pointers are never followed after the restore.
    EXPECT_FALSE(std::count(old.begin(), old.end(), now[i]));
  }
  world.Frames(1);
  EXPECT_EQ(world.RowCards().size(), 5u) << "the old cards are gone";
  EXPECT_EQ(world.HandFaces(), (std::vector<int>{6, 7, 8, 9, 10}));
}

TEST_F(HandRowTest, CardNumbersOutOfRangeAreRefusedAndMakeNoView) {
  // 0 and 105 lie just outside the range 1 to 104 on either side. A refused number takes no place
  // in the hand, so the 5 is its only card.
  world.row->DealHand({0, 5, 105, -3});
  EXPECT_EQ(world.HandFaces(), std::vector<int>{5});
}

TEST_F(HandRowTest, DrawsTakeFromThePileAndAnEmptyPileStillYieldsACard) {
  world.cards->deskCards = {7, 60, 90};
  // A multiset leaves the order of the draws open but still catches a card drawn twice or left
  // behind.
  std::multiset<int> drawn;
  for (int i = 0; i < 3; ++i) drawn.insert(world.row->DrawDeckCard());
  EXPECT_EQ(drawn, (std::multiset<int>{7, 60, 90}));
  EXPECT_TRUE(world.cards->deskCards.empty());
  // With no pile left, a draw still has to give a number from 1 to 104. Many draws are made
  // because a single one could be in range by luck.
  for (int i = 0; i < 200; ++i) {
    const int n = world.row->DrawDeckCard();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 104);
  }
  EXPECT_TRUE(world.cards->deskCards.empty());
}

TEST_F(HandRowTest, ADeadCardIsMarkedThenReplacedWithFiveCardsAgainAndNothingSent) {
  DealPlaying({5, 17, 30, 44, 61});
  world.cards->deadFaces = {17};
  const size_t pileBefore = world.cards->deskCards.size();
  UiCardProperty* dead = world.cards->playerHandCards[1].get();
  // This reference turns false once the object is destroyed, so it can be tested after the
  // removal, when the raw pointer may no longer be used.
  engine::Ref<engine::GameObject> deadObject(dead->gameObject());
  dead->OnCardClick();
  EXPECT_TRUE(dead->isMarkedDead);
  EXPECT_EQ(world.cards->currentClickedCardIndex, 17);
  const double marked = world.Now();

  world.RunUntil(marked + 0.55);
  auto* marker = dead->deadCardObject.get();
  EXPECT_NEAR(marker->transform().localScale.x, 1.5f, 0.01f);
  EXPECT_NEAR(marker->GetComponent<ui::CanvasGroup>()->alpha, 1, 0.01f);
  EXPECT_NEAR(marker->transform().anchoredPosition.y, 80, 0.01f);

  // Another selection, then the marked card again: nothing changes.
  world.cards->playerHandCards[0]->OnCardClick();
  // The second tap on the marked card must not select it again: the index stays on 5 and the list
  // of selections does not grow.
  dead->OnCardClick();
  EXPECT_EQ(world.cards->currentClickedCardIndex, 5);
  EXPECT_EQ(world.cards->selections, (std::vector<int>{17, 5}));

  // The two checks at 1.45 s and 1.55 s bracket the removal, due 1.5 s after the tap. The hand
  // counts five cards on both sides of it, so the replacement is already listed when the dead card
  // goes.
  world.RunUntil(marked + 1.45);
  EXPECT_EQ(world.cards->playerHandCards.size(), 5u);
  EXPECT_TRUE(deadObject);
  world.RunUntil(marked + 1.55);
  EXPECT_FALSE(deadObject) << "the dead card is gone";
  EXPECT_EQ(world.cards->playerHandCards.size(), 5u);
  EXPECT_EQ(world.cards->deskCards.size(), pileBefore - 1);
  const std::vector<int> faces = world.HandFaces();
  // The pile was built with 69, which also has face 17 (69 - 52), so this covers the replacement
  // as well as the removed card.
  EXPECT_EQ(std::count(faces.begin(), faces.end(), 17), 0);

  // The replacement slides into the fifth slot; the others close the gap.
  world.RunUntil(marked + 3.0);
  const std::vector<engine::GameObject*> row = world.RowCards();
  ASSERT_EQ(row.size(), 5u);
  for (size_t i = 0; i < row.size(); ++i)
    EXPECT_NEAR(row[i]->transform().anchoredPosition.x, BottomCard::SlotX(static_cast<int>(i)), 0.5f);
  EXPECT_EQ(ViewOf(row[4]), world.cards->playerHandCards[4].get());

  EXPECT_TRUE(world.socket->sent.empty());
  EXPECT_TRUE(world.match->isMyTurn) << "the turn does not pass";
  EXPECT_EQ(world.match->Status, GameStatus::PLAYING);
  EXPECT_EQ(world.computer->turns, 0);
}

TEST_F(HandRowTest, TapsOutsideTheLocalTurnOrPlayAreIgnored) {
  DealPlaying({5, 17, 30, 44, 61});
  UiCardProperty* card = world.cards->playerHandCards[2].get();
  // One condition is broken at a time and put right before the next, so each tap is refused for a
  // single reason: the turn, then the pause, then the replay.
  world.match->isMyTurn = false;
  card->OnCardClick();
  world.match->isMyTurn = true;
  world.match->Status = GameStatus::PAUSE;
  card->OnCardClick();
  world.match->Status = GameStatus::PLAYING;
  world.match->currentOpponentType = core::OpponentType::Replay;
  card->OnCardClick();
  EXPECT_TRUE(world.cards->selections.empty());
  EXPECT_EQ(world.cards->currentClickedCardIndex, 0);
}

TEST_F(HandRowTest, TheHandHintFollowsTheFifthCardOfAPracticeDeal) {
  // Off the origin, so a card's canvas position and its world position differ.
  world.scene->CreateObject("Camera")->AddComponent<engine::Camera>()->transform().localPosition = {2, -3, -10};
  world.prefs.SetInt(core::kCardTutorialStepKey, 0);
  world.StartPractice(true);
  // The fifth card's slide ends at 0.8 + 0.3 s; the hint follows 0.2 + 1.5 s later.
  world.RunUntil(2.75);
  // The hint is due at 0.8 + 0.3 + 0.2 + 1.5 = 2.8 s, so the checks at 2.75 s and 2.85 s allow it
  // 0.05 s either way.
  EXPECT_TRUE(world.tutorial->popups.empty());
  EXPECT_EQ(world.CardTutorialStep(), 0);
  world.RunUntil(2.85);
  ASSERT_EQ(world.tutorial->popups.size(), 1u);
  EXPECT_FALSE(world.tutorial->okShown);
  EXPECT_EQ(world.tutorial->popupAt, (engine::Vec2{0, -350}));
  ASSERT_EQ(world.tutorial->pointers.size(), 1u);
  bool atACard = false;
  for (engine::GameObject* card : world.RowCards())
    atACard = atACard || core::WorldPositionOf(card->transform()) == world.tutorial->pointers[0];
  EXPECT_TRUE(atACard) << "the pointer takes the card's world position";
  EXPECT_EQ(world.CardTutorialStep(), 1);
  world.RunUntil(6);
  EXPECT_EQ(world.tutorial->popups.size(), 1u) << "only the fifth card starts it";
}

TEST_F(HandRowTest, NoHandHintOnlineOnTheOpponentsTurnOrAfterARestore) {
  {
    CardMatchWorld online;
    online.StartOnline({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, true);
    // Four seconds is well past the 2.8 s at which a practice deal shows its hint, so an empty
    // list means no hint rather than a late one.
    online.RunUntil(4);
    EXPECT_TRUE(online.tutorial->popups.empty());
  }
  {
    CardMatchWorld theirs;
    theirs.StartPractice(false);
    theirs.RunUntil(4);
    EXPECT_TRUE(theirs.tutorial->popups.empty());
  }
  world.match->currentOpponentType = core::OpponentType::vsComputer;
  world.row->RestoreHand({1, 2, 3, 4, 5});
  world.RunUntil(4);
  EXPECT_TRUE(world.tutorial->popups.empty());
}

}  // namespace
