#pragma once
// Everything a running game needs except the window: the preference store,
// the generator, the scene with every component type registered, and the
// loaded scene files. The app puts a window around it; end-to-end tests,
// benchmarks and headless runs use it as it is.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input_events.h"
#include "platform/engine/scene.h"
#include "platform/net/http_client.h"
#include "platform/net/main_thread_dispatcher.h"
#include "platform/net/reachability.h"
#include "platform/net/websocket_client.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"

namespace wiring {

struct RuntimeOptions {
  std::string sceneDir;      // empty: the shipped scene
  std::string dataDir;       // empty: an in-memory preference store
  std::optional<unsigned long long> seed;
  int width = 540, height = 960;
  engine::AudioBackend* audio = nullptr;  // null: recorded, silent
  std::string serverUrl;  // empty: the game server of the scene configuration
  std::string caFile;     // empty: the certificates of the scene configuration
  // Run the start-up (splash, internet test, version check, sign-in) at
  // each scene load. The app does; tests that drive the scene without a
  // server leave it out.
  bool startup = false;
};

std::string ShippedAssetDir();

// A change of the preferences could not be written to the device.
inline constexpr std::string_view kPreferencesNotSavedToast =
    "Your progress could not be saved on this device. Free some space or restart the game.";

class GameRuntime {
 public:
  GameRuntime();
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  // Opens the store, builds the scene and loads the scene files. On failure
  // errors lists every problem, each a line for the user.
  bool Start(const RuntimeOptions& options, std::vector<std::string>& errors);

  // For a process about to exit: the scene ends as its destructor ends it
  // (every OnDisable and OnDestroy runs, so what they save is saved and what
  // they close is closed), but its objects are left to the process's end
  // instead of being freed one by one. Nothing may run the scene after it;
  // the store and the transports still close when the runtime goes.
  void EndForExit();

  // One frame of fixed or measured length.
  void Tick(float dt, const engine::InputEvents& input = {});
  // Runs frames of fixed length without input.
  void Advance(float seconds, float step = 1.0f / 60.0f);

  // A tap on a named object, as a player's finger: press and release at the
  // object's screen point, delivered over one frame. False if not on screen.
  bool Tap(engine::GameObject* go);
  bool TapPath(const std::string& path);

  engine::Scene& scene() { return *scene_; }
  storage::PreferenceStore& prefs() { return prefs_; }
  util::Random& random() { return random_; }
  net::MainThreadDispatcher& dispatcher() { return dispatcher_; }
  net::HttpClient& http() { return http_; }

 private:
  bool LoadScene(std::vector<std::string>& errors);

  RuntimeOptions options_;
  storage::PreferenceStore prefs_;
  util::Random random_;
  net::MainThreadDispatcher dispatcher_;
  // The server link's transports; the HTTP client is pumped once a frame.
  net::HttpClient http_;
  std::unique_ptr<net::WebSocketClient> socket_;
  std::unique_ptr<net::Reachability> reachability_;
  std::unique_ptr<engine::Scene> scene_;
  scene::SceneLoader loader_;
};

}  // namespace wiring
