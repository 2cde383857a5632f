// The shipped toast and popup: shown through the feedback services on the
// loaded scene, checked in the frame's draw list, then rendered offscreen
// to /tmp/chiprow_toast.png and /tmp/chiprow_popup*.png for a look.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/feedback/commen_popup.h"
#include "core/feedback/notification_handler.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/ui/canvas.h"
#include "render_test_util.h"
#include "wiring/game_runtime.h"

namespace {

using render::DrawCommand;
using render::DrawKind;
using render::DrawList;
using namespace render_test;

// One tick at 60 frames a second, so 60 ticks make one second of game time.
constexpr float kFrame = 1.0f / 60.0f;

// The upper limit on blue is what keeps white out: 255, 215, 0 passes, while 255, 255, 255 fails.
bool Goldish(Pixel p) { return p.r > 200 && p.g > 170 && p.b < 190; }

// Commands hold their centre and full size, hence the halves. A quad with cx 100 and w 40 covers x
// from 80 to 120, and both edges count as inside.
bool Inside(const DrawCommand& outer, float x, float y) {
  return x >= outer.cx - outer.w / 2 && x <= outer.cx + outer.w / 2 && y >= outer.cy - outer.h / 2 &&
         y <= outer.cy + outer.h / 2;
}

// Tests change the game, call Frame to turn the scene into `list`, and then search that list. Its
// order is the drawing order, so a higher index is drawn on top. Shoot renders the same list,
// which lets positions found in the list be looked up in the picture.
class FeedbackScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    // The assertions here are fatal, so a test body does not run with a game that failed to start
    // or with null services.
    ASSERT_TRUE(game.Start({}, errors)) << (errors.empty() ? "" : errors.front());
    toasts = core::NotificationHandler::Instance;
    popups = core::CommenPopup::Instance;
    ASSERT_NE(toasts, nullptr);
    ASSERT_NE(popups, nullptr);
    game.Advance(0.1f);
  }

  // The same list is filled again on each call, so an index or a pointer taken from it should not
  // be used after the next Frame. Look the item up again instead.
  const DrawList& Frame() {
    render::BuildDrawList(game.scene(), list);
    return list;
  }

  // Index of the first text command showing `text`, -1 when none.
  int TextIndex(const std::string& text) const {
    // Callers must check for -1 before they index the commands with the result.
    for (size_t i = 0; i < list.commands.size(); ++i)
      if (list.commands[i].kind == DrawKind::Text && list.commands[i].text == text) return static_cast<int>(i);
    return -1;
  }

  // The last sprite command with `sprite` drawn before command `index`
  // that contains its centre: what the item at `index` sits on.
  const DrawCommand* Beneath(int index, const std::string& sprite) const {
    const DrawCommand& top = list.commands[index];
    // Walking down from the item finds the nearest matching sprite below it, not the first one
    // drawn on the screen. Only the item's centre has to lie on the sprite, so the item may be
    // wider than what it sits on. `index` must be a valid position, because it is used without a
    // check.
    for (int i = index - 1; i >= 0; --i) {
      const DrawCommand& c = list.commands[i];
      if (c.kind == DrawKind::Sprite && c.sprite == sprite && Inside(c, top.cx, top.cy)) return &c;
    }
    return nullptr;
  }

  // A sprite command with `sprite` whose centre lies on `panel`.
  const DrawCommand* SpriteOn(const DrawCommand& panel, const std::string& sprite) const {
    // Drawing order plays no part here: the first match in the list is returned, whether it comes
    // before or after the panel.
    for (const DrawCommand& c : list.commands)
      if (c.kind == DrawKind::Sprite && c.sprite == sprite && Inside(panel, c.cx, c.cy)) return &c;
    return nullptr;
  }

  // Whether a text command showing `text` lies on `panel`.
  bool TextOn(const DrawCommand& panel, const std::string& text) const {
    // TextIndex stops at the first match on the whole screen. This goes on past matches that lie
    // elsewhere, so a label on the lobby behind a popup does not count as being on the panel.
    for (const DrawCommand& c : list.commands)
      if (c.kind == DrawKind::Text && c.text == text && Inside(panel, c.cx, c.cy)) return true;
    return false;
  }

  // Renders the last built frame offscreen and reads the PNG back.
  std::unique_ptr<Image> Shoot(const std::string& path) {
    std::string error;
    // The window and renderer are made at the first shot, at the scene's size, and kept for later
    // shots of the same test. A null result means that one of them could not be made. The checks
    // are EXPECT with a return because ASSERT cannot be used in a function that returns a value.
    if (!window) {
      render::SdlWindow::Options options;
      options.offscreen = true;
      options.width = game.scene().screenWidth;
      options.height = game.scene().screenHeight;
      window = render::SdlWindow::Create(options, &error);
      EXPECT_TRUE(window) << error;
      if (!window) return nullptr;
      render::SdlRenderer::Options ro;
      ro.assetDir = wiring::ShippedAssetDir();
      renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
      EXPECT_TRUE(renderer) << error;
      if (!renderer) return nullptr;
    }
    // This draws the list as it stands, so Frame has to be called after the last change to the
    // game, or the picture shows an older state.
    renderer->Present(list);
    EXPECT_TRUE(renderer->Screenshot(path));
    auto image = std::make_unique<Image>(path);
    EXPECT_TRUE(image->Ok()) << path;
    return image;
  }

  // Light pixels (text) inside the command's quad in the screenshot.
  static int LightPixelsIn(const Image& image, const DrawCommand& c) {
    return image.Count(Around(c.cx, c.cy, c.w, c.h), Light);
  }

  void TearDown() override {
    // The renderer was created on the window's own SDL renderer, so it has to go before the window
    // does.
    renderer.reset();
    window.reset();
  }

  wiring::GameRuntime game;
  core::NotificationHandler* toasts = nullptr;
  core::CommenPopup* popups = nullptr;
  DrawList list;
  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
};

