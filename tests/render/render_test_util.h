/*
 * Image loads a PNG and counts or bounds the pixels in a Box that satisfy a predicate, for which
 * the small colour tests below serve. The other two helpers tie a file and the log sink to a
 * scope, so a test leaves neither behind.
 */
#pragma once
// Helpers for the drawing tests: a PNG read back with cairo, pixel queries
// over rectangles, and a log capture.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/util/log.h"

namespace render_test {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 255;
};

struct Box {
  int x0, y0, x1, y1;  // half open: [x0, x1) x [y0, y1)
};

// A centred w x h box, shrunk by `inset` on every side.
inline Box Around(float cx, float cy, float w, float h, int inset = 0) {
  // The casts cut off fractions before the inset applies: Around(10, 10, 5, 5, 1) turns 7.5 into 7
  // + 1 = 8 and 12.5 into 12 - 1 = 11, giving [8, 11) both ways.
  return {static_cast<int>(cx - w / 2) + inset, static_cast<int>(cy - h / 2) + inset,
          static_cast<int>(cx + w / 2) - inset, static_cast<int>(cy + h / 2) - inset};
}

class Image {
 public:
  // Cairo returns an error surface instead of null when the file can't be read, so check Ok()
  // before reading pixels.
  explicit Image(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Image() { cairo_surface_destroy(surface_); }
  // A copy would destroy the same surface twice.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }

  // Has no bounds check; Count and Bounds clamp their boxes to the image first. Cairo stores
  // colours multiplied by alpha, so a half transparent pure red reads as about 128.
  Pixel At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows can be padded, so the offset of a row comes from the stride and not from the width.
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    // Without an alpha channel the top byte is undefined, hence the fixed 255.
    int a = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32 ? static_cast<int>(p >> 24) : 255;
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff), a};
  }

  int Count(Box b, const std::function<bool(Pixel)>& pred) const {
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(Height(), b.y1); ++y)
      for (int x = std::max(0, b.x0); x < std::min(Width(), b.x1); ++x)
        if (pred(At(x, y))) ++n;
    return n;
  }

  // Bounding box of the matching pixels inside `b`; empty box when none match.
  Box Bounds(Box b, const std::function<bool(Pixel)>& pred) const {
    // Starts inside out so that the first match sets all four edges. In {0, 0, 10, 10} a single
    // match at (3, 4) gives {3, 4, 4, 5}; with no match x0 stays at or above x1.
    Box out{b.x1, b.y1, b.x0, b.y0};
    for (int y = std::max(0, b.y0); y < std::min(Height(), b.y1); ++y)
      for (int x = std::max(0, b.x0); x < std::min(Width(), b.x1); ++x)
        if (pred(At(x, y))) {
          out.x0 = std::min(out.x0, x);
          out.y0 = std::min(out.y0, y);
          out.x1 = std::max(out.x1, x + 1);
          out.y1 = std::max(out.y1, y + 1);
        }
    return out;
  }

 private:
  cairo_surface_t* surface_;
};

// Alpha is ignored, and a difference equal to the tolerance still counts as near.
inline bool Near(Pixel p, Pixel q, int tolerance = 6) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}
inline bool Light(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
// (200, 110, 100) passes, but (200, 120, 100) fails because 200 is not above 120 + 80.
inline bool Reddish(Pixel p) { return p.r > 150 && p.r > p.g + 80 && p.r > p.b + 60; }
inline bool Greenish(Pixel p) { return p.g > 120 && p.g > p.r + 50 && p.g > p.b + 30; }
inline bool Bluish(Pixel p) { return p.b > 120 && p.b > p.r + 50; }
inline bool Magenta(Pixel p) { return p.r > 200 && p.b > 200 && p.g < 60; }

// A file in the temp folder named after the running test, removed on exit.
class TempPng {
 public:
  TempPng() {
    // Null outside a running test, so create this only inside one. Two objects in the same test
    // share one path.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests contain slashes, which would otherwise point into other
    // folders.
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    path_ = (std::filesystem::temp_directory_path() / ("chiprow_" + name + ".png")).string();
    // Clears a leftover from an earlier run, so a file found later was written by this test.
    std::filesystem::remove(path_);
  }
  ~TempPng() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Captures log lines for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() {
    util::Log::SetEnabled(true);
    util::Log::SetSink([this](util::LogLevel, const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  // The sink holds this, so it must be gone before the members are destroyed. Logging itself stays
  // enabled.
  ~LogCapture() { util::Log::ResetSink(); }
  int CountContaining(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

 private:
  // Lines may be logged from other threads; mutable lets the const count take the lock.
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace render_test
