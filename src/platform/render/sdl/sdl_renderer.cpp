/*
 * Draws a DrawList on an SDL renderer, scaled to the stage that StageIn places in the output. Draw
 * clears the frame and takes the commands in list order, each through ApplyClip and then
 * DrawSprite or DrawText. Both tint cached textures: sprites rasterised through cairo at a
 * bucketed pixel size, and texts rendered by SDL_ttf in white. Present keeps a copy of the list so
 * that Screenshot can draw it again offscreen. The SDL_Renderer stays the caller's and must
 * outlive this object, whose textures belong to it.
 */
#include "platform/render/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/render/stage.h"
#include "platform/util/log.h"

namespace render {
namespace {

// Radial fills are rounded to 64 steps, so an animated fill makes at most 64 textures per sprite
// and size.
constexpr int kRadialSteps = 64;
constexpr int kMaxTextureSide = 4096;
// Texture memory limits of 256 MiB and 64 MiB. A 1024 by 1024 texture counts as 4 MiB, so 64 of
// them fill the sprite cache.
constexpr size_t kSpriteByteLimit = size_t{256} << 20;
constexpr size_t kTextByteLimit = size_t{64} << 20;

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct CachedTexture {
  TexturePtr texture;
  int w = 0, h = 0;
};

// Least recently used entries go first once either the count or the byte
// total passes its limit. The two most recent always stay, so an entry just
// looked up survives the insert that follows it.
class TextureCache {
 public:
  TextureCache(size_t countLimit, size_t byteLimit)
      : countLimit_(std::max<size_t>(2, countLimit)), byteLimit_(byteLimit) {}

  // A hit moves to the front of order_. splice relinks the node without copying it, so the
  // iterators in index_ and pointers handed out earlier stay valid.
  CachedTexture* Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // The key must not be in the cache yet: callers insert only after Find has returned null. The
  // returned pointer holds until the entry is evicted or the cache is cleared.
  CachedTexture* Insert(const std::string& key, CachedTexture value) {
    size_t bytes = static_cast<size_t>(value.w) * value.h * 4;
    order_.push_front({key, std::move(value), bytes});
    index_[key] = order_.begin();
    bytes_ += bytes;
    while (order_.size() > 2 && (order_.size() > countLimit_ || bytes_ > byteLimit_)) {
      bytes_ -= order_.back().bytes;
      index_.erase(order_.back().key);
      order_.pop_back();
    }
    return &order_.front().value;
  }

  size_t Size() const { return order_.size(); }
  void Clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
  }

 private:
  struct Entry {
    // Repeated here so that eviction from the back can find its entry in index_.
    std::string key;
    CachedTexture value;
    size_t bytes;
  };
  size_t countLimit_, byteLimit_, bytes_ = 0;
  std::list<Entry> order_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// SDL blends straight alpha; cairo hands out premultiplied pixels.
void Unpremultiply(cairo_surface_t* s) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      // Alpha 0 would divide by zero, and at 255 both forms are the same.
      if (a == 0 || a == 255) continue;
      // Adding half of a rounds to nearest: a channel of 64 at alpha 128 becomes 128. The cap
      // covers a channel larger than its alpha.
      auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      row[x] = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
    }
  }
}

}  // namespace

