#pragma once
// The plain data of a sprite: shapes in design units with their paint, and
// the map from design units to pixels. Shared by the definition parser, the
// painter and the generated sprite families.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace render {

inline constexpr double kPi = 3.14159265358979323846;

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

// Maps design units to device pixels for one paint.
struct Mapper {
  double ox = 0, oy = 0, sx = 1, sy = 1;
  double X(double x) const { return ox + x * sx; }
  double Y(double y) const { return oy + y * sy; }
  double L(double l) const { return l * std::min(sx, sy); }
};

inline double Rad(double clockDegrees) { return (clockDegrees - 90) * kPi / 180; }

using Palette = std::map<std::string, Color>;

}  // namespace render
