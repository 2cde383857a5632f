#include "platform/render/sdl/sprite_atlas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/render/sdl/definition_file.h"

namespace render {
namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

enum class ShapeType {
  Rect,
  RoundRect,
  Circle,
  Ellipse,
  Ring,
  Sector,
  Arc,
  Polyline,
  Polygon,
  Path,
  Star,
  Gear,
  Suit,
  Text
};

enum class TextAnchor { Left, Center, Right };

struct PathOp {
  char op = 'M';
  std::array<double, 6> v{};
};

struct Shape {
  ShapeType type = ShapeType::Rect;
  double x = 0, y = 0, w = 0, h = 0, r = 0;
  double cx = 0, cy = 0, rx = 0, ry = 0;
  double width = 0, inner = 0, start = 0, end = 360, gap = 0;
  double depth = 0.22, hole = 0.35, size = 0;
  int count = 0;  // ring segments, star points, gear teeth
  int suit = 0;
  std::vector<std::array<double, 2>> points;
  std::vector<PathOp> path;
  std::string text;
  bool bold = false, condensed = false;
  TextAnchor anchor = TextAnchor::Center;
  std::optional<Color> fill, fill2, stroke;
  bool radial = false;
  double strokeWidth = 0, gloss = 0, shade = 0, shadow = 0;
};

enum class Fit { Stretch, Contain };

struct SpriteDef {
  double w = 100, h = 100;
  Fit fit = Fit::Stretch;
  std::vector<Shape> shapes;
};

// Palette names the generated sprites paint with.
constexpr const char* kGeneratorColors[] = {"cardFace",   "cardFace2", "cardEdge",   "cardRed",   "cardBlack",  "gold",
                                            "goldDark",   "goldLight", "navy",       "jokerFill", "jokerFill2", "white",
                                            "diceNumber", "diceTen",   "diceEleven", "pip",       "pipOne"};

// Maps design units to device pixels for one paint.
struct Mapper {
  double ox = 0, oy = 0, sx = 1, sy = 1;
  double X(double x) const { return ox + x * sx; }
  double Y(double y) const { return oy + y * sy; }
  double L(double l) const { return l * std::min(sx, sy); }
};

double Rad(double clockDegrees) { return (clockDegrees - 90) * kPi / 180; }

bool ParseHex(std::string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  std::array<double, 4> c{0, 0, 0, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, v, 16);
    if (ec != std::errc() || p != hex.data() + i * 2 + 2) return false;
    c[i] = v / 255.0;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw DefinitionError(where + ": " + what);
}

class Parser {
 public:
  explicit Parser(const std::map<std::string, Color>& palette) : palette_(palette) {}

  Color ParseColor(const json& v, const std::string& where) const {
    if (!v.is_string()) Fail(where, "a colour must be a text");
    std::string text = v.get<std::string>();
    double alpha = 1;
    if (auto at = text.find('@'); at != std::string::npos) {
      std::string a = text.substr(at + 1);
      char* endp = nullptr;
      alpha = std::strtod(a.c_str(), &endp);
      if (a.empty() || *endp != '\0' || alpha < 0 || alpha > 1) Fail(where, "bad alpha in colour '" + text + "'");
      text.resize(at);
    }
    Color c;
    if (!text.empty() && text[0] == '#') {
      if (!ParseHex(std::string_view(text).substr(1), c)) Fail(where, "bad colour '" + text + "'");
    } else if (auto it = palette_.find(text); it != palette_.end()) {
      c = it->second;
    } else {
      Fail(where, "unknown colour '" + text + "'");
    }
    c.a *= alpha;
    return c;
  }

