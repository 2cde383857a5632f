// The matchmaking screen: the search delay and the tutorial rule, the matched
// screen with the stake coins and the disguise, the hand-over and the cancel,
// with stand-ins for the socket, the account state and the controllers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphics.h"
#include "platform/util/random.h"

namespace {

using core::GameType;
using core::OpponentType;
using engine::GameObject;
using online::MatchingScreenManager;

// The length of one scene step. Waits end on a frame, so the time checks below allow a frame or so
// on top of the exact value.
constexpr double kFrame = 1 / 60.0;

// Puts the player at one fixed table whose fee is 500. The figures in the tests follow from it:
// stakes of 500, coins going from 2000 to 1500 and a pot of 1000.
class TableUi final : public lobby::UiManager {
 public:
  core::LobbyClass GetCurrentLobby() const override { return table; }
  void ShowOpponentInfo() override { ++opponentInfos; }
  core::LobbyClass table{500, "Rome", 950, "city:rome"};
  int opponentInfos = 0;
};

// Nothing goes out to a network: searches and closes are noted with the scene time, cancels are
// counted. OnSocketMessage is not overridden, so a test can still feed a server message through
// the real handler.
class RecordingSocket final : public online::WebSocketHandler {
 public:
  void SendFindMatch(const std::string& lobby) override { finds.push_back({lobby, scene().time().time}); }
  void SendCancelMatchmaking() override { ++cancels; }
  void CloseAndStopWatchdog() override { closes.push_back(scene().time().time); }
  struct Find {
    std::string lobby;
    double at;
  };
  std::vector<Find> finds;
  int cancels = 0;
  std::vector<double> closes;
};

// Notes each change of coins instead of sending it, so a test can tell one fee from two and see
// the refresh flag that went with it.
class CoinApi final : public online::ApiManager {
 public:
  void ManageCoins(int change, bool refresh) override { changes.push_back({change, refresh}); }
  std::vector<std::pair<int, bool>> changes;
};

// Notes when the hand-over came without starting a real game. friendButton begins at -1, which
// means never called, so that 0 shows the button was really told to hide.
class StartCards final : public cardmode::CardGameManager {
 public:
  void StartGame() override { starts.push_back(scene().time().time); }
  void ShowAddFriendButton(bool show) override { friendButton = show ? 1 : 0; }
  std::vector<double> starts;
  int friendButton = -1;
};

// The counterpart for the dice mode. Both exist in each world, so a test can also check that the
// controller of the other mode was left alone.
class StartDice final : public dicemode::DiceGameManager {
 public:
  void StartGame() override { starts.push_back(scene().time().time); }
  void ShowAddFriendButton(bool show) override { friendButton = show ? 1 : 0; }
  std::vector<double> starts;
  int friendButton = -1;
};

class CountingAds final : public lobby::MainAdManager {
 public:
  void HideBanner() override { ++bannersHidden; }
  void ShowInterstitial() override { ++interstitials; }
  int bannersHidden = 0, interstitials = 0;
};

// Levels count from zero inside and are shown one higher: level 3 reads "Level 4".
class LevelXp final : public lobby::XPHandler {
 public:
  int GetLevel() const override { return level; }
  int level = 0;
};

class CountingChallenges final : public lobby::DailyChallangeManager {
 public:
  void AddProgressByType(lobby::ChallangeType type) override { reported.push_back(type); }
  std::vector<lobby::ChallangeType> reported;
};

// A scene with the matchmaking screen's objects and stand-ins around it.
class MatchingWorld {
 public:
  // The seed fixes the random draws, so a failing seed fails again when it is run alone. The
  // preferences are opened in memory and both are ready before the scene receives pointers to
  // them.
  explicit MatchingWorld(uint64_t seed = 1) {
    prefs.OpenInMemory();
    random.Seed(seed);
    engine::SceneServices services;
    services.prefs = &prefs;
    services.random = &random;
    scene = std::make_unique<engine::Scene>(services);
    data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();
    data->opponentComputerSprite = "avatar:computer";
    // Enough for the table's fee of 500, with 1500 left to check afterwards.
    data->SetCoins(2000);
    match = scene->CreateObject("GameManager")->AddComponent<core::GameManager>();
    tutor = scene->CreateObject("Tutorial")->AddComponent<core::BordingHandler>();
    // Both tutorials start out finished, so that opening the screen leads to a search unless a
    // test sets an earlier step.
    tutor->SetCardTutorialStep(core::kCardTutorialDoneStep);
    tutor->SetDiceTutorialStep(core::kDiceTutorialDoneStep);
    xp = scene->CreateObject("Xp")->AddComponent<LevelXp>();
    socket = scene->CreateObject("Socket")->AddComponent<RecordingSocket>();
    api = scene->CreateObject("Api")->AddComponent<CoinApi>();
    cards = scene->CreateObject("Cards")->AddComponent<StartCards>();
    dice = scene->CreateObject("Dice")->AddComponent<StartDice>();
    ads = scene->CreateObject("Ads")->AddComponent<CountingAds>();
    challenges = scene->CreateObject("Challenges")->AddComponent<CountingChallenges>();

    GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    ui = scene->CreateObject("UiManager")->AddComponent<TableUi>();
    ui->homeScreen = Rect("Home", canvas, false);
    GameObject* screenGo = Rect("Matchmaking", canvas, true);
    ui->matchmakingScreen = screenGo;
    ui->winScreen = Rect("Win", canvas, false);
    ui->winParticle = Rect("WinParticle", canvas, false);
    ui->rematchRequestReceivedScreen = Rect("RematchIn", canvas, false);
    ui->rematchRequestSendScreen = Rect("RematchOut", canvas, false);
    // Starts visible so that a test can see the opening of the screen hide it.
    ui->opponentAddFriendParentObjWin = Rect("AddFriendWin", canvas, true);

    screen = scene->CreateObject("Matching")->AddComponent<MatchingScreenManager>();
    // Several objects start in the state opposite to the one expected after opening: the search
    // image and the cancel button are hidden here, the opponent's frame further down is visible. A
    // check on them therefore passes only if the screen changed them.
    screen->matchingSearchImage = Rect("SearchImage", screenGo, false);
    GameObject* searching = Rect("Searching", screenGo, true);
    searching->AddComponent<ui::CanvasGroup>();
    screen->searchingText = searching;
    screen->cancelButton = Rect("Cancel", screenGo, false);
    screen->cardTitleObj = Rect("CardTitle", screenGo, false);
    screen->diceTitleObj = Rect("DiceTitle", screenGo, true);
    screen->cityImage = Rect("City", screenGo, true)->AddComponent<ui::Image>();
    GameObject* tip = Rect("Tip", screenGo, true);
    screen->tipCg = tip->AddComponent<ui::CanvasGroup>();
    screen->tipText = tip->AddComponent<ui::Text>();
    // The lists share no text, so a tip taken from the wrong mode's list is noticed.
    screen->tipCardGame = {"card tip A", "card tip B"};
    screen->tipDiceGame = {"dice tip"};
    GameObject* estimate = Rect("Estimate", screenGo, true);
    screen->estimateTimeCg = estimate->AddComponent<ui::CanvasGroup>();
    screen->estimateTimerText = Rect("Seconds", estimate, true)->AddComponent<ui::Text>();
    screen->levelTextPlayer = Rect("MyLevel", screenGo, true)->AddComponent<ui::Text>();
    screen->levelTextOpponent = Rect("TheirLevel", screenGo, true)->AddComponent<ui::Text>();
    screen->levelInfoText = Rect("LevelInfo", screenGo, true)->AddComponent<ui::Text>();
    screen->opponentText = Rect("TheirName", screenGo, true)->AddComponent<ui::Text>();
    frame = Rect("Frame", screenGo, true);
    screen->mainOpponentImage = Rect("Avatar", frame, true)->AddComponent<ui::Image>();
    screen->matchedTextCG = Rect("Matched", screenGo, true)->AddComponent<ui::CanvasGroup>();
    screen->rematchingTextObj = Rect("Rematching", screenGo, false);
    for (const char* n : {"MyStake", "TheirStake"})
      screen->bothPlayerLobbyCoinText.push_back(Rect(n, screenGo, true)->AddComponent<ui::Text>());
    screen->opponentCoinTextCg = Rect("TheirStakeGroup", screenGo, true)->AddComponent<ui::CanvasGroup>();
    screen->totalCoinText = Rect("Pot", screenGo, true)->AddComponent<ui::Text>();
    GameObject* pot = Rect("PotCoin", screenGo, true);
    // The pot and the two groups of coins stand at different places, so the coins have a way to
    // fly.
    pot->transform().anchoredPosition = {0, 300};
    screen->coinImage = &pot->transform();
    GameObject* mine = Rect("MyCoins", screenGo, true);
    mine->transform().anchoredPosition = {-300, -200};
    GameObject* theirs = Rect("TheirCoins", screenGo, true);
    theirs->transform().anchoredPosition = {300, -200};
    // Ten coins a side split the fee of 500 evenly: each coin that lands takes 50 off both stakes
    // and adds 100 to the pot.
    for (int i = 0; i < 10; ++i) {
      Rect("Coin", mine, true)->AddComponent<ui::Image>();
      Rect("Coin", theirs, true)->AddComponent<ui::Image>();
    }
    screen->userCoinsParent = &mine->transform();
    screen->opponentCoinsParent = &theirs->transform();
    // The last character of each sprite is the entry's index and the name repeats it, so the
    // disguise test can tell from the sprite which entry was drawn. This holds as long as the
    // index is a single digit.
    for (int i = 0; i < 3; ++i) screen->dummyUserList.push_back({"avatar:" + std::to_string(i), {"N" + std::to_string(i)}, ""});
    Frame();
  }

