#pragma once
// TrueType fonts (UTF-8 text, a fallback chain for scripts the first font lacks) and the glyph
// atlas they rasterise into. Sizes are em sizes in pixels.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/render/Texture.h"

namespace platform {

class Font;

// Glyph bitmaps packed into one coverage texture. When it is full it starts over and bumps its
// generation, so laid-out text knows to lay itself out again.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 2048);

  struct Entry {
    glm::vec4 uv{0.0f};  // u0, v0, u1, v1
    glm::vec2 offset{
        0.0f};             // bitmap's bottom-left relative to the pen on the baseline, pixels, y up
    glm::vec2 size{0.0f};  // bitmap size in pixels (0 for blanks)
    float advance = 0.0f;  // pixels
  };

  // The entry for `codepoint` at `pixelSize`, rasterising it on first use.
  const Entry& glyph(const Font& font, uint32_t codepoint, int pixelSize);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // A texel that is always opaque white, so untextured UI can share the atlas's batches.
  glm::vec2 whiteUv() const { return glm::vec2(1.5f) / float(size_); }
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return entries_.size(); }
  void clear();

 private:
  bool place(int w, int h, int& x, int& y);
  void reserveWhite();
  int size_;
  std::shared_ptr<Texture> texture_;
  std::unordered_map<uint64_t, Entry> entries_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  uint64_t generation_ = 1;
};

class Font : public Asset {
 public:
  // nullptr (and `error`) when the bytes are not a font stb_truetype can read.
  static std::shared_ptr<Font> fromMemory(std::vector<uint8_t> bytes, std::string name,
                                          std::string* error = nullptr);
  static std::shared_ptr<Font> load(const std::string& path, std::string* error = nullptr);
  // The game's default: DejaVu Sans for Latin with Droid Sans Fallback for CJK, from assets/fonts.
  static std::shared_ptr<Font> loadDefault(const std::string& fontsDir,
                                           std::string* error = nullptr);
  ~Font() override;

  const std::string& name() const { return name_; }
  void setFallback(std::shared_ptr<Font> fallback) { fallback_ = std::move(fallback); }
  const std::shared_ptr<Font>& fallback() const { return fallback_; }

  // Vertical metrics of the primary face, as fractions of the em size.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineGap() const { return lineGap_; }
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // True when this font or its fallbacks have a glyph for the code point.
  bool hasGlyph(uint32_t codepoint) const;

  GlyphAtlas& atlas() const { return *atlas_; }

 private:
  friend class GlyphAtlas;
  Font() = default;
  struct Face;
  // The face (this or a fallback) that draws `codepoint`, and its glyph index.
  const Face* resolve(uint32_t codepoint, int& glyph) const;

  std::string name_;
  std::unique_ptr<Face> face_;
  std::shared_ptr<Font> fallback_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
  std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace platform
