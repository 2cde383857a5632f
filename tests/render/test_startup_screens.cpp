// The start-up and sign-in screens at several window shapes: each one drawn
// from the shipped scene, every text of it inside the window and on a panel
// of its own. The pictures land in the test's temporary folder for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/signin/email_confirmation_screen.h"
#include "online/startup/splash_manager.h"
#include "platform/render/draw_list.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/services/sign_in.h"
#include "platform/ui/graphics.h"
#include "render_test_util.h"
#include "wiring/game_runtime.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The window size in pixels, used for both the game's layout and the offscreen window.
struct Shape {
  int w, h;
};

// `open` runs on a started game and brings the screen up; afterwards `root` is looked up by path
// and has to be active.
struct ScreenCase {
  const char* name;
  const char* root;  // the screen's object
  std::function<void(wiring::GameRuntime&)> open;
};

// Builds the list of cases. The openers reach the screens through singletons or scene paths, so
// they work only after a GameRuntime has started.
std::vector<ScreenCase> Screens() {
  return {
      {"splash", "/SplashCanvas/Splash",
       [](wiring::GameRuntime& game) {
         auto* splash = online::SplashManager::instance;
         splash->gameObject()->SetActive(true);
         // Nothing answers: the start-up takes its offline path to the restart button.
         game.Advance(3.5f);
       }},
      {"welcome", "/SignInCanvas/Welcome",
       [](wiring::GameRuntime& game) { game.scene().FindByPath("/SignInCanvas/Welcome")->SetActive(true); }},
      {"sheet", "/SignInSheetCanvas/Sheet",
       [](wiring::GameRuntime&) { services::SignInSheet::instance->Open("google", "Sign in with Google", nullptr); }},
      {"email", "/EmailCanvas/Popup",
       [](wiring::GameRuntime&) {
         online::EmailConfirmationScreen::instance->SetLoginData(true);
         online::EmailConfirmationScreen::instance->OpenPopUp();
       }},
      {"email-code", "/EmailCanvas/Popup",
       [](wiring::GameRuntime& game) {
         // Shows the code-entry stage without sending a code: the pop-up opens as usual, then its
         // parts are switched by hand.
         auto* email = online::EmailConfirmationScreen::instance;
         email->SetLoginData(true);
         email->OpenPopUp();
         // Gives the pop-up game time to open before its containers are changed.
         game.Advance(0.4f);
         email->emailInputContainer->SetActive(false);
         email->otpInputContainer->SetActive(true);
         // Set by hand, as no request fills it in here; it gives the layout a realistic length to
         // fit.
         email->otpSentToEmailText->text = "ann.lee@gmail.com";
         email->otpResendTimerFillImage->gameObject()->SetActive(true);
       }},
      {"force-update", "/SplashCanvas/ForceUpdateScreen",
       [](wiring::GameRuntime&) {
         // The splash object is made active first, since the update notice lies under the same
         // canvas and is raised by this manager.
         online::SplashManager::instance->gameObject()->SetActive(true);
         online::SplashManager::instance->ShowForceUpdate();
       }},
      {"maintenance", "/SplashCanvas/MaintenanceScreen",
       [](wiring::GameRuntime& game) {
         online::SplashManager::instance->gameObject()->SetActive(true);
         game.Advance(0.05f);  // a start-up's first check clears an earlier notice
         online::SplashManager::instance->ShowMaintenance("Back at six", "New tables are on their way. Come back soon.");
       }},
  };
}

class StartupScreens : public ::testing::TestWithParam<Shape> {};

