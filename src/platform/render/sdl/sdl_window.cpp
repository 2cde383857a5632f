/*
 * Starts SDL video with a window and renderer, and turns SDL's event queue into one
 * engine::InputEvents per Poll. Mouse and touch share a single pointer: mouseDown_ and finger_
 * record which of them holds it, and each takes it only while the other is free. WaitEvent may
 * take one event off the queue, which pending_ keeps until the next Poll handles it ahead of the
 * rest. Pointer positions are turned into drawable pixels and then shifted by the stage's corner.
 */
#include "platform/render/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/render/stage.h"
#include "platform/util/log.h"

namespace render {

std::unique_ptr<SdlWindow> SdlWindow::Create(const Options& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<SdlWindow> {
    // SDL's message is read here, before `w` is destroyed on return, because the clean-up calls
    // SDL again and could replace it.
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  // Hints that steer the video driver have to be set before SDL_InitSubSystem picks one. Override
  // priority also beats a driver named in the environment.
  if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // The phone's back key arrives as a key press instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Stops SDL from making touch events out of mouse events, which would report one click twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");

  // Made only after the subsystems have started, so the SDL_QuitSubSystem in the destructor pairs
  // with a start that succeeded. From here a failing return cleans up through `w`.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  const char* driver = SDL_GetCurrentVideoDriver();
  // Asks for the driver really in use, not options.offscreen, so a driver chosen through the
  // environment takes the software path too.
  w->offscreen_ = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (!w->offscreen_) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) return fail("cannot create the window");
  if (w->offscreen_) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  } else {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
    if (!w->renderer_) {
      util::LogWarning("no accelerated renderer (", SDL_GetError(), "); drawing in software");
      w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
  }
  if (!w->renderer_) return fail("cannot create a renderer");
  SDL_StartTextInput();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0)
    util::LogInfo("window ", w->Width(), "x", w->Height(), " on ", driver ? driver : "?", ", renderer ", info.name);
  return w;
}

// Also runs on a half-built window after a failed Create, hence the null checks. The renderer goes
// before the window it draws on.
SdlWindow::~SdlWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlWindow::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

int SdlWindow::StageWidth() const { return StageIn(Width(), Height()).w; }
int SdlWindow::StageHeight() const { return StageIn(Width(), Height()).h; }

void SdlWindow::PointerScale(float& sx, float& sy) const {
  // Mouse positions come in window units; on a high-density screen the
  // drawable has more pixels than that.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // A window 540 units wide with a 1080 pixel drawable gives 2, so a click at 100 becomes pixel
  // 200. A size of zero gives 1 instead of a division by zero.
  sx = ww > 0 ? static_cast<float>(Width()) / ww : 1;
  sy = wh > 0 ? static_cast<float>(Height()) / wh : 1;
}

void SdlWindow::Poll(engine::InputEvents& events) {
  events = engine::InputEvents{};
  float sx = 1, sy = 1;
  PointerScale(sx, sy);
  // The kept event is older than anything still queued, so it goes first to keep presses and
  // releases in order.
  if (pending_) {
    Handle(*pending_, events, sx, sy);
    pending_.reset();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, events, sx, sy);
}

// `sx` and `sy` are references because a resize recomputes them, and later events in the same Poll
// then use the new scale.
void SdlWindow::Handle(const SDL_Event& e, engine::InputEvents& events, float& sx, float& sy) {
  using Kind = engine::PointerEvent::Kind;
  // Pointers land on the stage; a press beside it is left of or right of
  // everything there, so it takes nothing.
  const Stage stage = StageIn(Width(), Height());
  const auto mouse = [&](Kind kind, int x, int y) -> engine::PointerEvent {
    return {kind, x * sx - stage.x, y * sy - stage.y};
  };
  // SDL gives touch positions as fractions of the window, so they are multiplied by the drawable
  // size and need no PointerScale: 0.5 across 1080 pixels is 540, less stage.x.
  const auto finger = [&](Kind kind) -> engine::PointerEvent {
    return {kind, e.tfinger.x * Width() - stage.x, e.tfinger.y * Height() - stage.y};
  };
  switch (e.type) {
    case SDL_QUIT:
      events.quit = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Events marked SDL_TOUCH_MOUSEID are mouse events SDL made from a touch. The finger cases
      // below handle that touch already, so it would otherwise count twice.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && finger_ < 0) {
        mouseDown_ = true;
        events.pointer.push_back(mouse(Kind::Down, e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
        events.pointer.push_back(mouse(Kind::Move, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      // Only a press that was accepted above gets an Up, so Down and Up stay paired.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
        mouseDown_ = false;
        events.pointer.push_back(mouse(Kind::Up, e.button.x, e.button.y));
      }
      break;
    case SDL_FINGERDOWN:
      // Further fingers are ignored until the owning one lifts, and a touch cannot take over from
      // a held mouse button.
      if (finger_ < 0 && !mouseDown_) {
        finger_ = e.tfinger.fingerId;
        events.pointer.push_back(finger(Kind::Down));
      }
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.fingerId == finger_)
        events.pointer.push_back(finger(Kind::Move));
      break;
    case SDL_FINGERUP:
      if (e.tfinger.fingerId == finger_) {
        finger_ = -1;
        events.pointer.push_back(finger(Kind::Up));
      }
      break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          // Holding the key sends repeats, and without this check one long press could go back
          // several times.
          if (!e.key.repeat) events.back = true;
          break;
        case SDLK_BACKSPACE:
          events.backspace = true;
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          events.enter = true;
          break;
        default:
          break;
      }
      break;
    case SDL_TEXTINPUT:
      events.textInput += e.text.text;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          events.quit = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          events.resized = true;
          events.width = StageWidth();
          events.height = StageHeight();
          PointerScale(sx, sy);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          events.paused = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          events.resumed = true;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      events.paused = true;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      events.resumed = true;
      break;
    default:
      break;
  }
}

bool SdlWindow::WaitEvent(int timeoutMs) {
  // Returning at once keeps the stored event; waiting again would overwrite it before Poll had
  // seen it.
  if (pending_) return true;
  // SDL 2.26 drops the event when asked to wait without taking it, so it is
  // taken and kept for Poll.
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs) != 1) return false;
  pending_ = std::make_unique<SDL_Event>(e);
  return true;
}

void SdlWindow::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace render
