/*
 * Runs the advertising layer in a headless scene and turns each pay-out into a line of text a test
 * can compare. AdsWorld resets the static ad stage, creates the components and points every
 * recorder at one shared log. A test passes a configuration through StartWith, which reaches the
 * front by way of Rest, then lets frames pass and closes the showing ad with Watch. The fixture
 * moves the scene only by ticks of a sixtieth of a second, so nothing in it advances between
 * calls.
 */
#pragma once
// A small scene around the advertising front and its SDK layer, with the
// desktop SDK stand-in (no panels laid out) and recording stand-ins for the
// six rewards and the challenge report, all writing one ordered log.
#include <memory>
#include <string>
#include <vector>

#include "core/feedback/notification_handler.h"
#include "wiring/game_components.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/admob_ad_manager.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ads.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"

namespace adstest {

using Log = std::vector<std::string>;

// The log pointer stays null until AdsWorld::Add fills it in, so a recorder has to be created
// through Add before a reward can reach it. The same holds for the recorders below.
class Wheel : public lobby::SpinWheelManager {
 public:
  void ResetFreeSpin() override { log->push_back("SpinWheelManager.ResetFreeSpin"); }
  Log* log = nullptr;
};

class Screens : public lobby::UiManager {
 public:
  void GrantHomeVideoCoins() override { log->push_back("UiManager.GrantHomeVideoCoins"); }
  void GrantWinVideoBonus() override { log->push_back("UiManager.GrantWinVideoBonus"); }
  Log* log = nullptr;
};

class Daily : public lobby::DailyRewardManager {
 public:
  void ClaimAfterVideo() override { log->push_back("DailyRewardManager.ClaimAfterVideo"); }
  Log* log = nullptr;
};

// Logs the bare method name without a class in front, and expected logs must spell it that way.
// The row is reached through the player data's currentDailyRewardItem, which a test sets itself.
class Row : public lobby::DailyChallengeItemView {
 public:
  void ClaimDoubleReward() override { log->push_back("ClaimDoubleReward"); }
  Log* log = nullptr;
};

class Store : public lobby::IAPManager {
 public:
  void GrantVideoCoins() override { log->push_back("IAPManager.GrantVideoCoins"); }
  Log* log = nullptr;
};

class Challenges : public lobby::DailyChallangeManager {
 public:
  // Any type other than BonusHunter is logged as "another challenge", so a report of the wrong
  // type makes a log comparison fail.
  void AddProgressByType(lobby::ChallangeType type) override {
    log->push_back(type == lobby::ChallangeType::BonusHunter ? "BonusHunter" : "another challenge");
  }
  Log* log = nullptr;
};

// The front's configuration fetch answered from a text, without a network.
class Rest : public online::ApiEndpoints {
 public:
  // The callback runs before this returns, inside the caller's own request. Both ok and text are
  // read at that moment and must be set before the fetch. The address is recorded even when the
  // answer is a failure.
  void GetText(const std::string& url, std::function<void(bool, const std::string&)> callback) override {
    urls.push_back(url);
    callback(ok, text);
  }
  bool ok = true;
  std::string text;
  std::vector<std::string> urls;
};

class AdsWorld {
 public:
  AdsWorld() {
    // Instantiated templates need their component types.
    scene::RegisterPlatformComponents();
    wiring::RegisterGameComponents();
    // The stage keeps static state, so an earlier test's settings or load counts could show up
    // here. The two lengths below are set after the reset so that it cannot undo them.
    services::AdStage::ResetState();
    // Quick videos keep the tests short; the rules do not depend on the length.
    services::AdStage::settings.rewardedSeconds = 1;
    // With both lengths at 1, Watch(1.1) runs 66 ticks and passes the end of the video, while
    // Watch(0.5) runs 30 and closes it early.
    services::AdStage::settings.closeAfterSeconds = 1;
    prefs.OpenInMemory();
    engine::SceneServices sceneServices;
    sceneServices.prefs = &prefs;
    sceneServices.random = &random;
    scene = std::make_unique<engine::Scene>(sceneServices);
    match = scene->CreateObject("Match")->AddComponent<core::GameManager>();
    data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();
    engine::GameObject* toastGo = scene->CreateObject("Toasts");
    toasts = toastGo->AddComponent<core::NotificationHandler>();
    engine::GameObject* toastText = scene->CreateObject("Text");
    toastText->transform().SetParent(&toastGo->transform());
    toasts->text = toastText->AddComponent<ui::Text>();
    socket = scene->CreateObject("Socket")->AddComponent<online::WebSocketHandler>();
    rest = scene->CreateObject("Rest")->AddComponent<Rest>();
    rest->baseUrl = "http://server";
    stage = scene->CreateObject("AdStage")->AddComponent<services::AdStage>();
    engine::GameObject* adsGo = scene->CreateObject("Ads");
    front = adsGo->AddComponent<lobby::MainAdManager>();
    admob = adsGo->AddComponent<lobby::AdmobAdManager>();
    front->admobAdManager = admob;
    front->url_android = "/ads/config";
    wheel = Add<Wheel>("Wheel");
    screens = Add<Screens>("Screens");
    daily = Add<Daily>("Daily");
    row = Add<Row>("Row");
    store = Add<Store>("Store");
    challenges = Add<Challenges>("Challenges");
    Frames(1);
  }
  ~AdsWorld() {
    // The log is declared after the scene and would be destroyed before it. Ending the scene here
    // keeps the recorders' log pointers valid during the teardown.
    scene.reset();
    services::AdStage::ResetState();
  }

