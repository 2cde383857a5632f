// The fortune wheel on the shipped scene and a fake server clock: the free
// spin every 120 minutes, its countdown, the video spin, the spin with its
// uniform result, and a reward paid once per spin.
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/progression/wheel_controller.h"
#include "lobby/screens/ui_manager.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "test_daily_world.h"

namespace {

using dailytest::At;
using lobby::SpinWheelManager;
using lobby::WheelController;

// Plays the wheel on the loaded scene with a clock the test sets. The manager decides whether a
// spin is free, runs the countdown and stores the time of the last spin; the controller turns the
// reel and pays the sector. Tests set a stored time and a server time, call RefreshSpinState, and
// move the game on with Advance. Payments, videos and reminders are read from the records of the
// fakes.
class Wheel : public dailytest::DailyWorld {
 protected:
  void SetUp() override {
    DailyWorld::SetUp();
    wheel = SpinWheelManager::instance;
    ASSERT_NE(wheel, nullptr);
    controller = wheel->spinScript.get();
    ASSERT_NE(controller, nullptr);
    // The player opens the wheel from the home screen.
    ASSERT_NE(lobby::UiManager::instance, nullptr);
    lobby::UiManager::instance->HomeSpinClick();
    game.Advance(0.1f);
    // The tests below pick sectors by index and count on eight of them, so another number stops
    // them here.
    ASSERT_EQ(controller->sectors.size(), 8u);
  }
  // Only writes the stored text. The wheel takes it up at the next RefreshSpinState, which is why
  // the tests call that afterwards.
  void LastSpinAt(core::DateTime t) { game.prefs().SetString(lobby::kLastSpinKey, core::FormatDateTime(t)); }
  std::string Timer() const { return wheel->timerText->text; }
  // An unset reference counts as not shown. Only the object's own flag is read, not those of its
  // parents.
  bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->activeSelf(); }

  SpinWheelManager* wheel = nullptr;
  WheelController* controller = nullptr;
};

TEST_F(Wheel, ALastSpinHalfAnHourAgoCountsDownFromAnHourAndAHalfToTheFreeSpin) {
  LastSpinAt(At(0));
  ServerAt(At(0, 30));
  wheel->RefreshSpinState();
  // 30 of the 120 minutes have passed, which leaves 90.
  EXPECT_EQ(Timer(), "1:30:00");
  EXPECT_FALSE(wheel->IsFreeSpinAvailable());
  EXPECT_TRUE(Shown(wheel->videoSpinBtn));
  EXPECT_FALSE(Shown(wheel->freeSpinBtn));
  EXPECT_TRUE(wheel->timerText2->transform().parent()->gameObject()->activeSelf());
  // Part seconds are cut off: 5399.95 seconds left read as 1:29:59.
  game.Advance(0.05f);
  EXPECT_EQ(Timer(), "1:29:59");
  EXPECT_EQ(wheel->timerText2->text, Timer());
  // Half an hour in steps of one second leaves 3599.95 seconds. Below one hour the hours are left
  // out of the text.
  game.Advance(30 * 60, 1.0f);
  EXPECT_EQ(Timer(), "59:59");
  EXPECT_FALSE(wheel->homeSpinRotator->gameObject()->activeSelf());

  // Together the three advances make 5400.05 seconds, just past the 90 minutes, so the countdown
  // itself must free the spin without another refresh.
  game.Advance(60 * 60, 1.0f);
  EXPECT_TRUE(wheel->IsFreeSpinAvailable());
  EXPECT_TRUE(Shown(wheel->freeSpinBtn));
  EXPECT_FALSE(Shown(wheel->videoSpinBtn));
  EXPECT_FALSE(Shown(wheel->timerObj));
  EXPECT_FALSE(wheel->timerText2->transform().parent()->gameObject()->activeSelf());
  // The home icon turns only while a spin is free. The angle is compared over one second, in
  // either direction, with room for the frame steps.
  const float before = wheel->homeSpinRotator->localEulerAngles.z;
  game.Advance(1.0f);
  EXPECT_TRUE(wheel->homeSpinRotator->gameObject()->activeSelf());
  EXPECT_NEAR(std::abs(wheel->homeSpinRotator->localEulerAngles.z - before), lobby::kHomeIconDegreesPerSecond, 2.0f);
}

