/*
 * Builds a small scene whose REST calls go over HTTP to a running test server. The HTTP client is
 * pumped by a frame hook, so replies are handled only while frames run, through Frame, Until or
 * Settle. Tests sign in, act, wait, and then read clicks from the recording audio and request
 * counts from the server.
 */
#include "server_world.h"

#include <thread>

#include "../../tools/testserver/protocol.h"
#include "platform/ui/graphics.h"

namespace lobbytest {

namespace {
// Shared by the sound manager's setup and Clicks, which recognises a click by this name.
constexpr const char* kClickClip = "button_click";
}

ServerWorld::ServerWorld(const testsupport::TestServerProcess& s) : server(s) {
  prefs.OpenInMemory();
  scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, &random});
  // Added before any component exists, so requests are served from the first frame on.
  scene->frameHooks.push_back([this] { http.Pump(); });
  data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();

  engine::GameObject* toastGo = scene->CreateObject("Toasts");
  toasts = toastGo->AddComponent<core::NotificationHandler>();
  toasts->text = scene->CreateObject("Text", toastGo)->AddComponent<ui::Text>();

  engine::GameObject* soundGo = scene->CreateObject("Sound");
  auto* sound = soundGo->AddComponent<core::SoundManager>();
  sound->auBtn = scene->CreateObject("Button", soundGo)->AddComponent<engine::AudioSource>();
  sound->btnClip = kClickClip;

  api = scene->CreateObject("ApiEndpoints")->AddComponent<online::ApiEndpoints>();
  api->baseUrl = server.BaseUrl();
  for (const auto& [field, path] : testserver::protocol::kDefaultPaths) {
    // Just these two operations take their path from the server's own table; other endpoint fields
    // keep their defaults.
    if (field == "getPlayerStatisticsUrl") api->getPlayerStatisticsUrl = path;
    if (field == "suggestionSubmitUrl") api->suggestionSubmitUrl = path;
  }
  api->loaderObj = scene->CreateObject("Loader");
  api->loaderObj->SetActive(false);
  api->SetHttpClient(&http);
  scene->CreateObject("ApiManager")->AddComponent<online::ApiManager>();
  Frame();
}

ServerWorld::~ServerWorld() {
  // No static accessor may outlive the scene into the next test.
  for (engine::GameObject* root : {scene->Root(), scene->PersistentRoot()})
    for (const auto& child : root->children()) scene->Destroy(child.get());
  // A tick of zero length lets the scene process the destroys without moving time.
  scene->Tick(0);
  scene.reset();
}

bool ServerWorld::Until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested first, so one that already holds returns true without a frame. The
  // limit is real time, because the server runs outside the scene's clock.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int ServerWorld::Clicks() const {
  int clicks = 0;
  for (const auto& call : audio.calls) clicks += call.clip == kClickClip ? 1 : 0;
  return clicks;
}

int ServerWorld::Requests(std::string_view operation) const {
  // A path the server has not counted reads as 0.
  return server.Control("requests").at("counts").value(std::string(testserver::protocol::DefaultPath(operation)), 0);
}

void ServerWorld::SignIn(const testsupport::Guest& guest) {
  // Sets the token, the flag and the id directly, so signing in adds no request to the counts.
  data->SetAccessToken(guest.token);
  data->SetIsLoggedIn(1);
  data->userDetailData.id = guest.userId;
}

}  // namespace lobbytest
