/*
 * Builds the dice-mode board cells and the die faces from their number. A cell comes whole on
 * CellBase or as a plate to lie over a separately painted body, and both take their digits from
 * NumberInk so that they match.
 */
#include <array>
#include <string>
#include <vector>

#include "platform/render/sdl/sprite_generated.h"

namespace render {

SpriteDef GeneratedSprites::BoardNumber(int n) const {
  SpriteDef d = CellBase(n == 2 || n == 12);
  NumberInk(d, n);
  return d;
}

SpriteDef GeneratedSprites::BoardNumberFace(int n) const {
  SpriteDef d;
  d.w = 100;
  d.h = 140;
  Plate(d, n == 2 || n == 12);
  NumberInk(d, n);
  return d;
}

void GeneratedSprites::NumberInk(SpriteDef& d, int n) const {
  Color ink = n == 10 ? Pal("diceTen") : n == 11 ? Pal("diceEleven") : Pal("diceNumber");
  // Two digits get a smaller size and the condensed font to fit the 100-unit width.
  Shape num = Fill(Text(std::to_string(n), 50, 70, n >= 10 ? 50 : 60, TextAnchor::Center), ink);
  if (n >= 10) num.condensed = true;
  d.shapes.push_back(num);
}

SpriteDef GeneratedSprites::Die(int n) const {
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
  // Column and row 0, 1, 2 map to 26, 50, 74, so {1, 1} is the centre. n must be 1 to 6, as it
  // indexes the table directly.
  for (auto [col, row] : kPips[n - 1]) {
    Shape pip = Circle(26 + col * 24, 26 + row * 24, n == 1 ? 11 : 8.5);
    pip.fill = Pal(n == 1 ? "pipOne" : "pip");
    pip.shade = 0.35;
    d.shapes.push_back(pip);
  }
  return d;
}

}  // namespace render
