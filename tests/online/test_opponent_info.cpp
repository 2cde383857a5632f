// The opponent popup: the computer's made-up statistics, a person's from the
// local server, and the report with its reasons and its length rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "online/messages/wire_texts.h"
#include "online/social/opponent_info_report_script.h"
#include "online/social/opponent_info_statistics.h"
#include "online_fixture.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
using online::GameStats;
namespace protocol = testserver::protocol;

// Sweeps 4 levels, both modes and 300 seeds, 2400 draws in all. The draws are random, so the
// checks are ranges that hold for every seed, not fixed values.
TEST(ComputerStatistics, KeepTheirInvariantsAtEveryLevel) {
  // Set when a draw has exactly 5 games, which the range below allows at level 0 alone.
  bool sawFewestGames = false;
  for (int level : {0, 1, 4, 30}) {
    for (bool card : {true, false}) {
      for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(::testing::Message() << "level " << level << (card ? " card" : " dice") << " seed " << seed);
        // A fresh generator for each seed, so a failure can be replayed from the level, mode and
        // seed in the trace.
        util::Random random(seed);
        const online::StatisticsData data = online::MakeUpComputerStatistics(level, card, random);
        const GameStats& s = card ? data.cardStats : data.diceStats;
        const GameStats& other = card ? data.diceStats : data.cardStats;
        EXPECT_EQ(other.gamesPlayed, 0) << "the other mode stays empty";
        const int g = s.gamesPlayed, w = s.winCount;
        // The upper end is exclusive: level 0 gives 5 to 19 games, level 4 gives 37 to 51. A count
        // outside the range ends the test, since the bounds below are computed from it.
        ASSERT_GE(g, 5 + 8 * level);
        ASSERT_LT(g, 20 + 8 * level);
        EXPECT_EQ(w + s.loseCount, g);
        // The share of wins is 55 to 75 percent, rounded outwards. With 20 games that is 11 to 15
        // wins; with 5 games the bounds are 2 and 4.
        EXPECT_GE(w, static_cast<int>(std::floor(0.55 * g)));
        EXPECT_LE(w, static_cast<int>(std::ceil(0.75 * g)));
        if (card) {
          // Two sequences for each win, plus fewer than w / 2 extra. Ten wins give 20 to 24. With
          // 3 wins the integer half is 1, so the count is exactly 6; max() keeps the upper bound
          // from falling below the lower one when w is 1.
          EXPECT_GE(s.sequenceCount, 2 * w);
          EXPECT_LE(s.sequenceCount, std::max(2 * w, 2 * w + w / 2 - 1));
        } else {
          // In dice a win takes one sequence, so the two counts are equal.
          EXPECT_EQ(s.sequenceCount, w);
        }
        // Integer division on both ends: 37 games allow 3 to 11 blocked sequences, and 5 games
        // allow just 0.
        EXPECT_GE(s.blockedOpponentSequences, g / 10);
        EXPECT_LE(s.blockedOpponentSequences, std::max(g / 10, g / 3 - 1));
        // From 8 wins on, the streak is 2 to 7. With 3 wins min(w, 8) - 1 is 2, which leaves 2 as
        // the sole value.
        EXPECT_GE(s.longestWinStreak, 2);
        EXPECT_LE(s.longestWinStreak, std::max(2, std::min(w, 8) - 1));
        // With 5 games and 4 wins there is one loss, so min(1, 6) - 1 is 0 and max() lifts the
        // bound to 1. However many losses there are, the streak stays at 5 or less.
        EXPECT_GE(s.longestLoseStreak, 1);
        EXPECT_LE(s.longestLoseStreak, std::max(1, std::min(g - w, 6) - 1));
        ASSERT_GE(w, 1);
        EXPECT_GE(s.fastestWin, 120);
        EXPECT_LT(s.fastestWin, 240);
        EXPECT_GE(s.slowestWin, 480);
        EXPECT_LT(s.slowestWin, 600);
        // The cast binds before the division, so the sum is cut to a whole number first and then
        // halved: 120.6 and 480.7 add up to 601.3, become 601 and give 300.
        EXPECT_EQ(s.averageGameDuration, static_cast<int>(s.fastestWin + s.slowestWin) / 2);
        EXPECT_EQ(s.singleEyeJokerUses + s.doubleEyeJokerUses, 0);
        // At the smallest count the general bounds are loose, so the exact results are checked: 3
        // or 4 wins leave 2 or 1 losses, and either way the losing streak is 1.
        if (g == 5) {
          sawFewestGames = true;
          EXPECT_TRUE(w == 3 || w == 4) << w;
          EXPECT_EQ(s.longestLoseStreak, 1);
        }
      }
    }
  }
  // Without this the block for 5 games could be skipped for every seed and the test would still
  // pass.
  EXPECT_TRUE(sawFewestGames) << "the seeds never drew the fewest games";
}

