#pragma once
// Laying out UTF-8 text in a box: font size, alignment, wrapping, explicit line breaks and the
// preferred (unwrapped) size.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

namespace platform {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextLayoutSettings {
  float fontSize = 14.0f;    // em size in layout units
  float lineSpacing = 1.0f;  // multiple of the font's line height
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;            // wrap at the box width (words; CJK between any two characters)
  glm::vec2 boxSize{0.0f};     // layout units; glyphs are placed relative to its bottom-left
  float pixelsPerUnit = 1.0f;  // glyphs are rasterised at fontSize × pixelsPerUnit
};

struct LaidOutGlyph {
  glm::vec2 min{0.0f}, max{0.0f};  // layout units, box-local, y up
  glm::vec4 uv{0.0f};
};

struct TextLayoutResult {
  std::vector<LaidOutGlyph> glyphs;  // visible glyphs only (no spaces)
  float preferredWidth = 0.0f;       // widest explicit line, unwrapped
  float preferredHeight = 0.0f;      // height of the laid-out lines
  int lineCount = 0;
  uint64_t atlasGeneration = 0;  // the atlas generation the uvs belong to
};

// Decodes UTF-8; malformed sequences become U+FFFD, one per bad byte.
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);
std::string encodeUtf8(const std::vector<uint32_t>& codepoints);
// Upper-cases ASCII and the common Latin-1 / Greek / Cyrillic letters; other text is unchanged.
std::string toUpperText(std::string_view text);

// At most MAX_LAID_OUT_CHARACTERS code points are laid out: far more than any screen shows, and
// every one costs a few hundred bytes of glyphs, lines and mesh, so a huge string from a file
// must not become a huge mesh.
inline constexpr size_t MAX_LAID_OUT_CHARACTERS = 20000;
void layoutText(const Font& font, std::string_view text, const TextLayoutSettings& settings,
                TextLayoutResult& out);

}  // namespace platform

MARIONETTE_ENUM(platform::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
