#pragma once
// The game's sprites, drawn by our own code with cairo from named definitions.
//
// assets/sprites.json:
//   {
//     "palette": { "gold": "#f2c14e", ... },        colours by name
//     "twoEyedJacks": [11, 37],                      jack faces drawn with two eyes
//                                                    (the other jacks get one)
//     "sprites": {
//       "icon:star": {
//         "size": [100, 100],                        design box
//         "fit": "contain",                          or "stretch" (the default)
//         "shapes": [ { "type": "star", ... }, ... ] painted in order
//       }
//     }
//   }
// Colours: "#rrggbb", "#rrggbbaa", a palette name, or either with "@alpha"
// ("white@0.4").
// Fit: "contain" scales the design box uniformly and centres it in the quad;
// "stretch" maps x and y to the quad separately (panels, buttons) while
// lengths (radii, stroke widths, text sizes) scale with the smaller factor, so
// corners and circles stay round.
// Shapes, in design units; angles in degrees clockwise from 12 o'clock:
//   rect        x y w h                 roundrect  x y w h r
//   circle      cx cy r                 ellipse    cx cy rx ry
//   ring        cx cy r width [segments gap]  (gap: share of each segment left empty)
//   sector      cx cy r [inner] start end
//   arc         cx cy r start end       (stroke only)
//   polyline    points [[x,y],...]      (stroke only, round caps and joins)
//   polygon     points [[x,y],...]
//   path        d  (absolute M L H V C Q Z; even-odd, so inner contours cut holes)
//   star        cx cy r [inner 0.5] [points 5]
//   gear        cx cy r [teeth 8] [depth 0.22] [hole 0.35]
//   suit        cx cy size suit (0 spades, 1 hearts, 2 diamonds, 3 clubs)
//   text        x y text size [bold] [condensed] [align left|center|right]
//               (x is the anchor, y the vertical centre of the ink)
// Paint of a shape (all optional): fill, fill2 (second gradient colour:
// top to bottom, or centre to edge with "radial": true), stroke and
// strokeWidth, gloss (0..1, a highlight over the upper half), shade (0..1, a
// darkening towards the bottom), shadow (0..1, a soft drop shadow below).
//
// Generated names: "card:<1..104>" playing card faces (n and n+52 look the
// same), "card:0" the free corner cell, "dice:<2..12>" dice-mode board cells,
// "die:<1..6>" die faces, "suit:<0..3>" suit symbols; the empty name is a
// plain white rectangle. The generators take their colours from the palette,
// so the palette must name them (Load checks).
#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

class SpriteAtlas {
 public:
  SpriteAtlas();
  ~SpriteAtlas();
  SpriteAtlas(SpriteAtlas&&) noexcept;
  SpriteAtlas& operator=(SpriteAtlas&&) noexcept;

  // False with *error naming the file, sprite and member at fault.
  bool Load(const std::string& path, std::string* error);
  bool LoadFromText(const std::string& json, std::string* error);

  // A defined or generated name.
  bool Has(std::string_view name) const;
  // The defined names, sorted (the generated ones are not listed).
  std::vector<std::string> DefinedNames() const;

  // Paints `name` into the w x h box at the origin of `cr`. False (and
  // nothing painted) for an unknown name.
  bool Paint(std::string_view name, cairo_t* cr, double w, double h) const;

  // A w x h ARGB32 surface of the sprite. radialFill below 1 keeps only the
  // wedge swept clockwise from 12 o'clock about the centre. Null for an
  // unknown name.
  CairoSurface Rasterize(std::string_view name, int w, int h, double radialFill = 1) const;

  // The look of a name that does not exist: loud on purpose.
  static void PaintMissing(cairo_t* cr, double w, double h);

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace render
