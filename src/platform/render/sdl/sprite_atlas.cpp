/*
 * Turns sprite names into lists of shapes and paints them with cairo. A name is either defined in
 * the loaded JSON or follows a pattern such as "die:3", whose art GeneratedSprites builds on
 * request from the loaded palette. Loading fills a fresh Data and swaps it in only after
 * everything has parsed, so a failed load leaves the atlas as it was. Rasterize makes a surface,
 * clips it for a partial radial fill and calls Paint, which gets the definition from Find and
 * draws its shapes.
 */
#include "platform/render/sdl/sprite_atlas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/render/sdl/definition_file.h"
#include "platform/render/sdl/sprite_definitions.h"
#include "platform/render/sdl/sprite_generated.h"
#include "platform/render/sdl/sprite_paint.h"

namespace render {
namespace {

using nlohmann::json;

// Accepts a name only when everything after the prefix is one number within lo and hi, both
// inclusive. With "dice:" and 2 to 12, "dice:7" gives 7, while "dice:", "dice:7x" and "dice:13"
// give nothing.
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
  Palette palette;
  std::map<std::string, SpriteDef, std::less<>> sprites;
  std::set<int> twoEyedJacks;

  GeneratedSprites Generated() const { return GeneratedSprites(palette, twoEyedJacks); }

  // Has to accept the same names and ranges as Find, so change both together: Rasterize trusts
  // this answer and would return an empty surface if Find then came back with nothing. The tests
  // ask whether a number is present, not whether it is nonzero, so "card:0" counts.
  bool Has(std::string_view name) const {
    return name.empty() || sprites.contains(name) || name == "cell" || name == "cell:gold" ||
           GeneratedNumber(name, "card:", 0, 104) || GeneratedNumber(name, "face:", 0, 104) ||
           GeneratedNumber(name, "dice:", 2, 12) || GeneratedNumber(name, "numberface:", 2, 12) ||
           GeneratedNumber(name, "die:", 1, 6) || GeneratedNumber(name, "suit:", 0, 3);
  }