  static double Num(const json& o, const char* key, const std::string& where, std::optional<double> def = {}) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (def) return *def;
      Fail(where, std::string("missing '") + key + "'");
    }
    if (!it->is_number()) Fail(where, std::string("'") + key + "' must be a number");
    return it->get<double>();
  }

  Shape ParseShape(const json& o, const std::string& where) const {
    if (!o.is_object()) Fail(where, "a shape must be an object");
    static const std::map<std::string, ShapeType> kTypes = {
        {"rect", ShapeType::Rect},       {"roundrect", ShapeType::RoundRect},
        {"circle", ShapeType::Circle},   {"ellipse", ShapeType::Ellipse},
        {"ring", ShapeType::Ring},       {"sector", ShapeType::Sector},
        {"arc", ShapeType::Arc},         {"polyline", ShapeType::Polyline},
        {"polygon", ShapeType::Polygon}, {"path", ShapeType::Path},
        {"star", ShapeType::Star},       {"gear", ShapeType::Gear},
        {"suit", ShapeType::Suit},       {"text", ShapeType::Text}};
    static const std::set<std::string> kKnown = {
        "type",  "x",     "y",      "w",      "h",           "r",     "cx",       "cy",        "rx",
        "ry",    "width", "inner",  "start",  "end",         "gap",   "segments", "points",    "d",
        "teeth", "depth", "hole",   "size",   "suit",        "text",  "bold",     "condensed", "align",
        "fill",  "fill2", "radial", "stroke", "strokeWidth", "gloss", "shade",    "shadow"};
    for (auto& [key, value] : o.items())
      if (!kKnown.contains(key)) Fail(where, "unknown member '" + key + "'");
    auto t = o.find("type");
    if (t == o.end() || !t->is_string() || !kTypes.contains(t->get<std::string>()))
      Fail(where, "missing or unknown 'type'");
    Shape s;
    s.type = kTypes.at(t->get<std::string>());
    switch (s.type) {
      case ShapeType::Rect:
      case ShapeType::RoundRect:
        s.x = Num(o, "x", where, 0);
        s.y = Num(o, "y", where, 0);
        s.w = Num(o, "w", where);
        s.h = Num(o, "h", where);
        s.r = s.type == ShapeType::RoundRect ? Num(o, "r", where) : 0;
        break;
      case ShapeType::Circle:
        ReadCentre(o, s, where);
        s.r = Num(o, "r", where);
        break;
      case ShapeType::Ellipse:
        ReadCentre(o, s, where);
        s.rx = Num(o, "rx", where);
        s.ry = Num(o, "ry", where);
        break;
      case ShapeType::Ring:
        ReadCentre(o, s, where);
        s.r = Num(o, "r", where);
        s.width = Num(o, "width", where);
        s.count = static_cast<int>(Num(o, "segments", where, 0));
        s.gap = Num(o, "gap", where, 0.5);
        break;
      case ShapeType::Sector:
        ReadCentre(o, s, where);
        s.r = Num(o, "r", where);
        s.inner = Num(o, "inner", where, 0);
        s.start = Num(o, "start", where);
        s.end = Num(o, "end", where);
        break;
      case ShapeType::Arc:
        ReadCentre(o, s, where);
        s.r = Num(o, "r", where);
        s.start = Num(o, "start", where);
        s.end = Num(o, "end", where);
        break;
      case ShapeType::Polyline:
      case ShapeType::Polygon:
        s.points = ParsePoints(o, where);
        break;
      case ShapeType::Path: {
        auto d = o.find("d");
        if (d == o.end() || !d->is_string()) Fail(where, "missing 'd'");
        s.path = ParsePathData(d->get<std::string>(), where);
        break;
      }
      case ShapeType::Star:
        ReadCentre(o, s, where);
        s.r = Num(o, "r", where);
        s.inner = Num(o, "inner", where, 0.5);
        s.count = static_cast<int>(Num(o, "points", where, 5));
        if (s.count < 3) Fail(where, "a star needs at least 3 points");
        break;
      case ShapeType::Gear:
        ReadCentre(o, s, where);
        s.r = Num(o, "r", where);
        s.count = static_cast<int>(Num(o, "teeth", where, 8));
        s.depth = Num(o, "depth", where, 0.22);
        s.hole = Num(o, "hole", where, 0.35);
        if (s.count < 3) Fail(where, "a gear needs at least 3 teeth");
        break;
      case ShapeType::Suit:
        ReadCentre(o, s, where);
        s.size = Num(o, "size", where);
        s.suit = static_cast<int>(Num(o, "suit", where));
        if (s.suit < 0 || s.suit > 3) Fail(where, "'suit' must be 0 to 3");
        break;
      case ShapeType::Text: {
        s.x = Num(o, "x", where);
        s.y = Num(o, "y", where);
        s.size = Num(o, "size", where);
        auto text = o.find("text");
        if (text == o.end() || !text->is_string()) Fail(where, "missing 'text'");
        s.text = text->get<std::string>();
        s.bold = o.value("bold", false);
        s.condensed = o.value("condensed", false);
        std::string align = o.value("align", std::string("center"));
        if (align == "left")
          s.anchor = TextAnchor::Left;
        else if (align == "right")
          s.anchor = TextAnchor::Right;
        else if (align != "center")
          Fail(where, "'align' must be left, center or right");
        break;
      }
    }
    if (auto v = o.find("fill"); v != o.end()) s.fill = ParseColor(*v, where);
    if (auto v = o.find("fill2"); v != o.end()) s.fill2 = ParseColor(*v, where);
    if (auto v = o.find("stroke"); v != o.end()) s.stroke = ParseColor(*v, where);
    s.radial = o.value("radial", false);
    s.strokeWidth = Num(o, "strokeWidth", where, s.stroke ? 2.0 : 0.0);
    s.gloss = Num(o, "gloss", where, 0);
    s.shade = Num(o, "shade", where, 0);
    s.shadow = Num(o, "shadow", where, 0);
    bool strokeOnly = s.type == ShapeType::Arc || s.type == ShapeType::Polyline;
    if (strokeOnly && !s.stroke) Fail(where, "a stroke-only shape needs 'stroke'");
    if (!strokeOnly && !s.fill && !s.stroke) Fail(where, "a shape needs 'fill' or 'stroke'");
    return s;
  }

 private:
  static void ReadCentre(const json& o, Shape& s, const std::string& where) {
    s.cx = Num(o, "cx", where);
    s.cy = Num(o, "cy", where);
  }

  static std::vector<std::array<double, 2>> ParsePoints(const json& o, const std::string& where) {
    auto p = o.find("points");
    if (p == o.end() || !p->is_array() || p->size() < 2) Fail(where, "'points' needs at least two [x, y] pairs");
    std::vector<std::array<double, 2>> out;
    for (const auto& pt : *p) {
      if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
        Fail(where, "each point is [x, y]");
      out.push_back({pt[0].get<double>(), pt[1].get<double>()});
    }
    return out;
  }

  static std::vector<PathOp> ParsePathData(const std::string& d, const std::string& where) {
    std::vector<PathOp> ops;
    std::istringstream in(d);
    char op = 0;
    auto readNums = [&](PathOp& p, int n) {
      for (int i = 0; i < n; ++i) {
        in >> std::ws;
        if (in.peek() == ',') in.get();
        if (!(in >> p.v[i])) Fail(where, std::string("path: '") + p.op + "' needs " + std::to_string(n) + " numbers");
        in >> std::ws;
        if (in.peek() == ',') in.get();
      }
    };
    while (in >> std::ws, in.peek() != EOF) {
      char c = static_cast<char>(in.peek());
      if (std::isalpha(static_cast<unsigned char>(c))) {
        in.get();
        op = c;
      } else if (op == 0 || op == 'Z') {
        Fail(where, "path: numbers without a command");
      }
      PathOp p;
      p.op = op;
      switch (op) {
        case 'M':
        case 'L':
          readNums(p, 2);
          break;
        case 'H':
        case 'V':
          readNums(p, 1);
          break;
        case 'Q':
          readNums(p, 4);
          break;
        case 'C':
          readNums(p, 6);
          break;
        case 'Z':
          break;
        default:
          Fail(where, std::string("path: unsupported command '") + op + "'");
      }
      ops.push_back(p);
      if (op == 'M') op = 'L';  // numbers after a move continue as lines
    }
    if (ops.empty() || ops.front().op != 'M') Fail(where, "path must start with M");
    return ops;
  }

  const std::map<std::string, Color>& palette_;
};

