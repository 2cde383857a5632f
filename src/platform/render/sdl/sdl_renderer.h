#pragma once
// Draws a DrawList on an SDL renderer. Sprites come from the sprite atlas,
// rasterised once per (name, pixel size bucket, radial fill step) into
// textures and then only copied, tinted by colour and alpha modulation and
// rotated by SDL; text is SDL_ttf with DejaVu Sans, one cached texture per
// (text, size, bold, wrap).
//
// Fill: Horizontal keeps the left part of the quad; Radial360 keeps the
// wedge swept clockwise from 12 o'clock, in 64 steps.
// Text is centred vertically in its quad and aligned left, centre or right;
// a line wider than the quad wraps at word breaks when the quad is tall
// enough, otherwise it is scaled down to fit.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/sdl/sprite_atlas.h"

struct SDL_Renderer;

namespace render {

class SdlRenderer final : public Renderer {
 public:
  struct Options {
    // Folder holding sprites.json.
    std::string assetDir;
    // Font files; empty finds DejaVu Sans on the system.
    std::string regularFont, boldFont;
    size_t spriteCacheLimit = 1024;
    size_t textCacheLimit = 256;
  };

  // Null with *error set when the sprite definitions or a font cannot be
  // loaded. `renderer` must outlive the result.
  static std::unique_ptr<SdlRenderer> Create(SDL_Renderer* renderer, const Options& options, std::string* error);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Present(const DrawList& list) override;
  // Draws the last presented list again into an offscreen target and writes
  // it as PNG (the window's back buffer is undefined after presenting).
  // The PNG is of the whole window, the bands beside the stage included.
  bool Screenshot(const std::string& path) override;
  // The stage's size (see stage.h): lists are laid out in it, and a window
  // wider than the stage draws them centred.
  int Width() const override;
  int Height() const override;

  const SpriteAtlas& Atlas() const;
  size_t SpriteTextureCount() const;
  size_t TextTextureCount() const;

  // The pixel size a sprite is rasterised at for a requested size: steps of
  // an eighth of an octave, so a quad never scales its texture by more than
  // about 9%.
  static int SizeBucket(float pixels);

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Finds the DejaVu Sans file (bold or regular) on this system: the Debian
// path first, then fontconfig. Empty when it is not installed.
std::string FindDejaVuSans(bool bold);

}  // namespace render