// Tries the Debian path, then asks fontconfig. An empty result means the exact font file was not
// found, which Create turns into an error.
std::string FindDejaVuSans(bool bold) {
  std::string debian =
      bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (FileExists(debian)) return debian;
  std::string cmd =
      std::string("fc-match -f '%{file}' 'DejaVu Sans:style=") + (bold ? "Bold" : "Book") + "' 2>/dev/null";
  std::string found;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) found.append(buf, n);
    pclose(p);
  }
  // fontconfig always answers with something; only DejaVu Sans itself will do.
  std::string file = std::filesystem::path(found).filename().string();
  if (file != (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") || !FileExists(found)) return {};
  return found;
}

// All drawing state. Commands are in list units; scaleX and scaleY turn these into output pixels,
// and SDL applies the same scale when it draws.
struct SdlRenderer::Impl {
  SDL_Renderer* r = nullptr;
  SpriteAtlas atlas;
  std::string fontPath[2];  // regular, bold
  // Keyed by pixel size and weight, and kept open until destruction. DrawText limits sizes to 1 to
  // 512, which bounds the map.
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  TextureCache sprites;
  TextureCache texts;
  TexturePtr white;
  std::set<std::string> missingLogged;
  std::set<std::string> textFailures;
  DrawList last;
  float scaleX = 1, scaleY = 1;
  // Where the stage starts in the output, in list units, and whether it
  // leaves bands at the sides that only the backdrop may draw on.
  float stageX = 0, stageY = 0;
  bool banded = false;
  SDL_Rect stageRect{};
  // What ApplyClip last gave SDL; clip has a meaning only while clipOn is true.
  bool clipOn = false;
  SDL_Rect clip{};
  std::atomic<bool> deviceReset{false};

  Impl(size_t spriteLimit, size_t textLimit)
      : sprites(spriteLimit, kSpriteByteLimit), texts(textLimit, kTextByteLimit) {}

  ~Impl() {
    // Goes first, as the watch holds a pointer to this object. Further down, fonts have to be
    // closed before TTF_Quit.
    SDL_DelEventWatch(&Impl::WatchReset, this);
    sprites.Clear();
    texts.Clear();
    white.reset();
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    TTF_Quit();
  }

  // SDL can run an event watch on the thread that adds the event, so this only raises an atomic
  // flag for Draw to act on.
  static int SDLCALL WatchReset(void* self, SDL_Event* e) {
    if (e->type == SDL_RENDER_DEVICE_RESET) static_cast<Impl*>(self)->deviceReset = true;
    return 0;
  }

  TTF_Font* Font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath[bold].c_str(), px);
    if (!f) {
      util::LogError("cannot open font ", fontPath[bold], " at ", px, " px: ", TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts[key] = f;
    return f;
  }

  // Rewrites the surface's pixels as straight alpha, so a surface can be uploaded only once. On
  // failure the returned texture is null.
  CachedTexture Upload(cairo_surface_t* s) {
    Unpremultiply(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    CachedTexture out;
    out.texture.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!out.texture) {
      util::LogError("cannot create a ", w, "x", h, " sprite texture: ", SDL_GetError());
      return out;
    }
    SDL_UpdateTexture(out.texture.get(), nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
    SDL_SetTextureBlendMode(out.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture.get(), SDL_ScaleModeLinear);
    out.w = w;
    out.h = h;
    return out;
  }

  // The key leaves out the colour, which is applied at draw time. A quarter fill of shape:circle
  // at 32 by 32 is shape:circle#32x32r16; a full one has no r part.
  CachedTexture* SpriteTexture(const std::string& name, int bw, int bh, int radialStep) {
    std::string key = name;
    key += '#';
    key += std::to_string(bw);
    key += 'x';
    key += std::to_string(bh);
    if (radialStep < kRadialSteps) {
      key += 'r';
      key += std::to_string(radialStep);
    }
    if (CachedTexture* hit = sprites.Find(key)) return hit;
    CairoSurface s = atlas.Rasterize(name, bw, bh, static_cast<double>(radialStep) / kRadialSteps);
    if (!s) {
      // Cached under the asked key, so a missing name costs one raster, not one a frame.
      if (missingLogged.insert(name).second) util::LogError("unknown sprite '", name, "': drawn as a placeholder");
      s.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh));
      cairo_t* cr = cairo_create(s.get());
      SpriteAtlas::PaintMissing(cr, bw, bh);
      cairo_destroy(cr);
      cairo_surface_flush(s.get());
    }
    CachedTexture t = Upload(s.get());
    if (!t.texture) return nullptr;
    return sprites.Insert(key, std::move(t));
  }

  // The bar closes the numbers in the key, so R2|0 and R20| stay apart. Alignment is part of the
  // key only when wrapping, the one case where it changes the pixels.
  CachedTexture* TextTexture(const std::string& text, int px, bool bold, int wrap, TextAlign align) {
    std::string key;
    key.reserve(text.size() + 16);
    key += bold ? 'B' : 'R';
    key += std::to_string(px);
    if (wrap > 0) {
      key += 'w';
      key += std::to_string(wrap);
      key += static_cast<char>('0' + static_cast<int>(align));
    }
    key += '|';
    key += text;
    if (CachedTexture* hit = texts.Find(key)) return hit;
    TTF_Font* font = Font(px, bold);
    if (!font) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf;
    if (wrap > 0) {
      // Alignment is a setting of the shared font, so it is set anew before each wrapped render.
      TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                    : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER);
      surf = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrap));
    } else {
      surf = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!surf) {
      if (textFailures.insert(text).second) util::LogError("cannot draw text '", text, "': ", TTF_GetError());
      return nullptr;
    }
    CachedTexture t;
    t.texture.reset(SDL_CreateTextureFromSurface(r, surf));
    t.w = surf->w;
    t.h = surf->h;
    SDL_FreeSurface(surf);
    if (!t.texture) {
      util::LogError("cannot create a text texture: ", SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture.get(), SDL_ScaleModeLinear);
    return texts.Insert(key, std::move(t));
  }

  // Gives SDL the command's own clip, the stage's, or both intersected, and skips the call when
  // nothing changes. The stage clip applies only when there are bands, and backdrop commands are
  // exempt so that they can cover them.
  void ApplyClip(const DrawCommand& c) {
    const bool own = c.clipW > 0 && c.clipH > 0;
    const bool staged = banded && !c.backdrop;
    if (!own && !staged) {
      if (clipOn) SDL_RenderSetClipRect(r, nullptr);
      clipOn = false;
      return;
    }
    // In list units, since SDL scales clip rectangles too. If the two do not overlap, an empty
    // rectangle stays set as the clip; null would switch clipping off.
    SDL_Rect want = stageRect;
    if (own) {
      const SDL_Rect mine{static_cast<int>(std::floor(c.clipX + stageX)), static_cast<int>(std::floor(c.clipY + stageY)),
                          static_cast<int>(std::ceil(c.clipX + c.clipW) - std::floor(c.clipX)),
                          static_cast<int>(std::ceil(c.clipY + c.clipH) - std::floor(c.clipY))};
      if (!staged)
        want = mine;
      else if (!SDL_IntersectRect(&mine, &stageRect, &want))
        want = {0, 0, 0, 0};
    }
    if (clipOn && SDL_RectEquals(&want, &clip)) return;
    clip = want;
    clipOn = true;
    SDL_RenderSetClipRect(r, &clip);
  }

  // The mods stay on a cached texture after a draw, so they are set before each use.
  static void Modulate(SDL_Texture* t, const Rgba& c) {
    SDL_SetTextureColorMod(t, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(t, ToByte(c.a));
  }

  void DrawSprite(const DrawCommand& c) {
    float w = std::abs(c.w), h = std::abs(c.h);
    if (w <= 0 || h <= 0 || c.color.a <= 0) return;
    float amount = std::clamp(c.fillAmount, 0.0f, 1.0f);
    if (c.fill != FillMethod::None && amount <= 0) return;
    int radialStep = kRadialSteps;
    if (c.fill == FillMethod::Radial360) {
      // An amount of 0.25 gives step 16, 0.005 rounds to 0 and draws nothing, and 0.999 rounds to
      // 64 and counts as full.
      radialStep = static_cast<int>(std::lround(amount * kRadialSteps));
      if (radialStep == 0) return;
    }
    SDL_Texture* tex = nullptr;
    int texW = 1, texH = 1;
    // A full, unnamed rectangle is the one white pixel stretched and needs no cache entry.
    if (c.sprite.empty() && radialStep == kRadialSteps) {
      tex = white.get();
    } else {
      CachedTexture* t = SpriteTexture(c.sprite, SizeBucket(w * scaleX), SizeBucket(h * scaleY), radialStep);
      if (!t) return;
      tex = t->texture.get();
      texW = t->w;
      texH = t->h;
    }
    SDL_Rect src{0, 0, texW, texH};
    SDL_FRect dst{c.cx - w / 2 + stageX, c.cy - h / 2 + stageY, w, h};
    if (c.fill == FillMethod::Horizontal && amount < 1) {
      // Source and target are cut by the same share: half of a 128 pixel texture puts 64 pixels
      // into half the width. One source pixel is the least.
      src.w = std::max(1, static_cast<int>(std::lround(texW * amount)));
      dst.w = w * amount;
    }
    // Measured from dst's corner with the uncut size, so a partly filled sprite still turns about
    // the centre of the whole.
    SDL_FPoint centre{w / 2, h / 2};
    int flip = SDL_FLIP_NONE;
    if (c.w < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (c.h < 0) flip |= SDL_FLIP_VERTICAL;
    Modulate(tex, c.color);
    // SDL turns clockwise for positive angles and the list counts the other way, hence the minus.
    SDL_RenderCopyExF(r, tex, &src, &dst, -c.rotation, &centre, static_cast<SDL_RendererFlip>(flip));
  }

  void DrawText(const DrawCommand& c) {
    // A text scaled away (a button tweened to scale 0) draws nothing.
    if (c.text.empty() || c.color.a <= 0 || c.fontSize * scaleY < 0.5f) return;
    int px = std::clamp(static_cast<int>(std::lround(c.fontSize * scaleY)), 1, 512);
    float qw = std::abs(c.w) * scaleX, qh = std::abs(c.h) * scaleY;
    bool multiline = c.text.find('\n') != std::string::npos;
    // Points into the texts cache and survives the second TextTexture call below, because the
    // cache keeps its two newest entries.
    CachedTexture* best = nullptr;
    float fit = 1;
    if (!multiline) {
      best = TextTexture(c.text, px, c.bold, 0, c.align);
      if (!best) return;
      // Shrinks but never enlarges: a line of 300 pixels in a quad of 200 gets 0.67.
      if (qw > 0) fit = std::min(1.0f, qw / best->w);
    }
    if (qw > 0 && (multiline || fit < 1)) {
      // Wrapping wins over shrinking when it leaves the text bigger.
      CachedTexture* wrapped = TextTexture(c.text, px, c.bold, std::max(1, static_cast<int>(qw)), c.align);
      if (wrapped) {
        TTF_Font* font = Font(px, c.bold);
        // A quad lower than one line of the font still counts as one line high.
        float heightRoom = std::max(qh, font ? static_cast<float>(TTF_FontHeight(font)) : 0.0f);
        // If that line wraps to 200 by 48 pixels with room for 40, the fit is 0.83, which beats
        // 0.67, and the wrapped text is drawn.
        float wrappedFit = std::min({1.0f, qw / wrapped->w, heightRoom / wrapped->h});
        if (multiline || wrappedFit > fit) {
          best = wrapped;
          fit = wrappedFit;
        }
      }
    }
    if (!best) return;
    float dw = best->w * fit / scaleX, dh = best->h * fit / scaleY;
    float left = c.cx - std::abs(c.w) / 2;
    float x = c.align == TextAlign::Left    ? left
              : c.align == TextAlign::Right ? left + std::abs(c.w) - dw
                                            : c.cx - dw / 2;
    SDL_FRect dst{x + stageX, c.cy - dh / 2 + stageY, dw, dh};
    // The pivot is the command's centre, which differs from the texture's centre when text is
    // aligned left or right.
    SDL_FPoint centre{c.cx + stageX - dst.x, c.cy + stageY - dst.y};
    Modulate(best->texture.get(), c.color);
    SDL_RenderCopyExF(r, best->texture.get(), nullptr, &dst, -c.rotation, &centre, SDL_FLIP_NONE);
  }

  void Draw(const DrawList& list) {
    if (deviceReset.exchange(false)) {
      sprites.Clear();
      texts.Clear();
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    const Stage stage = StageIn(ow, oh);
    // A list 1000 wide on a stage of 500 pixels gives 0.5, and a stage starting at pixel 100 then
    // starts at unit 200. Empty sizes fall back to 1, which keeps the divisions below valid.
    scaleX = list.width > 0 && stage.w > 0 ? static_cast<float>(stage.w) / list.width : 1;
    scaleY = list.height > 0 && stage.h > 0 ? static_cast<float>(stage.h) / list.height : 1;
    stageX = stage.x / scaleX;
    stageY = stage.y / scaleY;
    banded = stage.w < ow || stage.h < oh;
    stageRect = {static_cast<int>(std::lround(stageX)), static_cast<int>(std::lround(stageY)), list.width, list.height};
    SDL_RenderSetScale(r, scaleX, scaleY);
    // SDL's clip and clipOn are reset together, as ApplyClip relies on the flag matching SDL's
    // state.
    SDL_RenderSetClipRect(r, nullptr);
    clipOn = false;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), ToByte(list.clear.a));
    SDL_RenderClear(r);
    for (const DrawCommand& c : list.commands) {
      ApplyClip(c);
      if (c.kind == DrawKind::Sprite)
        DrawSprite(c);
      else
        DrawText(c);
    }
    if (clipOn) SDL_RenderSetClipRect(r, nullptr);
    clipOn = false;
  }
};

