#include <array>
#include <string>
#include <vector>

#include "platform/render/sdl/sprite_generated.h"

namespace render {

SpriteDef GeneratedSprites::BoardNumber(int n) const {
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
  for (auto [col, row] : kPips[n - 1]) {
    Shape pip = Circle(26 + col * 24, 26 + row * 24, n == 1 ? 11 : 8.5);
    pip.fill = Pal(n == 1 ? "pipOne" : "pip");
    pip.shade = 0.35;
    d.shapes.push_back(pip);
  }
  return d;
}

}  // namespace render