TEST_F(Wheel, NoStoredSpinOrTwoHoursPassedIsAFreeSpin) {
  wheel->RefreshSpinState();
  EXPECT_TRUE(wheel->IsFreeSpinAvailable());
  LastSpinAt(At(0));
  // Exactly 120 minutes after the last spin, so the limit itself already counts as free.
  ServerAt(At(2));
  wheel->RefreshSpinState();
  EXPECT_TRUE(wheel->IsFreeSpinAvailable());
  // Without the cap the wait would be 180 + 120 minutes, or five hours.
  ServerAt(At(-3));  // a clock behind the last spin waits one cooldown at most
  wheel->RefreshSpinState();
  EXPECT_EQ(Timer(), "2:00:00");
}

TEST_F(Wheel, TheWheelVideoFreesASpinAtOnceAndCancelsItsReminder) {
  wheel->StartSpinCooldown();
  ASSERT_EQ(Reminders().size(), 1u);
  EXPECT_EQ(Reminders().front().deliveryTime, clock.utc + std::chrono::minutes(120));
  EXPECT_FALSE(wheel->IsFreeSpinAvailable());
  // This only asks for the video. The test then calls ResetFreeSpin itself, in place of a video
  // watched to its end.
  wheel->OnVideoCLick();
  ASSERT_EQ(ads->videos.size(), 1u);
  EXPECT_EQ(ads->videos[0], lobby::kWheelVideoPlacement);
  wheel->ResetFreeSpin();
  EXPECT_TRUE(wheel->IsFreeSpinAvailable());
  EXPECT_TRUE(Reminders().empty());
  // Three more seconds give a countdown that was still running the chance to take the free spin
  // back.
  game.Advance(3, 1.0f);
  EXPECT_TRUE(wheel->IsFreeSpinAvailable()) << "the old countdown ticks no more";
  EXPECT_TRUE(Shown(wheel->freeSpinBtn));
}

TEST_F(Wheel, ASpinLandsOnItsResultAndPaysThatSectorOnce) {
  wheel->RefreshSpinState();
  ASSERT_TRUE(wheel->IsFreeSpinAvailable());
  ASSERT_TRUE(wheel->CallMethod("SpinStart"));
  EXPECT_FALSE(wheel->IsFreeSpinAvailable());
  EXPECT_TRUE(controller->IsSpinning());
  // The result is fixed as the spin starts, before the reel has turned. Everything after this is
  // checked against it.
  const int result = controller->resultIndex;
  const float startZ = controller->Reel->localEulerAngles.z;
  wheel->SpinStart();
  controller->StartSpin();  // ignored while spinning
  game.Advance(2.0f);
  EXPECT_GT(std::abs(controller->Reel->localEulerAngles.z - startZ), 90.0f) << "the reel turns";
  EXPECT_TRUE(api->coinChanges.empty());
  // Eight seconds after the start the spin must be over. Until then nothing was paid, as the check
  // at two seconds shows.
  game.Advance(6.0f);
  ASSERT_FALSE(controller->IsSpinning());
  const int coins = controller->sectors[result]->coins;
  ASSERT_EQ(api->coinChanges.size(), 1u);
  EXPECT_EQ(api->coinChanges[0], std::make_pair(coins, true));
  EXPECT_EQ(data->GetCoins(), 1000 + coins);
  EXPECT_EQ(XpAdded(), 5);
  EXPECT_EQ(controller->currentIndex, result);
  // fmod keeps the sign, so a whole turn is added and the rest taken again: -90 becomes 270. The
  // target is the index times the sector angle, 135 degrees for index 3 of 8. The shorter way
  // round is then measured, so 359.98 against 0 counts as 0.02 and not as almost a full turn.
  const float landed = std::fmod(std::fmod(controller->Reel->localEulerAngles.z, 360.0f) + 360.0f, 360.0f);
  const float expected = std::fmod(result * controller->sectorAngle, 360.0f);
  EXPECT_NEAR(std::min(std::abs(landed - expected), 360 - std::abs(landed - expected)), 0.0f, 0.05f);

  controller->GrantSpinReward();  // a late callback
  EXPECT_EQ(api->coinChanges.size(), 1u);
  EXPECT_FALSE(wheel->IsFreeSpinAvailable());
  wheel->SpinStart();
  EXPECT_FALSE(controller->IsSpinning()) << "no free spin during the cooldown";
  EXPECT_FALSE(game.prefs().GetString(lobby::kLastSpinKey).empty());
  EXPECT_EQ(Reminders().size(), 1u);
}