  GameObject* Rect(const char* name, GameObject* parent, bool active) {
    GameObject* go = scene->CreateObject(name, parent);
    go->transform().isRect = true;
    go->transform().sizeDelta = {100, 100};
    go->SetActive(active);
    return go;
  }
  void Frame() { scene->Tick(static_cast<float>(kFrame)); }
  // Adds a half before cutting to whole frames, since the division may land just under a whole
  // number: 0.3 s comes to about 18, and without the half a value like 17.99 would give 17 frames.
  void Advance(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }
  double Now() const { return scene->time().time; }
  // Opens the screen for a table of the given mode.
  void Open(GameType type) {
    // The mode is set first because the opening chooses title and tips by it. Clearing the
    // opponent lets a test open the screen more than once in the same world.
    match->gameType = type;
    match->currentOpponentType = OpponentType::None;
    screen->OpenMatchingScreen();
  }
  std::string Stake(int i = 0) const { return screen->bothPlayerLobbyCoinText[i]->text; }

  // The scene's services point to the store and the random source. Members are destroyed in
  // reverse order, so declaring these two above the scene keeps them alive until it is gone.
  storage::PreferenceStore prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  // This pointer and those below refer to components that belong to the scene; they hold for as
  // long as it does.
  core::PlayerDataManager* data;
  core::GameManager* match;
  core::BordingHandler* tutor;
  LevelXp* xp;
  RecordingSocket* socket;
  CoinApi* api;
  StartCards* cards;
  StartDice* dice;
  CountingAds* ads;
  CountingChallenges* challenges;
  TableUi* ui;
  MatchingScreenManager* screen;
  GameObject* frame;
};

TEST(Matchmaking, OpeningShowsTheTableAndSearchesAfterOneAndAHalfToThreeAndAHalfSeconds) {
  std::vector<double> delays;
  // Each seed gets a world of its own. Odd seeds open a card table and even ones a dice table, so
  // both modes are covered by the same checks.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    MatchingWorld w(seed);
    w.xp->level = 3;
    w.Open(seed % 2 ? GameType::Cards : GameType::Dice);
    const double opened = w.Now();
    EXPECT_EQ(w.Stake(0), "500");
    EXPECT_EQ(w.Stake(1), "500");
    EXPECT_EQ(w.screen->totalCoinText->text, online::kEmptyPotText);
    EXPECT_EQ(w.screen->levelTextPlayer->text, "Level 4");
    EXPECT_EQ(w.screen->levelInfoText->text, "Win 500 coins from each player");
    EXPECT_EQ(w.screen->cityImage->sprite, "city:rome");
    EXPECT_EQ(w.screen->cardTitleObj->activeSelf(), seed % 2 == 1);
    EXPECT_EQ(w.screen->diceTitleObj->activeSelf(), seed % 2 == 0);
    EXPECT_TRUE(w.screen->cancelButton->activeSelf());
    EXPECT_TRUE(w.screen->matchingSearchImage->activeSelf());
    EXPECT_FALSE(w.frame->activeSelf()) << "no opponent picture while searching";
    EXPECT_EQ((seed % 2 ? w.cards->friendButton : w.dice->friendButton), 0);
    EXPECT_FALSE(w.ui->opponentAddFriendParentObjWin->activeSelf());
    const auto& tips = seed % 2 ? w.screen->tipCardGame : w.screen->tipDiceGame;
    EXPECT_NE(std::find(tips.begin(), tips.end(), w.screen->tipText->text), tips.end());

    // Longer than the longest delay of 3.5 s, so the search must have gone out by now, and a
    // second one sent within this time would show in the size check.
    w.Advance(4);
    ASSERT_EQ(w.socket->finds.size(), 1u);
    EXPECT_EQ(w.socket->finds[0].lobby, "Rome");
    const double delay = w.socket->finds[0].at - opened;
    EXPECT_GE(delay, 1.5);
    // The delay can run out between two frames, and the search then goes out on the later one;
    // hence one frame more than 3.5 s.
    EXPECT_LE(delay, 3.5 + kFrame);
    delays.push_back(delay);
    EXPECT_EQ(w.tutor->GetCardTutorialStep(), core::kCardTutorialDoneStep);
    EXPECT_EQ(w.match->currentOpponentType, OpponentType::None);
  }
  // Drawn, not fixed: the seeds spread over the range.
  EXPECT_LT(*std::min_element(delays.begin(), delays.end()), 2.1);
  // The seeds are fixed, so this outcome is the same on each run. A constant delay would pass the
  // range checks above but could not lie below 2.1 and above 2.9 at once.
  EXPECT_GT(*std::max_element(delays.begin(), delays.end()), 2.9);
}

