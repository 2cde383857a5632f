#pragma once
// The two graphics the screens are made of: sprite images and text.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/canvas.h"

namespace ui {

// Width over height of the named sprites' design boxes, for images that keep
// their aspect. The app fills it from the sprite definitions; an unknown name
// leaves the image filling its rect.
class SpriteAspects {
 public:
  static SpriteAspects& Global();
  void Set(const std::string& sprite, float aspect) { aspects_[sprite] = aspect; }
  // 0 when unknown.
  float Find(std::string_view sprite) const;
  // Reads {"sprites": {"name": {"size": [w, h]}, ...}}; other members are
  // not looked at. False when the document has no sprites object.
  bool Load(const nlohmann::json& definitions);

 private:
  std::map<std::string, float, std::less<>> aspects_;
};

class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Radial360 };

  const char* TypeName() const override { return "Image"; }
  void Reflect(Reflector& r) override {
    Graphic::Reflect(r);
    r.Field("sprite", sprite);
    // Not "type": scene files use that key for the component type.
    r.Field("imageType", type);
    r.Field("fillMethod", fillMethod);
    r.Field("fillAmount", fillAmount);
    r.Field("preserveAspect", preserveAspect);
  }
  void Emit(DrawSink& sink, const DrawContext& ctx) const override;

  // A sprite definition's name; empty draws a plain rectangle.
  std::string sprite;
  Type type = Type::Simple;
  // Filled: Horizontal keeps the left part, Radial360 the wedge swept
  // clockwise from 12 o'clock.
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // 0..1
  bool preserveAspect = false;
};

// The smallest text a small window shows, in window pixels: below it the
// canvas stops shrinking a text, and its rect grows with it from the side
// the text is aligned to.
inline constexpr float kMinTextPixels = 10;

// Plain text: what is set is what is shown, markup included.
class Text final : public Graphic {
 public:
  enum class Alignment { Left, Center, Right };

  const char* TypeName() const override { return "Text"; }
  void Reflect(Reflector& r) override {
    Graphic::Reflect(r);
    r.Field("text", text);
    r.Field("fontSize", fontSize);
    r.Field("alignment", alignment);
    r.Field("bold", bold);
  }
  void Emit(DrawSink& sink, const DrawContext& ctx) const override;

  std::string text;
  float fontSize = 40;  // canvas units
  Alignment alignment = Alignment::Center;
  bool bold = false;
};

}  // namespace ui