// The generator is the sole source of chance: equal level, mode and seed must repeat the numbers,
// while another seed must change at least one of them.
TEST(ComputerStatistics, TheSameSeedMakesTheSameOpponent) {
  util::Random a(42), b(42), c(43);
  const GameStats first = online::MakeUpComputerStatistics(3, true, a).cardStats;
  const GameStats again = online::MakeUpComputerStatistics(3, true, b).cardStats;
  const GameStats other = online::MakeUpComputerStatistics(3, true, c).cardStats;
  // Gathers the drawn numbers into a vector that can be compared. Losses and the average are left
  // out because they follow from the games, wins and times already in it.
  const auto key = [](const GameStats& s) {
    return std::vector<double>{double(s.gamesPlayed), double(s.winCount), double(s.sequenceCount),
                               double(s.blockedOpponentSequences), double(s.longestWinStreak),
                               double(s.longestLoseStreak), s.fastestWin, s.slowestWin};
  };
  EXPECT_EQ(key(first), key(again));
  EXPECT_NE(key(first), key(other));
}

// The report's minimum length is measured in these units, which are neither bytes nor characters:
// an emoji beyond the 16-bit range is four UTF-8 bytes and one character, but two units.
TEST(TextUnits, CountSixteenBitUnits) {
  EXPECT_EQ(online::Utf16Units(""), 0u);
  EXPECT_EQ(online::Utf16Units("abc"), 3u);
  EXPECT_EQ(online::Utf16Units("\xC3\xA9"), 1u);          // é: two bytes, one unit
  EXPECT_EQ(online::Utf16Units("\xE2\x82\xAC"), 1u);      // €: three bytes, one unit
  EXPECT_EQ(online::Utf16Units("\xF0\x9F\x98\x80"), 2u);  // an emoji: a surrogate pair
}

