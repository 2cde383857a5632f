/*
 * Lets a test trigger online behaviour and then check it in two ways: by the text lines the
 * recorders leave in one process-wide log, and by the state of the components OnlineScene points
 * to. The recorders derive from the real subsystem classes and replace chosen operations without
 * calling the base, so what isn't overridden keeps its inherited behaviour. A typical test builds
 * OnlineScene, calls SignIn, starts an operation, runs Until and then reads Calls(). For a match
 * it adds a Peer, whose own dispatcher must be drained as well, which AlsoDrain arranges for each
 * frame.
 */
#pragma once
// A scene with the server link (the real REST client, account state and
// socket on the real transports) and recording stand-ins for the
// subsystems it calls, plus a raw socket peer that plays the other side of
// a match.
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/progression/statistic_screen_script.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/facebook_login_handler.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/inbox_reward_manager.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/connection_tester.h"
#include "online/startup/splash_manager.h"
#include "platform/engine/scene.h"
#include "platform/net/http_client.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/websocket_client.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "support/testserver_process.h"

namespace onlinetest {

// What the neighbouring subsystems were asked, in order: "Type.Operation"
// or "Type.Operation(argument)".
class CallLog {
 public:
  // Takes the text by value and moves it in, so the temporaries the recorders build aren't copied.
  void Add(std::string call) { calls_.push_back(std::move(call)); }
  void Clear() { calls_.clear(); }
  // Refers to the live list: later calls appear in it and Clear empties it. Copy it to keep a
  // snapshot.
  const std::vector<std::string>& All() const { return calls_; }
  // The calls starting with prefix.
  std::vector<std::string> Matching(std::string_view prefix) const;
  // Longer names count too if they begin with the prefix. Ending it with "(" limits it to one
  // operation that takes arguments, and adding the argument narrows it further.
  std::size_t Count(std::string_view prefix) const { return Matching(prefix).size(); }
  bool Has(std::string_view prefix) const { return Count(prefix) > 0; }
  // Position of the first call starting with prefix; -1 for none.
  int IndexOf(std::string_view prefix) const;

 private:
  // Kept in the order of arrival with repeats, and it grows until Clear.
  std::vector<std::string> calls_;
};

// Building a second OnlineScene clears what the first one recorded, as both use this log.
CallLog& Calls();

// A device clock the test moves.
class FakeClock final : public core::DeviceClock {
 public:
  // Returns the same instant until Advance is called. Running frames doesn't change it.
  core::DateTime UtcNow() const override { return utc_; }
  double MonotonicSeconds() const override { return monotonic_; }
  // Moves both readings by the same amount, so elapsed times agree whichever one the code uses:
  // after Advance(60) the monotonic value is 1060 and the UTC value is 60 s later. The cast drops
  // any fraction finer than DateTime can hold.
  void Advance(double seconds) {
    monotonic_ += seconds;
    utc_ += std::chrono::duration_cast<core::DateTime::duration>(std::chrono::duration<double>(seconds));
  }

