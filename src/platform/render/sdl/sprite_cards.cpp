/*
 * Builds playing cards and suit symbols as lists of shapes computed from a number instead of read
 * from a definition. Shapes are painted in the order they are pushed, so each builder adds the
 * background first and the ink after it. Card puts the ink on a full body, CardFace on a
 * translucent plate meant to lie over a separately painted body; both end in CardInk, which keeps
 * the two looks alike.
 */
#include <array>

#include "platform/render/sdl/sprite_generated.h"

namespace render {

// The white card body shared by the card faces.
void GeneratedSprites::CardBody(SpriteDef& d, Color top, Color bottom) const {
  Shape body = RoundRect(3, 3, 94, 134, 11);
  body.fill = top;
  body.fill2 = bottom;
  body.stroke = Pal("cardEdge");
  body.strokeWidth = 1.6;
  body.shadow = 0.35;
  d.shapes.push_back(body);
}

SpriteDef GeneratedSprites::CellBase(bool gold) const {
  SpriteDef d;
  d.w = 100;
  d.h = 140;
  if (gold)
    CardBody(d, Pal("goldLight"), Pal("gold"));
  else
    CardBody(d, Pal("cardFace"), Pal("cardFace2"));
  return d;
}

// The body's own colours over most of it at kPlateAlpha: untinted it
// disappears into the body, tinted it leaves the tint strong at the rim and
// pale under the face.
void GeneratedSprites::Plate(SpriteDef& d, bool gold) const {
  Shape plate = RoundRect(11, 11, 78, 118, 8);
  plate.fill = Pal(gold ? "goldLight" : "cardFace");
  plate.fill2 = Pal(gold ? "gold" : "cardFace2");
  // Replaces whatever alpha the palette colours had. Both colours must be assigned first, since
  // the arrows reach into optionals.
  plate.fill->a = plate.fill2->a = kPlateAlpha;
  d.shapes.push_back(plate);
}

SpriteDef GeneratedSprites::Card(int n, bool compact) const {
  SpriteDef d = CellBase(n == 0);
  CardInk(d, n, compact);
  return d;
}

SpriteDef GeneratedSprites::CardFace(int n, bool compact) const {
  SpriteDef d;
  // The same design box as CellBase, so face and body line up when painted into the same quad.
  d.w = 100;
  d.h = 140;
  Plate(d, n == 0);
  CardInk(d, n, compact);
  return d;
}

void GeneratedSprites::CardInk(SpriteDef& d, int n, bool compact) const {
  if (n == 0) {
    Shape inset = RoundRect(10, 10, 80, 120, 7);
    inset.stroke = Pal("goldDark");
    inset.strokeWidth = 2;
    d.shapes.push_back(inset);
    Shape halo = Circle(50, 70, 33);
    // Both gradient ends are white and only the alpha falls, from 0.55 to 0, so the halo fades out
    // without a visible rim.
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
    return;
  }
  // Folds the second pack onto the first and splits the result: 63 becomes face 11, suit 0, rank
  // 11; 52 gives suit 3, rank 13. Without the - 1, face 13 would fall into suit 1.
  int face = n > 52 ? n - 52 : n;
  int suit = (face - 1) / 13;
  int rank = (face - 1) % 13 + 1;
  static constexpr std::array<const char*, 13> kLabels = {"A", "2", "3",  "4", "5", "6", "7",
                                                          "8", "9", "10", "J", "Q", "K"};
  Color ink = Pal(suit == 1 || suit == 2 ? "cardRed" : "cardBlack");
  // Jacks never lie on the board, and their medallion reads at any size.
  if (compact && rank != 11) {
    d.shapes.push_back(Fill(Text(kLabels[rank - 1], 50, 52, 60, TextAnchor::Center), ink));
    // back() is the label just pushed, so this must stay ahead of the suit symbol.
    if (rank == 10) d.shapes.back().condensed = true;
    d.shapes.push_back(Fill(Suit(suit, 50, 106, 36), ink));
    return;
  }
  d.shapes.push_back(Fill(Text(kLabels[rank - 1], 11, 22, rank == 10 ? 27 : 31, TextAnchor::Left), ink));
  if (rank == 10) d.shapes.back().condensed = true;
  d.shapes.push_back(Fill(Suit(suit, 85, 21, 20), ink));
  if (rank == 11) {
    // Looks up the folded face, so one entry serves both copies: 11 also decides for card 63.
    JackMark(d, twoEyedJacks_.contains(face));
  } else {
    Shape big = Fill(Suit(suit, 50, 85, 54), ink);
    big.gloss = 0.18;
    d.shapes.push_back(big);
  }
}

// A jack plays as a joker: a medallion with a big J and one or two eyes.
void GeneratedSprites::JackMark(SpriteDef& d, bool twoEyed) const {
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
    // Clockwise from 125 to 235 degrees passes through 180, the bottom, so the closed lid sags to
    // y 63 + 7 = 70.
    shut.cx = 38, shut.cy = 63, shut.r = 7, shut.start = 125, shut.end = 235;
    shut.stroke = Pal("white");
    shut.strokeWidth = 2.6;
    d.shapes.push_back(shut);
  }
}

SpriteDef GeneratedSprites::SuitSymbol(int suit) const {
  SpriteDef d;
  d.fit = Fit::Contain;
  Shape s = Fill(Suit(suit, 50, 50, 92), Pal(suit == 1 || suit == 2 ? "cardRed" : "cardBlack"));
  d.shapes.push_back(s);
  return d;
}

}  // namespace render