// Runs the real popup script on a hand-built tree of widgets, against a server process shared by
// the whole suite. Each test gets its own scene and its own signed-in guest.
class OpponentInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    // The server outlives each test, so it is reset first; tests that expect exact request counts,
    // such as 0 or 2, depend on it.
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    player = server_->CreateGuest();
    world->SignIn(player);

    engine::Scene& scene = *world->scene;
    engine::GameObject* root = scene.CreateObject("OpponentInfo");
    engine::GameObject* body = scene.CreateObject("Popup", root);
    // The popup is switched off before its script is added, so all the widgets below are wired
    // before Show() activates it for the first time.
    body->SetActive(false);
    info = body->AddComponent<online::OpponentInfoReportScript>();
    const auto text = [&](const char* name, engine::GameObject* parent) {
      return scene.CreateObject(name, parent)->AddComponent<ui::Text>();
    };
    const auto toggle = [&](const char* name) { return scene.CreateObject(name, body)->AddComponent<ui::Toggle>(); };
    info->rtObjParent = &scene.CreateObject("Frame", body)->transform();
    info->loaderObj = scene.CreateObject("Loader", body);
    info->infoObj = scene.CreateObject("Info", body);
    info->reportObj = scene.CreateObject("Report", body);
    info->opponentImage = scene.CreateObject("Picture", body)->AddComponent<ui::Image>();
    info->opponentNameText = text("Name", body);
    info->opponentLevelText = text("Level", body);
    engine::GameObject* grid = info->infoObj.get();
    info->matchesPlayedText = text("Games", grid);
    info->winText = text("Wins", grid);
    info->loseText = text("Losses", grid);
    info->sequenceCountText = text("Sequences", grid);
    // Each joker count sits in a row object of its own, because a dice match hides the whole row
    // and JokerRowsShown() looks at the text's parent. The other values hang directly under the
    // grid.
    info->singleEyeJokerCountText = text("Value", scene.CreateObject("SingleEyeRow", grid));
    info->doubleEyeJokerCountText = text("Value", scene.CreateObject("DoubleEyeRow", grid));
    info->blockEnemySequenceCountText = text("Blocked", grid);
    info->avgGameDurationText = text("Average", grid);
    info->fastestGameText = text("Fastest", grid);
    info->slowestGameText = text("Slowest", grid);
    info->winStreakText = text("WinStreak", grid);
    info->loseStreakText = text("LoseStreak", grid);
    info->reportInput = scene.CreateObject("Input", info->reportObj.get())->AddComponent<ui::InputField>();
    info->toggleAbuseName = toggle("Abuse");
    info->toggleCheat = toggle("Cheat");
    info->toggleInactivity = toggle("Inactivity");
    info->toggleOther = toggle("Other");
    world->Frame();

    world->data->opponentName = "Rosa";
    // Levels are stored from 0 and shown from 1, so this one appears as 4.
    world->data->opponentLevel = 3;
    world->data->opponentSprite = "avatar:2";
    // The default is a card match against the computer; tests that need something else call
    // Against() before Show().
    Against(core::OpponentType::vsAI, core::GameType::Cards);
  }
  void TearDown() override { world.reset(); }

  // What the avatar button does: the popup shows (again).
  void Show() {
    // Switching off first makes this a real activation even when the popup is already showing, as
    // it is after a refused report.
    info->gameObject()->SetActive(false);
    info->gameObject()->SetActive(true);
  }
  bool Showing() const { return info->gameObject()->activeSelf(); }
  void Against(core::OpponentType opponent, core::GameType game) {
    world->match->currentOpponentType = opponent;
    world->match->gameType = game;
  }
  // The ten values that both modes display, in a fixed order, so that two showings can be compared
  // as a whole. The joker counts are checked separately.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& t : {info->matchesPlayedText, info->winText, info->loseText, info->sequenceCountText,
                          info->blockEnemySequenceCountText, info->winStreakText, info->loseStreakText,
                          info->avgGameDurationText, info->fastestGameText, info->slowestGameText})
      texts.push_back(t->text);
    return texts;
  }
  bool JokerRowsShown() const {
    return info->singleEyeJokerCountText->gameObject()->parent()->activeSelf() &&
           info->doubleEyeJokerCountText->gameObject()->parent()->activeSelf();
  }
  // The server counts requests by path; a path that was never asked for has no entry and reads as
  // 0.
  int Requests(std::string_view operation) {
    return server_->Control("requests").at("counts").value(std::string(protocol::DefaultPath(operation)), 0);
  }
  // Makes the server answer the operation's path with the given status and body. A failed
  // assertion here leaves just this helper, and the calling test runs on.
  void Script(std::string_view operation, unsigned status, const json& body) {
    ASSERT_TRUE(server_->Control("script", {{"path", protocol::DefaultPath(operation)}, {"status", status}, {"body", body}})
                    .at("success")
                    .get<bool>());
  }
  // Sets all four toggles, the unlisted ones to off, so no choice from an earlier round of a loop
  // remains.
  void Report(const std::vector<engine::Ref<ui::Toggle>>& on, const std::string& message) {
    for (const auto& t : {info->toggleAbuseName, info->toggleCheat, info->toggleInactivity, info->toggleOther})
      t->SetIsOn(std::find(on.begin(), on.end(), t) != on.end());
    info->reportInput->SetText(message);
  }
  // Submits the report and waits for its reply; false when nothing was sent.
  bool Submit() {
    // No frame runs between the two counts, so an unchanged number means that the click sent
    // nothing. After a send it waits for the reply and for the popup to close, so true vouches for
    // both.
    const auto before = world->http.InFlight();
    info->SubmitReportClick();
    if (world->http.InFlight() == before) return false;
    return world->Until([&] { return world->http.InFlight() == 0 && !Showing(); });
  }
  // The reports filed by the signed-in guest, newest last, which is why tests read back().
  json KeptReports() { return server_->Control("kept", {{"userId", player.userId}}).at("reports"); }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  testsupport::Guest player;
  // Not owned here: the component belongs to the popup object in the scene and goes away with
  // world.
  online::OpponentInfoReportScript* info = nullptr;
};

