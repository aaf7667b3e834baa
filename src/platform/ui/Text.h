#pragma once
// A text label: UTF-8 (CJK included), font size, alignment, wrapping, explicit "\n" breaks, and
// the preferred size the layout of its parent (or the game) can read.

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace platform {

enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
  MARIONETTE_COMPONENT(Text, Graphic)
 public:
  void visitFields(FieldVisitor& v) override;
  static void registerOperations(OperationBuilder<Text>& ops);

  std::string text;
  std::shared_ptr<Font> font;  // nullptr: the UI system's default font
  int fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  // A ring of copies behind the glyphs keeps light text readable over light scenery; a width of 0
  // draws none. The outline fades with the text's own alpha.
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outlineWidth = 0.0f;

  void setText(const std::string& t) { text = t; }
  void setFontSize(int size) { fontSize = size; }
  // Width of the widest line without wrapping, and the height of the wrapped text, in units.
  float preferredWidth();
  float preferredHeight();
  const Font* resolvedFont() const;

  void populateMesh(UiMeshBuilder& mesh, const UiRect& rect, float pixelsPerUnit) override;
  TextureHandle textureForDrawing(RenderDevice& device) override;
  const void* textureKey() const override;

 private:
  const TextLayoutResult& layout(const UiRect& rect, float pixelsPerUnit);
  TextLayoutResult cache_;
  struct Key {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    float lineSpacing = 0, ppu = 0;
    TextAnchor alignment{};
    bool wrap = false;
    vec2 box{0.0f};
    uint64_t generation = 0;
    bool operator==(const Key&) const = default;
  } key_;
  bool cached_ = false;
};

}  // namespace platform

MARIONETTE_ENUM(platform::HorizontalWrapMode, "Wrap", "Overflow");
