/*
 * Turns JSON definitions into Color and Shape values and rejects a bad one with an error that
 * names the place. The first fault leaves through FailDefinition, so a caller gets a finished
 * shape or an exception, not a half-filled one. ParseShape reads the geometry of the shape's type
 * first and the paint members after it, with small helpers for numbers, points and path data. Its
 * checks carry preconditions of the painter, such as a minimum point count or a stroke colour for
 * stroke-only shapes, which PaintShape uses without testing again.
 */
#include "platform/render/sdl/sprite_definitions.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>
#include <sstream>

namespace render {

using nlohmann::json;

namespace {

// Takes the digits without the '#'. Six digits leave alpha at 1, eight set it; out is written only
// on success. Example: "f2c14e" gives red 242 / 255, about 0.95.
bool ParseHex(std::string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  std::array<double, 4> c{0, 0, 0, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, v, 16);
    // The pointer test catches a pair such as "1g", where from_chars stops after one digit and
    // still reports success.
    if (ec != std::errc() || p != hex.data() + i * 2 + 2) return false;
    c[i] = v / 255.0;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

// Callers rely on this not returning: the code after a failed check goes on to use the iterator or
// value that was just tested.
void FailDefinition(const std::string& where, const std::string& what) { throw DefinitionError(where + ": " + what); }

Color Parser::ParseColor(const json& v, const std::string& where) const {
  if (!v.is_string()) FailDefinition(where, "a colour must be a text");
  std::string text = v.get<std::string>();
  double alpha = 1;
  // Cuts at the first '@', so a second one ends up in the alpha text and is rejected there.
  if (auto at = text.find('@'); at != std::string::npos) {
    std::string a = text.substr(at + 1);
    char* endp = nullptr;
    alpha = std::strtod(a.c_str(), &endp);
    // The empty test is needed for "white@": strtod consumes nothing, and the end pointer then
    // already stands on the terminator.
    if (a.empty() || *endp != '\0' || alpha < 0 || alpha > 1)
      FailDefinition(where, "bad alpha in colour '" + text + "'");
    text.resize(at);
  }
  Color c;
  if (!text.empty() && text[0] == '#') {
    if (!ParseHex(std::string_view(text).substr(1), c)) FailDefinition(where, "bad colour '" + text + "'");
  } else if (auto it = palette_.find(text); it != palette_.end()) {
    c = it->second;
  } else {
    FailDefinition(where, "unknown colour '" + text + "'");
  }
  c.a *= alpha;
  return c;
}

// A default makes the member optional, not loosely typed: a member that is present but not a
// number fails even when def is given.
double Parser::Num(const json& o, const char* key, const std::string& where, std::optional<double> def) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (def) return *def;
    FailDefinition(where, std::string("missing '") + key + "'");
  }
  if (!it->is_number()) FailDefinition(where, std::string("'") + key + "' must be a number");
  return it->get<double>();
}

Shape Parser::ParseShape(const json& o, const std::string& where) const {
  if (!o.is_object()) FailDefinition(where, "a shape must be an object");
  static const std::map<std::string, ShapeType> kTypes = {
      {"rect", ShapeType::Rect},       {"roundrect", ShapeType::RoundRect},
      {"circle", ShapeType::Circle},   {"ellipse", ShapeType::Ellipse},
      {"ring", ShapeType::Ring},       {"sector", ShapeType::Sector},
      {"arc", ShapeType::Arc},         {"polyline", ShapeType::Polyline},
      {"polygon", ShapeType::Polygon}, {"path", ShapeType::Path},
      {"star", ShapeType::Star},       {"gear", ShapeType::Gear},
      {"suit", ShapeType::Suit},       {"text", ShapeType::Text}};
  // One set for all types, there to catch misspelt names. A member that belongs to another type
  // passes this test and is not read.
  static const std::set<std::string> kKnown = {
      "type",  "x",     "y",      "w",      "h",           "r",     "cx",       "cy",        "rx",
      "ry",    "width", "inner",  "start",  "end",         "gap",   "segments", "points",    "d",
      "teeth", "depth", "hole",   "size",   "suit",        "text",  "bold",     "condensed", "align",
      "fill",  "fill2", "radial", "stroke", "strokeWidth", "gloss", "shade",    "shadow"};
  for (auto& [key, value] : o.items())
    if (!kKnown.contains(key)) FailDefinition(where, "unknown member '" + key + "'");
  // Tests the name with contains first, so that the at() below cannot throw an error that lacks
  // the place.
  auto t = o.find("type");
  if (t == o.end() || !t->is_string() || !kTypes.contains(t->get<std::string>()))
    FailDefinition(where, "missing or unknown 'type'");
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
      // The cast drops any fraction, so 4.7 becomes 4. Zero, the default, means an unbroken ring
      // to BuildPath.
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
      if (d == o.end() || !d->is_string()) FailDefinition(where, "missing 'd'");
      s.path = ParsePathData(d->get<std::string>(), where);
      break;
    }
    case ShapeType::Star:
      ReadCentre(o, s, where);
      s.r = Num(o, "r", where);
      s.inner = Num(o, "inner", where, 0.5);
      // For a star "points" is a number, while ParsePoints expects an array under the same name.
      s.count = static_cast<int>(Num(o, "points", where, 5));
      if (s.count < 3) FailDefinition(where, "a star needs at least 3 points");
      break;
    case ShapeType::Gear:
      ReadCentre(o, s, where);
      s.r = Num(o, "r", where);
      s.count = static_cast<int>(Num(o, "teeth", where, 8));
      s.depth = Num(o, "depth", where, 0.22);
      s.hole = Num(o, "hole", where, 0.35);
      if (s.count < 3) FailDefinition(where, "a gear needs at least 3 teeth");
      break;
    case ShapeType::Suit:
      ReadCentre(o, s, where);
      s.size = Num(o, "size", where);
      s.suit = static_cast<int>(Num(o, "suit", where));
      // The suit must be checked here, because SuitPath draws anything other than 0, 1 or 2 as a
      // club.
      if (s.suit < 0 || s.suit > 3) FailDefinition(where, "'suit' must be 0 to 3");
      break;
    case ShapeType::Text: {
      s.x = Num(o, "x", where);
      s.y = Num(o, "y", where);
      s.size = Num(o, "size", where);
      auto text = o.find("text");
      if (text == o.end() || !text->is_string()) FailDefinition(where, "missing 'text'");
      s.text = text->get<std::string>();
      s.bold = o.value("bold", false);
      s.condensed = o.value("condensed", false);
      std::string align = o.value("align", std::string("center"));
      if (align == "left")
        s.anchor = TextAnchor::Left;
      else if (align == "right")
        s.anchor = TextAnchor::Right;
      else if (align != "center")
        FailDefinition(where, "'align' must be left, center or right");
      break;
    }
  }
  if (auto v = o.find("fill"); v != o.end()) s.fill = ParseColor(*v, where);
  if (auto v = o.find("fill2"); v != o.end()) s.fill2 = ParseColor(*v, where);
  if (auto v = o.find("stroke"); v != o.end()) s.stroke = ParseColor(*v, where);
  s.radial = o.value("radial", false);
  // Must follow the reading of "stroke": the default is 2 when there is a stroke colour and 0 when
  // there is none.
  s.strokeWidth = Num(o, "strokeWidth", where, s.stroke ? 2.0 : 0.0);
  s.gloss = Num(o, "gloss", where, 0);
  s.shade = Num(o, "shade", where, 0);
  s.shadow = Num(o, "shadow", where, 0);
  bool strokeOnly = s.type == ShapeType::Arc || s.type == ShapeType::Polyline;
  // PaintShape dereferences the stroke of an arc or polyline unconditionally, so one without a
  // colour must not get through.
  if (strokeOnly && !s.stroke) FailDefinition(where, "a stroke-only shape needs 'stroke'");
  if (!strokeOnly && !s.fill && !s.stroke) FailDefinition(where, "a shape needs 'fill' or 'stroke'");
  return s;
}

