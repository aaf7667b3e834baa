/*
 * Turns a string into one textured quad per visible glyph. Drawing and the preferred-size getters
 * share layout(), which keeps a single cached result and runs layoutText again only when an input
 * has changed. The texture comes from the atlas of the same resolved font that the layout used.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Text)

void Text::visitFields(FieldVisitor& v) {
  Graphic::visitFields(v);
  v("text", text);
  v("font", font);
  v("fontSize", fontSize);
  v("lineSpacing", lineSpacing);
  v("alignment", alignment);
  v("horizontalOverflow", horizontalOverflow);
  v("outlineColor", outlineColor);
  v("outlineWidth", outlineWidth);
}

void Text::registerOperations(OperationBuilder<Text>& ops) {
  ops.add("setText", &Text::setText);
  ops.add("setFontSize", &Text::setFontSize);
}

// The label's own font wins, then the UI system's default. The result is null when there is
// neither, and callers must handle that.
const Font* Text::resolvedFont() const {
  if (font) return font.get();
  UISystem* ui = engine().service<UISystem>();
  return ui ? ui->defaultFont().get() : nullptr;
}

const TextLayoutResult& Text::layout(const UiRect& rect, float pixelsPerUnit) {
  const Font* f = resolvedFont();
  // The key holds everything the layout depends on, so a new layout setting needs a field here
  // too. The atlas generation is part of it because glyph UVs go stale when the atlas starts over.
  Key key{text,
          f,
          fontSize,
          lineSpacing,
          pixelsPerUnit,
          alignment,
          horizontalOverflow == HorizontalWrapMode::Wrap,
          rect.size(),
          f ? f->atlas().generation() : 0};
  if (cached_ && key == key_) return cache_;
  if (!f) {
    cache_ = {};
  } else {
    TextLayoutSettings s;
    s.fontSize = float(fontSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = key.wrap;
    s.boxSize = rect.size();
    s.pixelsPerUnit = pixelsPerUnit;
    layoutText(*f, text, s, cache_);
    // The layout itself can restart the atlas; keeping the old number would make the next call
    // miss the cache.
    key.generation = f->atlas().generation();
  }
  key_ = std::move(key);
  cached_ = true;
  return cache_;
}

float Text::preferredWidth() {
  Canvas* c = canvas();
  // Shares the single cache entry with drawing, so the same rectangle and scale avoid a second
  // layout.
  return layout(rectTransform().rect(), c ? c->scaleFactor() : 1.0f).preferredWidth;
}

float Text::preferredHeight() {
  Canvas* c = canvas();
  return layout(rectTransform().rect(), c ? c->scaleFactor() : 1.0f).preferredHeight;
}

void Text::populateMesh(UiMeshBuilder& mesh, const UiRect& rect, float pixelsPerUnit) {
  const TextLayoutResult& r = layout(rect, pixelsPerUnit);
  const Color bottom = vertexColor(false), top = vertexColor(true);
  const vec2 origin = rect.min();
  // Drawn first so the ring lies behind the glyphs. Eight copies at 45 degree steps mean nine
  // quads per glyph instead of one.
  if (outlineWidth > 0.0f) {
    Color ring = outlineColor;
    ring.w *= color.w * tint.w;
    constexpr int kCopies = 8;
    for (int k = 0; k < kCopies; ++k) {
      const float angle = 6.2831853f * float(k) / float(kCopies);
      const vec2 d = outlineWidth * vec2(std::cos(angle), std::sin(angle));
      for (const LaidOutGlyph& g : r.glyphs)
        mesh.addQuad(origin + g.min + d, origin + g.max + d, g.uv, ring, ring);
    }
  }
  for (const LaidOutGlyph& g : r.glyphs) {
    // The gradient spans the whole rectangle, not each glyph: a bottom edge at 25 in a height of
    // 100 takes a quarter of the way to the top colour. Glyphs that stick out are clamped.
    float t0 = rect.height > 0 ? clamp01((g.min.y) / rect.height) : 0.0f;
    float t1 = rect.height > 0 ? clamp01((g.max.y) / rect.height) : 0.0f;
    mesh.addQuad(origin + g.min, origin + g.max, g.uv, glm::mix(bottom, top, t0),
                 glm::mix(bottom, top, t1));
  }
}

TextureHandle Text::textureForDrawing(RenderDevice& device) {
  const Font* f = resolvedFont();
  return f ? f->atlas().texture()->upload(device) : 0;
}

const void* Text::textureKey() const {
  const Font* f = resolvedFont();
  return f ? f->atlas().texture().get() : nullptr;
}

}  // namespace platform
