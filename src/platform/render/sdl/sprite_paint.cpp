/*
 * Draws one shape at a time onto a cairo context, converting design units to target units through
 * a Mapper. PaintShape builds the outline with BuildPath and then works upwards in layers: shadow,
 * fill, shade, gloss, stroke. The context's current path is the state these steps share, so a step
 * either preserves it for the next one or the outline is built again. MapperFor supplies the scale
 * and offset that all coordinates of a sprite go through.
 */
#include "platform/render/sdl/sprite_paint.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a 10 by 40 box with r 8 gets min(8, 5, 20) = 5. A
  // negative result becomes 0, giving square corners.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  // Without a new sub-path the first arc would be joined by a line to the current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero radius would make the scale below singular and put the context into an error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // The path survives the restore, as it is not part of the saved state. Undoing the scale before
  // any stroke keeps the pen round and its width unstretched.
  cairo_restore(cr);
}

// Runs along the outer arc from a0 to a1 and back along the inner one, or through the centre for a
// full wedge. An end below the start wraps round: 300 to 30 degrees sweeps 90, because cairo adds
// a full turn.
void AnnularSectorPath(cairo_t* cr, double cx, double cy, double r, double inner, double a0, double a1) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, a0, a1);
  if (inner > 0) {
    cairo_arc_negative(cr, cx, cy, inner, a1, a0);
  } else {
    cairo_line_to(cr, cx, cy);
  }
  cairo_close_path(cr);
}

// Suit outlines in a unit box centred on the origin (height about 1).
void SuitPath(cairo_t* cr, int suit) {
  // Each outline is symmetrical about x = 0. A control point moved on one side needs its partner
  // on the other side moved too, with x negated.
  switch (suit) {
    case 0:  // spade
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, 0.2, -0.27, 0.5, -0.1, 0.5, 0.13);
      cairo_curve_to(cr, 0.5, 0.31, 0.36, 0.4, 0.23, 0.4);
      cairo_curve_to(cr, 0.14, 0.4, 0.07, 0.35, 0.04, 0.28);
      cairo_curve_to(cr, 0.06, 0.38, 0.11, 0.45, 0.2, 0.5);
      cairo_line_to(cr, -0.2, 0.5);
      cairo_curve_to(cr, -0.11, 0.45, -0.06, 0.38, -0.04, 0.28);
      cairo_curve_to(cr, -0.07, 0.35, -0.14, 0.4, -0.23, 0.4);
      cairo_curve_to(cr, -0.36, 0.4, -0.5, 0.31, -0.5, 0.13);
      cairo_curve_to(cr, -0.5, -0.1, -0.2, -0.27, 0, -0.5);
      cairo_close_path(cr);
      break;
    case 1:  // heart
      cairo_move_to(cr, 0, 0.47);
      cairo_curve_to(cr, -0.2, 0.28, -0.5, 0.08, -0.5, -0.16);
      cairo_curve_to(cr, -0.5, -0.36, -0.36, -0.47, -0.24, -0.47);
      cairo_curve_to(cr, -0.12, -0.47, -0.04, -0.4, 0, -0.3);
      cairo_curve_to(cr, 0.04, -0.4, 0.12, -0.47, 0.24, -0.47);
      cairo_curve_to(cr, 0.36, -0.47, 0.5, -0.36, 0.5, -0.16);
      cairo_curve_to(cr, 0.5, 0.08, 0.2, 0.28, 0, 0.47);
      cairo_close_path(cr);
      break;
    case 2:  // diamond
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, 0.1, -0.3, 0.24, -0.14, 0.4, 0);
      cairo_curve_to(cr, 0.24, 0.14, 0.1, 0.3, 0, 0.5);
      cairo_curve_to(cr, -0.1, 0.3, -0.24, 0.14, -0.4, 0);
      cairo_curve_to(cr, -0.24, -0.14, -0.1, -0.3, 0, -0.5);
      cairo_close_path(cr);
      break;
    default:  // club
      // The leaves, the middle disc and the stem overlap and all wind the same way, so the winding
      // rule set in PaintShape fills their union. Under even-odd the overlaps would become holes.
      for (auto [x, y] : {std::array<double, 2>{0, -0.24}, {-0.25, 0.08}, {0.25, 0.08}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 0.22, 0, 2 * kPi);
      }
      cairo_new_sub_path(cr);
      // Fills the gap in the middle: the lower leaves are 0.5 apart but reach only 0.22 each.
      cairo_arc(cr, 0, 0.02, 0.14, 0, 2 * kPi);
      cairo_move_to(cr, 0.05, 0.05);
      cairo_curve_to(cr, 0.06, 0.3, 0.11, 0.43, 0.2, 0.5);
      cairo_line_to(cr, -0.2, 0.5);
      cairo_curve_to(cr, -0.11, 0.43, -0.06, 0.3, -0.05, 0.05);
      cairo_close_path(cr);
      break;
  }
}

