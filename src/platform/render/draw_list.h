#pragma once
// What one frame draws, in pixels of the stage the game is laid out on
// (the window, or its centred portrait part), already sorted back to front.
// The scene walk fills it (no SDL here); a backend executes it. Tests read it
// to check what is on screen without a window.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

enum class DrawKind : uint8_t { Sprite, Text };

enum class TextAlign : uint8_t { Left, Center, Right };

// How an image is cut when it is "filled" (a timer ring, a progress bar).
enum class FillMethod : uint8_t { None, Horizontal, Radial360 };

// Everything of a command but its two texts: a plain block, so a command
// is made fresh with one copy while its strings keep their buffers.
struct DrawGeometry {
  DrawKind kind = DrawKind::Sprite;
  // Centre of the quad and its size in window pixels; y grows downwards.
  float cx = 0, cy = 0, w = 0, h = 0;
  // Rotation about the screen's z axis, degrees, counter-clockwise on screen.
  float rotation = 0;
  Rgba color;
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  float fontSize = 32;  // pixels, for text
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // Clip rectangle in window pixels (w <= 0: no clip), for scroll views.
  float clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  // Part of the backdrop: it may run out over the bands beside the stage,
  // which everything else is kept off.
  bool backdrop = false;
};

struct DrawCommand : DrawGeometry {
  // Sprite: a name from the sprite definitions (assets/sprites.json) or a
  // generated name ("card:57", "dice:8"). Empty draws a plain rectangle.
  std::string sprite;
  // Text: UTF-8, drawn with DejaVu Sans inside the quad.
  std::string text;
};

struct DrawList {
  int width = 540, height = 960;
  Rgba clear{0.06f, 0.09f, 0.16f, 1};
  std::vector<DrawCommand> commands;
  void Clear() { commands.clear(); }
};

// A renderer draws a DrawList. The null one (headless) keeps only the last list.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Present(const DrawList& list) = 0;
  // Writes the last presented frame as PNG. False with a log line on failure.
  virtual bool Screenshot(const std::string& path) = 0;
  // Size of the area the lists are laid out in, in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class NullRenderer final : public Renderer {
 public:
  NullRenderer(int w, int h) : w_(w), h_(h) {}
  void Present(const DrawList& list) override { last_ = list; }
  bool Screenshot(const std::string&) override { return false; }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  const DrawList& Last() const { return last_; }

 private:
  int w_, h_;
  DrawList last_;
};

}  // namespace render
