/*
 * Builds a scene by hand in SocialScene's constructor and exposes pointers to its components, so a
 * test can add its own panels, act on them and read back what was sent. Socket sends land in
 * RecordingSocket as text and return at once. REST calls land in RecordingApi together with their
 * callbacks, so a reply arrives when the test calls the stored callback itself. Time moves in
 * ticks of a sixtieth of a second through Frame and Advance.
 */
#pragma once
// A small scene for the friends, room and battle screens without a server:
// the real handlers with just the objects they show, a socket and a REST
// client that record what would be sent, toasts, ads and a fake clock.
#include <memory>
#include <string>
#include <vector>

#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "support/match_reports.h"

namespace socialtest {

struct Sent {
  std::string kind;  // the send operation, or the REST path
  // Several arguments are joined with commas in call order, so an invite reads
  // friendId,type,lobby; a send without arguments leaves this empty.
  std::string body;
};

class RecordingSocket final : public online::WebSocketHandler {
 public:
  void SendFriendListRequest() override { sent.push_back({"friend_list", ""}); }
  void SendFriendlyBattleInvite(const std::string& friendId, core::GameType type, const std::string& lobby) override {
    sent.push_back({"invite", friendId + "," + std::string(online::GameTypeValue(type)) + "," + lobby});
  }
  void SendFriendlyBattleAnswer(const std::string& gameId, const std::string& answer) override {
    sent.push_back({"answer", gameId + "," + answer});
  }
  void SendFriendlyBattleCancel() override { sent.push_back({"cancel", ""}); }
  void SendCreatePrivateRoom(const std::string& type) override { sent.push_back({"create", type}); }
  void SendJoinPrivateRoom(const std::string& code) override { sent.push_back({"join", code}); }
  void SendLeavePrivateRoom(const std::string& code) override { sent.push_back({"leave", code}); }
  std::size_t Count(const std::string& kind) const {
    std::size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a kind that was never sent gives 0.
    for (const Sent& s : sent) n += s.kind == kind;
    return n;
  }
  std::vector<Sent> sent;
};

class RecordingApi final : public online::ApiEndpoints {
 public:
  void SendJson(const std::string& url, const std::string& body, bool, bool,
                std::function<void(bool, const std::string&)> callback) override {
    // Both lists grow together, so replies[i] answers sent[i]; the two flags are not recorded.
    sent.push_back({url, body});
    replies.push_back(std::move(callback));
  }
  std::vector<Sent> sent;
  std::vector<std::function<void(bool, const std::string&)>> replies;
};

class RecordingAds final : public lobby::MainAdManager {
 public:
  void ShowInterstitial() override { ++interstitials; }
  void ShowBanner() override {}
  void HideBanner() override {}
  int interstitials = 0;
};

class SocialScene {
 public:
  // The store outlives scenes, as the device's preferences outlive a run.
  explicit SocialScene(storage::PreferenceStore* keep = nullptr) {
    // Without a store from the caller the scene uses its own in-memory one. A test that builds a
    // second scene over the same data passes the store in and must keep it alive longer than both
    // scenes.
    if (!keep) {
      prefs_.OpenInMemory();
      keep = &prefs_;
    }
    // A fixed seed gives the same random sequence on each run.
    random.Seed(11);
    engine::SceneServices services;
    services.prefs = keep;
    services.random = &random;
    scene = std::make_unique<engine::Scene>(services);
    data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();
    data->allProfileSprites = {"avatar:0", "avatar:1", "avatar:2"};
    data->lobbyList = {{100, "Harbor", 180, "icon:flag"}, {500, "Market", 900, "icon:shop"}};
    engine::GameObject* toastGo = scene->CreateObject("Toasts");
    toasts = toastGo->AddComponent<core::NotificationHandler>();
    // Toast() reads through this label, so it has to be wired before a test asks for a toast.
    toasts->text = scene->CreateObject("ToastText", toastGo)->AddComponent<ui::Text>();
    match = scene->CreateObject("GameManager")->AddComponent<core::GameManager>();
    fakes::AddMatchReports(*match->gameObject());
    socket = scene->CreateObject("Socket")->AddComponent<RecordingSocket>();
    // Set by hand because nothing here opens a connection; a test can clear it to play the offline
    // case.
    socket->isSocketConnected = true;
    api = scene->CreateObject("Api")->AddComponent<RecordingApi>();
    api->baseUrl = "http://server";
    api->removeFriendUrl = "/remove";
    api->findUsernameUrl = "/find";
    api->inboxRequestUrl = "/inbox";
    ads = scene->CreateObject("Ads")->AddComponent<RecordingAds>();
  }

  engine::GameObject* Object(const char* name, engine::GameObject* parent = nullptr, bool active = true) {
    engine::GameObject* go = scene->CreateObject(name, parent);
    go->transform().isRect = true;
    go->SetActive(active);
    return go;
  }
  void Frame() { scene->Tick(1.0f / 60.0f); }
  void Advance(double seconds) {
    // Adding a half rounds to the nearest frame: 0.5 s gives 30.5, cut to 30 frames, and 0.01 s
    // gives 1.1, cut to 1.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }
  std::string Toast() const { return toasts->text->text; }

  // Declared before the scene, whose services point at it, so it is destroyed after the scene.
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  core::PlayerDataManager* data = nullptr;
  core::NotificationHandler* toasts = nullptr;
  core::GameManager* match = nullptr;
  RecordingSocket* socket = nullptr;
  RecordingApi* api = nullptr;
  RecordingAds* ads = nullptr;

 private:
  storage::PreferenceStore prefs_;
};

inline online::FriendItemData Friend(std::string name, std::string username, std::string status = "online") {
  online::FriendItemData f;
  // The id is built first because name is moved from on the next line. Friend("Ann", "ann1") gets
  // the id "id-Ann" and the default status "online".
  f.friendId = "id-" + name;
  f.name = std::move(name);
  f.username = std::move(username);
  f.status = std::move(status);
  return f;
}

inline std::vector<std::string> Names(const std::vector<online::FriendItemData>& list) {
  std::vector<std::string> names;
  for (const auto& f : list) names.push_back(f.name);
  return names;
}

}  // namespace socialtest