TEST_F(Wheel, AGemSectorPaysExactlyAsACoinSectorOfTheSameAmount) {
  for (lobby::SpinRewardType kind : {lobby::SpinRewardType::GEM, lobby::SpinRewardType::COIN}) {
    // Both records are emptied, so each round counts just its own payment.
    api->coinChanges.clear();
    xp->added.clear();
    controller->sectors[3]->rewardType = kind;
    controller->sectors[3]->coins = 50;
    // Fixes the result to sector 3, the one changed above. The free spin is then reset because the
    // first round's spin has started a cooldown.
    controller->simulate = true;
    controller->simPos = 3;
    wheel->ResetFreeSpin();
    wheel->SpinStart();
    game.Advance(8.0f);
    EXPECT_EQ(CoinsPaid(), 50) << static_cast<int>(kind);
    EXPECT_EQ(XpAdded(), 5) << static_cast<int>(kind);
  }
}

TEST(WheelResult, IsUniformOverTheSectorsWithASeededGenerator) {
  // The fixed seed gives the same draws at every run, so the result of this test does not vary.
  util::Random random(12345);
  constexpr int kSectors = 8, kDraws = 80000;
  std::vector<int> counts(kSectors, 0);
  for (int i = 0; i < kDraws; ++i) {
    const int r = lobby::DrawSpinResult(random, kSectors);
    ASSERT_TRUE(r >= 0 && r < kSectors) << r;
    ++counts[r];
  }
  // Sums the squared distance of each count from the expected 10000, divided by 10000. A sector
  // drawn 10100 times adds 100 * 100 / 10000 = 1.
  double chi = 0;
  const double expected = static_cast<double>(kDraws) / kSectors;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  // 7 degrees of freedom: 24.3 is beyond the 0.1 % tail.
  EXPECT_LT(chi, 24.3);
}

TEST(WheelTurn, GoesForwardToTheResultInTheSpinsDirectionWithWholeTurns) {
  struct Case {
    int current, result, direction;
    float degrees;
  };
  // A sector is 360 / 8 = 45 degrees. From 0 to 3 is 3 sectors forward (135) or 5 backward (225);
  // from 6 to 1 passes the end and is 3 again. The same sector adds nothing. Two whole turns, 720
  // degrees, come on top.
  for (const Case& c : {Case{0, 3, 1, 135 + 720}, Case{0, 3, -1, 225 + 720}, Case{5, 5, 1, 720}, Case{6, 1, 1, 135 + 720}})
    EXPECT_FLOAT_EQ(lobby::MainTurnDegrees(c.current, c.result, 8, c.direction, 2), c.degrees)
        << c.current << "->" << c.result << " dir " << c.direction;
}

TEST(WheelScene, TheLoaderRefusesAWheelWithItsFixedResultOn) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time apart. The scene is changed in this copy, so the
  // shipped files stay as they are.
  const fs::path dir = fs::temp_directory_path() / ("chiprow_wheel_scene_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(fs::path(wiring::ShippedAssetDir()) / "scene", dir, fs::copy_options::recursive);
  std::stringstream text;
  text << std::ifstream(dir / "77_wheel.json").rdbuf();
  std::string scene = text.str();
  const auto at = scene.find("\"simulate\": false");
  ASSERT_NE(at, std::string::npos);
  // 17 is the length of the text searched for, quotes included. The search is asserted first,
  // because replace needs a valid position.
  scene.replace(at, 17, "\"simulate\": true");
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the game reads it.
  std::ofstream(dir / "77_wheel.json") << scene;

  wiring::GameRuntime game;
  wiring::RuntimeOptions options;
  options.sceneDir = dir.string();
  std::vector<std::string> errors;
  EXPECT_FALSE(game.Start(options, errors));
  bool named = false;
  // A refusal for some other reason is not enough: one of the errors must name the field.
  for (const auto& e : errors) named = named || e.find("WheelController.simulate") != std::string::npos;
  EXPECT_TRUE(named);
  fs::remove_all(dir);
}

}  // namespace