TEST_F(FeedbackScreens, AToastSlidesInFromAboveOnItsPanelStaysItsTimeAndLeaves) {
  const std::string message = "Not enough coins for this table";
  Frame();
  // The text must be absent at first, or finding it later would not prove that ShowToast put it
  // there.
  ASSERT_EQ(TextIndex(message), -1);

  toasts->ShowToast(message);
  std::vector<float> ys;
  // Ticking one frame at a time records the whole path. The text has to be in the list from the
  // first frame, even while it is still above the visible area.
  for (int frame = 0; frame < 60; ++frame) {
    game.Tick(kFrame);
    Frame();
    const int at = TextIndex(message);
    ASSERT_GE(at, 0) << "frame " << frame;
    ys.push_back(list.commands[at].cy);
  }
  // It enters from above the top edge and comes down without going back up.
  EXPECT_LT(ys.front(), 0);
  // Y grows downwards, so values that never shrink mean that the toast never moves back up.
  for (size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]) << "frame " << i;
  const float rest = ys.back();
  EXPECT_GT(rest, 40);
  // The resting place has to be in the top sixth of the frame: with a height of 960, above y 160.
  EXPECT_LT(rest, list.height / 6.0f);

  // Settled: the same place until its time is up, on the toast panel.
  game.Advance(1.0f);
  Frame();
  const int at = TextIndex(message);
  ASSERT_GE(at, 0);
  EXPECT_FLOAT_EQ(list.commands[at].cy, rest);
  const DrawCommand* panel = Beneath(at, "toast");
  ASSERT_NE(panel, nullptr);
  EXPECT_GT(panel->w, list.width * 0.8f);

  auto image = Shoot("/tmp/chiprow_toast.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), list.width);
  EXPECT_GT(LightPixelsIn(*image, list.commands[at]), 100) << "the message is not legible";

  // Two seconds have passed since ShowToast, so waiting the full display time once more leaves
  // about that long for the slide out.
  game.Advance(toasts->timeOfNotification);
  Frame();
  EXPECT_EQ(TextIndex(message), -1);
}

TEST_F(FeedbackScreens, PopupsSortAboveEveryScreenAndTheToastAboveThePopups) {
  // Canvases are gathered from the scene root and the persistent root, so those that outlive a
  // scene are compared as well.
  std::vector<ui::Canvas*> canvases;
  for (engine::GameObject* root : {game.scene().Root(), game.scene().PersistentRoot()})
    root->GetComponentsInChildren(canvases, true);
  const ui::Canvas* popupCanvas = popups->gameObject()->GetComponent<ui::Canvas>();
  const ui::Canvas* toastCanvas = toasts->gameObject()->GetComponent<ui::Canvas>();
  ASSERT_NE(popupCanvas, nullptr);
  ASSERT_NE(toastCanvas, nullptr);
  EXPECT_GT(toastCanvas->SortKey(), popupCanvas->SortKey());
  int screens = 0;
  for (const ui::Canvas* c : canvases) {
    // Nested canvases are judged by the canvas they sort under, so the popup's and the toast's own
    // children are not taken for screens.
    if (c->SortingRoot() == popupCanvas || c->SortingRoot() == toastCanvas) continue;
    // The one layer above popups, kept for what must cover even them.
    if (c->SortingRoot()->sortingLayer == "Top") continue;
    ++screens;
    EXPECT_LT(c->SortKey(), popupCanvas->SortKey()) << c->gameObject()->name;
  }
  // Without this the test would also pass if the loop had skipped every canvas.
  EXPECT_GT(screens, 0);
}