// Rounds a size up to steps of an eighth of a doubling, about 9 percent apart, so a sprite being
// resized reuses textures. 100 gives step 54, then 2 to the power 6.75 is 107.6, so 108. The
// negated test also sends NaN to 1.
int SdlRenderer::SizeBucket(float pixels) {
  if (!(pixels > 1)) return 1;
  // The small subtraction stops rounding noise from lifting an exact size to the next step: 64
  // stays 64.
  double step = std::ceil(std::log2(static_cast<double>(pixels)) * 8 - 1e-9);
  int bucket = static_cast<int>(std::ceil(std::exp2(step / 8) - 1e-9));
  return std::clamp(std::max(bucket, static_cast<int>(std::ceil(pixels))), 1, kMaxTextureSide);
}

std::unique_ptr<SdlRenderer> SdlRenderer::Create(SDL_Renderer* renderer, const Options& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<SdlRenderer> {
    util::LogError(what);
    if (error) *error = what;
    return nullptr;
  };
  if (!renderer) return fail("no SDL renderer to draw on");
  std::string assetDir = options.assetDir;
#ifdef CHIPROW_ASSET_DIR
  if (assetDir.empty()) assetDir = CHIPROW_ASSET_DIR;
#endif
  // Has to precede the Impl, whose destructor calls TTF_Quit; later failures then undo this call
  // by destroying it.
  if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  auto impl = std::make_unique<Impl>(options.spriteCacheLimit, options.textCacheLimit);
  impl->r = renderer;
  std::string atlasError;
  if (!impl->atlas.Load(assetDir + "/sprites.json", &atlasError)) return fail(atlasError);
  for (int bold = 0; bold < 2; ++bold) {
    std::string path = bold ? options.boldFont : options.regularFont;
    if (path.empty()) path = FindDejaVuSans(bold);
    if (path.empty())
      return fail(std::string("font DejaVu Sans") + (bold ? " Bold" : "") +
                  " not found (install the fonts-dejavu-core package)");
    if (!FileExists(path)) return fail("font file not found: " + path);
    impl->fontPath[bold] = path;
    // Opening each font once here reports an unusable file at startup instead of at the first
    // text.
    if (!impl->Font(16, bold)) return fail("cannot load font " + path + ": " + TTF_GetError());
  }
  uint32_t pixel = 0xffffffff;
  impl->white.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1));
  if (!impl->white) return fail(std::string("cannot create textures: ") + SDL_GetError());
  SDL_UpdateTexture(impl->white.get(), nullptr, &pixel, 4);
  SDL_SetTextureBlendMode(impl->white.get(), SDL_BLENDMODE_BLEND);
  // The watch keeps the raw pointer, which stays valid because moving the unique_ptr does not move
  // the Impl.
  SDL_AddEventWatch(&Impl::WatchReset, impl.get());
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Present(const DrawList& list) {
  impl_->Draw(list);
  SDL_RenderPresent(impl_->r);
  // Kept for Screenshot, since SDL does not promise the back buffer's contents after presenting.
  impl_->last = list;
}

