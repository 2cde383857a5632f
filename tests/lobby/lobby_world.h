/*
 * Provides recorders for game components and the LobbyWorld fixture that installs them in a
 * running game. Overridden actions are counted or stored in call order, and overridden queries
 * answer from public fields that a test sets beforehand; whatever is not overridden keeps its
 * inherited behaviour. A test sets those answers, acts through StartMatch, PressBack, Frames or
 * Seconds, and then reads the records through the fixture's typed pointers.
 */
#pragma once
// The shipped scene without a window, with recording stand-ins taking over
// the socket, the advertising front, the challenges, the account state and
// the computer opponent, so a test sees what the screens asked of them.
#include <algorithm>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "core/feedback/commen_popup.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/progression/xp_handler.h"
#include "online/social/friend_panel_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "wiring/game_runtime.h"

namespace lobbytest {

// The overridden calls stop here and send nothing, so a test that needs a reply from the other
// player has to bring it about itself.
class Socket : public online::WebSocketHandler {
 public:
  void Connect() override { ++connects; }
  void SendGameOver(const std::string& winnerId) override { gameOvers.push_back(winnerId); }
  void CloseAndStopWatchdog() override { ++closes; }
  void SendRematchRequest() override { ++rematchRequests; }
  void SendRematchResponse(const std::string& answer) override { rematchAnswers.push_back(answer); }
  void SendEmote(const std::string& text) override { emotes.push_back(text); }
  std::vector<std::string> gameOvers, rematchAnswers, emotes;
  int connects = 0, closes = 0, rematchRequests = 0;
};

// Showing a video only notes its placement; no video plays and no reward follows. The note is made
// whether or not videoReady is set, so a test can catch a request made while none was ready.
class Ads : public lobby::MainAdManager {
 public:
  void ShowBanner() override { ++banners; }
  void HideBanner() override { ++bannerHides; }
  void ShowInterstitial() override { ++interstitials; }
  bool IsRewardedVideoReady() const override { return videoReady; }
  void ShowRewardedVideo(const std::string& placement) override { videos.push_back(placement); }
  bool videoReady = false;
  int banners = 0, bannerHides = 0, interstitials = 0;
  std::vector<std::string> videos;
};

class Challenges : public lobby::DailyChallangeManager {
 public:
  void ResetProgressByType(lobby::ChallangeType type) override { resets.push_back(type); }
  void AddProgressByType(lobby::ChallangeType type) override { added.push_back(type); }
  // Answers from today, which a test fills in; while it is empty, no challenge counts as today's.
  // Resets and added are the output side and do not affect this answer.
  bool HasChallengeToday(lobby::ChallangeType type) const override {
    return std::find(today.begin(), today.end(), type) != today.end();
  }
  std::vector<lobby::ChallangeType> resets, added, today;
};

// ManageCoins stores the signed change and the refresh flag as a pair and leaves the balance
// alone. A test therefore checks the request, not the account.
class Api : public online::ApiManager {
 public:
  void ManageCoins(int change, bool refresh) override { coinChanges.push_back({change, refresh}); }
  void CheckVersion(bool atStartup) override { versionChecks.push_back(atStartup); }
  std::vector<std::pair<int, bool>> coinChanges;
  // The size gives the number of checks, and each entry tells whether it was the one made at
  // startup.
  std::vector<bool> versionChecks;
};

class Bot : public bot::BotPlayer {
 public:
  void StopAllBotRoutines() override { ++stopsAll; }
  void StopBotTurn() override { ++turnStops; }
  // Left empty so that the computer never moves by itself and a match stays in the state the test
  // set up.
  void StartBotTurn() override {}
  int stopsAll = 0, turnStops = 0;
};

// Both calls are only counted: opening shows no screen and cancelling closes none.
class Matching : public online::MatchingScreenManager {
 public:
  void OpenMatchingScreen() override { ++opens; }
  void OnCancelClick() override { ++cancels; }
  int opens = 0, cancels = 0;
};

class Wheel : public lobby::SpinWheelManager {
 public:
  bool IsFreeSpinAvailable() const override { return freeSpin; }
  // Off by default, so a test that needs the free spin offered turns it on first.
  bool freeSpin = false;
};

class DailyReward : public lobby::DailyRewardManager {
 public:
  void CheckDailyReward() override { ++checks; }
  int checks = 0;
};

class Xp : public lobby::XPHandler {
 public:
  void AddXp(int amount) override { added.push_back(amount); }
  // Each grant is kept separately, so two grants of 10 can be told from one of 20.
  std::vector<int> added;
};

// Requests are counted and never answered, so the lists stay as they were.
class Friends : public online::FriendPanelHandler {
 public:
  void RequestInbox() override { ++inboxRequests; }
  void RequestFriendList() override { ++listRequests; }
  int inboxRequests = 0, listRequests = 0;
};

class LobbyWorld {
 public:
  LobbyWorld();

  void Frames(int n);
  // Hands the whole time to the runtime's Advance, whereas Frames makes each tick itself and gives
  // an exact number of them.
  void Seconds(float s) { game.Advance(s); }
  void PressBack();
  engine::GameObject* Find(const std::string& path) const;
  engine::Scene& scene() { return game.scene(); }

  // A card or dice match in the state its starters leave it: the match
  // screen shown, PLAYING, the practice marker shown only for practice.
  void StartMatch(core::OpponentType opponent, core::GameType type, const std::string& table = "");
  // The toast on screen; empty when none shows.
  std::string ToastText() const;
  // Both tutorials finished (or not).
  void SetTutorialsDone(bool done);

  // Owns the scene that all the pointers below lead into, so none of them may be used once this
  // fixture is gone.
  wiring::GameRuntime game;
  lobby::UiManager* ui = nullptr;
  core::GameManager* match = nullptr;
  core::PlayerDataManager* data = nullptr;
  core::CommenPopup* popup = nullptr;
  // From here on the pointers have the recorder types, which gives tests the counters without a
  // cast. They are set in the constructor's replacement step.
  Socket* socket = nullptr;
  Ads* ads = nullptr;
  Challenges* challenges = nullptr;
  Api* api = nullptr;
  Bot* computer = nullptr;
  Matching* matching = nullptr;
  Wheel* wheel = nullptr;
  DailyReward* dailyReward = nullptr;
  Xp* xp = nullptr;
  Friends* friends = nullptr;
};

}  // namespace lobbytest
