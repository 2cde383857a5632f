#pragma once
// An offscreen window and renderer, made at the first shot, that write draw
// lists to PNG files for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "wiring/game_runtime.h"

namespace render_test {

class OffscreenShot {
 public:
  // The window takes width x height at the first shot and keeps it.
  void Save(const render::DrawList& list, int width, int height, const std::string& path) {
    std::string error;
    if (!window_) {
      render::SdlWindow::Options options;
      options.offscreen = true;
      options.width = width;
      options.height = height;
      window_ = render::SdlWindow::Create(options, &error);
      ASSERT_TRUE(window_) << error;
      render::SdlRenderer::Options ro;
      ro.assetDir = wiring::ShippedAssetDir();
      renderer_ = render::SdlRenderer::Create(window_->Renderer(), ro, &error);
      ASSERT_TRUE(renderer_) << error;
    }
    renderer_->Present(list);
    EXPECT_TRUE(renderer_->Screenshot(path));
  }
  void Save(const render::DrawList& list, const std::string& path) { Save(list, list.width, list.height, path); }
  // The renderer goes before its window.
  void Close() {
    renderer_.reset();
    window_.reset();
  }

 private:
  std::unique_ptr<render::SdlWindow> window_;
  std::unique_ptr<render::SdlRenderer> renderer_;
};

}  // namespace render_test