 private:
  core::DateTime utc_ = core::DateTime(std::chrono::seconds(1'700'000'000));
  // Starts above zero, so a stored time of 0 can be told from the present.
  double monotonic_ = 1000;
};

// These operations leave the wired screens untouched because the base versions don't run. A test
// looks for the log entry, not for a screen change, when one of them is expected.
class RecordingUi : public lobby::UiManager {
 public:
  // The argument becomes part of the text, so a test can match a given winner with the full string
  // or any winner with "UiManager.OnGameComplete(".
  void OnGameComplete(const std::string& winnerId) override { Calls().Add("UiManager.OnGameComplete(" + winnerId + ")"); }
  void RefreshCoinTexts() override { Calls().Add("UiManager.RefreshCoinTexts"); }
  void RefreshProfile() override { Calls().Add("UiManager.RefreshProfile"); }
  void CheckForWelcomeScreen() override { Calls().Add("UiManager.CheckForWelcomeScreen"); }
  void SettingSignOutClick() override { Calls().Add("UiManager.SettingSignOutClick"); }
  void SettingContactUsClick() override { Calls().Add("UiManager.SettingContactUsClick"); }
  void MailSupport() override { Calls().Add("UiManager.MailSupport"); }
  void LogOutAllDevices() override { Calls().Add("UiManager.LogOutAllDevices"); }
  void ShowOpponentBubble(const std::string& text) override { Calls().Add("UiManager.ShowOpponentBubble(" + text + ")"); }
  void HideRematch() override { Calls().Add("UiManager.HideRematch"); }
};

// Stands in for the card mode, so incoming match messages can be checked without a card board. Its
// entries begin with "CardGameManager.", which tells them from those of the dice mode.
class RecordingCards : public cardmode::CardGameManager {
 public:
  void ApplyTurnMessage(const online::TurnReceiveData& m) override {
    Calls().Add("CardGameManager.ApplyTurnMessage(" + m.gameData + ")");
    // The log entry is written before the hook runs, so the hook already finds its own message
    // there. An unset hook is skipped, as calling an empty std::function would throw.
    if (onTurn) onTurn(m);
  }
  // Only the game id is logged; the rest of the reconnect data can't be checked through this
  // entry.
  void RestoreAfterReconnect(const online::ReconnectData& d) override {
    Calls().Add("CardGameManager.RestoreAfterReconnect(" + d.gameId + ")");
  }
  // The three flags are written as digits in parameter order: disconnected and shown without
  // animation gives "CardGameManager.ShowConnectionBanner(110)".
  void ShowConnectionBanner(bool isDisconnect, bool show, bool animate) override {
    Calls().Add(std::string("CardGameManager.ShowConnectionBanner(") + (isDisconnect ? "1" : "0") + (show ? "1" : "0") +
                (animate ? "1" : "0") + ")");
  }
  void ScheduleReconnectBannerHide() override { Calls().Add("CardGameManager.ScheduleReconnectBannerHide"); }
  void ShowAddFriendButton(bool show) override {
    Calls().Add(std::string("CardGameManager.ShowAddFriendButton(") + (show ? "1" : "0") + ")");
  }
  // Optional. It runs inside ApplyTurnMessage, so a test can react while the message is still
  // being handled.
  std::function<void(const online::TurnReceiveData&)> onTurn;
};

// The counterpart of RecordingCards for the dice mode, without a turn hook. The different type
// name in the log shows which mode a message was routed to.
class RecordingDice : public dicemode::DiceGameManager {
 public:
  void ApplyTurnMessage(const online::TurnReceiveData& m) override {
    Calls().Add("DiceGameManager.ApplyTurnMessage(" + m.gameData + ")");
  }
  // Logged under its own name, so a bonus move can be told from an ordinary turn carrying the same
  // data.
  void ApplyOpponentBonusMove(const std::string& gameData) override {
    Calls().Add("DiceGameManager.ApplyOpponentBonusMove(" + gameData + ")");
  }
  void RestoreAfterReconnect(const online::ReconnectData& d) override {
    Calls().Add("DiceGameManager.RestoreAfterReconnect(" + d.gameId + ")");
  }
  // The faces are joined without separators, followed by the show flag: dice 3 and 5 shown give
  // "(35,1)", and an empty list hidden gives "(,0)".
  void ShowOpponentRoll(const std::vector<int>& dice, bool show) override {
    std::string faces;
    for (int d : dice) faces += std::to_string(d);
    Calls().Add("DiceGameManager.ShowOpponentRoll(" + faces + (show ? ",1" : ",0") + ")");
  }
  void ShowConnectionBanner(bool isDisconnect, bool show, bool animate) override {
    Calls().Add(std::string("DiceGameManager.ShowConnectionBanner(") + (isDisconnect ? "1" : "0") + (show ? "1" : "0") +
                (animate ? "1" : "0") + ")");
  }
  void ScheduleReconnectBannerHide() override { Calls().Add("DiceGameManager.ScheduleReconnectBannerHide"); }
  void ShowAddFriendButton(bool show) override {
    Calls().Add(std::string("DiceGameManager.ShowAddFriendButton(") + (show ? "1" : "0") + ")");
  }
};

class RecordingEmotes : public core::EmotManager {
 public:
  // Emote and side are joined by a comma in that order, so the side is checked by the end of the
  // entry.
  void ShowEmote(const std::string& emote, const std::string& side) override {
    Calls().Add("EmotManager.ShowEmote(" + emote + "," + side + ")");
  }
};

class RecordingFriends : public online::FriendPanelHandler {
 public:
  // Logs the number of friends, not who they are; an empty list gives "(0)".
  void ShowFriendList(const online::FriendDataList& list) override {
    Calls().Add("FriendPanelHandler.ShowFriendList(" + std::to_string(list.data.size()) + ")");
  }
};

// Records invitations and their outcome without opening the battle screens. OnlineScene makes
// sentScreen visible at the start, and these overrides don't hide it.
class RecordingBattles : public online::FriendlyBattleScreenHandler {
 public:
  void OnBattleRequestReceived(const online::FriendBattleReqReceiveData& invite) override {
    Calls().Add("FriendlyBattleScreenHandler.OnBattleRequestReceived(" + invite.gameId + ")");
  }
  void OnBattleRequestError(const std::string& message) override {
    Calls().Add("FriendlyBattleScreenHandler.OnBattleRequestError(" + message + ")");
  }
  void HideReceivePopup() override { Calls().Add("FriendlyBattleScreenHandler.HideReceivePopup"); }
  void ReturnToHome() override { Calls().Add("FriendlyBattleScreenHandler.ReturnToHome"); }
};

class RecordingRooms : public online::PrivateRoomHandler {
 public:
  void SetRoomCode(const std::string& code) override { Calls().Add("PrivateRoomHandler.SetRoomCode(" + code + ")"); }
  // Only the MESSAGE text of the error reaches the log.
  void OnRoomError(const online::PrivateRoomErrorData& error) override {
    Calls().Add("PrivateRoomHandler.OnRoomError(" + error.MESSAGE + ")");
  }
};

class RecordingMatching : public online::MatchingScreenManager {
 public:
  void ShowMatched() override { Calls().Add("MatchingScreenManager.ShowMatched"); }
  // std::to_string writes six decimals, so 12.5 seconds appears as "12.500000". An exact match
  // must include them.
  void ShowEstimate(float seconds) override { Calls().Add("MatchingScreenManager.ShowEstimate(" + std::to_string(seconds) + ")"); }
};

class RecordingChallenges : public lobby::DailyChallangeManager {
 public:
  // The type is logged as its underlying number, so changing the enum's values changes the
  // expected texts.
  void AddProgressByType(lobby::ChallangeType type) override {
    Calls().Add("DailyChallangeManager.AddProgressByType(" + std::to_string(static_cast<int>(type)) + ")");
  }
  void RefreshChallenges() override { Calls().Add("DailyChallangeManager.RefreshChallenges"); }
};

class RecordingXp : public lobby::XPHandler {
 public:
  // The cast cuts the fraction of xp: level 3 with 99.9 is logged as "XPHandler.InitXp(3,99)".
  void InitXp(int level, float xp) override {
    Calls().Add("XPHandler.InitXp(" + std::to_string(level) + "," + std::to_string(static_cast<int>(xp)) + ")");
  }
};

// With the base versions replaced, a match or sign-in in a test only leaves a note of the ad work
// it asked for.
class RecordingAds : public lobby::MainAdManager {
 public:
  void FetchAdConfig() override { Calls().Add("MainAdManager.FetchAdConfig"); }
  void HideBanner() override { Calls().Add("MainAdManager.HideBanner"); }
  void PrepareAdsForMatch() override { Calls().Add("MainAdManager.PrepareAdsForMatch"); }
};

class RecordingAnalytics : public lobby::AnalyticsManager {
 public:
  void SetAnalyticsUserId() override { Calls().Add("AnalyticsManager.SetAnalyticsUserId"); }
};

class RecordingPurchases : public lobby::IAPManager {
 public:
  // Logs the value as well as the call, so granting gives "(1)" and withdrawing "(0)".
  void SetNoAdsPurchased(bool on) override { Calls().Add(std::string("IAPManager.SetNoAdsPurchased(") + (on ? "1" : "0") + ")"); }
};

class RecordingDailyReward : public lobby::DailyRewardManager {
 public:
  void StartRewardCycle() override { Calls().Add("DailyRewardManager.StartRewardCycle"); }
};

class RecordingWheel : public lobby::SpinWheelManager {
 public:
  void StartSpinCooldown() override { Calls().Add("SpinWheelManager.StartSpinCooldown"); }
  void RefreshSpinState() override { Calls().Add("SpinWheelManager.RefreshSpinState"); }
};

class RecordingStatistics : public lobby::StatisticScreenScript {
 public:
  void LoadStatistics() override { Calls().Add("StatisticScreenScript.LoadStatistics"); }
};

class RecordingInbox : public online::InboxRewardManager {
 public:
  // The digit tells a fetch with the loader from one without it.
  void FetchInboxRewards(bool showLoader) override {
    Calls().Add(std::string("InboxRewardManager.FetchInboxRewards(") + (showLoader ? "1" : "0") + ")");
  }
};

class RecordingFacebook : public online::FacebookLoginHandler {
 public:
  void SignOutFacebookIfNeeded() override { Calls().Add("FacebookLoginHandler.SignOutFacebookIfNeeded"); }
};

// The internet test answers what the test says, at once.
class ScriptedTester : public online::ConnectionTester {
 public:
  // The callback runs before RunCheck returns, so the caller must be ready for the answer by the
  // time it asks. It must not be empty, since calling an empty std::function throws.
  void RunCheck(std::function<void(bool)> callback) override {
    Calls().Add("ConnectionTester.RunCheck");
    callback(connected);
  }
  // Read at the moment of each check; set it to false beforehand to play an offline device.
  bool connected = true;
};

// The splash of tests that drive the account operations themselves: it
// runs no start-up of its own and records what the start-up is told.
class QuietSplash : public online::SplashManager {
 public:
  // Leaves out the inherited start-up, so fields it might have set, such as isInternetConnected,
  // are given by OnlineScene.
  void Start() override {}
  void StartLoadingBar() override { Calls().Add("SplashManager.StartLoadingBar"); }
  void OfferRestart() override { Calls().Add("SplashManager.OfferRestart"); }
};

// A scene with the server link wired to real transports. Without a server
// the REST and socket components still work; their requests fail.
class OnlineScene {
 public:
  explicit OnlineScene(const std::string& baseUrl = "http://127.0.0.1:9");
  ~OnlineScene();
  // Copying is off because the frame hook and reload handler capture this, and the engine services
  // point at the members.
  OnlineScene(const OnlineScene&) = delete;
  OnlineScene& operator=(const OnlineScene&) = delete;

  // One frame of 1/60 s: the dispatcher, the HTTP pump, routines.
  void Frame();
  // Frames of 1/60 s, as fast as they go: scene time runs, the network
  // barely does.
  void AdvanceScene(double seconds);
  // Frames with a millisecond's sleep between them until done holds.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Delivers network events without running frames (scene time stands)
  // until done holds: for traffic that must not wait for the next frame.
  bool DeliverUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Also drains another dispatcher (a peer's) every frame.
  void AlsoDrain(net::MainThreadDispatcher* other) { otherDispatcher_ = other; }

  // Stores a sign-in and marks the account state signed in.
  void SignIn(const testsupport::Guest& guest);
  std::string Toast() const;
  std::string PopupTitle() const;
  bool Showing(const engine::Ref<engine::GameObject>& object) const;

  // Registered as the global device clock while this object lives, so two OnlineScenes at once
  // would replace each other's clock.
  FakeClock clock;
  // Scene reloads asked for; the test scene keeps its objects across them.
  int reloads = 0;
  storage::PreferenceStore prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  // Must stay declared before ws, which keeps using it and is destroyed first.
  net::MainThreadDispatcher dispatcher;
  net::HttpClient http;
  std::unique_ptr<net::WebSocketClient> ws;

  // These pointers don't own anything. They refer to components in the scene and are valid until
  // the destructor resets it.
  core::PlayerDataManager* data = nullptr;
  core::GameManager* match = nullptr;
  core::NotificationHandler* toasts = nullptr;
  core::CommenPopup* popup = nullptr;
  online::ApiEndpoints* api = nullptr;
  online::ApiManager* account = nullptr;
  online::WebSocketHandler* socket = nullptr;
  QuietSplash* splash = nullptr;
  ScriptedTester* tester = nullptr;
  RecordingUi* ui = nullptr;
  RecordingCards* cards = nullptr;
  RecordingDice* dice = nullptr;
  RecordingBattles* battles = nullptr;
  RecordingDailyReward* dailyReward = nullptr;

 private:
  engine::GameObject* Child(engine::GameObject* parent, const char* name, bool active = true);
  // Not owned, and used on each frame once set. Call AlsoDrain(nullptr) before the other
  // dispatcher is destroyed if frames still follow.
  net::MainThreadDispatcher* otherDispatcher_ = nullptr;
};

// The other player: a bare socket with the received frames kept by kind.
class Peer {
 public:
  Peer(const testsupport::TestServerProcess& server, const testsupport::Guest& guest);
  // Doesn't look at open; wait for it to become true before sending.
  void Send(const nlohmann::json& message) { client.Send(message.dump()); }
  std::vector<nlohmann::json> Of(std::string_view kind) const;
  // Changes only when the listener callbacks are delivered, so a peer whose dispatcher isn't
  // drained doesn't appear to open.
  bool open = false;
  // Holds the parsed messages of every kind in arrival order; Of picks out one kind as copies.
  std::vector<nlohmann::json> frames;
  // Declared before client, which is constructed with it and so must also be destroyed before it.
  net::MainThreadDispatcher dispatcher;
  net::WebSocketClient client{dispatcher};
  testsupport::Guest guest;
};

// The REST paths of the scene configuration, by field name.
nlohmann::json ShippedPaths();

}  // namespace onlinetest