// ---- painting ----------------------------------------------------------

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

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
      for (auto [x, y] : {std::array<double, 2>{0, -0.24}, {-0.25, 0.08}, {0.25, 0.08}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 0.22, 0, 2 * kPi);
      }
      cairo_new_sub_path(cr);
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
      double outer = m.L(s.r + s.width / 2), inner = m.L(s.r - s.width / 2);
      if (s.count <= 0) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, X(s.cx), Y(s.cy), outer, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, X(s.cx), Y(s.cy), inner, 2 * kPi, 0);
      } else {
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
      double outer = m.L(s.r), inner = outer * s.inner;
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
        cairo_arc(cr, cx, cy, root, a + step * 0.3, a + step * 0.7);
      }
      cairo_close_path(cr);
      if (s.hole > 0) {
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
      cairo_restore(cr);
      break;
    }
    case ShapeType::Text: {
      SelectFont(cr, s);
      cairo_set_font_size(cr, m.L(s.size));
      cairo_text_extents_t e;
      cairo_text_extents(cr, s.text.c_str(), &e);
      double x = X(s.x);
      if (s.anchor == TextAnchor::Center)
        x -= e.x_bearing + e.width / 2;
      else if (s.anchor == TextAnchor::Right)
        x -= e.x_bearing + e.width;
      else
        x -= e.x_bearing;
      double y = Y(s.y) - (e.y_bearing + e.height / 2);
      cairo_move_to(cr, x, y);
      cairo_text_path(cr, s.text.c_str());
      break;
    }
  }
}