  // `pixelHeight` is the height it is drawn at: small cards change their art.
  std::optional<SpriteDef> Find(std::string_view name, double pixelHeight) const {
    // Only the card and face sprites look at this; the others have the same definition at any
    // height.
    const bool compact = pixelHeight < kCompactCardPixels;
    // Looking here first hides no generated sprite, because LoadFromText refuses definitions under
    // generated names.
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    if (name.empty()) return GeneratedSprites::PlainRect();
    if (name == "cell" || name == "cell:gold") return Generated().CellBase(name == "cell:gold");
    if (auto n = GeneratedNumber(name, "card:", 0, 104)) return Generated().Card(*n, compact);
    if (auto n = GeneratedNumber(name, "face:", 0, 104)) return Generated().CardFace(*n, compact);
    if (auto n = GeneratedNumber(name, "numberface:", 2, 12)) return Generated().BoardNumberFace(*n);
    if (auto n = GeneratedNumber(name, "dice:", 2, 12)) return Generated().BoardNumber(*n);
    if (auto n = GeneratedNumber(name, "die:", 1, 6)) return Generated().Die(*n);
    if (auto n = GeneratedNumber(name, "suit:", 0, 3)) return Generated().SuitSymbol(*n);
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
  // Parsing writes only to this copy, so an error halfway through never leaves a mix of old and
  // new definitions.
  auto next = std::make_unique<Data>();
  const bool parsed = ParseDefinitions<DefinitionError>("sprite definitions", error, [&] {
    json root = json::parse(text);
    if (!root.is_object()) FailDefinition("definitions", "the top level must be an object");
    if (auto pal = root.find("palette"); pal != root.end()) {
      if (!pal->is_object()) FailDefinition("palette", "must be an object");
      Parser raw(next->palette);
      for (auto& [name, value] : pal->items()) {
        // Entries must start with '#', so none can refer to another entry and their reading order
        // does not matter.
        if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>()[0] != '#')
          FailDefinition("palette." + name, "palette entries are #rrggbb or #rrggbbaa");
        next->palette[name] = raw.ParseColor(value, "palette." + name);
      }
    }
    // Checked at load, so a missing generator colour is reported here and not first met while a
    // card or die is being drawn.
    for (const char* needed : kGeneratorColors)
      if (!next->palette.contains(needed)) FailDefinition("palette", std::string("missing '") + needed + "'");
    if (auto jacks = root.find("twoEyedJacks"); jacks != root.end()) {
      if (!jacks->is_array()) FailDefinition("twoEyedJacks", "must be a list of face numbers");
      for (const auto& j : *jacks) {
        // The integer test comes first because get<int> throws on a string and would cut 3.5 down
        // to 3.
        if (!j.is_number_integer() || j.get<int>() < 1 || j.get<int>() > 52)
          FailDefinition("twoEyedJacks", "face numbers are 1 to 52");
        next->twoEyedJacks.insert(j.get<int>());
      }
    }
    auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_object()) FailDefinition("sprites", "missing or not an object");
    // Created once the palette is complete, so shapes can use any of its colours.
    Parser parser(next->palette);
    for (auto& [name, def] : sprites->items()) {
      std::string where = "sprite '" + name + "'";
      // Asks the Data being filled, which covers generated names, the empty name and sprites
      // already read. "card:5" is refused, whereas "card:200" lies outside the generated range and
      // may be defined.
      if (next->Has(name)) FailDefinition(where, "the name is generated or already defined");
      if (!def.is_object()) FailDefinition(where, "must be an object");
      for (auto& [key, v] : def.items())
        if (key != "size" && key != "fit" && key != "shapes") FailDefinition(where, "unknown member '" + key + "'");
      SpriteDef sd;
      // A sprite without 'size' keeps the w and h that SpriteDef starts with.
      if (auto size = def.find("size"); size != def.end()) {
        if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number() ||
            (*size)[0].get<double>() <= 0 || (*size)[1].get<double>() <= 0)
          FailDefinition(where, "'size' is [w, h], both positive");
        sd.w = (*size)[0].get<double>();
        sd.h = (*size)[1].get<double>();
      }
      std::string fit = def.value("fit", std::string("stretch"));
      if (fit == "contain")
        sd.fit = Fit::Contain;
      else if (fit != "stretch")
        FailDefinition(where, "'fit' must be stretch or contain");
      auto shapes = def.find("shapes");
      if (shapes == def.end() || !shapes->is_array() || shapes->empty())
        FailDefinition(where, "needs a list of shapes");
      // List order is kept because Paint draws in that order, so later shapes cover earlier ones.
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

// Lists only the sprites from the JSON, in sorted order; generated names are left out although Has
// accepts them.
std::vector<std::string> SpriteAtlas::DefinedNames() const {
  std::vector<std::string> names;
  for (const auto& [name, def] : data_->sprites) names.push_back(name);
  return names;
}

// Returns false without drawing for an unknown name. `h` also decides between normal and compact
// card art, so it should be the height in real pixels even if the context is scaled.
bool SpriteAtlas::Paint(std::string_view name, cairo_t* cr, double w, double h) const {
  std::optional<SpriteDef> def = data_->Find(name, h);
  if (!def) return false;
  Mapper m = MapperFor(*def, w, h);
  // Save and restore keep changes to the drawing state made by the shapes from reaching the
  // caller, while a clip the caller has set still applies.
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
    // Starting at the centre makes cairo_arc add a line from there to the arc, giving a wedge and
    // not just a slice of the rim.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, Rad(0), Rad(360 * std::max(0.0, radialFill)));
    cairo_close_path(cr);
    // The clip limits only what is drawn afterwards, so it must be set before Paint.
    cairo_clip(cr);
  }
  Paint(name, cr, w, h);
  cairo_destroy(cr);
  // Cairo asks for a flush before pixels are read directly, so pending drawing is finished before
  // the surface is handed out.
  cairo_surface_flush(surface.get());
  return surface;
}

void SpriteAtlas::PaintMissing(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  // A quarter of the shorter side, but at least 4: a 64 by 32 area gets squares of 8, in 8 columns
  // and 4 rows. Squares on the right and bottom edges may reach past w and h.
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
  // A stroke is centred on its path, so half of this width falls outside the rectangle: at 64 by
  // 64 the line is 4 wide and 2 of it lie inside.
  cairo_set_line_width(cr, std::max(2.0, std::min(w, h) / 16));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace render