// Both coordinates are required, unlike the x and y of a rectangle, which default to 0.
void Parser::ReadCentre(const json& o, Shape& s, const std::string& where) {
  s.cx = Num(o, "cx", where);
  s.cy = Num(o, "cy", where);
}

std::vector<std::array<double, 2>> Parser::ParsePoints(const json& o, const std::string& where) {
  auto p = o.find("points");
  if (p == o.end() || !p->is_array() || p->size() < 2)
    FailDefinition(where, "'points' needs at least two [x, y] pairs");
  std::vector<std::array<double, 2>> out;
  for (const auto& pt : *p) {
    if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
      FailDefinition(where, "each point is [x, y]");
    out.push_back({pt[0].get<double>(), pt[1].get<double>()});
  }
  return out;
}

// Splits the text into one PathOp per command, repeating the last command when more numbers
// follow. "M10,20 30,40 Z" becomes M(10,20), L(30,40), Z. Lower-case letters reach the default
// case and fail, as only absolute commands are read.
std::vector<PathOp> Parser::ParsePathData(const std::string& d, const std::string& where) {
  std::vector<PathOp> ops;
  std::istringstream in(d);
  char op = 0;
  // Reads n numbers, allowing blanks and one comma on either side of each. p.op must be set
  // beforehand because the message quotes it.
  auto readNums = [&](PathOp& p, int n) {
    for (int i = 0; i < n; ++i) {
      in >> std::ws;
      if (in.peek() == ',') in.get();
      if (!(in >> p.v[i]))
        FailDefinition(where, std::string("path: '") + p.op + "' needs " + std::to_string(n) + " numbers");
      in >> std::ws;
      if (in.peek() == ',') in.get();
    }
  };
  while (in >> std::ws, in.peek() != EOF) {
    char c = static_cast<char>(in.peek());
    // The cast matters: isalpha is undefined for the negative values a plain char can hold.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      in.get();
      op = c;
    } else if (op == 0 || op == 'Z') {
      // Also stops numbers after 'Z', as in "M0 0 Z 5 5". Z reads nothing, so repeating it would
      // never move past the 5 and the loop would not end.
      FailDefinition(where, "path: numbers without a command");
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
        FailDefinition(where, std::string("path: unsupported command '") + op + "'");
    }
    ops.push_back(p);
    if (op == 'M') op = 'L';  // numbers after a move continue as lines
  }
  // Tests for empty first, since front() needs an element. Text that is blank fails here too.
  if (ops.empty() || ops.front().op != 'M') FailDefinition(where, "path must start with M");
  return ops;
}

}  // namespace render
