#include "core/game_runtime.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/game_components.h"
#include "platform/engine/animator.h"
#include "platform/ui/input_router.h"
#include "platform/util/log.h"

namespace core {

std::string ShippedAssetDir() {
  if (const char* env = std::getenv("CHIPROW_ASSETS")) return env;
  return CHIPROW_ASSET_DIR;
}

namespace {

void RegisterAllOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  scene::RegisterPlatformComponents();
  RegisterGameComponents();
}

bool LoadAnimators(const std::string& assetDir, std::vector<std::string>& errors) {
  const std::filesystem::path path = std::filesystem::path(assetDir) / "animators.json";
  std::ifstream in(path);
  if (!in) return true;  // no animated states defined
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false, true);
  std::string error;
  if (doc.is_discarded() || !engine::AnimatorLibrary::Global().Load(doc, &error)) {
    errors.push_back(path.string() + ": " + (error.empty() ? "not valid JSON" : error));
    return false;
  }
  return true;
}

}  // namespace

GameRuntime::GameRuntime() = default;

GameRuntime::~GameRuntime() {
  // The scene's components may still use the store while they are destroyed.
  scene_.reset();
}

bool GameRuntime::Start(const RuntimeOptions& options, std::vector<std::string>& errors) {
  options_ = options;
  RegisterAllOnce();
  std::string error;
  const bool opened = options.dataDir.empty() ? prefs_.OpenInMemory(&error) : prefs_.Open(options.dataDir, &error);
  if (!opened) {
    errors.push_back("preferences: " + error);
    return false;
  }
  if (options.seed) random_.Seed(*options.seed);
  engine::SceneServices services;
  services.audio = options.audio;
  services.prefs = &prefs_;
  services.random = &random_;
  scene_ = std::make_unique<engine::Scene>(services);
  scene_->screenWidth = options.width;
  scene_->screenHeight = options.height;
  scene_->frameHooks.push_back([this] { dispatcher_.Drain(); });
  scene_->SetReloadHandler([this](engine::Scene&) {
    std::vector<std::string> reloadErrors;
    if (!LoadScene(reloadErrors))
      for (auto& e : reloadErrors) util::LogError("scene reload: ", e);
  });
  if (!LoadAnimators(ShippedAssetDir(), errors)) return false;
  return LoadScene(errors);
}

bool GameRuntime::LoadScene(std::vector<std::string>& errors) {
  const std::string dir = options_.sceneDir.empty() ? ShippedAssetDir() + "/scene" : options_.sceneDir;
  return loader_.LoadDirectory(*scene_, dir, errors);
}

void GameRuntime::Tick(float dt, const engine::InputEvents& input) { scene_->Tick(dt, input); }

void GameRuntime::Advance(float seconds, float step) {
  for (float t = 0; t < seconds - 1e-6f; t += step) scene_->Tick(step);
}

bool GameRuntime::Tap(engine::GameObject* go) {
  auto point = scene_->input().ScreenPointOf(go);
  if (!point) return false;
  engine::InputEvents ev;
  ev.pointer.push_back({engine::PointerEvent::Kind::Down, point->x, point->y});
  ev.pointer.push_back({engine::PointerEvent::Kind::Up, point->x, point->y});
  scene_->Tick(1.0f / 60.0f, ev);
  return true;
}

bool GameRuntime::TapPath(const std::string& path) { return Tap(scene_->FindByPath(path)); }

}  // namespace core
