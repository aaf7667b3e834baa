#pragma once
// Walks a colour-coded course image column by column (left to right, bottom to top) and hands
// each coloured, unclaimed pixel to the plugins, which take whole shapes with fill()/fillLine().
// Column 0 is the palette and is never scanned for shapes.

#include <array>
#include <memory>
#include <vector>

#include "game/IntVec2.h"
#include "platform/core/Math.h"
#include "platform/render/ImageData.h"

namespace platform {
class Object;
}

namespace game {

class TextureColorScanner {
 public:
  // The image is kept by reference: it must outlive the scanner (one generation run).
  explicit TextureColorScanner(const platform::ImageData& texture);
  static std::unique_ptr<TextureColorScanner> create(const platform::ImageData& texture) {
    return std::make_unique<TextureColorScanner>(texture);
  }

  bool next();
  int x() const { return xOffset_; }
  int y() const { return yOffset_; }
  IntVec2 coord() const { return {xOffset_, yOffset_}; }
  platform::Color color() const { return currentColor_; }
  const std::vector<platform::Color>& indexedColor() const { return indexedColor_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void fill(std::vector<IntVec2>& outList);
  void fillLine(std::vector<IntVec2>& outList);
  void tag(int x, int y, void* object);
  void* getTag(int x, int y) const;
  bool withinBounds(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  bool isMarked(int x, int y) const { return withinBounds(x, y) && marked_[index(x, y)]; }

  // Whether the pixel is coloured (alpha not 0) and its r, g, b equal `color` exactly.
  bool isColorSameAsCurrentColor(int x, int y, platform::Color color) const;
  bool hasColor(int x, int y) const;
  platform::Color colorAt(int x, int y) const;

 private:
  size_t index(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }
  const uint8_t* rgba(int x, int y) const { return texture_.at(x, y); }

  const platform::ImageData& texture_;
  int width_, height_;
  int xOffset_ = 1;
  int yOffset_ = 0;
  std::vector<platform::Color> indexedColor_;
  platform::Color currentColor_{0.0f};
  std::array<uint8_t, 4> currentBytes_{0, 0, 0, 0};
  std::vector<char> marked_;
  std::vector<void*> tags_;
  // Reused visit marks of fills: a fill's visited set is local to the call, so each call
  // gets a fresh stamp instead of clearing the array.
  std::vector<uint32_t> visited_;
  uint32_t stamp_ = 0;
  std::vector<IntVec2> stack_;
};

}  // namespace game