std::unique_ptr<testsupport::TestServerProcess> OpponentInfo::server_;

TEST_F(OpponentInfo, TheComputersNumbersStayForTheMatchAndAreDrawnAgainForTheNext) {
  Show();
  EXPECT_TRUE(Showing());
  EXPECT_EQ(info->opponentNameText->text, "Rosa");
  EXPECT_EQ(info->opponentLevelText->text, std::string(online::kProfileLevelPrefix) + "4");
  EXPECT_EQ(info->opponentImage->sprite, "avatar:2");
  EXPECT_TRUE(info->infoObj->activeSelf());
  EXPECT_FALSE(info->reportObj->activeSelf());
  EXPECT_EQ(Requests("getPlayerStatisticsUrl"), 0) << "nothing is asked of the server for the computer";
  // A copy of the cached draw, used to check that the texts come from the same record.
  const GameStats drawn = info->cachedStatistics->cardStats;
  EXPECT_EQ(info->matchesPlayedText->text, std::to_string(drawn.gamesPlayed));
  EXPECT_EQ(info->fastestGameText->text, core::PlayerDataManager::FormatDuration(drawn.fastestWin));
  const auto first = Shown();

  info->CloseClick();
  Show();
  EXPECT_EQ(Shown(), first) << "the same numbers at every showing of one match";

  // A new table: new numbers, drawn at the next showing.
  info->ClearCachedStatistics();
  Show();
  // The whole lists are compared, so one differing value is enough; some numbers may well repeat.
  EXPECT_NE(Shown(), first);
}

TEST_F(OpponentInfo, ADiceMatchHidesTheJackRowsAndACardMatchShowsThemAtZero) {
  // vsComputer gets made-up statistics just as vsAI does, so the texts can be checked right after
  // Show() without waiting for a reply.
  Against(core::OpponentType::vsComputer, core::GameType::Dice);
  Show();
  EXPECT_FALSE(JokerRowsShown());
  EXPECT_EQ(info->sequenceCountText->text, info->winText->text);

  // A draw fills the statistics of one mode and leaves the other empty, so the cache is dropped
  // before the mode changes.
  info->ClearCachedStatistics();
  Against(core::OpponentType::vsAI, core::GameType::Cards);
  Show();
  EXPECT_TRUE(JokerRowsShown());
  EXPECT_EQ(info->singleEyeJokerCountText->text, "0");
  EXPECT_EQ(info->doubleEyeJokerCountText->text, "0");
}