// Runs two checks per screen: the text rectangles against the canvas, then the rendered picture
// for light pixels. The first finds layout faults, the second a screen that is laid out but not
// painted.
TEST_P(StartupScreens, EachScreenKeepsItsTextsInsideTheWindow) {
  const Shape shape = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / "chiprow_startup_screens";
  std::filesystem::create_directories(dir);
  for (const ScreenCase& screen : Screens()) {
    // Adds the screen's name to any failure inside this turn of the loop.
    SCOPED_TRACE(screen.name);
    // A fresh runtime for each screen, so nothing opened or changed for one case carries into the
    // next.
    wiring::GameRuntime game;
    wiring::RuntimeOptions options;
    options.width = shape.w;
    options.height = shape.h;
    options.seed = 3;
    std::vector<std::string> errors;
    ASSERT_TRUE(game.Start(options, errors)) << (errors.empty() ? "" : errors.front());
    // Points requests at this machine, so the test does not depend on a live server. It has to
    // come after Start, which brings the instance into being, and before game time advances.
    online::ApiEndpoints::instance->baseUrl = "http://127.0.0.1:9";
    game.Advance(0.1f);
    screen.open(game);
    // Gives the opened screen half a second of game time before its texts are measured.
    game.Advance(0.5f);
    engine::GameObject* root = game.scene().FindByPath(screen.root);
    ASSERT_NE(root, nullptr);
    // Checks the parents as well as the object: a screen under an inactive canvas would be found
    // but not shown.
    ASSERT_TRUE(root->activeInHierarchy());

    std::vector<ui::Text*> texts;
    root->GetComponentsInChildren(texts);
    int shown = 0;
    for (ui::Text* text : texts) {
      // Empty and disabled texts draw nothing, so their rectangles do not matter.
      if (text->text.empty() || !text->isActiveAndEnabled()) continue;
      ++shown;
      const auto rect = text->transform().CanvasRect();
      // Both rectangles come from CanvasRect, so they are compared in canvas units, not window
      // pixels. The slack of 1 on each side absorbs rounding.
      const auto canvas = root->GetComponentInParent<ui::Canvas>()->transform().CanvasRect();
      EXPECT_GE(rect.x, canvas.x - 1) << text->text;
      EXPECT_GE(rect.y, canvas.y - 1) << text->text;
      EXPECT_LE(rect.x + rect.w, canvas.x + canvas.w + 1) << text->text;
      EXPECT_LE(rect.y + rect.h, canvas.y + canvas.h + 1) << text->text;
    }
    // Without this, a screen with no visible text would pass the loop above unchecked.
    EXPECT_GT(shown, 0);

    render::DrawList list;
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    // The list is built from the same scene that was just measured, with no game time in between,
    // so picture and rectangles agree.
    render::BuildDrawList(game.scene(), list);
    std::string error;
    render::SdlWindow::Options wo;
    wo.offscreen = true;
    wo.width = shape.w;
    wo.height = shape.h;
    auto window = render::SdlWindow::Create(wo, &error);
    ASSERT_TRUE(window) << error;
    render::SdlRenderer::Options ro;
    ro.assetDir = wiring::ShippedAssetDir();
    auto renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->Present(list);
    // Screen name and size make the file name unique, as in splash_540x960.png, so the cases do
    // not overwrite each other.
    const std::string path =
        (dir / (std::string(screen.name) + "_" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png"))
            .string();
    ASSERT_TRUE(renderer->Screenshot(path));
    // Loads the saved file instead of asking the renderer, so the screenshot itself is tested too.
    render_test::Image image(path);
    ASSERT_TRUE(image.Ok());
    // Something light (text) is drawn in the middle of the window.
    EXPECT_GT(image.Count({0, shape.h / 4, shape.w, shape.h * 3 / 4}, render_test::Light), 100);
  }
}

// Two portrait shapes, with height to width about 1.78 and 2.22, so both a shorter and a taller
// layout are tried.
INSTANTIATE_TEST_SUITE_P(Shapes, StartupScreens,
                         ::testing::Values(Shape{540, 960}, Shape{720, 1600}),
                         [](const auto& info) {
                           // gtest test names allow only letters, digits and underscores, hence
                           // the plain x between the numbers.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
