/*
 * Builds a running game and drives it frame by frame. Start opens the store, creates the scene and
 * its transports, installs the frame hook and loads the asset tables, then hands over to
 * LoadScene, which the reload handler also uses. The frame hook delivers queued network work on
 * the thread that ticks. Tick, Advance and Tap use scene_ unchecked, so they need a Start that got
 * as far as creating it and no EndForExit before them.
 */
#include "wiring/game_runtime.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cardmode/card_scene_rules.h"
#include "core/feedback/notification_handler.h"
#include "lobby/screens/lobby_scene_rules.h"
#include "online/server_link.h"
#include "online/startup/splash_manager.h"
#include "platform/engine/animator.h"
#include "platform/services/device.h"
#include "platform/ui/event.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_router.h"
#include "platform/util/json_read.h"
#include "platform/util/log.h"
#include "wiring/game_components.h"

namespace wiring {

std::string ShippedAssetDir() {
  if (const char* env = std::getenv("CHIPROW_ASSETS")) return env;
  return CHIPROW_ASSET_DIR;
}

namespace {

// The scene ended for exit, held here so a leak checker counts it as
// reachable, not lost; a plain pointer, so no destructor frees it after all.
engine::Scene* endedForExit = nullptr;

// The flag outlives any one runtime, so a second GameRuntime in the process skips registration. It
// is a plain bool: start runtimes from one thread.
void RegisterAllOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  scene::RegisterPlatformComponents();
  RegisterGameComponents();
}

// An asset document; a missing file is an empty object when optional.
bool ReadAsset(const std::string& assetDir, const char* name, bool optional, nlohmann::json& doc,
               std::vector<std::string>& errors) {
  const std::filesystem::path path = std::filesystem::path(assetDir) / name;
  std::ifstream in(path);
  if (!in) {
    if (optional) {
      doc = nlohmann::json::object();
      return true;
    }
    errors.push_back(path.string() + ": missing");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!util::ParseAllowingComments(ss.str(), doc)) {
    errors.push_back(path.string() + ": not valid JSON");
    return false;
  }
  return true;
}

// Animator states and the sprites' shapes (for images that keep their aspect).
bool LoadAssetTables(const std::string& assetDir, std::vector<std::string>& errors) {
  nlohmann::json animators, sprites;
  // Without animators.json the library still gets a Load, with an empty object; a missing
  // sprites.json ends the start.
  if (!ReadAsset(assetDir, "animators.json", true, animators, errors)) return false;
  std::string error;
  if (!engine::AnimatorLibrary::Global().Load(animators, &error)) {
    errors.push_back(assetDir + "/animators.json: " + error);
    return false;
  }
  if (!ReadAsset(assetDir, "sprites.json", false, sprites, errors)) return false;
  if (!ui::SpriteAspects::Global().Load(sprites)) {
    errors.push_back(assetDir + "/sprites.json: no sprites");
    return false;
  }
  return true;
}

}  // namespace

GameRuntime::GameRuntime() = default;

GameRuntime::~GameRuntime() {
  // The scene's components may still use the store while they are destroyed.
  scene_.reset();
  // Members are destroyed after this body, so the monitor still exists while it is being detached.
  online::DetachReachability(reachability_.get());
}

void GameRuntime::EndForExit() {
  if (!scene_) return;
  scene_->EndAll();
  // release() gives up ownership without running the destructor. scene_ is null from here on, so a
  // second call returns early and the runtime's own reset has nothing to free.
  endedForExit = scene_.release();
}

bool GameRuntime::Start(const RuntimeOptions& options, std::vector<std::string>& errors) {
  options_ = options;
  RegisterAllOnce();
  loader_.AddValidator(ui::ValidatePersistentCalls);
  cardmode::AddCardSceneValidators(loader_);
  lobby::AddLobbySceneValidators(loader_);
  std::string error;
  const bool opened = options.dataDir.empty() ? prefs_.OpenInMemory(&error) : prefs_.Open(options.dataDir, &error);
  if (!opened) {
    errors.push_back(error);
    return false;
  }
  // The stand-ins of phone services keep their files beside the preferences.
  services::SetDataDirectory(options.dataDir);
  // Without a seed, random_ keeps the entropy seed from its constructor. Seeding comes before the
  // scene exists, so draws made while loading repeat too.
  if (options.seed) random_.Seed(*options.seed);
  engine::SceneServices services;
  services.audio = options.audio;
  services.prefs = &prefs_;
  services.random = &random_;
  scene_ = std::make_unique<engine::Scene>(services);
  scene_->screenWidth = options.width;
  scene_->screenHeight = options.height;
  socket_ = std::make_unique<net::WebSocketClient>(dispatcher_);
  reachability_ = std::make_unique<net::Reachability>(dispatcher_);
  scene_->frameHooks.push_back([this] {
    dispatcher_.Drain();
    http_.Pump();
    // Told once, as soon as a toast can show it.
    if (auto* toast = core::NotificationHandler::Instance; toast && prefs_.TakeFailureNotice()) {
      // The handler was tested before the notice was taken, so with no handler in the scene the
      // notice stays pending for a later frame.
      toast->ShowToast(std::string(kPreferencesNotSavedToast));
    }
  });
  // A reload has no caller to hand its errors to, so they go to the log, which writes errors even
  // when switched off.
  scene_->SetReloadHandler([this](engine::Scene&) {
    std::vector<std::string> reloadErrors;
    if (!LoadScene(reloadErrors))
      for (auto& e : reloadErrors) util::LogError("scene reload: ", e);
  });
  if (!LoadAssetTables(ShippedAssetDir(), errors)) return false;
  return LoadScene(errors);
}

bool GameRuntime::LoadScene(std::vector<std::string>& errors) {
  const std::string dir = options_.sceneDir.empty() ? ShippedAssetDir() + "/scene" : options_.sceneDir;
  const bool loaded = loader_.LoadDirectory(*scene_, dir, errors);
  // Runs at every load, reloads and failed loads included; the transports themselves are created
  // once in Start and reused.
  online::AttachServerLink(*scene_, &http_, socket_.get(), options_.serverUrl, reachability_.get(), options_.caFile);
  if (!options_.startup) online::SkipStartup();
  return loaded;
}

void GameRuntime::Tick(float dt, const engine::InputEvents& input) { scene_->Tick(dt, input); }

void GameRuntime::Advance(float seconds, float step) {
  // A partial step counts as a whole frame: 0.05 s at a step of 0.02 runs three frames. The small
  // tolerance stops rounding in t from adding one more. step must be above zero, or the loop never
  // ends.
  for (float t = 0; t < seconds - 1e-6f; t += step) scene_->Tick(step);
}

bool GameRuntime::Tap(engine::GameObject* go) {
  auto point = scene_->input().ScreenPointOf(go);
  // Without a screen point no frame runs, so a false result means the scene has not advanced.
  if (!point) return false;
  engine::InputEvents ev;
  ev.pointer.push_back({engine::PointerEvent::Kind::Down, point->x, point->y});
  ev.pointer.push_back({engine::PointerEvent::Kind::Up, point->x, point->y});
  scene_->Tick(1.0f / 60.0f, ev);
  return true;
}

bool GameRuntime::TapPath(const std::string& path) { return Tap(scene_->FindByPath(path)); }

}  // namespace wiring
