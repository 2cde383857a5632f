#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"

namespace online {

// The splash with its logo, shine and loading bar: the internet test, the
// version request, the automatic sign-in, the offline path with its restart
// button, and the screens that block the app (forced update, maintenance).
// Operations other subsystems call are virtual so tests can observe them.
class SplashManager : public engine::Component {
 public:
  static SplashManager* instance;
  const char* TypeName() const override { return "SplashManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("splashObject", splashObject);
    r.Field("loadingSlider", loadingSlider);
    r.Field("loadingBarGroup", loadingBarGroup);
    r.Field("restartBtn", restartBtn);
    r.Field("icon", icon);
    r.Field("shine", shine);
    r.Field("allAndroidObjects", allAndroidObjects);
    r.Field("allAppleObjects", allAppleObjects);
    r.Field("forceUpdateTemplate", forceUpdateTemplate);
    r.Field("maintenanceTemplate", maintenanceTemplate);
    r.Field("storeUrl", storeUrl);
  }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void ShowSplash();
  void PlayShine(float delay);
  void BeginConnectionCheck();
  void OnConnectionChecked(bool connected);
  // Stops the running loading-bar routine, if any, and starts a new one.
  virtual void StartLoadingBar();
  // The start-up cannot go on (no network, or the version request got no
  // answer): the restart button slides in.
  virtual void OfferRestart();
  // Each creates its screen once, as a child of this object.
  virtual void ShowForceUpdate();
  virtual void ShowMaintenance(const std::string& title, const std::string& text);
  bool IsBlockedByScreen() const;

  // Buttons.
  void RestartClick();
  void WelcomeGuestLoginClick();
  void WelcomeGoogleLoginClick();
  void WelcomeFacebookLoginClick();
  void WelcomeAppleLoginClick();
  void WelcomeEmailLoginClick();

  engine::Ref<engine::GameObject> splashObject;  // carries the canvas group that fades
  engine::Ref<ui::Slider> loadingSlider;
  engine::Ref<ui::CanvasGroup> loadingBarGroup;
  engine::Ref<engine::GameObject> restartBtn;
  engine::Ref<ui::CanvasGroup> icon;  // the logo
  engine::Ref<engine::Transform> shine;
  // The second object of the first list pulses.
  std::vector<engine::Ref<engine::GameObject>> allAndroidObjects;
  std::vector<engine::Ref<engine::GameObject>> allAppleObjects;
  engine::Ref<engine::GameObject> forceUpdateTemplate;
  engine::Ref<engine::GameObject> maintenanceTemplate;
  std::string storeUrl;  // where the forced update sends the player

  // The start-up's internet test passed; a failed account request clears it.
  bool isInternetConnected = false;
  engine::Ref<engine::GameObject> forceUpdateScreen;
  engine::Ref<engine::GameObject> maintenanceScreen;

  // The loading bar's state, readable by tests.
  float loadingTarget = 0;
  bool loadingBlocked = false;

 private:
  engine::Routine LoadingBarRoutine();
  void CloseSplash(bool blocked);
  void RefreshFriendsAfterSplash();

  engine::RoutineHandle loadingRoutine_;
};

// Leaves the start-up out (a practice match at launch): the splash never
// starts, so nothing is tested, requested or shown.
void SkipStartup();

}  // namespace online
