/*
 * These tests feed hand-made SDL events into SDL's queue and check what SdlWindow::Poll turns them
 * into: pointer events, typed text and flags for one frame. Small builders make the events, and a
 * table of cases pairs an event sequence with the expected result. The other tests cover the
 * stage, the centred area at most three by four that pointer positions and reported sizes refer
 * to, and waiting for events. Since the queue is shared by the process, a window is polled once
 * after creation so that its own start-up events do not mix with the test's.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/sdl/sdl_window.h"
#include "platform/render/stage.h"

namespace {

using engine::PointerEvent;
using Kind = engine::PointerEvent::Kind;

// SDL_Event is a union, so the type decides whether the motion or the button member gets filled.
// The which argument names the mouse the event comes from.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.which = which;
  } else {
    e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // strncpy fills the rest of the copied range with zeros, which terminates a short text. SDL's
  // buffer holds 32 bytes, so keep test strings below that.
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Whatever a case leaves out is expected to stay empty or false, and the test checks it. The cases
// use designated initializers, which must follow the order of these fields.
struct InputCase {
  const char* name = "";
  std::vector<SDL_Event> events = {};
  std::vector<PointerEvent> pointer = {};
  std::string text = {};
  bool back = false, backspace = false, enter = false, quit = false, paused = false, resumed = false;
};

class SdlWindowInput : public ::testing::TestWithParam<InputCase> {
 protected:
  void SetUp() override {
    render::SdlWindow::Options options;
    options.offscreen = true;
    std::string error;
    window = render::SdlWindow::Create(options, &error);
    ASSERT_TRUE(window) << error;
    engine::InputEvents drain;
    window->Poll(drain);
  }
  std::unique_ptr<render::SdlWindow> window;
};

TEST_P(SdlWindowInput, ConvertsSdlEvents) {
  const InputCase& c = GetParam();
  // SDL_PushEvent takes a pointer to a non-const event, hence the copy. It returns 1 when the
  // event was queued.
  for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  engine::InputEvents got;
  got.back = true;  // stale values from an earlier frame must not survive
  window->Poll(got);
  // The sizes must agree before the loop indexes both vectors.
  ASSERT_EQ(got.pointer.size(), c.pointer.size());
  for (size_t i = 0; i < c.pointer.size(); ++i) {
    EXPECT_EQ(got.pointer[i].kind, c.pointer[i].kind) << i;
    EXPECT_FLOAT_EQ(got.pointer[i].x, c.pointer[i].x) << i;
    EXPECT_FLOAT_EQ(got.pointer[i].y, c.pointer[i].y) << i;
  }
  EXPECT_EQ(got.textInput, c.text);
  EXPECT_EQ(got.back, c.back);
  EXPECT_EQ(got.backspace, c.backspace);
  EXPECT_EQ(got.enter, c.enter);
  EXPECT_EQ(got.quit, c.quit);
  EXPECT_EQ(got.paused, c.paused);
  EXPECT_EQ(got.resumed, c.resumed);
}

// With a 540 by 960 window, finger 7 at (0.5, 0.25) lands on (270, 240). Finger 8 goes down while
// 7 is held, and its events yield nothing. A mouse event carrying SDL_TOUCH_MOUSEID was made by
// SDL from a touch, so using it would report that touch twice. A key repeat gives no back of its
// own, which makes a held Escape one back. Typed pieces are joined in order, bytes beyond ASCII
// included. Losing and regaining focus within one Poll sets both flags; they do not cancel out.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlWindowInput,
    ::testing::Values(
        InputCase{.name = "LeftButtonDrag",
                  .events = {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 15, 25),
                             Mouse(SDL_MOUSEBUTTONUP, 16, 26)},
                  .pointer = {{Kind::Down, 10, 20}, {Kind::Move, 15, 25}, {Kind::Up, 16, 26}}},
        InputCase{.name = "HoverAndOtherButtonsAreNotPointer",
                  .events = {Mouse(SDL_MOUSEMOTION, 5, 5), Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT),
                             Mouse(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT)}},
        InputCase{.name = "MouseMadeFromTouchIsIgnored",
                  .events = {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}},
        InputCase{.name = "FirstFingerIsThePointer",
                  .events = {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
                             Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
                             Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
                  .pointer = {{Kind::Down, 270, 240}, {Kind::Move, 270, 480}, {Kind::Up, 270, 480}}},
        InputCase{.name = "HeldEscapeIsOneBack", .events = {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, true)}, .back = true},
        InputCase{.name = "BackKeyRepeatAlone", .events = {Key(SDLK_AC_BACK, true)}},
        InputCase{.name = "PhoneBackKey", .events = {Key(SDLK_AC_BACK)}, .back = true},
        InputCase{.name = "TypingKeys",
                  .events = {Typed("Jo"), Typed("\xc3\xa9"), Key(SDLK_BACKSPACE), Key(SDLK_RETURN)},
                  .text = "Jo\xc3\xa9",
                  .backspace = true,
                  .enter = true},
        InputCase{.name = "CloseIsQuit", .events = {Window(SDL_WINDOWEVENT_CLOSE)}, .quit = true},
        InputCase{.name = "QuitEventIsQuit", .events = {Plain(SDL_QUIT)}, .quit = true},
        InputCase{.name = "FocusLostAndRegained",
                  .events = {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
                  .paused = true,
                  .resumed = true},
        InputCase{.name = "AppBackground", .events = {Plain(SDL_APP_WILLENTERBACKGROUND)}, .paused = true}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

struct StageCase {
  int w, h;
  render::Stage stage;
};

TEST(Stage, APortraitWindowIsTheStageAndAWiderOneIsCentredAtThreeByFour) {
  // For a window wider than 3 by 4 the width is h * 3 / 4 and x is half the rest, in whole pixels:
  // 960 by 540 gives 405 and (960 - 405) / 2 = 277. At 721 by 960 the one spare pixel halves to 0.
  // An empty window must give an empty stage.
  for (const StageCase& c : {StageCase{540, 960, {0, 0, 540, 960}}, StageCase{720, 960, {0, 0, 720, 960}},
                             StageCase{721, 960, {0, 0, 720, 960}}, StageCase{960, 540, {277, 0, 405, 540}},
                             StageCase{800, 600, {175, 0, 450, 600}}, StageCase{400, 400, {50, 0, 300, 400}},
                             StageCase{0, 0, {0, 0, 0, 0}}}) {
    const render::Stage s = render::StageIn(c.w, c.h);
    EXPECT_EQ(s.x, c.stage.x) << c.w << "x" << c.h;
    EXPECT_EQ(s.w, c.stage.w) << c.w << "x" << c.h;
    EXPECT_EQ(s.h, c.stage.h) << c.w << "x" << c.h;
  }
}

TEST(SdlWindowStage, AWideWindowReportsTheStageAndPointsOnIt) {
  render::SdlWindow::Options options;
  options.offscreen = true;
  options.width = 960;
  options.height = 540;
  std::string error;
  auto window = render::SdlWindow::Create(options, &error);
  ASSERT_TRUE(window) << error;
  engine::InputEvents events;
  window->Poll(events);
  EXPECT_EQ(window->StageWidth(), 405);
  EXPECT_EQ(window->StageHeight(), 540);
  // The press at x 480 becomes 480 - 277 = 203. The release at x 100 becomes -177 and is still
  // delivered, so a drag that ends beside the stage does end. The size event must report the
  // stage's 405 by 540, not the window's 960 by 540.
  for (SDL_Event e : {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270), Mouse(SDL_MOUSEBUTTONUP, 100, 10),
                      Window(SDL_WINDOWEVENT_SIZE_CHANGED)})
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  window->Poll(events);
  ASSERT_EQ(events.pointer.size(), 2u);
  EXPECT_FLOAT_EQ(events.pointer[0].x, 480 - 277) << "the window's centre is the stage's";
  EXPECT_FLOAT_EQ(events.pointer[0].y, 270);
  EXPECT_LT(events.pointer[1].x, 0) << "a release beside the stage is off it";
  ASSERT_TRUE(events.resized);
  EXPECT_EQ(events.width, 405);
  EXPECT_EQ(events.height, 540);
}

TEST(SdlWindowWait, WakesForAQueuedEventAndTimesOutWithout) {
  render::SdlWindow::Options options;
  options.offscreen = true;
  std::string error;
  auto window = render::SdlWindow::Create(options, &error);
  ASSERT_TRUE(window) << error;
  engine::InputEvents events;
  // Without this the events from creating the window could end the first wait, which has to time
  // out.
  window->Poll(events);
  EXPECT_FALSE(window->WaitEvent(20));
  SDL_Event e = Key(SDLK_ESCAPE);
  SDL_PushEvent(&e);
  EXPECT_TRUE(window->WaitEvent(1000));
  window->Poll(events);
  EXPECT_TRUE(events.back) << "waiting leaves the event for Poll";
}

}  // namespace