  template <typename T>
  T* Add(const char* name) {
    // The scene owns the component; the returned pointer is good until the scene is reset. T needs
    // a public log member.
    T* c = scene->CreateObject(name)->AddComponent<T>();
    c->log = &log;
    return c;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Tick(1.0f / 60.0f);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.32 s is 19.2 frames and gives 19
  // ticks.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  void Resume() {
    engine::InputEvents input;
    input.resumed = true;
    scene->Tick(1.0f / 60.0f, input);
  }

  // A configuration document with advertising through the SDK's test units.
  static std::string Config(int priority, bool appOpen = true) {
    // The priority is inserted unchecked, which lets tests pass values such as 0 and 9.
    return R"({"banner_Admob":"unit/banner","interstitial_Admob":"unit/interstitial",)"
           R"("rewardedVideo_Admob":"unit/rewarded","appOpen_Admob":"unit/app-open","adPriority":)" +
           std::to_string(priority) + R"(,"isAppOpenEnable":)" + (appOpen ? "true" : "false") +
           R"(,"isTestMode":true})";
  }

  // Fetches `config`, answers the consent form when it shows and waits for
  // the first loads.
  void StartWith(const std::string& config) {
    // Has to come before the fetch, because Rest answers at once with whatever text it holds.
    rest->text = config;
    front->FetchAdConfig();
    Frames(5);
    // Agrees on the player's behalf. A test that wants to decline, or to look at the form, must
    // fetch and tick by itself.
    if (stage->IsConsentFormShowing()) stage->ConsentAgreeClick();
    Seconds(2);
  }

  // Plays the showing rewarded video to its end, or closes it after `watched` seconds.
  void Watch(double watched) {
    // Zero is allowed and closes the ad without letting more of it play.
    Seconds(watched);
    stage->CloseAdClick();
    Frames(2);
  }

  float TimeScale() const { return scene->time().timeScale; }
  services::AdFormat Showing() const {
    // Banner also means that nothing is on the stage, so this value alone cannot tell the two
    // apart; ShowsFullScreen checks the stage first.
    return stage->Showing() ? stage->Showing()->format() : services::AdFormat::Banner;
  }
  bool ShowsFullScreen(services::AdFormat format) const { return stage->Showing() && Showing() == format; }

  // The scene is given pointers to prefs and random, so both are declared ahead of it and outlive
  // it.
  storage::PreferenceStore prefs;
  util::Random random{5};
  std::unique_ptr<engine::Scene> scene;
  Log log;
  core::GameManager* match = nullptr;
  core::PlayerDataManager* data = nullptr;
  core::NotificationHandler* toasts = nullptr;
  online::WebSocketHandler* socket = nullptr;
  Rest* rest = nullptr;
  services::AdStage* stage = nullptr;
  lobby::MainAdManager* front = nullptr;
  lobby::AdmobAdManager* admob = nullptr;
  Wheel* wheel = nullptr;
  Screens* screens = nullptr;
  Daily* daily = nullptr;
  Row* row = nullptr;
  Store* store = nullptr;
  Challenges* challenges = nullptr;
};

}  // namespace adstest
