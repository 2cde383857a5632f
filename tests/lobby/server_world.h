#pragma once
// A small scene with the real REST client and account state against the
// local test server, for the lobby pages that only talk REST.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "platform/engine/audio_backend.h"
#include "platform/engine/scene.h"
#include "platform/net/http_client.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "support/testserver_process.h"

namespace lobbytest {

class ServerWorld {
 public:
  explicit ServerWorld(const testsupport::TestServerProcess& server);
  ~ServerWorld();

  void Frame() { scene->Tick(1.0f / 60.0f); }
  // Frames with a millisecond's sleep between them until done holds.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits until every request has its reply.
  bool Settle() { return Until([this] { return http.InFlight() == 0; }); }
  std::string Toast() const { return toasts->text->text; }
  // Button clicks played so far.
  int Clicks() const;
  // Requests the server received on one operation.
  int Requests(std::string_view operation) const;
  void SignIn(const testsupport::Guest& guest);

  const testsupport::TestServerProcess& server;
  storage::PreferenceStore prefs;
  util::Random random{11};
  engine::RecordingAudio audio;
  net::HttpClient http;
  std::unique_ptr<engine::Scene> scene;
  core::PlayerDataManager* data = nullptr;
  core::NotificationHandler* toasts = nullptr;
  online::ApiEndpoints* api = nullptr;
};

}  // namespace lobbytest
