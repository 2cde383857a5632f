#pragma once
// The game window on SDL2, or an offscreen one for screenshot tests and
// headless captures, with its SDL renderer and the raw input of each frame.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/input_events.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace render {

class SdlWindow {
 public:
  struct Options {
    int width = 540, height = 960;
    std::string title = "chiprow";
    // Uses SDL's offscreen video driver (no display needed) with the
    // software renderer. SDL_VIDEODRIVER=offscreen in the environment does
    // the same.
    bool offscreen = false;
    bool vsync = true;
  };

  // Null with *error set when SDL cannot give a window and renderer.
  static std::unique_ptr<SdlWindow> Create(const Options& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Window() const { return window_; }
  // Owned by the window: destroy every SdlRenderer on it first.
  SDL_Renderer* Renderer() const { return renderer_; }
  bool Offscreen() const { return offscreen_; }

  // Drawable size in pixels.
  int Width() const;
  int Height() const;
  // The stage in it (see stage.h): what the game is laid out on.
  int StageWidth() const;
  int StageHeight() const;

  // Replaces `events` with everything SDL queued since the last call.
  // Pointer positions are in drawable pixels from the stage's corner, and a
  // resize reports the stage's size. The left mouse button and the
  // first finger down act as the one pointer; moves are reported only while
  // it is down, as on a touch screen.
  void Poll(engine::InputEvents& events);

  // Sleeps until an event is queued or timeoutMs passes; true when one is
  // waiting. Lets an idle game give the processor back between frames.
  bool WaitEvent(int timeoutMs);

  // Typed text arrives only while text input is on (it starts on).
  void SetTextInput(bool on);

 private:
  SdlWindow() = default;
  void PointerScale(float& sx, float& sy) const;
  void Handle(const SDL_Event& e, engine::InputEvents& events, float& sx, float& sy);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool offscreen_ = false;
  bool mouseDown_ = false;
  int64_t finger_ = -1;  // the touch that owns the pointer, -1 none
  // The event WaitEvent took off the queue, handled first by the next Poll.
  std::unique_ptr<SDL_Event> pending_;
};

}  // namespace render