TEST(Matchmaking, APlayerInAModesTutorialMeetsTheComputerWithoutASearch) {
  struct Case {
    GameType type;
    int step;
    bool tutorial;
  };
  // For each mode the first step, the last one that still counts as tutorial and the first that
  // does not: the border lies between 4 and 5 for cards and between 6 and 7 for dice.
  const Case cases[] = {
      {GameType::Cards, 0, true}, {GameType::Cards, 4, true}, {GameType::Cards, 5, false},
      {GameType::Dice, 0, true},  {GameType::Dice, 6, true},  {GameType::Dice, 7, false},
  };
  std::vector<double> waits;
  for (const Case& c : cases)
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " step " << c.step << " seed " << seed);
      MatchingWorld w(seed);
      (c.type == GameType::Cards ? w.tutor->SetCardTutorialStep(c.step) : w.tutor->SetDiceTutorialStep(c.step));
      w.Open(c.type);
      const double opened = w.Now();
      double seated = -1;
      // Runs for at most 480 frames, 8 s, which is more than the longest wait of 6.5 s. seated
      // stays at -1 if the computer never came, and the finished tutorials expect just that.
      for (int f = 0; f < 8 * 60 && seated < 0; ++f) {
        w.Frame();
        if (w.match->currentOpponentType == OpponentType::vsAI) seated = w.Now();
      }
      const int step = c.type == GameType::Cards ? w.tutor->GetCardTutorialStep() : w.tutor->GetDiceTutorialStep();
      // With the tutorial done there is one search, no computer within the 8 s, and the stored
      // step stays as it was. The remaining checks are for tutorial players alone.
      if (!c.tutorial) {
        EXPECT_EQ(w.socket->finds.size(), 1u);
        EXPECT_LT(seated, 0);
        EXPECT_EQ(step, c.step);
        continue;
      }
      EXPECT_TRUE(w.socket->finds.empty());
      ASSERT_GE(seated, 0);
      EXPECT_GE(seated - opened, 2.0);
      EXPECT_LE(seated - opened, 6.5 + kFrame);
      waits.push_back(seated - opened);
      // Holds for the later steps too: a card player who had reached step 4 is back at 0 once the
      // computer is seated.
      EXPECT_EQ(step, 0) << "the tutorial starts again";
      w.Advance(0.3);
      ASSERT_EQ(w.socket->closes.size(), 1u);
      // The socket closes 0.2 s after the seating, so the 0.3 s advance is enough to see it. The
      // tolerance of one and a half frames is 0.025 s.
      EXPECT_NEAR(w.socket->closes[0] - seated, 0.2, 1.5 * kFrame) << "the socket closes for the computer match";
    }
  EXPECT_LT(*std::min_element(waits.begin(), waits.end()), 3.5);
  EXPECT_GT(*std::max_element(waits.begin(), waits.end()), 5.0);
}

