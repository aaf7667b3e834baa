/*
 * Converts UTF-8 to code points and back, and lays out text as glyph quads. layoutText decodes the
 * string, measures each code point, splits the text into line ranges and then places the glyphs,
 * with y pointing up from the bottom of the box. Thread-local buffers carry the data between these
 * steps, so their content is valid for one run only. If the atlas starts over during a run, the
 * layout is repeated.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Malformed input never fails; it yields replacement characters. The bytes E2 82 41 give U+FFFD
// twice and then 'A', because after an error decoding resumes at the very next byte.
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    uint32_t cp = 0;
    int len = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    }
    // A length of 0 means a stray continuation byte or an invalid lead byte; the second test
    // catches a sequence cut off by the end of the text.
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are as bad as broken sequences.
    static const uint32_t MIN_FOR_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, which is below the two-byte minimum of 0x80.
    if (ok && (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(len);
  }
}

// Does not validate, so it expects code points like those decodeUtf8 yields. U+20AC becomes E2 82
// AC.
std::string encodeUtf8(const std::vector<uint32_t>& codepoints) {
  std::string out;
  for (uint32_t cp : codepoints) {
    if (cp < 0x80)
      out += char(cp);
    else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Maps one code point to one, so the count stays the same. It covers ASCII and parts of Latin-1,
// Greek and Cyrillic; the division sign (U+00F7) and final sigma (U+03C2) are left out of their
// ranges, and anything else passes through unchanged.
std::string toUpperText(std::string_view text) {
  std::vector<uint32_t> cps;
  decodeUtf8(text, cps);
  for (uint32_t& c : cps) {
    if (c >= 'a' && c <= 'z')
      c -= 32;
    else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
      c -= 32;
    else if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
      c -= 32;
    else if (c >= 0x430 && c <= 0x44F)
      c -= 32;
    else if (c >= 0x450 && c <= 0x45F)
      c -= 80;
  }
  return encodeUtf8(cps);
}

namespace {

bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000);
}

struct Line {
  size_t begin, end;  // code point range, trailing spaces excluded from `width`
  float width;
};

thread_local std::vector<uint32_t> t_codepoints;
thread_local std::vector<float> t_advances;
thread_local std::vector<Line> t_lines;

}  // namespace

void layoutText(const Font& font, std::string_view text, const TextLayoutSettings& settings,
                TextLayoutResult& out) {
  out.glyphs.clear();
  out.preferredWidth = out.preferredHeight = 0.0f;
  out.lineCount = 0;
  GlyphAtlas& atlas = font.atlas();
  const float fontSize = std::max(settings.fontSize, 0.0f);
  const float ppu = settings.pixelsPerUnit > 0.0f ? settings.pixelsPerUnit : 1.0f;
  // Glyphs are rasterised at their size in pixels and scaled back to units: size 14 at 1.5 pixels
  // per unit gives 21 pixels and 0.667 units per pixel. Above 256 pixels the glyphs are stretched.
  const int rasterSize = std::clamp(int(std::lround(fontSize * ppu)), 1, 256);
  const float unitsPerPixel = fontSize / float(rasterSize);

  std::vector<uint32_t>& cps = t_codepoints;
  // Four bytes per code point at most: decode no more than can be laid out.
  decodeUtf8(text.substr(0, std::min(text.size(), MAX_LAID_OUT_CHARACTERS * 4)), cps);
  if (cps.size() > MAX_LAID_OUT_CHARACTERS) cps.resize(MAX_LAID_OUT_CHARACTERS);
  std::vector<float>& adv = t_advances;
  adv.resize(cps.size());
  // Read before the first glyph lookup, so the check at the end notices a restart during measuring
  // as well.
  uint64_t generation = atlas.generation();
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t c = cps[i];
    adv[i] =
        (c == '\n' || c == '\r') ? 0.0f : atlas.glyph(font, c, rasterSize).advance * unitsPerPixel;
  }

  // Break into lines: explicit breaks always, the box width when wrapping.
  std::vector<Line>& lines = t_lines;
  lines.clear();
  const float maxWidth = settings.boxSize.x;
  const bool wrap = settings.wrap && maxWidth > 0.0f;
  size_t lineBegin = 0;
  auto trimmedWidth = [&](size_t b, size_t e) {
    while (e > b && isSpace(cps[e - 1])) --e;
    float w = 0.0f;
    for (size_t k = b; k < e; ++k) w += adv[k];
    return w;
  };
  float unwrapped = 0.0f;
  // Runs one step past the end to close the last line, so empty text still gives one line and
  // "a\n" gives two.
  for (size_t i = 0; i <= cps.size(); ++i) {
    bool end = i == cps.size();
    if (!end && cps[i] != '\n') continue;
    size_t lineEnd = i;
    if (lineEnd > lineBegin && cps[lineEnd - 1] == '\r') --lineEnd;
    unwrapped = std::max(unwrapped, trimmedWidth(lineBegin, lineEnd));
    if (!wrap) {
      lines.push_back({lineBegin, lineEnd, trimmedWidth(lineBegin, lineEnd)});
    } else {
      size_t start = lineBegin;
      while (true) {
        float w = 0.0f;
        size_t k = start, lastBreak = start;
        for (; k < lineEnd; ++k) {
          // Spaces may hang over the edge without causing a break. Requiring k > start puts at
          // least one character on each line, so the loop always advances.
          if (!isSpace(cps[k]) && w + adv[k] > maxWidth + 1e-4f && k > start) break;
          w += adv[k];
          // Remembers where the next line could start. With advances of 10 and a width of 35, "ab
          // cd" overflows at 'c' and is cut after the space; the first line's width is 20.
          if (isSpace(cps[k]) || breaksAnywhere(cps[k]) ||
              (k + 1 < lineEnd && breaksAnywhere(cps[k + 1])))
            lastBreak = k + 1;
        }
        if (k >= lineEnd) {
          lines.push_back({start, lineEnd, trimmedWidth(start, lineEnd)});
          break;
        }
        size_t cut = lastBreak > start ? lastBreak : k;  // a word wider than the box is split
        lines.push_back({start, cut, trimmedWidth(start, cut)});
        start = cut;
        while (start < lineEnd && isSpace(cps[start])) ++start;
        if (start >= lineEnd) break;
      }
    }
    lineBegin = i + 1;
  }

  const float lineHeight = font.lineHeight() * fontSize * std::max(settings.lineSpacing, 0.0f);
  const float ascent = font.ascent() * fontSize;
  // Line spacing affects only the distance between lines: three lines of natural height 12 with
  // spacing 2 take 12 + 2 * 24 = 60.
  const float blockHeight = font.lineHeight() * fontSize + lineHeight * float(lines.size() - 1);
  out.lineCount = int(lines.size());
  out.preferredWidth = unwrapped;
  out.preferredHeight = lines.empty() ? 0.0f : blockHeight;

  int anchor = int(settings.alignment);
  int column = anchor % 3, row = anchor / 3;
  // The top edge of the text block. For a box 100 high and a block of 40, it is 100, 70 or 40 for
  // top, middle and bottom.
  float top = settings.boxSize.y;
  if (row == 1) top = settings.boxSize.y * 0.5f + blockHeight * 0.5f;
  if (row == 2) top = blockHeight;
  out.glyphs.reserve(cps.size());
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float x = 0.0f;
    if (column == 1) x = (settings.boxSize.x - line.width) * 0.5f;
    if (column == 2) x = settings.boxSize.x - line.width;
    const float baseline = top - ascent - lineHeight * float(l);
    for (size_t k = line.begin; k < line.end; ++k) {
      uint32_t c = cps[k];
      if (c == '\r') continue;
      const GlyphAtlas::Entry& e = atlas.glyph(font, c, rasterSize);
      // A glyph without a picture adds no quad but still moves x forward.
      if (e.size.x > 0.0f) {
        LaidOutGlyph g;
        g.min = {x + e.offset.x * unitsPerPixel, baseline + e.offset.y * unitsPerPixel};
        g.max = g.min + e.size * unitsPerPixel;
        g.uv = e.uv;
        out.glyphs.push_back(g);
      }
      x += adv[k];
    }
  }
  // Rasterising may have filled the atlas and started it over; lay out once more on the new one.
  if (atlas.generation() != generation) {
    static thread_local int depth = 0;
    // The repeated run fills `out` completely, including its generation, so the outer run returns
    // at once. The depth counter allows one repeat, which prevents endless recursion when the text
    // keeps overflowing the atlas.
    if (depth == 0) {
      ++depth;
      layoutText(font, text, settings, out);
      --depth;
      return;
    }
  }
  out.atlasGeneration = atlas.generation();
}

}  // namespace platform
