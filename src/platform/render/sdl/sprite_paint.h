#pragma once
// Painting sprite shapes with cairo.
#include <cairo.h>

#include "platform/render/sdl/sprite_shape.h"

namespace render {

// Paints one shape (its shadow, fill, gloss and shade, then its stroke).
void PaintShape(cairo_t* cr, const Shape& s, const Mapper& m);

// The design-to-pixel map of `def` in a w x h box, by its fit.
Mapper MapperFor(const SpriteDef& def, double w, double h);

}  // namespace render