TEST(Matchmaking, TheComputersSeatTakesTheFeeFliesTheCoinsAndHandsOver) {
  MatchingWorld w;
  // Both values are set to something other than zero so that the zeros checked at the end show a
  // reset and not just an untouched store.
  w.prefs.SetInt(core::kMatchMoveCountKey, 7);
  w.prefs.SetInt(core::kEmoteChallengeCountedKey, 1);
  w.Open(GameType::Cards);
  // Well under the shortest search delay of 1.5 s, so the computer is seated while the screen is
  // still waiting to search.
  w.Advance(0.5);
  w.match->StartVsAiMatch();
  const double matched = w.Now();
  // No frame has run since the seating, so the status, the fee, the hidden search parts and the
  // counters all have to be in place when StartVsAiMatch returns.
  EXPECT_EQ(w.match->Status, core::GameStatus::Matched);
  EXPECT_EQ(w.data->GetCoins(), 1500);
  // The whole list is compared, so a fee charged twice would fail even if the local coins came out
  // right.
  EXPECT_EQ(w.api->changes, (std::vector<std::pair<int, bool>>{{-500, true}}));
  EXPECT_EQ(w.screen->searchingText->GetComponent<ui::CanvasGroup>()->alpha, 0);
  EXPECT_FALSE(w.screen->cancelButton->activeSelf());
  EXPECT_TRUE(w.screen->ismatched);
  EXPECT_TRUE(w.frame->activeSelf());
  EXPECT_FALSE(w.screen->matchingSearchImage->activeSelf());
  EXPECT_EQ(w.challenges->reported, std::vector<lobby::ChallangeType>{lobby::ChallangeType::FiveGameGlory});
  EXPECT_EQ(w.data->GetLocalGamesPlayed(), 1);
  EXPECT_EQ(w.ui->opponentInfos, 1);

  // The stakes drain as the opponent's coins land; the pot fills.
  std::vector<std::string> stakes{w.Stake()};
  // The stakes are kept as a list because each step and its order matter. For the pot it is enough
  // that certain values were shown at some time, so other texts in between are allowed.
  std::set<std::string> pots;
  // Stops short of the 1.5 s hand-over, so that the check that no game has started yet still means
  // something.
  while (w.Now() - matched < 1.4) {
    w.Frame();
    if (w.Stake() != stakes.back()) stakes.push_back(w.Stake());
    pots.insert(w.screen->totalCoinText->text);
    EXPECT_EQ(w.Stake(0), w.Stake(1));
  }
  // Eleven texts for ten coins: the full stake, then 50 less for each coin down to 0.
  EXPECT_EQ(stakes, (std::vector<std::string>{"500", "450", "400", "350", "300", "250", "200", "150", "100", "50", "0"}));
  for (int pot = 100; pot <= 1000; pot += 100) EXPECT_TRUE(pots.count(std::to_string(pot))) << pot;
  EXPECT_EQ(w.screen->totalCoinText->text, "1000");
  for (const auto* parent : {w.screen->userCoinsParent.get(), w.screen->opponentCoinsParent.get()})
    for (int i = 0; i < parent->childCount(); ++i) EXPECT_FALSE(parent->GetChild(i)->gameObject()->activeSelf());

  // The cancel does nothing once matched; the controller starts 1.5 s after.
  w.screen->OnCancelClick();
  EXPECT_EQ(w.socket->cancels, 0);
  EXPECT_TRUE(w.cards->starts.empty());
  // Goes from 1.4 s to 1.6 s after the match was made, past the hand-over at 1.5 s.
  w.Advance(0.2);
  ASSERT_EQ(w.cards->starts.size(), 1u);
  EXPECT_NEAR(w.cards->starts[0] - matched, 1.5, 1.5 * kFrame);
  EXPECT_TRUE(w.dice->starts.empty());
  EXPECT_EQ(w.match->GetMatchMoveCount(), 0);
  EXPECT_EQ(w.match->GetEmoteChallengeCounted(), 0);
}