void FillPaint(cairo_t* cr, const Shape& s, double x1, double y1, double x2, double y2) {
  if (!s.fill2) {
    SetColor(cr, *s.fill);
    return;
  }
  cairo_pattern_t* p;
  if (s.radial) {
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(x2 - x1, y2 - y1) / 2);
  } else {
    p = cairo_pattern_create_linear(0, y1, 0, y2);
  }
  cairo_pattern_add_color_stop_rgba(p, 0, s.fill->r, s.fill->g, s.fill->b, s.fill->a);
  cairo_pattern_add_color_stop_rgba(p, 1, s.fill2->r, s.fill2->g, s.fill2->b, s.fill2->a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void PaintShape(cairo_t* cr, const Shape& s, const Mapper& m) {
  bool strokeOnly = s.type == ShapeType::Arc || s.type == ShapeType::Polyline;
  cairo_set_fill_rule(cr, s.type == ShapeType::Suit ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_cap(cr, strokeOnly ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  double lineWidth = std::max(0.5, m.L(s.strokeWidth));

  if (s.shadow > 0) {
    // A soft shadow: the outline moved down, then widened in fainter passes.
    double off = m.L(3);
    BuildPath(cr, s, m, off);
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

  BuildPath(cr, s, m, 0);
  if (strokeOnly) {
    SetColor(cr, *s.stroke);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
    return;
  }
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  if (s.fill) {
    FillPaint(cr, s, x1, y1, x2, y2);
    cairo_fill_preserve(cr);
  }
  if ((s.gloss > 0 || s.shade > 0) && x2 > x1 && y2 > y1) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    if (s.shade > 0) {
      cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y2);
      cairo_pattern_add_color_stop_rgba(p, 0.45, 0, 0, 0, 0);
      cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, s.shade);
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
    }
    if (s.gloss > 0) {
      double w = x2 - x1, h = y2 - y1;
      cairo_new_path(cr);
      EllipsePath(cr, (x1 + x2) / 2, y1 + h * 0.24, w * 0.46, h * 0.3);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y1 + h * 0.54);
      cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, s.gloss);
      cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    BuildPath(cr, s, m, 0);
  }
  if (s.stroke && s.strokeWidth > 0) {
    SetColor(cr, *s.stroke);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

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

std::optional<int> GeneratedNumber(std::string_view name, std::string_view prefix, int lo, int hi) {
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  int n = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || n < lo || n > hi)
    return std::nullopt;
  return n;
}

}  // namespace

struct SpriteAtlas::Data {
  std::map<std::string, Color> palette;
  std::map<std::string, SpriteDef, std::less<>> sprites;
  std::set<int> twoEyedJacks;

  Color Pal(const char* name) const { return palette.at(name); }

  static Shape Fill(Shape s, Color c) {
    s.fill = c;
    return s;
  }
  static Shape RoundRect(double x, double y, double w, double h, double r) {
    Shape s;
    s.type = ShapeType::RoundRect;
    s.x = x, s.y = y, s.w = w, s.h = h, s.r = r;
    return s;
  }
  static Shape Circle(double cx, double cy, double r) {
    Shape s;
    s.type = ShapeType::Circle;
    s.cx = cx, s.cy = cy, s.r = r;
    return s;
  }
  static Shape Text(std::string text, double x, double y, double size, TextAnchor anchor) {
    Shape s;
    s.type = ShapeType::Text;
    s.text = std::move(text);
    s.x = x, s.y = y, s.size = size, s.bold = true, s.anchor = anchor;
    return s;
  }
  static Shape Suit(int suit, double cx, double cy, double size) {
    Shape s;
    s.type = ShapeType::Suit;
    s.suit = suit, s.cx = cx, s.cy = cy, s.size = size;
    return s;
  }