TEST_F(OpponentInfo, APersonsStatisticsComeFromTheServerAtEveryShowing) {
  const auto opponent = server_->CreateGuest();
  const std::string sync = std::string(protocol::DefaultPath("syncUserStatisticsUrl"));
  // Gives the opponent a known record through their own account: 7 wins and 5 losses make 12
  // games. The second post adds a fastest win of 95 seconds, shown as 1m 35s; no slowest win is
  // sent, so that field shows the text for a missing time.
  const json migrate = {{"migrate", true}, {"userId", opponent.userId}, {"gameType", "dice"},
                        {"gamesPlayed", 12}, {"winCount", 7}, {"loseCount", 5}};
  ASSERT_EQ(server_->Post(sync, migrate.dump(), opponent.token).status, 200u);
  ASSERT_EQ(server_->Post(sync, json{{"userId", opponent.userId}, {"gameType", "dice"}, {"fastestWin", 95}}.dump(),
                          opponent.token).status, 200u);
  world->data->opponentData.userId = opponent.userId;
  Against(core::OpponentType::vsPlayer, core::GameType::Dice);

  Show();
  // No frame has run since Show(), so the reply cannot have been handled yet and the loader stands
  // in for the numbers.
  EXPECT_TRUE(info->loaderObj->activeSelf());
  EXPECT_FALSE(info->infoObj->activeSelf());
  info->HeaderClickReport();
  EXPECT_FALSE(info->reportObj->activeSelf()) << "the tabs wait for the statistics";
  ASSERT_TRUE(world->Until([&] { return !info->loaderObj->activeSelf(); }));
  EXPECT_TRUE(info->infoObj->activeSelf());
  EXPECT_EQ(info->matchesPlayedText->text, "12");
  EXPECT_EQ(info->winText->text, "7");
  EXPECT_EQ(info->loseText->text, "5");
  EXPECT_EQ(info->fastestGameText->text, "1m 35s");
  EXPECT_EQ(info->slowestGameText->text, core::kMissingTimeText);
  EXPECT_FALSE(JokerRowsShown());

  info->HeaderClickReport();
  EXPECT_TRUE(info->reportObj->activeSelf());
  EXPECT_FALSE(info->infoObj->activeSelf());
  info->CloseClick();
  Show();
  // A count of 2 proves that the second showing asked the server again; unlike the computer's
  // numbers, a person's are not reused.
  ASSERT_TRUE(world->Until([&] { return Requests("getPlayerStatisticsUrl") == 2 && !info->loaderObj->activeSelf(); }));
}

TEST_F(OpponentInfo, AFailedFetchShowsTheServersErrorAndKeepsTheTabsLocked) {
  world->data->opponentData.userId = "nobody";
  Against(core::OpponentType::vsPlayer, core::GameType::Cards);
  Show();
  // The toast is the signal to wait for, since after a failure the loader never goes away. The
  // loader staying up goes together with both tabs ignoring clicks.
  ASSERT_TRUE(world->Until([&] { return !world->Toast().empty(); }));
  EXPECT_EQ(world->Toast(), "no such user");
  EXPECT_TRUE(info->loaderObj->activeSelf());
  info->HeaderClickInfo();
  info->HeaderClickReport();
  EXPECT_FALSE(info->infoObj->activeSelf());
  EXPECT_FALSE(info->reportObj->activeSelf());
}