TEST_F(FeedbackScreens, AfterASceneReloadTheSameToastAndANewPopupStillShow) {
  // The Ref turns false once its object is destroyed, which the raw `popups` pointer cannot tell.
  // That is how the test knows the reload really took place.
  const engine::Ref<core::CommenPopup> firstPopup(popups);
  game.scene().RequestReload();
  // RequestReload only asks for the reload; it is carried out during the ticks that follow.
  game.Tick(kFrame);
  game.Tick(kFrame);
  ASSERT_FALSE(firstPopup) << "the scene did not reload";
  // The toast handler must be the very same object, while the popup is a new one. From here on the
  // popup has to be reached through Instance, since `popups` still points to the old one.
  ASSERT_EQ(core::NotificationHandler::Instance, toasts);
  ASSERT_NE(core::CommenPopup::Instance, nullptr);

  toasts->ShowToast("Welcome back");
  core::CommenPopup::Instance->ShowMessage(core::kNoAdsPopupTitle, "Enjoy the game without ads.", 500, "OK", nullptr);
  game.Advance(1.0f);
  Frame();
  int toastTexts = 0;
  // Each match adds one. The exact count also catches a second toast handler left behind by the
  // reload, which would draw the message twice.
  for (const DrawCommand& c : list.commands) toastTexts += c.kind == DrawKind::Text && c.text == "Welcome back";
  EXPECT_EQ(toastTexts, 1);
  const int title = TextIndex(std::string(core::kNoAdsPopupTitle));
  ASSERT_GE(title, 0);
  // The toast still draws above the popup.
  EXPECT_GT(TextIndex("Welcome back"), title);
}

TEST_F(FeedbackScreens, TheCoinToastShowsTheAmountOnItsPanelThenGoes) {
  toasts->ShowCoinToast(1800);
  game.Advance(0.6f);
  Frame();
  const std::string amount = std::string(core::kCoinToastPrefix) + "1800" + core::kCoinToastSuffix;
  const int at = TextIndex(amount);
  ASSERT_GE(at, 0);
  // After 0.6 seconds the amount must be fully opaque, so the colour count below is not taken from
  // a half-faded text.
  EXPECT_NEAR(list.commands[at].color.a, 1, 0.01);
  const DrawCommand* panel = Beneath(at, "toast");
  ASSERT_NE(panel, nullptr);
  const DrawCommand* coin = SpriteOn(*panel, "icon:coin");
  ASSERT_NE(coin, nullptr);
  const DrawCommand& text = list.commands[at];
  // The coin's right edge is compared with the text's left edge, so they may not even overlap. A
  // coin at cx 100 with w 40 ends at 120, and a text at cx 200 with w 120 starts at 140.
  EXPECT_LT(coin->cx + coin->w / 2, text.cx - text.w / 2) << "the coin is not left of the amount";

  auto image = Shoot("/tmp/chiprow_coin_toast.png");
  ASSERT_TRUE(image);
  // The amount is drawn in gold, so it is counted with Goldish and not with the Light test used
  // for the plain toast.
  EXPECT_GT(image->Count(Around(text.cx, text.cy, text.w, text.h), Goldish), 100) << "the amount is not legible";

  game.Advance(4.0f);
  Frame();
  EXPECT_EQ(TextIndex(amount), -1);
}

// One row of the popup test: how to open the popup, and what must then be seen on it. The texts
// and the height repeat what `show` passes, so the two have to be changed together.
struct PopupCase {
  const char* name;
  // Shows the popup; the action the case gives counts into `actions`.
  std::function<void(core::CommenPopup&, int& actions)> show;
  std::string title, description;
  // Label and button sprite of each button shown.
  std::vector<std::pair<std::string, std::string>> buttons;
  // Labels of the button panels that must stay hidden.
  std::vector<std::string> hiddenLabels;
  std::string png;
  // In canvas units, not window pixels; the test scales it before comparing.
  float height;
  std::string tapped;  // the button whose action the case gave
};

