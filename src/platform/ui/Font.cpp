/*
 * Loads TrueType data through stb_truetype and rasterises glyphs into a shared texture on demand.
 * Every load path ends in fromMemory, which checks the table layout, initialises the face and
 * stores its metrics as em fractions. Drawing enters at GlyphAtlas::glyph: it returns a cached
 * entry, or asks Font::resolve which face in the fallback chain has the glyph, packs the bitmap
 * with place and uploads it. When the texture is full it is cleared and the generation rises,
 * which makes texture coordinates handed out earlier stale.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <climits>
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

#include "platform/core/SafeFile.h"

namespace platform {

struct Font::Face {
  // stbtt_fontinfo keeps a raw pointer into these bytes, so they must stay unchanged and live as
  // long as info does.
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  float emScale = 1.0f;  // font units to em fraction
};

namespace {
// Atlas glyphs larger than this are clamped; huge sizes would fill the atlas with one glyph.
constexpr int MAX_PIXEL_SIZE = 256;

// Font files are big-endian. Neither reader checks bounds, so the caller must know that the bytes
// from `at` on exist.
uint32_t be32(const std::vector<uint8_t>& b, uint64_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint16_t be16(const std::vector<uint8_t>& b, uint64_t at) {
  return uint16_t(b[at] << 8 | b[at + 1]);
}

// stb_truetype reads wherever the font's own offsets point. Everything it reads while loading
// and drawing is checked against the file's size first: the table directory, the tables it
// needs at their least sizes, the character maps and the glyph locations. "" when sound.
std::string checkFontTables(const std::vector<uint8_t>& b, uint64_t start) {
  const uint64_t size = b.size();
  // Comparing against size - start, after start > size is ruled out, keeps the unsigned
  // subtraction from wrapping.
  if (start > size || size - start < 12) return "too short for a table directory";
  const uint64_t count = be16(b, start + 4);
  // The directory is a 12-byte header and 16 bytes per table, so 10 tables need 172 bytes after
  // start.
  if (12 + 16 * count > size - start) return "table directory runs past the end of the file";
  struct Table {
    uint64_t offset = 0, length = 0;
    bool present = false;
  };
  auto find = [&](const char* tag) {
    Table t;
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t rec = start + 12 + 16 * i;
      if (std::equal(tag, tag + 4, b.begin() + std::ptrdiff_t(rec))) {
        t = {be32(b, rec + 8), be32(b, rec + 12), true};
      }
    }
    return t;
  };
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t rec = start + 12 + 16 * i;
    const uint64_t offset = be32(b, rec + 8), length = be32(b, rec + 12);
    if (offset > size || length > size - offset) {
      return "table " +
             std::string(b.begin() + std::ptrdiff_t(rec), b.begin() + std::ptrdiff_t(rec) + 4) +
             " lies past the end of the file";
    }
  }
  // The least sizes cover the fixed fields read further down: head up to byte 51, hhea up to byte
  // 35 and maxp up to byte 5.
  const std::pair<const char*, uint64_t> needed[] = {
      {"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 4}, {"maxp", 6}, {"loca", 2}, {"glyf", 0}};
  for (const auto& [tag, least] : needed) {
    const Table t = find(tag);
    if (!t.present) return std::string("no ") + tag + " table";
    if (t.length < least) return std::string(tag) + " table is too short";
  }
  const Table cmap = find("cmap"), head = find("head"), hhea = find("hhea"), hmtx = find("hmtx");
  const Table maxp = find("maxp"), loca = find("loca"), glyf = find("glyf");
  const uint64_t maps = be16(b, cmap.offset + 2);
  if (4 + 8 * maps > cmap.length) return "cmap table is too short for its maps";
  for (uint64_t i = 0; i < maps; ++i) {
    const uint64_t sub = be32(b, cmap.offset + 4 + 8 * i + 4);
    // Eight bytes must remain because the length of the newer formats is read from bytes 4 to 7 of
    // the map.
    if (sub > cmap.length || cmap.length - sub < 8)
      return "a character map lies outside the cmap table";
    // Each map's own length (16 bits for the old formats, 32 from format 8 on) must fit as well.
    const uint64_t at = cmap.offset + sub;
    const uint16_t format = be16(b, at);
    const uint64_t length = format == 14  ? be32(b, at + 2)
                            : format >= 8 ? be32(b, at + 4)
                                          : be16(b, at + 2);
    if (length > cmap.length - sub) return "a character map runs past the cmap table";
  }
  const uint64_t glyphs = be16(b, maxp.offset + 4);
  const bool longLoca = be16(b, head.offset + 50) != 0;
  const uint64_t entry = longLoca ? 4 : 2;
  // There is one more entry than glyphs, since a glyph's data ends where the next entry begins.
  // The loop below therefore includes g == glyphs.
  if ((glyphs + 1) * entry > loca.length) return "loca table is too short for the glyph count";
  for (uint64_t g = 0; g <= glyphs; ++g) {
    const uint64_t at = loca.offset + g * entry;
    // Short entries store half the byte offset: a stored 100 means byte 200 of glyf.
    const uint64_t where = longLoca ? be32(b, at) : uint64_t(be16(b, at)) * 2;
    if (where > glyf.length) return "glyph " + std::to_string(g) + " lies outside the glyf table";
  }
  if (4 * uint64_t(be16(b, hhea.offset + 34)) > hmtx.length) return "hmtx table is too short";
  return {};
}
}  // namespace

std::shared_ptr<Font> Font::fromMemory(std::vector<uint8_t> bytes, std::string name,
                                       std::string* error) {
  auto face = std::make_unique<Face>();
  face->bytes = std::move(bytes);
  // A collection header holds the first font's offset; stb reads it unchecked.
  const bool collection =
      face->bytes.size() >= 16 && std::equal(face->bytes.begin(), face->bytes.begin() + 4, "ttcf");
  // The collection offset is unsigned 32-bit, so it is capped before the cast to keep it from
  // turning negative. The 16-byte test above guarantees that bytes 12 to 15 can be read.
  int offset = face->bytes.size() < 12 ? -1
               : collection            ? int(std::min<uint32_t>(be32(face->bytes, 12), INT32_MAX))
                                       : stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
  const std::string damage =
      offset < 0 ? "too short" : checkFontTables(face->bytes, uint64_t(offset));
  if (!damage.empty()) {
    if (error) *error = "damaged TrueType font " + name + " (" + damage + ")";
    return nullptr;
  }
  if (!stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
    if (error) *error = "not a readable TrueType font: " + name;
    return nullptr;
  }
  // Scale for an em of one pixel, which makes the metrics below fractions to multiply by any pixel
  // size.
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
  std::string why;
  const auto text = readRegularFile(path, &why);
  if (!text) {
    if (error) *error = "cannot open font " + path + ": " + why;
    return nullptr;
  }
  return fromMemory(std::vector<uint8_t>(text->begin(), text->end()), path, error);
}

std::shared_ptr<Font> Font::loadDefault(const std::string& fontsDir, std::string* error) {
  if (error) error->clear();
  auto latin = load(fontsDir + "/DejaVuSans.ttf", error);
  auto cjk = load(fontsDir + "/DroidSansFallbackFull.ttf", error);
  // With only the CJK font found, it serves alone; with neither, this returns nullptr. A missing
  // CJK font just leaves the chain empty, though its message stays in error beside a usable
  // result.
  if (!latin) return cjk;
  latin->setFallback(cjk);
  return latin;
}

Font::~Font() = default;

// stb reports 0 for a code point the face lacks, which moves the search on to the next font. The
// index is meaningful only with the returned face. The chain must not loop back on itself, or a
// code point found nowhere would never end the search.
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

// Fills a 3x3 block so whiteUv, at 1.5 texels, hits the centre of the middle one and filtering
// blends only white. The first shelf starts beside it at x = 4 and counts the block in its height.
void GlyphAtlas::reserveWhite() {
  ImageData& image = texture_->mutableImage();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) image.at(x, y)[0] = 255;
  shelfX_ = 4;
  shelfY_ = 1;
  shelfHeight_ = 3;
  texture_->apply();
}

// Empties the map, so references returned by glyph must not be held across a call that may clear.
void GlyphAtlas::clear() {
  entries_.clear();
  std::fill(texture_->mutableImage().pixels.begin(), texture_->mutableImage().pixels.end(), 0);
  reserveWhite();
  ++generation_;
}

// Packs left to right on shelves as tall as their tallest glyph, with one texel between neighbours
// against bleeding. In a fresh atlas a 20x30 bitmap lands at (4, 1) and the next starts at x = 25.
// A failed call may already have moved to a new shelf.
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
  // The clamp keeps the size within the low 16 bits, so it cannot run into the code point: U+0041
  // at 32 pixels gives 0x410020.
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
  // Blanks such as a space skip the bitmap and are cached with their advance and a zero size.
  if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(info, glyph)) {
    int px = 0, py = 0;
    if (!place(w, h, px, py)) {
      clear();  // start over; callers notice the new generation and lay out again
      // Too large even for an empty atlas: the glyph is cached without a bitmap but still advances
      // the pen, and later lookups do not clear again.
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
    // stb's box has y pointing down, so y1 is the bottom edge. A glyph reaching 5 pixels below the
    // baseline has y1 = 5 and an offset of -5.
    e.offset = {float(x0), float(-y1)};
    e.size = {float(w), float(h)};
  }
  return entries_[key] = e;
}

}  // namespace platform