// Draws the last presented list into a texture of the output's size and writes it as a PNG.
// Returns false, with the reason logged, if a step fails.
bool SdlRenderer::Screenshot(const std::string& path) {
  SDL_Renderer* r = impl_->r;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  TexturePtr target(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!target || SDL_SetRenderTarget(r, target.get()) != 0) {
    util::LogError("screenshot: no offscreen target: ", SDL_GetError());
    return false;
  }
  impl_->Draw(impl_->last);
  // RGB24 pixels share the 32-bit layout but ignore the top byte, so the image comes out opaque.
  CairoSurface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  cairo_surface_flush(image.get());
  int read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(image.get()),
                                  cairo_image_surface_get_stride(image.get()));
  // Done before the result is checked, so a failed read does not leave later frames going to the
  // texture.
  SDL_SetRenderTarget(r, nullptr);
  if (read != 0) {
    util::LogError("screenshot: cannot read pixels: ", SDL_GetError());
    return false;
  }
  cairo_surface_mark_dirty(image.get());
  cairo_status_t status = cairo_surface_write_to_png(image.get(), path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    util::LogError("screenshot: cannot write ", path, ": ", cairo_status_to_string(status));
    return false;
  }
  return true;
}

// The stage's width in output pixels, without the bands beside it.
int SdlRenderer::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->r, &w, &h);
  return StageIn(w, h).w;
}

int SdlRenderer::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->r, &w, &h);
  return StageIn(w, h).h;
}

const SpriteAtlas& SdlRenderer::Atlas() const { return impl_->atlas; }
size_t SdlRenderer::SpriteTextureCount() const { return impl_->sprites.Size(); }
size_t SdlRenderer::TextTextureCount() const { return impl_->texts.Size(); }

}  // namespace render
