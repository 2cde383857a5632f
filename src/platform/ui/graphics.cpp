/*
 * Turns sprite images and texts into draw commands. Both Emit methods work out the paint first and
 * return before adding a command when nothing would show; otherwise they place the command from
 * the context, then adjust its size and content. Images that keep their shape look up their aspect
 * in one shared table, which Load fills from the sprite definitions.
 */
#include "platform/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ui {

SpriteAspects& SpriteAspects::Global() {
  static SpriteAspects aspects;
  return aspects;
}

float SpriteAspects::Find(std::string_view sprite) const {
  auto it = aspects_.find(sprite);
  return it == aspects_.end() ? 0.0f : it->second;
}

bool SpriteAspects::Load(const nlohmann::json& definitions) {
  if (!definitions.is_object() || !definitions.contains("sprites") || !definitions["sprites"].is_object())
    return false;
  for (const auto& [name, def] : definitions["sprites"].items()) {
    // An entry without a usable size is skipped alone, so the other sprites still load and the
    // result stays true.
    if (!def.is_object() || !def.contains("size")) continue;
    const auto& size = def["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) continue;
    const float w = size[0].get<float>(), h = size[1].get<float>();
    if (w > 0 && h > 0) Set(name, w / h);
  }
  return true;
}

void Image::Emit(DrawSink& sink, const DrawContext& ctx) const {
  const render::Rgba paint = ctx.Paint(DrawColor());
  if (paint.a <= 0 || (type == Type::Filled && fillAmount <= 0)) return;
  render::DrawCommand& cmd = sink.Add(render::DrawKind::Sprite);
  ctx.Place(cmd);
  if (preserveAspect)
    if (const float aspect = SpriteAspects::Global().Find(sprite); aspect > 0 && cmd.h != 0) {
      // The largest box of the sprite's shape inside the rect, centred.
      const float w = std::abs(cmd.w), h = std::abs(cmd.h);
      // A 200 by 50 rect with aspect 1 becomes 50 by 50; copysign then keeps a mirrored (negative)
      // size mirrored.
      const float fitW = std::min(w, h * aspect), fitH = std::min(h, w / aspect);
      cmd.w = std::copysign(fitW, cmd.w);
      cmd.h = std::copysign(fitH, cmd.h);
    }
  cmd.color = paint;
  cmd.sprite = sprite;
  if (type == Type::Filled) {
    cmd.fill = fillMethod == FillMethod::Horizontal ? render::FillMethod::Horizontal : render::FillMethod::Radial360;
    cmd.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  }
}

void Text::Emit(DrawSink& sink, const DrawContext& ctx) const {
  const render::Rgba paint = ctx.Paint(DrawColor());
  if (text.empty() || paint.a <= 0) return;
  render::DrawCommand& cmd = sink.Add(render::DrawKind::Text);
  ctx.Place(cmd);
  cmd.color = paint;
  cmd.text = text;
  // The floor is on the canvas's scale only: a text that a tween scales
  // down still shrinks.
  const float laidOut = fontSize * ctx.scaleFactor;
  // At fontSize 20 and scale factor 0.25 the text is 5 pixels high, so grow is 2. The test for
  // laidOut > 0 keeps the division off zero.
  const float grow = laidOut > 0 && laidOut < kMinTextPixels ? kMinTextPixels / laidOut : 1;
  cmd.fontSize = laidOut * grow * std::abs(ctx.quad.scale.y);
  cmd.align = alignment == Alignment::Left    ? render::TextAlign::Left
              : alignment == Alignment::Right ? render::TextAlign::Right
                                              : render::TextAlign::Center;
  if (grow > 1) {
    // Taken before w grows. The rect widens about its centre, so moving the centre by half the
    // extra keeps the aligned edge in place.
    const float extra = std::abs(cmd.w) * (grow - 1);
    if (alignment == Alignment::Left) cmd.cx += extra / 2;
    if (alignment == Alignment::Right) cmd.cx -= extra / 2;
    cmd.w *= grow;
    cmd.h *= grow;
  }
  cmd.bold = bold;
}

}  // namespace ui