  // The white card body shared by the card faces.
  void CardBody(SpriteDef& d, Color top, Color bottom) const {
    Shape body = RoundRect(3, 3, 94, 134, 11);
    body.fill = top;
    body.fill2 = bottom;
    body.stroke = Pal("cardEdge");
    body.strokeWidth = 1.6;
    body.shadow = 0.35;
    d.shapes.push_back(body);
  }

  SpriteDef Card(int n) const {
    SpriteDef d;
    d.w = 100;
    d.h = 140;
    if (n == 0) {
      CardBody(d, Pal("goldLight"), Pal("gold"));
      Shape inset = RoundRect(10, 10, 80, 120, 7);
      inset.stroke = Pal("goldDark");
      inset.strokeWidth = 2;
      d.shapes.push_back(inset);
      Shape halo = Circle(50, 70, 33);
      halo.fill = Pal("white");
      halo.fill->a = 0.55;
      halo.fill2 = Pal("white");
      halo.fill2->a = 0;
      halo.radial = true;
      d.shapes.push_back(halo);
      Shape star;
      star.type = ShapeType::Star;
      star.cx = 50, star.cy = 72, star.r = 30, star.inner = 0.46, star.count = 5;
      star.fill = Pal("white");
      star.fill2 = Pal("goldLight");
      star.stroke = Pal("goldDark");
      star.strokeWidth = 2.5;
      star.shadow = 0.25;
      d.shapes.push_back(star);
      return d;
    }
    int face = n > 52 ? n - 52 : n;
    int suit = (face - 1) / 13;
    int rank = (face - 1) % 13 + 1;
    static constexpr std::array<const char*, 13> kLabels = {"A", "2", "3",  "4", "5", "6", "7",
                                                            "8", "9", "10", "J", "Q", "K"};
    Color ink = Pal(suit == 1 || suit == 2 ? "cardRed" : "cardBlack");
    CardBody(d, Pal("cardFace"), Pal("cardFace2"));
    d.shapes.push_back(Fill(Text(kLabels[rank - 1], 11, 22, rank == 10 ? 27 : 31, TextAnchor::Left), ink));
    if (rank == 10) d.shapes.back().condensed = true;
    d.shapes.push_back(Fill(Suit(suit, 85, 21, 20), ink));
    if (rank == 11) {
      JackMark(d, twoEyedJacks.contains(face));
    } else {
      Shape big = Fill(Suit(suit, 50, 85, 54), ink);
      big.gloss = 0.18;
      d.shapes.push_back(big);
    }
    return d;
  }

  // A jack plays as a joker: a medallion with a big J and one or two eyes.
  void JackMark(SpriteDef& d, bool twoEyed) const {
    Shape medal = Circle(50, 84, 34);
    medal.fill = Pal("jokerFill");
    medal.fill2 = Pal("jokerFill2");
    medal.stroke = Pal("gold");
    medal.strokeWidth = 3.5;
    medal.gloss = 0.25;
    d.shapes.push_back(medal);
    Shape j = Fill(Text("J", 50, 93, 34, TextAnchor::Center), Pal("gold"));
    j.stroke = Pal("goldDark");
    j.strokeWidth = 1;
    d.shapes.push_back(j);
    auto eye = [&](double cx) {
      Shape white;
      white.type = ShapeType::Ellipse;
      white.cx = cx, white.cy = 68, white.rx = 7.5, white.ry = 5;
      white.fill = Pal("white");
      d.shapes.push_back(white);
      d.shapes.push_back(Fill(Circle(cx, 68, 3), Pal("navy")));
    };
    if (twoEyed) {
      eye(38);
      eye(62);
    } else {
      eye(62);
      Shape shut;
      shut.type = ShapeType::Arc;
      shut.cx = 38, shut.cy = 63, shut.r = 7, shut.start = 125, shut.end = 235;
      shut.stroke = Pal("white");
      shut.strokeWidth = 2.6;
      d.shapes.push_back(shut);
    }
  }

