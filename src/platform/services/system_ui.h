#pragma once
// What the phone's system draws over the app, drawn in the window by the
// stand-ins: the runtime-permission prompt the player answers, and the
// banner of a delivered reminder. Survives scene reloads; a later duplicate
// destroys itself. Scene files lay it out on the topmost canvas.
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace services {

class SystemUi : public engine::Component {
 public:
  static SystemUi* instance;
  const char* TypeName() const override { return "SystemUi"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("prompt", prompt);
    r.Field("promptTitle", promptTitle);
    r.Field("banner", banner);
    r.Field("bannerTitle", bannerTitle);
    r.Field("bannerText", bannerText);
    r.Field("bannerSeconds", bannerSeconds);
  }
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // One answer reaches done when the player allows or refuses. A prompt
  // asked for while another is open waits its turn.
  void ShowPrompt(const std::string& title, std::function<void(bool allowed)> done);
  bool IsPromptOpen() const { return static_cast<bool>(promptDone_); }
  void AllowClick() { Answer(true); }
  void DenyClick() { Answer(false); }

  // Slides the banner in from the top; banners that arrive while one shows
  // follow it in turn.
  void ShowBanner(const std::string& title, const std::string& text);
  bool IsBannerShowing() const { return bannerShowing_; }
  // A tap on the banner puts it away.
  void BannerClick();

  engine::Ref<engine::GameObject> prompt;
  engine::Ref<ui::Text> promptTitle;
  engine::Ref<engine::Transform> banner;  // anchored at the top
  engine::Ref<ui::Text> bannerTitle;
  engine::Ref<ui::Text> bannerText;
  float bannerSeconds = 4;

 private:
  void Answer(bool allowed);
  void OpenNextPrompt();
  void OpenNextBanner();

  std::function<void(bool)> promptDone_;
  std::deque<std::pair<std::string, std::function<void(bool)>>> waitingPrompts_;
  std::deque<std::pair<std::string, std::string>> waitingBanners_;
  bool bannerShowing_ = false;
  float bannerShownSeconds_ = 0;
};

}  // namespace services
