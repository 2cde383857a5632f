// The opponent popup in the shipped scene: opened from the match screens'
// avatar buttons, closed by the back key, and forgetting
// the computer's numbers when a new table or practice match is chosen.
#include <gtest/gtest.h>

#include <string>

#include "lobby/lobby_world.h"
#include "online/social/opponent_info_report_script.h"
#include "platform/ui/selectable.h"

namespace {

using core::GameType;
using core::OpponentType;

class OpponentInfoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    world.data->opponentName = "Milo";
    world.data->opponentLevel = 2;
  }
  // The avatar's info button of the running mode's screen, as a tap would.
  void TapInfoButton(GameType type) {
    const std::string screen = type == GameType::Cards ? "/GameplayCanvas/CardMatchScreen" : "/DiceCanvas/DiceMatchScreen";
    engine::GameObject* button = world.Find(screen + "/OpponentBar/InfoButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<ui::Button>()->onClick.Invoke();
    world.Seconds(0.3f);
    // The popup's accessor is there from its first showing.
    info = online::OpponentInfoReportScript::instance;
    ASSERT_NE(info, nullptr);
  }
  std::string Games() const { return info->matchesPlayedText->text; }

  lobbytest::LobbyWorld world;
  online::OpponentInfoReportScript* info = nullptr;
};

TEST_F(OpponentInfoScene, ThePracticeComputerHasNoProfile) {
  world.SetTutorialsDone(true);
  world.StartMatch(OpponentType::vsComputer, GameType::Cards);
  world.Find("/GameplayCanvas/CardMatchScreen/OpponentBar/InfoButton")->GetComponent<ui::Button>()->onClick.Invoke();
  world.Seconds(0.3f);
  EXPECT_FALSE(world.ui->IsOpponentInfoOpen());
}

TEST_F(OpponentInfoScene, TheAvatarButtonsOpenItAndTheBackKeyClosesIt) {
  world.SetTutorialsDone(true);
  for (GameType type : {GameType::Cards, GameType::Dice}) {
    SCOPED_TRACE(type == GameType::Cards ? "cards" : "dice");
    world.StartMatch(OpponentType::vsAI, type, "Garden");
    TapInfoButton(type);
    ASSERT_TRUE(world.ui->IsOpponentInfoOpen());
    EXPECT_EQ(info->opponentNameText->text, "Milo");
    EXPECT_EQ(info->opponentLevelText->text, std::string(online::kProfileLevelPrefix) + "3");
    EXPECT_TRUE(info->infoObj->activeInHierarchy());
    world.PressBack();
    world.Seconds(0.5f);
    EXPECT_FALSE(world.ui->IsOpponentInfoOpen());
    EXPECT_FALSE(world.ui->IsPauseOpen()) << "the back key closed the popup, nothing more";
  }
}

TEST_F(OpponentInfoScene, TheComputersNumbersLastOneMatchAndATableOrPracticeStartsAfresh) {
  world.SetTutorialsDone(true);
  world.StartMatch(OpponentType::vsAI, GameType::Cards, "Garden");
  TapInfoButton(GameType::Cards);
  ASSERT_TRUE(info->cachedStatistics.has_value());
  const online::GameStats first = info->cachedStatistics->cardStats;
  info->CloseClick();
  world.Seconds(0.5f);
  TapInfoButton(GameType::Cards);
  EXPECT_EQ(info->cachedStatistics->cardStats.gamesPlayed, first.gamesPlayed);
  EXPECT_EQ(info->cachedStatistics->cardStats.slowestWin, first.slowestWin);
  info->CloseClick();
  world.Seconds(0.5f);

  // Back home, a stake table is chosen: the next opponent is drawn anew.
  world.ui->ExitGamePlayYes();
  world.Seconds(0.5f);
  world.data->SetCoins(50000);
  world.socket->isSocketConnected = true;
  world.ui->CallMethod("HomeCardGameClick");
  world.Frames(5);
  ASSERT_TRUE(world.ui->CallMethod("CardTableSelectionClick(0)"));
  EXPECT_FALSE(info->cachedStatistics.has_value());

  // So does a practice match.
  info->cachedStatistics = online::StatisticsData{};
  world.ui->HomePracticeDiceClick();
  EXPECT_FALSE(info->cachedStatistics.has_value());
}

}  // namespace
