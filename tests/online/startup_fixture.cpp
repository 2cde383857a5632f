#include "startup_fixture.h"

#include <algorithm>

#include "core/game_components.h"
#include "online/startup/blocking_screens.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/graphics.h"

namespace startuptest {

namespace {

engine::GameObject* Child(engine::Scene& scene, engine::GameObject* parent, const char* name, bool active = true) {
  engine::GameObject* go = scene.CreateObject(name, parent);
  go->SetActive(active);
  return go;
}

int LiveWith(engine::GameObject* host, bool forceUpdate) {
  int n = 0;
  for (const auto& child : host->children()) {
    if (child->IsDestroyed()) continue;
    if (forceUpdate ? child->GetComponent<online::ForceUpdateScript>() != nullptr
                    : child->GetComponent<online::MaintenanceScript>() != nullptr)
      ++n;
  }
  return n;
}

}  // namespace

int SplashParts::ForceUpdateScreens() const { return LiveWith(host, true); }
int SplashParts::MaintenanceScreens() const { return LiveWith(host, false); }

SplashParts BuildSplash(engine::Scene& scene) {
  // The screens are cloned from their templates, which needs the types by name.
  static const bool registered = [] {
    scene::RegisterPlatformComponents();
    core::RegisterGameComponents();
    return true;
  }();
  (void)registered;
  SplashParts parts;
  scene.BeginBatch();
  parts.host = scene.CreateObject("SplashCanvas");
  parts.splashObject = Child(scene, parts.host, "Splash");
  parts.splashObject->AddComponent<ui::CanvasGroup>();
  engine::GameObject* logo = Child(scene, parts.splashObject, "Logo");
  auto* icon = logo->AddComponent<ui::CanvasGroup>();
  engine::GameObject* shine = Child(scene, logo, "Shine");
  engine::GameObject* barGo = Child(scene, parts.splashObject, "Bar");
  parts.bar = barGo->AddComponent<ui::Slider>();
  parts.bar->interactable = false;
  parts.barGroup = barGo->AddComponent<ui::CanvasGroup>();
  parts.barGroup->alpha = 0;
  parts.restart = Child(scene, parts.splashObject, "Restart", false);
  engine::GameObject* glow = Child(scene, parts.splashObject, "Glow", false);
  parts.pulse = Child(scene, logo, "Chips", false);
  parts.appleButton = Child(scene, parts.splashObject, "AppleButton", true);

  engine::GameObject* forceUpdate = scene.CreateObject("ForceUpdate", scene.PrefabRoot());
  forceUpdate->AddComponent<online::ForceUpdateScript>();
  engine::GameObject* maintenance = scene.CreateObject("Maintenance", scene.PrefabRoot());
  auto* notice = maintenance->AddComponent<online::MaintenanceScript>();
  notice->titleText = Child(scene, maintenance, "Title")->AddComponent<ui::Text>();
  notice->descriptionText = Child(scene, maintenance, "Text")->AddComponent<ui::Text>();

  parts.splash = parts.host->AddComponent<online::SplashManager>();
  parts.splash->splashObject = parts.splashObject;
  parts.splash->loadingSlider = parts.bar;
  parts.splash->loadingBarGroup = parts.barGroup;
  parts.splash->restartBtn = parts.restart;
  parts.splash->icon = icon;
  parts.splash->shine = &shine->transform();
  parts.splash->allAndroidObjects = {glow, parts.pulse};
  parts.splash->allAppleObjects = {parts.appleButton};
  parts.splash->forceUpdateTemplate = forceUpdate;
  parts.splash->maintenanceTemplate = maintenance;
  parts.splash->storeUrl = "https://store.example/chiprow";
  scene.EndBatch();
  return parts;
}

void FakeRest::SendJson(const std::string& url, const std::string& body, bool withToken, bool,
                        std::function<void(bool, const std::string&)> callback) {
  std::string path = url;
  if (path.rfind(baseUrl, 0) == 0) path = path.substr(baseUrl.size());
  sent.push_back({path, body, withToken, scene().time().time, std::move(callback)});
}

FakeRest::Request* FakeRest::Pending(const std::string& path) {
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].path == path && std::find(answered.begin(), answered.end(), i) == answered.end()) return &sent[i];
  }
  return nullptr;
}

bool FakeRest::Answer(const std::string& path, bool ok, const std::string& text) {
  Request* request = Pending(path);
  if (!request) return false;
  answered.push_back(static_cast<size_t>(request - sent.data()));
  auto callback = request->callback;
  if (callback) callback(ok, text);
  return true;
}

int FakeRest::CountTo(const std::string& path) const {
  return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const Request& r) { return r.path == path; }));
}

}  // namespace startuptest