void SelectFont(cairo_t* cr, const Shape& s) {
  cairo_select_font_face(cr, s.condensed ? "DejaVu Sans Condensed" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         s.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// Builds the shape's outline; dy shifts it down (the drop shadow).
void BuildPath(cairo_t* cr, const Shape& s, const Mapper& m, double dy) {
  // Starts from an empty path, so nothing left from an earlier step is drawn again. dy is added
  // after the mapping and is therefore in target units.
  cairo_new_path(cr);
  auto X = [&](double x) { return m.X(x); };
  auto Y = [&](double y) { return m.Y(y) + dy; };
  switch (s.type) {
    case ShapeType::Rect:
      cairo_rectangle(cr, X(s.x), Y(s.y), s.w * m.sx, s.h * m.sy);
      break;
    case ShapeType::RoundRect:
      RoundRectPath(cr, X(s.x), Y(s.y), s.w * m.sx, s.h * m.sy, m.L(s.r));
      break;
    case ShapeType::Circle:
      cairo_new_sub_path(cr);
      cairo_arc(cr, X(s.cx), Y(s.cy), m.L(s.r), 0, 2 * kPi);
      break;
    case ShapeType::Ellipse:
      EllipsePath(cr, X(s.cx), Y(s.cy), m.L(s.rx), m.L(s.ry));
      break;
    case ShapeType::Ring: {
      // The width straddles the radius: r 40 with width 10 runs from 35 to 45.
      double outer = m.L(s.r + s.width / 2), inner = m.L(s.r - s.width / 2);
      if (s.count <= 0) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, X(s.cx), Y(s.cy), outer, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        // A separate inner circle, which the even-odd rule turns into the hole.
        cairo_arc_negative(cr, X(s.cx), Y(s.cy), inner, 2 * kPi, 0);
      } else {
        // Segments are centred on their angle, the first at 0. With 4 segments and gap 0.5 the
        // step is 90 and the span 45, so the first runs from -22.5 to 22.5.
        double step = 360.0 / s.count, span = step * (1 - s.gap);
        for (int i = 0; i < s.count; ++i) {
          double a = i * step - span / 2;
          AnnularSectorPath(cr, X(s.cx), Y(s.cy), outer, inner, Rad(a), Rad(a + span));
        }
      }
      break;
    }
    case ShapeType::Sector:
      AnnularSectorPath(cr, X(s.cx), Y(s.cy), m.L(s.r), m.L(s.inner), Rad(s.start), Rad(s.end));
      break;
    case ShapeType::Arc:
      cairo_new_sub_path(cr);
      cairo_arc(cr, X(s.cx), Y(s.cy), m.L(s.r), Rad(s.start), Rad(s.end));
      break;
    case ShapeType::Polyline:
    case ShapeType::Polygon:
      for (size_t i = 0; i < s.points.size(); ++i) {
        if (i == 0)
          cairo_move_to(cr, X(s.points[i][0]), Y(s.points[i][1]));
        else
          cairo_line_to(cr, X(s.points[i][0]), Y(s.points[i][1]));
      }
      if (s.type == ShapeType::Polygon) cairo_close_path(cr);
      break;
    case ShapeType::Path: {
      // The last point in design units. H and V take their missing coordinate from it, and Q needs
      // it as the start of its curve.
      double px = 0, py = 0;
      for (const PathOp& p : s.path) {
        switch (p.op) {
          case 'M':
            px = p.v[0];
            py = p.v[1];
            cairo_move_to(cr, X(px), Y(py));
            break;
          case 'L':
            px = p.v[0];
            py = p.v[1];
            cairo_line_to(cr, X(px), Y(py));
            break;
          case 'H':
            px = p.v[0];
            cairo_line_to(cr, X(px), Y(py));
            break;
          case 'V':
            py = p.v[0];
            cairo_line_to(cr, X(px), Y(py));
            break;
          case 'Q': {
            // Quadratic to cubic: control points two thirds of the way to the handle.
            double c1x = px + 2.0 / 3 * (p.v[0] - px), c1y = py + 2.0 / 3 * (p.v[1] - py);
            // The second control point is measured back from the end point. From (0,0) with handle
            // (30,0) to (30,30), the two are (20,0) and (30,10).
            double c2x = p.v[2] + 2.0 / 3 * (p.v[0] - p.v[2]), c2y = p.v[3] + 2.0 / 3 * (p.v[1] - p.v[3]);
            px = p.v[2];
            py = p.v[3];
            cairo_curve_to(cr, X(c1x), Y(c1y), X(c2x), Y(c2y), X(px), Y(py));
            break;
          }
          case 'C':
            px = p.v[4];
            py = p.v[5];
            cairo_curve_to(cr, X(p.v[0]), Y(p.v[1]), X(p.v[2]), Y(p.v[3]), X(px), Y(py));
            break;
          case 'Z':
            cairo_close_path(cr);
            break;
          default:
            break;
        }
      }
      break;
    }
    case ShapeType::Star: {
      // inner is a fraction of the radius here, not a length as in a sector: r 30 with 0.46 puts
      // the notches at 13.8.
      double outer = m.L(s.r), inner = outer * s.inner;
      // Tips and notches alternate, 180 / count degrees apart; five points give ten corners, one
      // every 36 degrees.
      for (int i = 0; i < s.count * 2; ++i) {
        double rr = i % 2 == 0 ? outer : inner;
        double a = Rad(i * 180.0 / s.count);
        double x = X(s.cx) + rr * std::cos(a), y = Y(s.cy) + rr * std::sin(a);
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      break;
    }
    case ShapeType::Gear: {
      double outer = m.L(s.r), root = outer * (1 - s.depth), cx = X(s.cx), cy = Y(s.cy);
      double step = 2 * kPi / s.count;
      for (int i = 0; i < s.count; ++i) {
        // The quarter turn back points the first tooth upwards, as these angles do not go through
        // Rad.
        double a = i * step - kPi / 2;
        // A tooth: flat top over 36% of the pitch, sloped flanks, flat root.
        double pts[4][2] = {
            {a - step * 0.3, root}, {a - step * 0.18, outer}, {a + step * 0.18, outer}, {a + step * 0.3, root}};
        for (int k = 0; k < 4; ++k) {
          double x = cx + pts[k][1] * std::cos(pts[k][0]), y = cy + pts[k][1] * std::sin(pts[k][0]);
          if (i == 0 && k == 0)
            cairo_move_to(cr, x, y);
          else
            cairo_line_to(cr, x, y);
        }
        // The root arc ends at 0.7 of the pitch, exactly where the next tooth starts (1 - 0.3), so
        // the outline has no step.
        cairo_arc(cr, cx, cy, root, a + step * 0.3, a + step * 0.7);
      }
      cairo_close_path(cr);
      if (s.hole > 0) {
        // A sub-path of its own, cut out by the even-odd rule; the size is a fraction of the outer
        // radius.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, outer * s.hole, 2 * kPi, 0);
      }
      break;
    }
    case ShapeType::Suit: {
      cairo_save(cr);
      cairo_translate(cr, X(s.cx), Y(s.cy));
      double k = m.L(s.size);
      cairo_scale(cr, k, k);
      SuitPath(cr, s.suit);
      // Restored before anything is stroked, otherwise line widths would be multiplied by k as
      // well.
      cairo_restore(cr);
      break;
    }
    case ShapeType::Text: {
      // The font and size must be set before measuring, since extents and outline both use the
      // context's current font.
      SelectFont(cr, s);
      cairo_set_font_size(cr, m.L(s.size));
      cairo_text_extents_t e;
      // Aligns the visible ink, not the advance box. With bearing 2, width 20 and a centre anchor
      // at 100, the origin goes to 88 and the ink covers 90 to 110.
      cairo_text_extents(cr, s.text.c_str(), &e);
      double x = X(s.x);
      if (s.anchor == TextAnchor::Center)
        x -= e.x_bearing + e.width / 2;
      else if (s.anchor == TextAnchor::Right)
        x -= e.x_bearing + e.width;
      else
        x -= e.x_bearing;
      // y_bearing is negative for ink above the baseline: with -30 and height 30 the baseline
      // lands 15 below the wanted centre.
      double y = Y(s.y) - (e.y_bearing + e.height / 2);
      cairo_move_to(cr, x, y);
      cairo_text_path(cr, s.text.c_str());
      break;
    }
  }
}

// Needs s.fill to be set. Gradients span the given box, which PaintShape takes from the outline,
// so they follow the shape and not the sprite.
void FillPaint(cairo_t* cr, const Shape& s, double x1, double y1, double x2, double y2) {
  if (!s.fill2) {
    SetColor(cr, *s.fill);
    return;
  }
  cairo_pattern_t* p;
  if (s.radial) {
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // The radius is half the longer side, 60 for an 80 by 120 box. Anything beyond it keeps the
    // fill2 colour.
    p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(x2 - x1, y2 - y1) / 2);
  } else {
    p = cairo_pattern_create_linear(0, y1, 0, y2);
  }
  cairo_pattern_add_color_stop_rgba(p, 0, s.fill->r, s.fill->g, s.fill->b, s.fill->a);
  cairo_pattern_add_color_stop_rgba(p, 1, s.fill2->r, s.fill2->g, s.fill2->b, s.fill2->a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped at once.
  cairo_pattern_destroy(p);
}

}  // namespace

void PaintShape(cairo_t* cr, const Shape& s, const Mapper& m) {
  bool strokeOnly = s.type == ShapeType::Arc || s.type == ShapeType::Polyline;
  // Set for each shape because these settings stay on the context from the one before.
  cairo_set_fill_rule(cr, s.type == ShapeType::Suit ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_cap(cr, strokeOnly ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The floor keeps thin lines visible on small sprites: width 1.6 at scale 0.2 would be 0.32 and
  // becomes 0.5.
  double lineWidth = std::max(0.5, m.L(s.strokeWidth));

  if (s.shadow > 0) {
    // A soft shadow: the outline moved down, then widened in fainter passes.
    double off = m.L(3);
    BuildPath(cr, s, m, off);
    // Widths of 6, 4 and 2 units overlap, so the shadow gets denser towards the outline. A shadow
    // of 0.4 paints each pass at alpha 0.1 and the body at 0.2.
    for (int pass = 3; pass >= 1; --pass) {
      cairo_set_source_rgba(cr, 0, 0, 0, s.shadow / 4);
      cairo_set_line_width(cr, m.L(pass * 2.0) + (strokeOnly ? lineWidth : 0));
      cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, s.shadow / 2);
    if (strokeOnly) {
      cairo_set_line_width(cr, lineWidth);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  }

  // Built anew because the shadow's outline was shifted and then consumed.
  BuildPath(cr, s, m, 0);
  if (strokeOnly) {
    SetColor(cr, *s.stroke);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
    return;
  }
  double x1, y1, x2, y2;
  // Measures the bare outline without its stroke width; the fill, shade and gloss are all placed
  // by this box.
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  if (s.fill) {
    FillPaint(cr, s, x1, y1, x2, y2);
    // The outline is kept for the clip and the stroke that may follow.
    cairo_fill_preserve(cr);
  }
  if ((s.gloss > 0 || s.shade > 0) && x2 > x1 && y2 > y1) {
    cairo_save(cr);
    // Confines shade and gloss to the shape. The save and restore around it lift the clip again,
    // or the stroke would lose its outer half.
    cairo_clip_preserve(cr);
    if (s.shade > 0) {
      cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y2);
      // The upper 45% stays untouched; below that the black rises to the full shade value at the
      // bottom edge.
      cairo_pattern_add_color_stop_rgba(p, 0.45, 0, 0, 0, 0);
      cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, s.shade);
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
    }
    if (s.gloss > 0) {
      double w = x2 - x1, h = y2 - y1;
      cairo_new_path(cr);
      // For a height of 100 the ellipse runs from -6 to 54: the clip cuts its top, and its lower
      // end meets the point where the gradient reaches zero.
      EllipsePath(cr, (x1 + x2) / 2, y1 + h * 0.24, w * 0.46, h * 0.3);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y1 + h * 0.54);
      cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, s.gloss);
      cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    // The gloss replaced the current path with its ellipse, so the stroke needs the outline again.
    BuildPath(cr, s, m, 0);
  }
  if (s.stroke && s.strokeWidth > 0) {
    SetColor(cr, *s.stroke);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
  }
  // A shape without a stroke still has its preserved outline here; clearing it keeps it out of the
  // caller's next drawing.
  cairo_new_path(cr);
}

// Stretch leaves the two scales independent and the offsets at their defaults. For Contain, a 100
// by 100 design in a 200 by 100 quad has scales 2 and 1, takes 1 for both and is centred with ox
// 50, oy 0. The design box must not have a zero side.
Mapper MapperFor(const SpriteDef& def, double w, double h) {
  Mapper m;
  m.sx = w / def.w;
  m.sy = h / def.h;
  if (def.fit == Fit::Contain) {
    double s = std::min(m.sx, m.sy);
    m.sx = m.sy = s;
    m.ox = (w - def.w * s) / 2;
    m.oy = (h - def.h * s) / 2;
  }
  return m;
}

}  // namespace render