TEST_F(OpponentInfo, TheReportNeedsAReasonAndMoreThanThirtyUnits) {
  struct Case {
    const char* name;
    bool reason;
    std::string message;
    bool sent;
  };
  const std::string e_acute = "\xC3\xA9", emoji = "\xF0\x9F\x98\x80";
  // The cases separate the possible ways to count. 29 letters and an é are 31 bytes but 30 units,
  // so counting bytes would let them through. 29 letters and an emoji are 30 characters but 31
  // units, so counting characters would refuse them.
  const std::vector<Case> cases = {
      {"no reason, however long the text", false, std::string(60, 'a'), false},
      {"30 units", true, std::string(30, 'a'), false},
      {"30 units in 31 bytes", true, std::string(29, 'a') + e_acute, false},
      {"30 units with a surrogate pair", true, std::string(28, 'a') + emoji, false},
      {"31 units", true, std::string(31, 'a'), true},
      {"31 units ending in a surrogate pair", true, std::string(29, 'a') + emoji, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases expect the same toast, so one left over from the previous case could hide that
    // none was shown.
    world->toasts->text->text.clear();
    Show();
    Report(c.reason ? std::vector<engine::Ref<ui::Toggle>>{info->toggleCheat} : std::vector<engine::Ref<ui::Toggle>>{},
           c.message);
    EXPECT_EQ(Submit(), c.sent);
    if (!c.sent) {
      EXPECT_EQ(world->Toast(), c.reason ? online::kMessageTooShortToast : online::kChooseReasonToast);
      EXPECT_TRUE(Showing()) << "a refused report keeps the popup";
    } else {
      EXPECT_EQ(world->Toast(), online::kReportThanksToast);
      EXPECT_EQ(KeptReports().back().at("text"), std::string(online::kReasonCheat) + ": " + c.message);
    }
  }
}

// The abusive name wins over all the others, and cheating and inactivity each win over "other".
// The order inside a case's list has no effect, because Report() merely looks up whether each
// toggle is in it.
TEST_F(OpponentInfo, TheFirstReasonOnWinsInItsOrder) {
  const std::string message = "played the whole match far too fast to be true";
  const auto& i = info;
  const std::vector<std::pair<std::vector<engine::Ref<ui::Toggle>>, std::string_view>> cases = {
      {{i->toggleCheat, i->toggleOther}, online::kReasonCheat},
      {{i->toggleAbuseName, i->toggleCheat, i->toggleInactivity, i->toggleOther}, online::kReasonAbusiveName},
      {{i->toggleInactivity, i->toggleOther}, online::kReasonInactivity},
      {{i->toggleOther}, online::kReasonOther},
  };
  for (const auto& [on, reason] : cases) {
    SCOPED_TRACE(reason);
    Show();
    Report(on, message);
    ASSERT_TRUE(Submit());
    EXPECT_EQ(KeptReports().back().at("text"), std::string(reason) + std::string(online::kReportSeparator) + message);
  }
}

TEST_F(OpponentInfo, AReportNamesAPersonByIdAndTheComputerByItsName) {
  const auto opponent = server_->CreateGuest();
  world->data->userDetailData.id = player.userId;
  world->data->opponentData.userId = opponent.userId;
  world->data->currentGameid = "g-77";
  const std::string message = "kept leaving the table every single turn";

  Against(core::OpponentType::vsPlayer, core::GameType::Cards);
  Show();
  Report({info->toggleInactivity}, message);
  ASSERT_TRUE(Submit());
  json kept = KeptReports().back();
  EXPECT_EQ(kept.at("reportedUserId"), opponent.userId);
  EXPECT_EQ(kept.at("gameId"), "g-77");

  // The person's id and the game id "g-77" are still set from the first report. A report on the
  // computer must use neither: it carries the marker with the name "Rosa" and the fixed id for
  // games without a server.
  Against(core::OpponentType::vsAI, core::GameType::Dice);
  Show();
  Report({info->toggleInactivity}, message);
  ASSERT_TRUE(Submit());
  kept = KeptReports().back();
  EXPECT_EQ(kept.at("reportedUserId"), std::string(online::kComputerReportMarker) + "Rosa");
  EXPECT_EQ(kept.at("gameId"), online::kNoServerGameId);
  EXPECT_EQ(KeptReports().size(), 2u);
}

TEST_F(OpponentInfo, AFailedReportClosesThePopupWithoutTheRawReply) {
  struct Case {
    const char* name;
    unsigned status;
    json body;
    std::string toast;
  };
  // A usable error text is shown after the prefix, and a body without one gives the general advice
  // to try again. Status 408 has its own toast, even though its body does carry an error text.
  const std::vector<Case> cases = {
      {"the server's error", 400, {{"success", false}, {"error", "reports are closed"}},
       std::string(online::kReportFailedPrefix) + "reports are closed"},
      {"a body that is no error record", 502, "<html>bad gateway</html>",
       std::string(online::kReportFailedPrefix) + std::string(online::kTryAgainText)},
      {"a time-out", 408, {{"error", "slow"}}, std::string(online::kTimeoutToast)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script("reportUserUrl", c.status, c.body);
    Show();
    Report({info->toggleOther}, "the name of this player is an insult to all");
    // Submit() also returns true for a failed reply, because the popup closes either way.
    ASSERT_TRUE(Submit());
    EXPECT_EQ(world->Toast(), c.toast);
    EXPECT_FALSE(Showing());
  }
  // The scripted replies stand in for the server's normal handling, so none of the three reports
  // is stored.
  EXPECT_TRUE(KeptReports().empty());
}

}  // namespace
