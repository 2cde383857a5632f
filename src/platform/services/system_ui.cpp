/*
 * Shows one permission prompt and one banner at a time, each fed from its own first-in, first-out
 * queue. The prompt moves on by calls: ShowPrompt queues and opens, Answer closes, reports and
 * opens the next. The banner moves on by frames: Update counts its time, slides the panel and
 * opens the next one. A set promptDone_ is what marks a prompt as open, while bannerShowing_ turns
 * false before the panel has finished sliding out.
 */
#include "platform/services/system_ui.h"

#include <algorithm>

#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace services {

SystemUi* SystemUi::instance = nullptr;

namespace {

constexpr engine::Vec2 kBannerShown{0, -36};
constexpr engine::Vec2 kBannerHidden{0, 320};
// Fraction of the remaining distance covered per second of frame time.
constexpr float kSlideRate = 9;

}  // namespace

void SystemUi::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
  if (auto* p = prompt.get()) p->SetActive(false);
  if (auto* b = banner.get()) {
    b->anchoredPosition = kBannerHidden;
    b->gameObject()->SetActive(false);
  }
}

void SystemUi::OnDestroy() {
  // A destroyed duplicate must not clear the pointer to the surviving object.
  if (instance == this) instance = nullptr;
}

bool SystemUi::CallMethod(std::string_view name, bool dryRun) {
  if (name == "AllowClick") {
    if (!dryRun) AllowClick();
    return true;
  }
  if (name == "DenyClick") {
    if (!dryRun) DenyClick();
    return true;
  }
  if (name == "BannerClick") {
    if (!dryRun) BannerClick();
    return true;
  }
  return false;
}

void SystemUi::ShowPrompt(const std::string& title, std::function<void(bool)> done) {
  waitingPrompts_.emplace_back(title, std::move(done));
  if (!IsPromptOpen()) OpenNextPrompt();
}

void SystemUi::OpenNextPrompt() {
  if (waitingPrompts_.empty()) return;
  auto [title, done] = std::move(waitingPrompts_.front());
  waitingPrompts_.pop_front();
  // A prompt without an answer to give would never close.
  promptDone_ = done ? std::move(done) : [](bool) {};
  if (auto* t = promptTitle.get()) t->text = title;
  if (auto* p = prompt.get()) p->SetActive(true);
}

void SystemUi::Answer(bool allowed) {
  if (!IsPromptOpen()) return;
  // Emptying promptDone_ first closes the prompt before the callback runs, so a callback that
  // calls ShowPrompt opens the next one at once. The check after the callback then keeps that
  // prompt from being replaced.
  auto done = std::exchange(promptDone_, nullptr);
  if (auto* p = prompt.get()) p->SetActive(false);
  done(allowed);
  if (!IsPromptOpen()) OpenNextPrompt();
}

void SystemUi::ShowBanner(const std::string& title, const std::string& text) {
  waitingBanners_.emplace_back(title, text);
  if (!bannerShowing_) OpenNextBanner();
}

void SystemUi::OpenNextBanner() {
  if (waitingBanners_.empty()) return;
  const auto [title, text] = waitingBanners_.front();
  waitingBanners_.pop_front();
  if (auto* t = bannerTitle.get()) t->text = title;
  if (auto* t = bannerText.get()) t->text = text;
  if (auto* b = banner.get()) b->gameObject()->SetActive(true);
  bannerShowing_ = true;
  bannerShownSeconds_ = 0;
}

void SystemUi::BannerClick() {
  // Only uses up the time; the next Update ends the turn and starts the slide out.
  if (bannerShowing_) bannerShownSeconds_ = bannerSeconds;
}

void SystemUi::Update() {
  // Real time: the system's banner keeps its pace whatever the game's time scale.
  const float dt = static_cast<float>(scene().time().unscaledDeltaTime);
  if (bannerShowing_) {
    bannerShownSeconds_ += dt;
    if (bannerShownSeconds_ >= bannerSeconds) bannerShowing_ = false;
  }
  engine::Transform* panel = banner.get();
  if (!panel) {
    if (!bannerShowing_) OpenNextBanner();
    return;
  }
  // The cap stops a long frame from overshooting: 0.02 s gives 0.18, but 0.2 s would give 1.8.
  const float step = std::min(1.0f, kSlideRate * dt);
  if (bannerShowing_) {
    panel->anchoredPosition = engine::Lerp(panel->anchoredPosition, kBannerShown, step);
  } else if (panel->gameObject()->activeSelf()) {
    panel->anchoredPosition = engine::Lerp(panel->anchoredPosition, kBannerHidden, step);
    // Lerp only creeps towards 320, so passing 160 counts as gone.
    if (panel->anchoredPosition.y > kBannerHidden.y / 2) {
      panel->gameObject()->SetActive(false);
      OpenNextBanner();
    }
  } else {
    OpenNextBanner();
  }
}

}  // namespace services