  SpriteDef BoardNumber(int n) const {
    SpriteDef d;
    d.w = 100;
    d.h = 140;
    bool bonus = n == 2 || n == 12;
    if (bonus)
      CardBody(d, Pal("goldLight"), Pal("gold"));
    else
      CardBody(d, Pal("cardFace"), Pal("cardFace2"));
    Color ink = n == 10 ? Pal("diceTen") : n == 11 ? Pal("diceEleven") : Pal("diceNumber");
    Shape num = Fill(Text(std::to_string(n), 50, 66, n >= 10 ? 50 : 60, TextAnchor::Center), ink);
    if (n >= 10) num.condensed = true;
    d.shapes.push_back(num);
    // Two small pips under the number say "sum of two dice" at a glance.
    Color pip = Pal("cardEdge");
    d.shapes.push_back(Fill(Circle(40, 112, 4.5), pip));
    d.shapes.push_back(Fill(Circle(60, 112, 4.5), pip));
    return d;
  }

  SpriteDef Die(int n) const {
    SpriteDef d;
    d.fit = Fit::Contain;
    Shape body = RoundRect(6, 6, 88, 88, 18);
    body.fill = Pal("cardFace");
    body.fill2 = Pal("cardFace2");
    body.stroke = Pal("cardEdge");
    body.strokeWidth = 2;
    body.shadow = 0.4;
    body.gloss = 0.35;
    d.shapes.push_back(body);
    static const std::array<std::vector<std::array<int, 2>>, 6> kPips = {{
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    }};
    for (auto [col, row] : kPips[n - 1]) {
      Shape pip = Circle(26 + col * 24, 26 + row * 24, n == 1 ? 11 : 8.5);
      pip.fill = Pal(n == 1 ? "pipOne" : "pip");
      pip.shade = 0.35;
      d.shapes.push_back(pip);
    }
    return d;
  }

  SpriteDef SuitSymbol(int suit) const {
    SpriteDef d;
    d.fit = Fit::Contain;
    Shape s = Fill(Suit(suit, 50, 50, 92), Pal(suit == 1 || suit == 2 ? "cardRed" : "cardBlack"));
    d.shapes.push_back(s);
    return d;
  }

  static SpriteDef PlainRect() {
    SpriteDef d;
    Shape s;
    s.type = ShapeType::Rect;
    s.w = 100, s.h = 100;
    s.fill = Color{1, 1, 1, 1};
    d.shapes.push_back(s);
    return d;
  }

  bool Has(std::string_view name) const {
    return name.empty() || sprites.contains(name) || GeneratedNumber(name, "card:", 0, 104) ||
           GeneratedNumber(name, "dice:", 2, 12) || GeneratedNumber(name, "die:", 1, 6) ||
           GeneratedNumber(name, "suit:", 0, 3);
  }

  std::optional<SpriteDef> Find(std::string_view name) const {
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    if (name.empty()) return PlainRect();
    if (auto n = GeneratedNumber(name, "card:", 0, 104)) return Card(*n);
    if (auto n = GeneratedNumber(name, "dice:", 2, 12)) return BoardNumber(*n);
    if (auto n = GeneratedNumber(name, "die:", 1, 6)) return Die(*n);
    if (auto n = GeneratedNumber(name, "suit:", 0, 3)) return SuitSymbol(*n);
    return std::nullopt;
  }
};

SpriteAtlas::SpriteAtlas() : data_(std::make_unique<Data>()) {}
SpriteAtlas::~SpriteAtlas() = default;
SpriteAtlas::SpriteAtlas(SpriteAtlas&&) noexcept = default;
SpriteAtlas& SpriteAtlas::operator=(SpriteAtlas&&) noexcept = default;

bool SpriteAtlas::Load(const std::string& path, std::string* error) {
  return LoadDefinitionFile(path, "sprite definitions", error,
                            [this](const std::string& text, std::string* e) { return LoadFromText(text, e); });
}

