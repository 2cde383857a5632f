// The inbox, the statistics page, the support form and the opponent popup on
// the shipped scene, drawn offscreen at every window shape: their texts are
// checked in the draw list, and the frames are written to
// /tmp/chiprow_<screen>_<shape>.png for a look.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/progression/statistic_screen_script.h"
#include "lobby/screens/ui_manager.h"
#include "online/social/inbox_reward_manager.h"
#include "online/social/opponent_info_report_script.h"
#include "screen_shots.h"
#include "wiring/game_runtime.h"

namespace {

// Each test feeds data to a page's own handler or opens the page through the UI, waits for it to
// settle, and then checks the texts and takes a picture. The opponent popup needs a running match,
// which StartAgainstComputer provides.
class InboxScreens : public render_test::ScreenShots {
 protected:
  void SetUp() override {
    ScreenShots::SetUp();
    if (HasFatalFailure()) return;
    game.Advance(0.3f);
  }
  // A match of one mode against the computer presented as a player, past
  // its tutorial and playing.
  void StartAgainstComputer(core::GameType type) {
    auto& prefs = game.prefs();
    // Both tutorials are marked as done before the match starts, so whichever mode is asked for
    // goes straight to play.
    prefs.SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
    prefs.SetInt(core::kDiceTutorialStepKey, core::kDiceTutorialDoneStep);
    if (type == core::GameType::Cards)
      ui->HomePracticeCardClick();
    else
      ui->HomePracticeDiceClick();
    auto* match = core::GameManager::instance;
    // Waits up to 900 frames, which is 15 seconds of game time, and stops as soon as play begins.
    for (int i = 0; i < 900 && match->Status != core::GameStatus::PLAYING; ++i) game.Advance(1.0f / 60);
    // If this fails it returns from the helper alone; the calling test carries on, already marked
    // as failed.
    ASSERT_EQ(match->Status, core::GameStatus::PLAYING);
    // The match is started as practice and changed afterwards: the opponent type is switched and
    // the practice display hidden, so the screen looks like a match with a player.
    match->currentOpponentType = core::OpponentType::vsAI;
    if (ui->winVsComputerContainer) ui->winVsComputerContainer->SetActive(false);
  }

};

TEST_P(InboxScreens, TheInboxShowsItsRowsAndItsEmptyNotice) {
  auto* inbox = online::InboxRewardManager::instance;
  ASSERT_NE(inbox, nullptr);
  online::InboxRewardsData page;
  // The third value is the amount and the last one tells whether the reward was claimed. One row
  // is claimed and two are open, so both button texts appear.
  page.rewards = {{"r1", "report", 150, "p1", "", "", false},
                  {"r2", "support", 40, "", "s1", "", true},
                  {"r3", "support", 25, "", "s2", "", false}};
  inbox->ShowInboxRewards(page);
  // The click handler is called by its name as text, so a renamed handler has to be changed here
  // too; the compiler will not notice.
  ui->CallMethod("HomeInboxClick");
  game.Advance(0.5f);
  ExpectTexts({"Inbox", std::string(online::kReportRewardTitle), std::string(online::kSupportRewardTitle), "Claim",
               "Claimed", "150"});
  Shoot("inbox");
  ui->InboxCloseClick();
  game.Advance(0.5f);
  // Three rewards less the claimed one leave 2.
  ExpectTexts({"2"});  // the home badge

  // The empty page replaces the rows shown before, so the notice must take their place.
  inbox->ShowInboxRewards({});
  ui->CallMethod("HomeInboxClick");
  game.Advance(0.5f);
  ExpectTexts({"Inbox", "No rewards yet"});
  Shoot("inbox_empty");
}

TEST_P(InboxScreens, TheStatisticsPageShowsBothTabs) {
  auto* page = lobby::StatisticScreenScript::instance;
  ASSERT_NE(page, nullptr);
  // The average of 412 seconds is 6 times 60 plus 52, hence the 6m 52s expected below. The dice
  // part has just four fields, so the page must also cope with the missing ones.
  const std::string reply = R"({"success":true,
      "cardStats":{"gamesPlayed":42,"winCount":25,"loseCount":17,"sequenceCount":61,"singleEyeJokerUses":9,
                   "doubleEyeJokerUses":12,"averageGameDuration":412,"blockedOpponentSequences":7,"fastestWin":188,
                   "slowestWin":903,"longestWinStreak":6,"longestLoseStreak":3},
      "diceStats":{"gamesPlayed":11,"winCount":4,"loseCount":7,"sequenceCount":4}})";
  ui->footerScript->GoToPanel(lobby::kStatisticsPageIndex);
  game.Advance(0.6f);
  // The footer's page change asks the server again; show the reply as it was.
  page->OnStatisticsResponse(true, reply);
  game.Advance(0.1f);
  ExpectTexts({"Cards", "Dice", "Matches played", "42", "One-eyed jacks", "Two-eyed jacks", "6m 52s"});
  Shoot("statistics_cards");
  page->DiceDataShow();
  game.Advance(0.1f);
  // The reply gives no blocked count for dice, yet the row's label must still be there.
  ExpectTexts({"Matches played", "11", "Rows blocked"});
  Shoot("statistics_dice");
}

TEST_P(InboxScreens, TheSupportFormShowsItsCategories) {
  ASSERT_TRUE(ui->supportScreen);
  ui->supportScreen->SetActive(true);
  game.Advance(0.5f);
  ExpectTexts({"Contact us", "Bug", "Support", "Improvement", "Other", "Send"});
  Shoot("support");
}

TEST_P(InboxScreens, TheOpponentPopupShowsItsProfileAndReportTabs) {
  // Both modes run one after the other in the same game, so each round has to end back outside the
  // match.
  for (core::GameType type : {core::GameType::Cards, core::GameType::Dice}) {
    const std::string mode = type == core::GameType::Cards ? "cards" : "dice";
    SCOPED_TRACE(mode);
    StartAgainstComputer(type);
    ui->GamePlayOpponentInfoClick();
    game.Advance(0.5f);
    ASSERT_TRUE(ui->IsOpponentInfoOpen());
    auto* info = online::OpponentInfoReportScript::instance;
    ASSERT_NE(info, nullptr);
    ExpectTexts({"Profile", "Report", "Matches played", "Best win streak"});
    Shoot("opponent_" + mode);
    info->HeaderClickReport();
    game.Advance(0.2f);
    ExpectTexts({"Abusive name", "Cheating", "Inactivity", "Other", "Send report"});
    Shoot("opponent_report_" + mode);
    info->CloseClick();
    game.Advance(0.5f);
    EXPECT_FALSE(ui->IsOpponentInfoOpen());
    // Leaving the match, with time to settle, lets the next round press its practice button from
    // the home screen.
    ui->ExitGamePlayYes();
    game.Advance(0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, InboxScreens,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540},
                                           std::pair{400, 400}),
                         [](const auto& info) { return render_test::ShapeName(info.param.first, info.param.second); });

}  // namespace
