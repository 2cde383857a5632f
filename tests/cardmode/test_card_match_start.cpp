// The start of a card match: pile and hands for each kind of opponent, the
// tutorial deal, the table emblem and pending experience, the 3-2-1
// countdown on the game clock, and the turn display.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cardmode/card_match_fixture.h"
#include "platform/ui/selectable.h"

namespace {

using cardtest::CardMatchWorld;
using core::GameStatus;

// Runs card match starts and the turn display in a small world whose collaborators count their
// calls. A test first sets preferences and match fields, then starts a match, and moves the clock
// with RunUntil, which takes a time counted from the world's creation rather than a duration.
// Dealing and screen setup are checked right after the start, the countdown by sampling just
// before and just after its one-second steps. Pile and opponent hand hold card numbers 1 to 104,
// while the player's hand is compared by face, 1 to 52.
bool Contains(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// Keeps the order of the calls and drops clips outside the given set, so unrelated sounds do not
// disturb a comparison.
std::vector<std::string> Clips(const engine::RecordingAudio& audio, const std::set<std::string>& of) {
  std::vector<std::string> clips;
  for (const auto& c : audio.calls)
    if (of.count(c.clip)) clips.push_back(c.clip);
  return clips;
}

TEST(CardMatchStart, OnlineThePileHoldsTheOtherNinetyFourAndTheHandsComeFromTheRecord) {
  // Numbers above 52 are second copies: 57 is face 5, 104 is face 52 and 60 is face 8. The hand
  // includes jack 11, which an online deal must accept as it comes.
  const std::vector<int> playerCards{3, 57, 104, 11, 60};
  const std::vector<int> opponentCards{10, 20, 30, 40, 97};
  for (bool isThisPlayer : {true, false}) {
    SCOPED_TRACE(isThisPlayer);
    CardMatchWorld world;
    // An unfinished step, which a practice start would set back to 0.
    world.prefs.SetInt(core::kCardTutorialStepKey, 2);
    world.StartOnline(playerCards, opponentCards, isThisPlayer);

    const auto& pile = world.cards->deskCards;
    // 104 cards less the two hands of five.
    EXPECT_EQ(pile.size(), 94u);
    for (int n = 1; n <= 104; ++n) {
      const bool inAHand = Contains(playerCards, n) || Contains(opponentCards, n);
      EXPECT_EQ(Contains(pile, n), !inAHand) << n;
    }
    // The record names the two sides of the match, not us and them, so isThisPlayer decides which
    // list becomes our hand.
    const std::vector<int>& mine = isThisPlayer ? playerCards : opponentCards;
    const std::vector<int>& theirs = isThisPlayer ? opponentCards : playerCards;
    std::vector<int> faces;
    for (int n : mine) faces.push_back(core::FaceOfCard(n));
    EXPECT_EQ(world.HandFaces(), faces);
    // The opponent's hand stays as card numbers; 97 is not turned into face 45.
    EXPECT_EQ(world.cards->opponentHandCards, theirs);
    // Both hands came from the record, so the computer player is not asked to draw one.
    EXPECT_EQ(world.computer->hands, 0);
    EXPECT_EQ(world.CardTutorialStep(), 2) << "online matches leave the tutorial alone";
    core::DateTime stamp;
    EXPECT_TRUE(core::ParseDateTime(world.data->GetTurnTime(), stamp));
    EXPECT_EQ(world.match->Status, GameStatus::Matched) << "StartGame leaves the status to the countdown";
  }
}

TEST(CardMatchStart, AnUnfinishedTutorialRestartsAndTheOfflineDealHoldsNoJack) {
  // The deal is random, so one seed without a jack would prove little; forty make an accidental
  // pass unlikely.
  for (unsigned long long seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    CardMatchWorld world(seed);
    world.prefs.SetInt(core::kCardTutorialStepKey, 2);
    world.StartPractice();
    EXPECT_EQ(world.CardTutorialStep(), 0);
    const auto& pile = world.cards->deskCards;
    ASSERT_EQ(world.HandFaces().size(), 5u);
    // 104 less our five. The computer player here just counts the request for a hand and takes
    // nothing from the pile.
    EXPECT_EQ(pile.size(), 99u);
    for (int face : world.HandFaces()) {
      EXPECT_FALSE(world.cards->IsJack(face)) << face;
      // The hand shows faces, so it is unknown which copy was dealt. For face 7 the pile may still
      // hold 7 or 59, but not both.
      EXPECT_FALSE(Contains(pile, face) && Contains(pile, face + 52))
          << "the dealt card " << face << " left the pile";
    }
    EXPECT_EQ(world.computer->hands, 1) << "the computer draws its own hand";
  }
}

TEST(CardMatchStart, AFinishedTutorialDealsFromTheWholePile) {
  bool sawAJack = false;
  // Eight of 104 cards are jacks, so about one five-card hand in three holds one; the loop stops
  // at the first.
  for (unsigned long long seed = 1; seed <= 40 && !sawAJack; ++seed) {
    CardMatchWorld world(seed);
    world.prefs.SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
    world.StartPractice();
    EXPECT_EQ(world.CardTutorialStep(), core::kCardTutorialDoneStep);
    for (int face : world.HandFaces()) sawAJack = sawAJack || world.cards->IsJack(face);
  }
  EXPECT_TRUE(sawAJack) << "with the tutorial done, jacks come up like any card";
}

// The emblem and the experience need both a computer-driven online opponent (vsAI) and a known
// table. Practice fails the first condition and the friend match the second, while the info button
// depends on the opponent alone.
TEST(CardMatchStart, OnlyAKnownStakeTableShowsItsEmblemAndAddsPendingExperience) {
  const struct {
    const char* what;
    core::OpponentType opponent;
    bool knownTable;
    int xp;
    bool emblem;
    bool infoButton;
  } cases[] = {
      {"practice", core::OpponentType::vsComputer, true, 0, false, false},
      {"stake table", core::OpponentType::vsAI, true, 10, true, true},
      {"friend match", core::OpponentType::vsAI, false, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CardMatchWorld world;
    // Starting from 5 tells adding from overwriting: the stake table must give 15, not 10.
    world.data->SetPendingXp(5);
    world.screens->knownTable = c.knownTable;
    world.screens->table.lobbyCityIcon = "icon:crown";
    world.match->currentOpponentType = c.opponent;
    world.match->gameType = core::GameType::Cards;
    world.cards->StartGame();
    EXPECT_EQ(world.data->GetPendingXp(), 5 + c.xp);
    EXPECT_EQ(world.cards->lobbyImage->gameObject()->activeSelf(), c.emblem);
    if (c.emblem) {
      EXPECT_EQ(world.cards->lobbyImage->sprite, "icon:crown");
    }
    EXPECT_EQ(world.screens->opponentInfoBtnCardObj->activeSelf(), c.infoButton);
  }
}

TEST(CardMatchStart, TheScreenIsSetUpForAFreshMatch) {
  CardMatchWorld world;
  // From here to the start, leftovers of an earlier match are planted: sequences, half-used
  // clocks, a move count, the wrong screens and a visible banner. Without them the checks below
  // could pass on default values.
  world.match->mySequences.resize(2);
  world.match->dummyTime = 3;
  world.match->bufferTime = 7;
  world.prefs.SetInt(core::kMatchMoveCountKey, 12);
  world.screens->homeScreen->SetActive(true);
  world.screens->gameplayCardScreen->SetActive(false);
  world.screens->gameplayDiceScreen = world.scene->CreateObject("DiceMatchScreen");
  world.reconnectBanner->gameObject()->SetActive(true);
  world.StartPractice();

  EXPECT_TRUE(world.match->mySequences.empty());
  EXPECT_EQ(world.cards->playerSequenceText->text, "0");
  EXPECT_EQ(world.cards->opponentSequenceText->text, "0");
  EXPECT_FLOAT_EQ(world.match->dummyTime, 15);
  EXPECT_FLOAT_EQ(world.match->bufferTime, 60);
  EXPECT_EQ(world.match->GetMatchMoveCount(), 0);
  // A fatal check, because the next line dereferences the history record.
  ASSERT_TRUE(world.cards->currentGameHistoryData);
  EXPECT_TRUE(world.cards->currentGameHistoryData->turns.empty());
  EXPECT_TRUE(world.screens->gameplayCardScreen->activeSelf());
  EXPECT_FALSE(world.screens->gameplayDiceScreen->activeSelf()) << "a dice match left behind makes way";
  EXPECT_FALSE(world.screens->homeScreen->activeSelf());
  EXPECT_FALSE(world.screens->matchmakingScreen->activeSelf());
  EXPECT_TRUE(world.cards->gameContainerObject->activeSelf());
  EXPECT_FALSE(world.cards->replayContainerObject->activeSelf());
  EXPECT_FALSE(world.playerRing->enabled());
  EXPECT_FALSE(world.opponentRing->enabled());
  EXPECT_FALSE(world.playerShine->gameObject()->activeSelf());
  EXPECT_FALSE(world.opponentShine->gameObject()->activeSelf());
  EXPECT_FALSE(world.reconnectBanner->gameObject()->activeSelf());
  EXPECT_FALSE(world.disconnectBanner->gameObject()->activeSelf());
  EXPECT_EQ(world.screens->opponentInfo, 1);
  EXPECT_EQ(world.emotes->resets, 1);
  // The tutorial layer for play is requested once, during the start itself, although Status
  // reaches PLAYING only after the countdown.
  EXPECT_EQ(world.tutorial->layers, std::vector<GameStatus>{GameStatus::PLAYING});
  EXPECT_EQ(world.analytics->events, 1);
  EXPECT_EQ(world.ads->banners, 1);
}

TEST(CardMatchStart, TheCountdownShowsThreeTwoOneThenTheTurnAndOnlyThenPlays) {
  for (bool myTurn : {true, false}) {
    SCOPED_TRACE(myTurn);
    CardMatchWorld world;
    world.match->Status = GameStatus::Matched;
    // An odd pitch left on the source, so that the reset at the first tick can be seen.
    world.countdownSource->pitch = 1.6f;
    world.StartPractice(myTurn);
    // The parent is what gets shown and hidden, so the whole countdown panel goes and not just its
    // text.
    engine::GameObject* holder = world.counter->gameObject()->parent();
    const struct {
      double at;
      const char* text;
    } timeline[] = {{0.0, "3"}, {0.98, "3"}, {1.02, "2"}, {1.98, "2"}, {2.02, "1"}, {2.98, "1"}};
    for (const auto& step : timeline) {
      world.RunUntil(step.at);
      EXPECT_EQ(world.counter->text, step.text) << step.at;
      EXPECT_TRUE(holder->activeSelf());
      EXPECT_EQ(world.match->Status, GameStatus::Matched);
    }
    // The fourth second shows whose turn it is. Shine and ring already follow the side to move,
    // but Status stays Matched until that second is over.
    world.RunUntil(3.02);
    EXPECT_EQ(world.counter->text, myTurn ? cardmode::kYourTurnText : cardmode::kOpponentTurnText);
    EXPECT_EQ(world.playerShine->gameObject()->activeSelf(), myTurn);
    EXPECT_EQ(world.opponentShine->gameObject()->activeSelf(), !myTurn);
    EXPECT_EQ(world.playerRing->enabled(), myTurn);
    EXPECT_EQ(world.opponentRing->enabled(), !myTurn);
    world.RunUntil(3.98);
    EXPECT_EQ(world.match->Status, GameStatus::Matched);
    EXPECT_EQ(world.computer->turns, 0);
    world.RunUntil(4.02);
    EXPECT_EQ(world.match->Status, GameStatus::PLAYING);
    EXPECT_FALSE(holder->activeSelf());
    // The computer is told to move once play begins, and only when the turn is not ours; the check
    // at 3.98 rules out an earlier call.
    EXPECT_EQ(world.computer->turns, myTurn ? 0 : 1);
    // One tick for each of 3, 2 and 1, then the last tick with the turn text.
    EXPECT_EQ(Clips(world.audio, {"tick", "lastTick"}),
              (std::vector<std::string>{"tick", "tick", "tick", "lastTick"}));
    EXPECT_FLOAT_EQ(world.audio.calls.front().pitch, 1) << "the first tick resets the pitch";
  }
}

TEST(CardMatchStart, LeavingDuringTheCountdownKeepsItFromStartingPlay) {
  CardMatchWorld world;
  world.StartPractice(false);
  world.RunUntil(1.5);
  // What leaving a match for home does to the match state.
  world.match->Status = GameStatus::START;
  world.match->currentOpponentType = core::OpponentType::None;
  world.match->gameType = core::GameType::None;
  // Well past the four-second mark where the countdown would have started play and given the
  // computer its turn.
  world.RunUntil(6);
  EXPECT_EQ(world.match->Status, GameStatus::START);
  EXPECT_EQ(world.computer->turns, 0);
}

TEST(CardMatchStart, AStartDuringTheCountdownRestartsIt) {
  CardMatchWorld world;
  world.StartPractice(false);
  // The first countdown would end at 4.0 s and the second ends at 2.5 + 4 = 6.5 s. The samples at
  // 4.2 and 6.6 fall just after each end.
  world.RunUntil(2.5);
  world.StartPractice(false);
  EXPECT_EQ(world.counter->text, "3");
  world.RunUntil(4.2);
  EXPECT_NE(world.match->Status, GameStatus::PLAYING) << "the first countdown never finishes";
  EXPECT_EQ(world.computer->turns, 0);
  world.RunUntil(6.6);
  EXPECT_EQ(world.match->Status, GameStatus::PLAYING);
  // Two countdowns left running would have given the computer two turns.
  EXPECT_EQ(world.computer->turns, 1) << "one countdown, one start of play";
}

TEST(CardTurnDisplay, TheRingOfTheSideToMoveIsGreenOnTheMainClockAndRedOnTheExtraOne) {
  CardMatchWorld world;
  // A value no timer call below would produce, so any write to the other ring shows.
  world.opponentRing->fillAmount = 0.5f;
  world.match->isMyTurn = true;
  // The flag picks the clock as well as the colour: the main clock fills the ring out of 15
  // seconds, the extra one out of 60. Hence 12 gives 0.8 and 45 gives 0.75.
  world.cards->UpdateTurnTimer(12, true);
  EXPECT_EQ(world.playerRing->sprite, "ring:green");
  EXPECT_FLOAT_EQ(world.playerRing->fillAmount, 12.0f / 15);
  world.cards->UpdateTurnTimer(45, false);
  EXPECT_EQ(world.playerRing->sprite, "ring:red");
  EXPECT_FLOAT_EQ(world.playerRing->fillAmount, 45.0f / 60);
  // Going back to the main clock must restore the green sprite, as happens when a new turn follows
  // one that ran into extra time.
  world.cards->UpdateTurnTimer(15, true);
  EXPECT_EQ(world.playerRing->sprite, "ring:green");
  EXPECT_FLOAT_EQ(world.opponentRing->fillAmount, 0.5f) << "the other ring is not touched";

  world.match->isMyTurn = false;
  // The flag marks that we have already placed a card this turn. The refresh clears it when the
  // turn is ours, so a new turn can begin with a placement.
  world.match->isWePlacedCard = true;
  world.cards->RefreshTurnIndicators();
  EXPECT_TRUE(world.match->isWePlacedCard) << "kept on the other side's turn";
  world.match->isMyTurn = true;
  world.cards->RefreshTurnIndicators();
  EXPECT_FALSE(world.match->isWePlacedCard);
}

TEST(CardTurnDisplay, BannersSlideInAndOutAndShowOneAtATime) {
  CardMatchWorld world;
  engine::Transform* down = world.disconnectBanner;
  engine::Transform* back = world.reconnectBanner;
  // The first argument picks the banner: true for opponent lost, false for opponent back.
  world.cards->ShowConnectionBanner(true, true, true);
  EXPECT_TRUE(down->gameObject()->activeSelf());
  EXPECT_EQ(down->anchoredPosition, cardmode::CardGameManager::kBannerHidden);
  // The slide in takes half a second and ends at y 90.
  world.RunUntil(0.55);
  EXPECT_NEAR(down->anchoredPosition.y, 90, 0.01f);

  world.cards->ShowConnectionBanner(false, true, true);
  EXPECT_FALSE(down->gameObject()->activeSelf()) << "the other banner goes at once";
  world.cards->ScheduleReconnectBannerHide();
  world.RunUntil(1.5);
  // The hide first set at 0.55 would start at 2.55; this call moves it to 3.5. At 3.4 the banner
  // must therefore still be fully in, and by 4.0 it has slid out.
  world.cards->ScheduleReconnectBannerHide();
  world.RunUntil(3.4);
  EXPECT_TRUE(back->gameObject()->activeSelf()) << "a second opponent-back restarts the two seconds";
  EXPECT_NEAR(back->anchoredPosition.y, 90, 0.01f);
  world.RunUntil(4.1);
  EXPECT_FALSE(back->gameObject()->activeSelf()) << "slid out in half a second, then hidden";
  EXPECT_NEAR(back->anchoredPosition.y, 35, 0.01f);
}

TEST(CardTurnDisplay, TheAddFriendButtonShowsItsSendOrSentState) {
  CardMatchWorld world;
  auto* button = world.addFriend->GetComponent<ui::Button>();
  // Child 0 is the send look and child 1 the sent look. The sent state comes first so that the
  // next call has to undo it, including the disabled button.
  world.cards->ShowFriendRequestSent();
  EXPECT_TRUE(world.addFriend->activeSelf());
  EXPECT_FALSE(world.addFriend->Child(0)->activeSelf());
  EXPECT_TRUE(world.addFriend->Child(1)->activeSelf());
  EXPECT_FALSE(button->interactable);
  world.cards->ShowAddFriendButton(true);
  EXPECT_TRUE(world.addFriend->Child(0)->activeSelf());
  EXPECT_FALSE(world.addFriend->Child(1)->activeSelf());
  EXPECT_TRUE(button->interactable);
  world.cards->ShowAddFriendButton(false);
  EXPECT_FALSE(world.addFriend->activeSelf());
}

}  // namespace
