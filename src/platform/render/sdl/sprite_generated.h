#pragma once
// The sprites generated from their number rather than defined in the file:
// card faces, dice-mode board cells, die faces and suit symbols. They paint
// with palette colours, so the palette must name every one of
// kGeneratorColors.
#include <set>
#include <string>
#include <utility>

#include "platform/render/sdl/sprite_shape.h"

namespace render {

inline constexpr const char* kGeneratorColors[] = {
    "cardFace",  "cardFace2",  "cardEdge", "cardRed",    "cardBlack", "gold",       "goldDark", "goldLight", "navy",
    "jokerFill", "jokerFill2", "white",    "diceNumber", "diceTen",   "diceEleven", "pip",      "pipOne"};

// The corner rank is 31 of a card's 140 units: below this height it would
// be drawn under 10 px, so the card is drawn compact.
inline constexpr double kCompactCardPixels = 46;

class GeneratedSprites {
 public:
  GeneratedSprites(const Palette& palette, const std::set<int>& twoEyedJacks)
      : palette_(palette), twoEyedJacks_(twoEyedJacks) {}

  // "card:<n>": 0 the free corner, 1..104 the faces (n and n+52 alike).
  // A compact card, drawn under kCompactCardPixels tall, shows its rank big
  // in the middle instead of in the corner, where it would be unreadable.
  SpriteDef Card(int n, bool compact = false) const;
  // "suit:<0..3>".
  SpriteDef SuitSymbol(int suit) const;
  // "dice:<2..12>".
  SpriteDef BoardNumber(int n) const;
  // A board cell in two layers, so that a tint of the cell (a highlight, a
  // sequence) colours its body and never its face: "cell" and "cell:gold"
  // the bodies (the plain and the gold card), "face:<0..104>" and
  // "numberface:<2..12>" what the card or the dice cell shows on top.
  // Body and face together look like "card:<n>" or "dice:<n>".
  SpriteDef CellBase(bool gold) const;
  SpriteDef CardFace(int n, bool compact = false) const;
  SpriteDef BoardNumberFace(int n) const;
  // "die:<1..6>".
  SpriteDef Die(int n) const;
  // The empty name.
  static SpriteDef PlainRect() {
    SpriteDef d;
    Shape s;
    s.type = ShapeType::Rect;
    s.w = 100, s.h = 100;
    s.fill = Color{1, 1, 1, 1};
    d.shapes.push_back(s);
    return d;
  }

 private:
  Color Pal(const char* name) const { return palette_.at(name); }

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

  static constexpr double kPlateAlpha = 0.72;

  void CardBody(SpriteDef& d, Color top, Color bottom) const;
  void Plate(SpriteDef& d, bool gold) const;
  void CardInk(SpriteDef& d, int n, bool compact) const;
  void NumberInk(SpriteDef& d, int n) const;
  void JackMark(SpriteDef& d, bool twoEyed) const;

  const Palette& palette_;
  const std::set<int>& twoEyedJacks_;
};

}  // namespace render