TEST(Matchmaking, TheDisguiseIsNeverThePlayersOwnAvatarAndItsDrawAlwaysEnds) {
  struct Case {
    const char* name;
    int disguises;
    int avatar;
    std::set<int> allowed;  // disguise indices that may come up
  };
  // In the third case the one disguise carries the player's own avatar. A draw repeated until it
  // differed would never end there, so that entry has to be accepted; the last case has nothing to
  // draw from at all.
  const Case cases[] = {
      {"three, the player has the second", 3, 1, {0, 2}},
      {"three, the player's index is past them", 3, 7, {0, 1, 2}},
      {"one, the player's own: taken all the same", 1, 0, {0}},
      {"none: the plain name", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> seen;
    // The seen indices must equal the allowed set exactly, so there have to be enough seeds for
    // each allowed disguise to turn up at least once.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
      MatchingWorld w(seed);
      // Shrinking the list keeps its first entries, so the remaining disguises still carry the
      // index they had.
      w.screen->dummyUserList.resize(c.disguises);
      w.data->SetAvatarIndex(c.avatar);
      w.xp->level = 3;
      w.Open(GameType::Dice);
      w.match->StartVsAiMatch();
      if (c.disguises == 0) {
        EXPECT_EQ(w.data->opponentName, online::kNoDisguiseName);
        EXPECT_EQ(w.data->opponentSprite, "avatar:computer");
      } else {
        // The sprites end in their index, so "avatar:2" gives 2. The name must then be "N2":
        // picture and name have to come from the same entry.
        const int picked = w.data->opponentSprite.back() - '0';
        EXPECT_EQ(w.data->opponentName, "N" + std::to_string(picked));
        EXPECT_EQ(w.screen->mainOpponentImage->sprite, w.data->opponentSprite) << "the disguise shows";
        seen.insert(picked);
      }
      // Level 3 (shown 4) gives 0 to 7 (shown 1 to 8).
      EXPECT_GE(w.data->opponentLevel, 0);
      EXPECT_LE(w.data->opponentLevel, 7);
      EXPECT_EQ(w.screen->levelTextOpponent->text, "Level " + std::to_string(w.data->opponentLevel + 1));
      EXPECT_EQ(w.screen->opponentText->text, w.data->opponentName);
    }
    // With no disguises nothing was inserted, so the empty set of the last case fits as well.
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST(Matchmaking, AnOnlineOpponentShowsTheirLevelAndPaysNoFeeHere) {
  MatchingWorld w;
  w.Open(GameType::Cards);
  // Past the longest search delay of 3.5 s, so the search has gone out, as it would have before a
  // person is found.
  w.Advance(3.6);
  w.data->opponentName = "Ann";
  w.data->opponentLevel = 11;
  // Set before ShowMatched, which tells a person from the computer by it. The name and level above
  // are in place by then too, because the screen shows them.
  w.match->currentOpponentType = OpponentType::vsPlayer;
  w.screen->ShowMatched();
  EXPECT_EQ(w.screen->levelTextOpponent->text, "Level 12");
  EXPECT_EQ(w.data->opponentName, "Ann") << "no disguise for a person";
  EXPECT_EQ(w.screen->opponentText->text, "Ann");
  EXPECT_EQ(w.data->GetCoins(), 2000);
  // The fee is neither taken from the local coins nor sent to the api when the opponent is a
  // person, unlike at the computer's seat.
  EXPECT_TRUE(w.api->changes.empty());
  w.Advance(1.6);
  EXPECT_EQ(w.cards->starts.size(), 1u);
}

TEST(Matchmaking, AMatchStartAfterTheComputerTookTheSeatIsDropped) {
  MatchingWorld w;
  // Must equal the player's userId in the message below, so that the message is about this player
  // and is not passed over for that reason.
  w.data->userDetailData.id = "me";
  w.Open(GameType::Cards);
  w.Advance(3.6);
  w.match->StartVsAiMatch();
  // Kept for comparison: if the late message were acted on, the name would turn into "Late".
  const std::string disguise = w.data->opponentName;
  w.socket->OnSocketMessage(
      R"({"request":"match_found","player":{"userId":"me","name":"Me"},"opponent":{"userId":"late","name":"Late"},)"
      R"("turn":"me","lobby":"Rome","gameType":"card","gameId":"g1"})");
  // Longer than the 1.5 s to the hand-over, so a second start brought on by the late message would
  // have been counted too.
  w.Advance(2);
  EXPECT_EQ(w.match->currentOpponentType, OpponentType::vsAI);
  EXPECT_EQ(w.data->opponentName, disguise);
  EXPECT_EQ(w.api->changes.size(), 1u) << "one fee";
  EXPECT_EQ(w.cards->starts.size(), 1u) << "one match";
  EXPECT_EQ(w.data->GetLocalGamesPlayed(), 1);
}

TEST(Matchmaking, CancelGoesHomeTellsTheServerAndEverySecondOneShowsAnInterstitial) {
  MatchingWorld w;
  // The number of ads after the cancels numbered 1 to 4: half the number of cancels, rounded down.
  const int expectAds[] = {0, 1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The cancel below swaps these two screens, so each round puts them back; otherwise the later
    // rounds would find the result already there.
    w.ui->homeScreen->SetActive(false);
    w.ui->matchmakingScreen->SetActive(true);
    w.Open(GameType::Cards);
    // Before the earliest search at 1.5 s, so the cancel falls into the delay. The 4 s afterwards
    // pass the latest possible search at 3.5 s and would show one that had not been stopped.
    w.Advance(1.0);
    w.screen->OnCancelClick();
    EXPECT_EQ(w.socket->cancels, i + 1);
    EXPECT_EQ(w.ads->bannersHidden, i + 1);
    EXPECT_EQ(w.ads->interstitials, expectAds[i]);
    EXPECT_TRUE(w.ui->homeScreen->activeSelf());
    EXPECT_FALSE(w.ui->matchmakingScreen->activeSelf());
    w.Advance(4);
    EXPECT_TRUE(w.socket->finds.empty()) << "the search stops with the cancel";
  }
  // The count carries on over repeated openings, which the ad on every second cancel depends on.
  EXPECT_EQ(w.screen->cancelCount, 4);
}

TEST(Matchmaking, TheEstimateCountsDownWholeSecondsThenFades) {
  MatchingWorld w;
  w.Open(GameType::Cards);
  // A fraction is used on purpose: 8.7 must show as "8s", cut down and not rounded up to 9.
  w.screen->ShowEstimate(8.7f);
  std::vector<std::string> shown;
  // 11 s cover the 8.7 s of counting and leave time for the fade.
  for (int f = 0; f < 11 * 60; ++f) {
    const std::string& t = w.screen->estimateTimerText->text;
    // Read before each frame, so the text set by ShowEstimate itself is included, and kept only
    // when it changes. A skipped second or a value below zero would make the list differ.
    if (shown.empty() || shown.back() != t) shown.push_back(t);
    w.Frame();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"8s", "7s", "6s", "5s", "4s", "3s", "2s", "1s", "0s"}));
  EXPECT_EQ(w.screen->estimateTimeCg->alpha, 0);
}

}  // namespace