const std::vector<PopupCase>& PopupCases() {
  static const std::vector<PopupCase> cases = {
      {"message",
       [](core::CommenPopup& p, int& actions) {
         // The action keeps a reference to the caller's counter, so the counter must live for as
         // long as the popup can still run it.
         p.ShowMessage(core::kFreeCoinsPopupTitle, "Watch a short video and collect 500 coins for free.", 520,
                       "Collect", [&actions] { ++actions; });
       },
       std::string(core::kFreeCoinsPopupTitle),
       "Watch a short video and collect 500 coins for free.",
       {{"Collect", "button:green"}},
       {"Yes", "No", "Later", "Watch"},
       "/tmp/chiprow_popup_message.png",
       520,
       "/PopupCanvas/Popup/Panel/SingleButtonPanel/SingleButton"},
      {"confirm",
       [](core::CommenPopup& p, int& actions) {
         // The counting action is the last of the two callbacks, and the case taps NegativeButton.
         // If the callbacks were swapped, the tap would run nothing and the count would not move.
         p.ShowConfirm(core::kLeaveMatchPopupTitle,
                       "If you leave now the match counts as a loss and your entry fee is not returned.", 540,
                       "Leave", "Stay", nullptr, [&actions] { ++actions; });
       },
       std::string(core::kLeaveMatchPopupTitle),
       "If you leave now the match counts as a loss and your entry fee is not returned.",
       {{"Stay", "button:red"}, {"Leave", "button:green"}},
       {"Collect", "Later", "Watch"},
       "/tmp/chiprow_popup.png",
       540,
       "/PopupCanvas/Popup/Panel/DoubleButtonPanel/NegativeButton"},
  };
  return cases;
}

TEST_F(FeedbackScreens, APopupShowsItsTitleTextAndButtonsOnItsPanelAndATapRunsTheButtonsAction) {
  int actions = 0;  // every case's action counts here
  for (const PopupCase& c : PopupCases()) {
    SCOPED_TRACE(c.name);
    // The counter runs on through all cases, so each one is compared with its own start: the
    // message case goes from 0 to 1, the confirm case from 1 to 2.
    const int actionsBefore = actions;
    c.show(*popups, actions);
    game.Advance(0.3f);  // past the fade-in
    Frame();

    const int title = TextIndex(c.title);
    const int description = TextIndex(c.description);
    ASSERT_GE(title, 0);
    ASSERT_GE(description, 0);
    EXPECT_NEAR(list.commands[title].color.a, 1, 0.01) << "still fading in";
    EXPECT_NE(Beneath(title, "banner:gold"), nullptr);
    // The panel is looked up from the description because the title sits on its own banner.
    const DrawCommand* panel = Beneath(description, "panel");
    ASSERT_NE(panel, nullptr);
    // The scene's canvas is 1080 wide: the panel is the popup's 900 wide and
    // the asked height, in window pixels.
    const float scale = list.width / 1080.0f;
    // In a window 540 wide the scale is 0.5, so a panel of 900 by 520 must measure 450 by 260,
    // give or take one pixel.
    EXPECT_NEAR(panel->w, core::kPopupWidth * scale, 1);
    EXPECT_NEAR(panel->h, c.height * scale, 1);
    // The point tested is the middle of the title's lower edge, so the title may reach over the
    // panel's top but not float clear above it.
    EXPECT_TRUE(Inside(*panel, list.commands[title].cx, list.commands[title].cy + list.commands[title].h / 2));

    for (const auto& [label, sprite] : c.buttons) {
      const int at = TextIndex(label);
      ASSERT_GE(at, 0) << label;
      const DrawCommand* button = Beneath(at, sprite);
      ASSERT_NE(button, nullptr) << label << " is not on a " << sprite;
      EXPECT_TRUE(Inside(*panel, button->cx, button->cy)) << label;
      EXPECT_GT(button->cy, list.commands[description].cy) << label << " is above the text";
    }
    for (const std::string& label : c.hiddenLabels) EXPECT_FALSE(TextOn(*panel, label)) << label;


    // The picture has to be taken before the tap, which closes the popup.
    auto image = Shoot(c.png);
    ASSERT_TRUE(image);
    EXPECT_GT(LightPixelsIn(*image, list.commands[description]), 200) << "the text is not legible";

    ASSERT_TRUE(game.TapPath(c.tapped));
    EXPECT_EQ(actions, actionsBefore + 1) << c.tapped;
    // This gives the popup time to fade out. The next case then opens from a closed state, as the
    // same popup object serves them all.
    game.Advance(0.3f);
    Frame();
    EXPECT_EQ(TextIndex(c.title), -1) << "still open after tapping " << c.tapped;
  }
}

}  // namespace
