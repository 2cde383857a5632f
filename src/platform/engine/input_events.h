#pragma once
// Raw input of one frame as the window layer delivers it. Mouse stands in for
// touch; Escape is the phone's back key.
#include <string>
#include <vector>

namespace engine {

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind = Kind::Down;
  float x = 0, y = 0;  // window pixels, y down
};

struct InputEvents {
  std::vector<PointerEvent> pointer;
  std::string textInput;   // UTF-8 typed this frame
  bool backspace = false;
  bool enter = false;
  bool back = false;       // Escape
  bool quit = false;       // window closed
  bool resized = false;
  int width = 0, height = 0;  // set with resized
  bool paused = false, resumed = false;  // app focus lost / regained
};

}  // namespace engine
