/*
 * Builds start-up and sign-in screens from bare objects, and replaces REST sending with a list the
 * test answers by hand. Each builder creates the objects and fills the component's fields between
 * BeginBatch and EndBatch, then returns pointers into the scene. After a request is recorded
 * nothing happens until Answer runs its callback, so the test decides when and in which order
 * replies arrive.
 */
#include "startup_fixture.h"

#include <algorithm>

#include "online/startup/blocking_screens.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/graphics.h"
#include "wiring/game_components.h"

namespace startuptest {

namespace {

// The object gets its active state before the caller attaches a component to it.
engine::GameObject* Child(engine::Scene& scene, engine::GameObject* parent, const char* name, bool active = true) {
  engine::GameObject* go = scene.CreateObject(name, parent);
  go->SetActive(active);
  return go;
}

// Looks at direct children of host only and passes over those already destroyed but still listed.
// The templates live under the prefab root, so they aren't counted: right after BuildSplash the
// result is 0 for both kinds.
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

// Needs the host that BuildSplash sets; a default-made SplashParts has a null one.
int SplashParts::ForceUpdateScreens() const { return LiveWith(host, true); }
int SplashParts::MaintenanceScreens() const { return LiveWith(host, false); }

SplashParts BuildSplash(engine::Scene& scene) {
  // The screens are cloned from their templates, which needs the types by name.
  static const bool registered = [] {
    // The static initialiser runs once per process, so building further splashes doesn't register
    // the types again.
    scene::RegisterPlatformComponents();
    wiring::RegisterGameComponents();
    return true;
  }();
  (void)registered;
  SplashParts parts;
  // The fields below are assigned before EndBatch; new wiring belongs inside the batch too.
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
  // BarStarted reads any alpha above 0 as started, so the bar has to begin fully transparent.
  parts.barGroup->alpha = 0;
  parts.restart = Child(scene, parts.splashObject, "Restart", false);
  // The objects listed for Android start hidden and the Apple button starts shown, so choosing
  // Android has to change both lists to look right.
  engine::GameObject* glow = Child(scene, parts.splashObject, "Glow", false);
  parts.pulse = Child(scene, logo, "Chips", false);
  parts.appleButton = Child(scene, parts.splashObject, "AppleButton", true);

  // Kept under the prefab root and not under host, so a template isn't mistaken for a live screen.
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

// The sheet and its fields start active and only the hint is hidden. The scene holds the
// component, so the returned pointer lasts no longer than the scene.
services::SignInSheet* BuildSheet(engine::Scene& scene) {
  scene.BeginBatch();
  engine::GameObject* go = scene.CreateObject("SheetCanvas");
  auto* sheet = go->AddComponent<services::SignInSheet>();
  sheet->sheet = Child(scene, go, "Sheet");
  sheet->titleText = Child(scene, sheet->sheet.get(), "Title")->AddComponent<ui::Text>();
  sheet->nameInput = Child(scene, sheet->sheet.get(), "Name")->AddComponent<ui::InputField>();
  sheet->hintText = Child(scene, sheet->sheet.get(), "Hint", false)->AddComponent<ui::Text>();
  scene.EndBatch();
  return sheet;
}

online::EmailConfirmationScreen* BuildEmailScreen(engine::Scene& scene) {
  scene.BeginBatch();
  engine::GameObject* go = scene.CreateObject("EmailCanvas");
  auto* email = go->AddComponent<online::EmailConfirmationScreen>();
  email->otpLimitScript = go->AddComponent<online::OtpSendLimiter>();
  // With the popup inactive, nothing inside it shows, even children whose own flag is active.
  engine::GameObject* popupGo = Child(scene, go, "Popup", false);
  email->popUpCg = popupGo->AddComponent<ui::CanvasGroup>();
  engine::GameObject* panel = Child(scene, popupGo, "Panel");
  email->popupRt = &panel->transform();
  email->titleText = Child(scene, panel, "Title")->AddComponent<ui::Text>();
  email->emailInputDescriptionText = Child(scene, panel, "Description")->AddComponent<ui::Text>();
  email->emailInputContainer = Child(scene, panel, "EmailContainer");
  email->emailInput = Child(scene, email->emailInputContainer.get(), "Email")->AddComponent<ui::InputField>();
  // Hidden while the email container is active, so the screen begins at the address step.
  email->otpInputContainer = Child(scene, panel, "OtpContainer", false);
  engine::GameObject* codePanel = email->otpInputContainer.get();
  email->otpInput = Child(scene, codePanel, "Otp")->AddComponent<ui::InputField>();
  email->otpSentToEmailText = Child(scene, codePanel, "SentTo")->AddComponent<ui::Text>();
  email->otpResendButton = Child(scene, codePanel, "Resend", false);
  // The countdown text is a child of this image, so hiding the image hides both.
  engine::GameObject* fill = Child(scene, codePanel, "TimerFill", false);
  email->otpResendTimerFillImage = fill->AddComponent<ui::Image>();
  email->otpResendTimerText = Child(scene, fill, "TimerText")->AddComponent<ui::Text>();
  email->otpResentSuccess = Child(scene, codePanel, "Resent", false)->AddComponent<ui::CanvasGroup>();
  scene.EndBatch();
  return email;
}

void FakeRest::SendJson(const std::string& url, const std::string& body, bool withToken, bool,
                        std::function<void(bool, const std::string&)> callback) {
  std::string path = url;
  if (path.rfind(baseUrl, 0) == 0) path = path.substr(baseUrl.size());
  sent.push_back({path, body, withToken, scene().time().time, std::move(callback)});
}

// Scans from the front, so the oldest open request wins. The pointer leads into sent and may
// dangle once another request is recorded.
FakeRest::Request* FakeRest::Pending(const std::string& path) {
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].path == path && std::find(answered.begin(), answered.end(), i) == answered.end()) return &sent[i];
  }
  return nullptr;
}

bool FakeRest::Answer(const std::string& path, bool ok, const std::string& text) {
  Request* request = Pending(path);
  if (!request) return false;
  // Marked before the callback runs, so a callback that answers the same path again gets the next
  // request and not this one.
  answered.push_back(static_cast<size_t>(request - sent.data()));
  // Copied because the callback may send a new request, which can reallocate sent and leave
  // request dangling.
  auto callback = request->callback;
  if (callback) callback(ok, text);
  return true;
}

// Counts answered and open requests alike, by exact path.
int FakeRest::CountTo(const std::string& path) const {
  return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const Request& r) { return r.path == path; }));
}

}  // namespace startuptest
