// The home screen on the shipped scene: the table carousel at the balance
// thresholds, a table tap at the fee and one coin short in every branch,
// the current-table lookup, the practice start and the welcome bonus.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/feedback/commen_popup.h"
#include "lobby/lobby_world.h"
#include "lobby/screens/update_lobby_script.h"
#include "platform/util/random.h"

namespace {

using core::GameType;

// A seed whose first draw of 0..3 is (or is not) the given value: the next
// draw of the scene's generator, once seeded with it, is known.
unsigned long long SeedDrawing(bool three) {
  // Tries seeds from 1 upward and returns the first that fits. `Range` leaves out its upper bound,
  // so about one seed in four draws a 3 and the search is short.
  for (unsigned long long seed = 1;; ++seed) {
    util::Random probe(seed);
    if ((probe.Range(0, 4) == 3) == three) return seed;
  }
}

class HomeScreen : public ::testing::Test {
 protected:
  // Null when the mode's screen is missing or has no carousel, so a test must check before using
  // it.
  lobby::UpdateLobbyScript* Carousel(GameType type) {
    engine::GameObject* screen =
        type == GameType::Dice ? world.ui->diceModeTableSelectionScreen.get() : world.ui->cardModeTableSelectionScreen.get();
    return screen ? screen->GetComponent<lobby::UpdateLobbyScript>() : nullptr;
  }
  // Goes through the home button's method by name, then gives the screen a few frames to open
  // before anything is read from it.
  void OpenTables(GameType type) {
    if (type == GameType::Dice)
      world.ui->CallMethod("HomeDiceGameClick");
    else
      world.ui->CallMethod("HomeCardGameClick");
    world.Frames(5);
  }
  // The argument is part of the name passed on, as in `CardTableSelectionClick(1)`. A failed
  // `ASSERT_TRUE` leaves only this helper, and the calling test goes on.
  void Tap(GameType type, int table) {
    const std::string method = type == GameType::Dice ? "DiceTableSelectionClick(" : "CardTableSelectionClick(";
    ASSERT_TRUE(world.ui->CallMethod(method + std::to_string(table) + ")"));
    world.Frames(1);
  }
  lobbytest::LobbyWorld world;
};

struct CarouselCase {
  int balance;
  int card;
};

class CarouselAtBalance : public HomeScreen, public ::testing::WithParamInterface<CarouselCase> {};

TEST_P(CarouselAtBalance, OpensOnTheCardTheBalanceAffordsWithTheArrowsOfItsEnds) {
  const auto [balance, card] = GetParam();
  for (GameType type : {GameType::Cards, GameType::Dice}) {
    // The balance is set before the screen opens, because the opening card is chosen from it.
    world.data->SetCoins(balance);
    OpenTables(type);
    lobby::UpdateLobbyScript* carousel = Carousel(type);
    ASSERT_NE(carousel, nullptr);
    ASSERT_TRUE(carousel->tableScroller);
    EXPECT_EQ(carousel->tableScroller->CenteredIndex(), card) << balance;
    // An arrow is hidden only at its own end: card 0 has no previous and card 6 has no next. The
    // cards between show both.
    EXPECT_EQ(carousel->prevObj->activeSelf(), card != 0);
    EXPECT_EQ(carousel->nextObj->activeSelf(), card != 6);
    world.ui->CallMethod(type == GameType::Dice ? "HomeDiceModeSelectionBackClick" : "HomeCardModeSelectionBackClick");
    world.Frames(1);
  }
}

// Most values sit in pairs on either side of a threshold, such as 1499 for card 0 and 1500 for
// card 1. These are not the fees: 1499 would pay the Market fee of 500 and still opens on card 0.
INSTANTIATE_TEST_SUITE_P(Thresholds, CarouselAtBalance,
                         ::testing::Values(CarouselCase{0, 0}, CarouselCase{1499, 0}, CarouselCase{1500, 1},
                                           CarouselCase{3999, 1}, CarouselCase{4000, 2}, CarouselCase{149999, 4},
                                           CarouselCase{150000, 5}, CarouselCase{349999, 5},
                                           CarouselCase{350000, 6}));

TEST_F(HomeScreen, TheArrowsStepOneCardAndASecondTapDuringTheStepDoesNothing) {
  world.data->SetCoins(0);
  OpenTables(GameType::Cards);
  auto* carousel = Carousel(GameType::Cards);
  // The first call starts a step that `isScrolling` marks as running. If the second call were not
  // ignored, the carousel would end on card 2 and not on 1.
  carousel->ScrollToNext();
  carousel->ScrollToNext();  // still scrolling: ignored
  world.Seconds(0.4f);
  EXPECT_EQ(carousel->tableScroller->CenteredIndex(), 1);
  EXPECT_FALSE(carousel->isScrolling);
  EXPECT_TRUE(carousel->prevObj->activeSelf());
  carousel->ScrollToPrevious();
  world.Seconds(0.4f);
  EXPECT_EQ(carousel->tableScroller->CenteredIndex(), 0);
  EXPECT_FALSE(carousel->prevObj->activeSelf());
}

// Market: a fee of 500.
constexpr int kTable = 1;
// Has to match the fee of table `kTable` in the shipped scene, since the tests set balances at
// this amount and one below it.
constexpr int kFee = 500;

TEST_F(HomeScreen, AtTheFeeWithTheSocketUpTheSearchOpensForThatTable) {
  for (GameType type : {GameType::Cards, GameType::Dice}) {
    world.socket->isSocketConnected = true;
    world.match->isPlayingWithFriend = true;  // left from a friend match
    world.data->SetCoins(kFee);
    OpenTables(type);
    // The counter runs on over both modes, so each pass compares with its own starting value.
    const int opensBefore = world.matching->opens;
    Tap(type, kTable);
    EXPECT_EQ(world.matching->opens, opensBefore + 1);
    EXPECT_EQ(world.match->gameType, type);
    EXPECT_FALSE(world.match->isPlayingWithFriend);
    // The opponent type stays `None` after the tap, because the search has only opened and nobody
    // is matched yet.
    EXPECT_EQ(world.match->currentOpponentType, core::OpponentType::None);
    EXPECT_EQ(world.ui->GetCurrentLobby().lobbyAmount, kFee);
    EXPECT_FALSE(world.ui->IsLobbyUnknown());
    EXPECT_FALSE(world.ui->homeScreen->activeSelf());
    EXPECT_FALSE(world.ui->cardModeTableSelectionScreen->activeSelf());
    EXPECT_FALSE(world.ui->diceModeTableSelectionScreen->activeSelf());
    EXPECT_EQ(world.data->GetCoins(), kFee) << "the fee is taken once matched, not on the tap";
    // The tap hid the home screen, so it is shown again before the second mode starts.
    world.ui->homeScreen->SetActive(true);
  }
}

TEST_F(HomeScreen, AtTheFeeWithTheSocketDownEitherModeSaysSoAndStays) {
  for (GameType type : {GameType::Cards, GameType::Dice}) {
    world.socket->isSocketConnected = false;
    // Exactly the fee, so the socket is the only thing in the way and the toast must name that
    // cause rather than missing coins.
    world.data->SetCoins(kFee);
    OpenTables(type);
    Tap(type, kTable);
    EXPECT_EQ(world.matching->opens, 0);
    EXPECT_EQ(world.ToastText(), lobby::kSocketDownToast);
    EXPECT_TRUE((type == GameType::Dice ? world.ui->diceModeTableSelectionScreen : world.ui->cardModeTableSelectionScreen)
                    ->activeSelf());
    world.ui->CallMethod(type == GameType::Dice ? "HomeDiceModeSelectionBackClick" : "HomeCardModeSelectionBackClick");
  }
}

// The first three flags set up the situation before the tap. The rest say where it must lead, and
// at most one of the three destinations is true in a case.
struct ShortCase {
  const char* name;
  bool freeSpin;
  bool videoReady;
  bool drawsThree;  // the generator's draw of 0..3
  // What the tap leads to.
  bool opensWheel;
  bool opensOffer;
  bool goesToCoinsPage;
  std::string_view toast;
};

class OneCoinShort : public HomeScreen, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(OneCoinShort, TakesItsBranch) {
  const ShortCase& c = GetParam();
  for (GameType type : {GameType::Cards, GameType::Dice}) {
    world.socket->isSocketConnected = true;
    world.wheel->freeSpin = c.freeSpin;
    world.ads->videoReady = c.videoReady;
    // 499 coins against a fee of 500, the closest balance that must be refused.
    world.data->SetCoins(kFee - 1);
    OpenTables(type);
    // The wheel screen may be absent from the scene. An empty object in its place is enough to see
    // whether the tap activates it.
    if (!world.ui->spinScreen) world.ui->spinScreen = world.scene().CreateObject("WheelScreen");
    world.ui->spinScreen->SetActive(false);
    // Seeded after the tables have opened and right before the tap. A draw made in between would
    // use up the known value and change the branch.
    world.game.random().Seed(SeedDrawing(c.drawsThree));
    Tap(type, kTable);
    world.Frames(30);
    EXPECT_EQ(world.matching->opens, 0);
    EXPECT_EQ(world.ui->spinScreen->activeSelf(), c.opensWheel) << c.name;
    EXPECT_EQ(world.popup->IsFreeCoinsPopupOpen(), c.opensOffer) << c.name;
    EXPECT_EQ(world.ToastText(), c.toast) << c.name;
    const bool tablesShown =
        (type == GameType::Dice ? world.ui->diceModeTableSelectionScreen : world.ui->cardModeTableSelectionScreen)
            ->activeSelf();
    EXPECT_EQ(tablesShown, c.opensOffer) << "the offer opens over the tables; the other branches go home";
    // The coins page is the shop page of the footer. In the other branches the footer must still
    // be on home, even while the offer or the wheel is open.
    EXPECT_EQ(world.ui->footerScript->currentPageIndex, c.goesToCoinsPage ? lobby::kShopPageIndex : lobby::kHomePageIndex)
        << c.name;
    // Back to a clean home for the other mode.
    if (world.popup->popUp->activeSelf()) world.popup->popUp->SetActive(false);
    world.ui->CallMethod(type == GameType::Dice ? "HomeDiceModeSelectionBackClick" : "HomeCardModeSelectionBackClick");
    // Both the tables and the footer page are put back, and the wait lets the page change finish
    // before the second mode begins.
    world.ui->footerScript->GoToHome();
    world.Seconds(0.5f);
  }
}

// A free spin comes first, whatever the video and the draw. Without one, a ready video and a draw
// other than 3 open the offer, while a 3 leads to the coins page. The last case draws no 3, so
// there the missing video alone leads to the page.
INSTANTIATE_TEST_SUITE_P(
    Branches, OneCoinShort,
    ::testing::Values(
        ShortCase{"free spin", true, true, false, true, false, false, lobby::kNotEnoughCoinsToast},
        ShortCase{"free spin whatever the draw", true, false, true, true, false, false, lobby::kNotEnoughCoinsToast},
        ShortCase{"video and an offer draw", false, true, false, false, true, false, lobby::kNotEnoughCoinsToast},
        ShortCase{"video and the page draw", false, true, true, false, false, true, lobby::kGetCoinsToast},
        ShortCase{"no video", false, false, false, false, false, true, lobby::kGetCoinsToast}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores here, so "no video" becomes `no_video`.
      // The cast matters because `isalnum` is undefined for negative `char` values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(HomeScreen, TheCurrentTableIsFoundIgnoringCaseAndFallsBackOnTheFirst) {
  world.data->currentLobby = "gArDeN";
  EXPECT_EQ(world.ui->GetCurrentLobby().lobbyName, "Garden");
  EXPECT_FALSE(world.ui->IsLobbyUnknown());
  // An empty name and an unknown one both give the first table. `IsLobbyUnknown` is what tells
  // this fallback from a player who really is at Harbor.
  for (const char* unknown : {"", "room-42"}) {
    world.data->currentLobby = unknown;
    EXPECT_EQ(world.ui->GetCurrentLobby().lobbyName, "Harbor") << unknown;
    EXPECT_TRUE(world.ui->IsLobbyUnknown()) << unknown;
  }
}

TEST_F(HomeScreen, APracticeMatchAfterAFriendMatchIsNotAFriendMatch) {
  for (const char* button : {"HomePracticeCardClick", "HomePracticeDiceClick"}) {
    // Raised again on each pass, since the first practice start clears it and the second button
    // would otherwise prove nothing.
    world.match->isPlayingWithFriend = true;
    world.ui->CallMethod("HomePracticeClick");
    // Gives the practice panel time to replace the main one before its button is pressed.
    world.Seconds(0.5f);
    ASSERT_TRUE(world.ui->CallMethod(button));
    world.Frames(2);
    EXPECT_FALSE(world.match->isPlayingWithFriend) << button;
    EXPECT_EQ(world.match->currentOpponentType, core::OpponentType::vsComputer);
    EXPECT_TRUE(world.ui->winVsComputerContainer->activeSelf());
    EXPECT_GT(world.socket->closes, 0) << "practice closes the socket";
    EXPECT_FALSE(world.ui->homeScreen->activeSelf());
    EXPECT_FALSE(world.ui->homePracticeObject->activeSelf()) << "the home panels are back at rest";
    EXPECT_TRUE(world.ui->homeMainObject->activeSelf());
  }
}

TEST_F(HomeScreen, TheWelcomeBonusIsPaidOnceHoweverOftenItIsTapped) {
  world.data->SetCoins(0);
  // The same method leads to three places depending on what is done: first the privacy screen,
  // then the bonus panel, and after the claim the daily reward.
  world.ui->CheckForWelcomeScreen();
  EXPECT_TRUE(world.ui->privacyPolicyScreen->activeSelf());
  world.ui->CheckForWelcomeScreen();  // the privacy screen's accept
  EXPECT_FALSE(world.ui->privacyPolicyScreen->activeSelf());
  ASSERT_TRUE(world.ui->welcomeBonusPanel->activeSelf());
  world.Frames(20);
  // Four taps, three frames apart, while the panel is still closing. Both the balance and the list
  // of coin changes must show one payment.
  for (int i = 0; i < 4; ++i) {
    world.ui->WelcomeBonusClaim();  // taps during the fade
    world.Frames(3);
  }
  EXPECT_EQ(world.data->GetCoins(), lobby::kWelcomeBonusCoins);
  EXPECT_EQ(world.api->coinChanges, (std::vector<std::pair<int, bool>>{{lobby::kWelcomeBonusCoins, false}}));
  // The daily reward is checked once the panel has closed, and a single time despite the four
  // taps.
  world.Seconds(1.2f);
  EXPECT_FALSE(world.ui->welcomeBonusPanel->activeSelf());
  EXPECT_EQ(world.dailyReward->checks, 1);
  // Claimed: the next sign-in goes straight to the daily reward.
  world.ui->CheckForWelcomeScreen();
  EXPECT_FALSE(world.ui->privacyPolicyScreen->activeSelf());
  EXPECT_EQ(world.dailyReward->checks, 2);
}

TEST_F(HomeScreen, LeavingHomeWhileThePracticePanelIsOpenPutsItBack) {
  world.ui->CallMethod("HomePracticeClick");
  world.Seconds(0.5f);
  // Confirms the panels really are swapped before leaving home. Without this, the final checks
  // would also pass if the practice panel had never opened.
  ASSERT_TRUE(world.ui->homePracticeObject->activeSelf());
  ASSERT_FALSE(world.ui->homeMainObject->activeSelf());
  // Leaves through the footer and not through a back button, so the page change itself has to
  // restore the home panels.
  world.ui->footerScript->GoToPanel(lobby::kStatisticsPageIndex);
  world.Seconds(0.5f);
  EXPECT_EQ(world.ui->footerScript->currentPageIndex, lobby::kStatisticsPageIndex);
  EXPECT_FALSE(world.ui->homePracticeObject->activeSelf());
  EXPECT_TRUE(world.ui->homeMainObject->activeSelf());
}

}  // namespace
