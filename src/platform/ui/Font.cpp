#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform {

struct Font::Face {
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  float emScale = 1.0f;  // font units to em fraction
};

namespace {
// Atlas glyphs larger than this are clamped; huge sizes would fill the atlas with one glyph.
constexpr int MAX_PIXEL_SIZE = 256;
}  // namespace

std::shared_ptr<Font> Font::fromMemory(std::vector<uint8_t> bytes, std::string name,
                                       std::string* error) {
  auto face = std::make_unique<Face>();
  face->bytes = std::move(bytes);
  int offset = face->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
    if (error) *error = "not a readable TrueType font: " + name;
    return nullptr;
  }
  face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  font->ascent_ = ascent * face->emScale;
  font->descent_ = descent * face->emScale;
  font->lineGap_ = gap * face->emScale;
  font->face_ = std::move(face);
  font->atlas_ = std::make_unique<GlyphAtlas>();
  return font;
}

std::shared_ptr<Font> Font::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open font " + path;
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromMemory(std::move(bytes), path, error);
}

std::shared_ptr<Font> Font::loadDefault(const std::string& fontsDir, std::string* error) {
  auto latin = load(fontsDir + "/DejaVuSans.ttf", error);
  auto cjk = load(fontsDir + "/DroidSansFallbackFull.ttf", error);
  if (!latin) return cjk;
  latin->setFallback(cjk);
  return latin;
}

Font::~Font() = default;

const Font::Face* Font::resolve(uint32_t codepoint, int& glyph) const {
  for (const Font* f = this; f; f = f->fallback_.get()) {
    glyph = stbtt_FindGlyphIndex(&f->face_->info, int(codepoint));
    if (glyph) return f->face_.get();
  }
  glyph = 0;  // the primary face's missing-glyph box
  return face_.get();
}

bool Font::hasGlyph(uint32_t codepoint) const {
  int glyph = 0;
  resolve(codepoint, glyph);
  return glyph != 0;
}

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
  texture_ = std::make_shared<Texture>(ImageData(size, size, 1, 0));
  texture_->name = "glyph atlas";
  texture_->wrap = TextureWrap::Clamp;
  reserveWhite();
}

void GlyphAtlas::reserveWhite() {
  ImageData& image = texture_->mutableImage();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) image.at(x, y)[0] = 255;
  shelfX_ = 4;
  shelfY_ = 1;
  shelfHeight_ = 3;
  texture_->apply();
}

void GlyphAtlas::clear() {
  entries_.clear();
  std::fill(texture_->mutableImage().pixels.begin(), texture_->mutableImage().pixels.end(), 0);
  reserveWhite();
  ++generation_;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  if (w + 2 > size_ || h + 2 > size_) return false;
  if (shelfX_ + w + 1 > size_) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const GlyphAtlas::Entry& GlyphAtlas::glyph(const Font& font, uint32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
  uint64_t key = (uint64_t(codepoint) << 16) | uint64_t(pixelSize);
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;

  int glyph = 0;
  const Font::Face* face = font.resolve(codepoint, glyph);
  const stbtt_fontinfo* info = &face->info;
  float scale = stbtt_ScaleForMappingEmToPixels(info, float(pixelSize));
  Entry e;
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(info, glyph, &advance, &lsb);
  e.advance = advance * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(info, glyph)) {
    int px = 0, py = 0;
    if (!place(w, h, px, py)) {
      clear();  // start over; callers notice the new generation and lay out again
      if (!place(w, h, px, py)) return entries_[key] = e;
    }
    // stb renders rows top-down; the atlas is bottom-up like every other texture.
    std::vector<uint8_t> bitmap(size_t(w) * h);
    stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale, scale, glyph);
    ImageData& image = texture_->mutableImage();
    for (int row = 0; row < h; ++row)
      std::copy_n(bitmap.data() + size_t(row) * w, w, image.at(px, py + (h - 1 - row)));
    texture_->applyRegion(px, py, w, h);
    float s = float(size_);
    e.uv = {px / s, py / s, (px + w) / s, (py + h) / s};
    e.offset = {float(x0), float(-y1)};
    e.size = {float(w), float(h)};
  }
  return entries_[key] = e;
}

}  // namespace platform