bool SpriteAtlas::LoadFromText(const std::string& text, std::string* error) {
  auto next = std::make_unique<Data>();
  const bool parsed = ParseDefinitions<DefinitionError>("sprite definitions", error, [&] {
    json root = json::parse(text);
    if (!root.is_object()) Fail("definitions", "the top level must be an object");
    if (auto pal = root.find("palette"); pal != root.end()) {
      if (!pal->is_object()) Fail("palette", "must be an object");
      Parser raw(next->palette);
      for (auto& [name, value] : pal->items()) {
        if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>()[0] != '#')
          Fail("palette." + name, "palette entries are #rrggbb or #rrggbbaa");
        next->palette[name] = raw.ParseColor(value, "palette." + name);
      }
    }
    for (const char* needed : kGeneratorColors)
      if (!next->palette.contains(needed)) Fail("palette", std::string("missing '") + needed + "'");
    if (auto jacks = root.find("twoEyedJacks"); jacks != root.end()) {
      if (!jacks->is_array()) Fail("twoEyedJacks", "must be a list of face numbers");
      for (const auto& j : *jacks) {
        if (!j.is_number_integer() || j.get<int>() < 1 || j.get<int>() > 52)
          Fail("twoEyedJacks", "face numbers are 1 to 52");
        next->twoEyedJacks.insert(j.get<int>());
      }
    }
    auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_object()) Fail("sprites", "missing or not an object");
    Parser parser(next->palette);
    for (auto& [name, def] : sprites->items()) {
      std::string where = "sprite '" + name + "'";
      if (next->Has(name)) Fail(where, "the name is generated or already defined");
      if (!def.is_object()) Fail(where, "must be an object");
      for (auto& [key, v] : def.items())
        if (key != "size" && key != "fit" && key != "shapes") Fail(where, "unknown member '" + key + "'");
      SpriteDef sd;
      if (auto size = def.find("size"); size != def.end()) {
        if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number() ||
            (*size)[0].get<double>() <= 0 || (*size)[1].get<double>() <= 0)
          Fail(where, "'size' is [w, h], both positive");
        sd.w = (*size)[0].get<double>();
        sd.h = (*size)[1].get<double>();
      }
      std::string fit = def.value("fit", std::string("stretch"));
      if (fit == "contain")
        sd.fit = Fit::Contain;
      else if (fit != "stretch")
        Fail(where, "'fit' must be stretch or contain");
      auto shapes = def.find("shapes");
      if (shapes == def.end() || !shapes->is_array() || shapes->empty()) Fail(where, "needs a list of shapes");
      for (size_t i = 0; i < shapes->size(); ++i)
        sd.shapes.push_back(parser.ParseShape((*shapes)[i], where + " shape " + std::to_string(i)));
      next->sprites.emplace(name, std::move(sd));
    }
  });
  if (!parsed) return false;
  data_ = std::move(next);
  return true;
}

bool SpriteAtlas::Has(std::string_view name) const { return data_->Has(name); }

std::vector<std::string> SpriteAtlas::DefinedNames() const {
  std::vector<std::string> names;
  for (const auto& [name, def] : data_->sprites) names.push_back(name);
  return names;
}

bool SpriteAtlas::Paint(std::string_view name, cairo_t* cr, double w, double h) const {
  std::optional<SpriteDef> def = data_->Find(name);
  if (!def) return false;
  Mapper m = MapperFor(*def, w, h);
  cairo_save(cr);
  for (const Shape& s : def->shapes) PaintShape(cr, s, m);
  cairo_restore(cr);
  return true;
}

CairoSurface SpriteAtlas::Rasterize(std::string_view name, int w, int h, double radialFill) const {
  if (!Has(name)) return nullptr;
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h)));
  cairo_t* cr = cairo_create(surface.get());
  if (radialFill < 1) {
    // Sweep from 12 o'clock clockwise; the radius reaches the corners.
    double cx = w / 2.0, cy = h / 2.0, r = std::hypot(cx, cy) + 1;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, Rad(0), Rad(360 * std::max(0.0, radialFill)));
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  Paint(name, cr, w, h);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

void SpriteAtlas::PaintMissing(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  double cell = std::max(4.0, std::min(w, h) / 4);
  for (int row = 0; row * cell < h; ++row)
    for (int col = 0; col * cell < w; ++col) {
      if ((row + col) % 2 == 0)
        cairo_set_source_rgb(cr, 1, 0, 1);
      else
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
      cairo_rectangle(cr, col * cell, row * cell, cell, cell);
      cairo_fill(cr);
    }
  cairo_set_source_rgb(cr, 1, 0, 1);
  cairo_set_line_width(cr, std::max(2.0, std::min(w, h) / 16));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace render
