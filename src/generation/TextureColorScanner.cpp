/*
 * Splits an image into shapes by colour. next() moves a cursor to the following coloured, unmarked
 * pixel, and fill() or fillLine() then collects the connected pixels of that colour and marks
 * them, so later next() calls skip them. Both fills start at the cursor and compare with the
 * colour next() stored, so they need a next() that returned true. Tags are a separate per-pixel
 * array and do not claim a pixel.
 */
#include "generation/TextureColorScanner.h"

#include <array>

namespace game {

TextureColorScanner::TextureColorScanner(const platform::ImageData& texture)
    : texture_(texture), width_(texture.width), height_(texture.height) {
  // A negative size counts as 0, which leaves the arrays empty while withinBounds() rejects every
  // coordinate.
  const size_t n = size_t(std::max(width_, 0)) * size_t(std::max(height_, 0));
  marked_.assign(n, 0);
  tags_.assign(n, nullptr);
  visited_.assign(n, 0);
  if (texture_.channels != 4) return;  // the generator hands over RGBA only
  for (int y = 0; y < height_ && width_ > 0; ++y) {
    // The palette ends at the first transparent pixel: with rows 0 to 2 coloured and row 3 clear
    // it has three entries, whatever row 4 holds.
    if (!hasColor(0, y)) break;
    indexedColor_.push_back(colorAt(0, y));
  }
}

bool TextureColorScanner::hasColor(int x, int y) const {
  return withinBounds(x, y) && texture_.channels == 4 && rgba(x, y)[3] != 0;
}

platform::Color TextureColorScanner::colorAt(int x, int y) const {
  const uint8_t* p = rgba(x, y);
  return platform::Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool TextureColorScanner::isColorSameAsCurrentColor(int x, int y, platform::Color color) const {
  if (!hasColor(x, y)) return false;
  const platform::Color c = colorAt(x, y);
  return c.x == color.x && c.y == color.y && c.z == color.z;
}

bool TextureColorScanner::next() {
  ++yOffset_;
  for (int x = xOffset_; x < width_; ++x) {
    // Only the cursor's own column resumes mid-way: after (3, 5) the search goes on at (3, 6), and
    // column 4 starts at row 0.
    for (int y = (x == xOffset_ ? yOffset_ : 0); y < height_; ++y) {
      if (hasColor(x, y) && !marked_[index(x, y)]) {
        xOffset_ = x;
        yOffset_ = y;
        currentColor_ = colorAt(x, y);
        const uint8_t* p = rgba(x, y);
        currentBytes_ = {p[0], p[1], p[2], p[3]};
        return true;
      }
    }
  }
  // Parks the cursor out of bounds, so further next() calls return false and both fills return at
  // once.
  xOffset_ = width_;
  return false;
}

// Both fills visit depth first in the documented order (left, right, down, then up) with an
// explicit stack, so a large painted area cannot overflow the call stack.
void TextureColorScanner::fill(std::vector<IntVec2>& outList) {
  if (!withinBounds(xOffset_, yOffset_)) return;
  // A new stamp makes all older visit marks stale. When the counter wraps to 0 the array must be
  // cleared, or marks from long ago could match again.
  if (++stamp_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0);
    stamp_ = 1;
  }
  const platform::Color color = currentColor_;
  stack_.clear();
  stack_.push_back({xOffset_, yOffset_});
  while (!stack_.empty()) {
    IntVec2 p = stack_.back();
    stack_.pop_back();
    // Several neighbours can push the same pixel before it is visited, so the test belongs here,
    // after the pop.
    if (!withinBounds(p.x, p.y) || visited_[index(p.x, p.y)] == stamp_) continue;
    if (!isColorSameAsCurrentColor(p.x, p.y, color)) continue;
    visited_[index(p.x, p.y)] = stamp_;
    marked_[index(p.x, p.y)] = 1;
    outList.push_back(p);
    // Pushed in reverse so they pop left, right, down, up.
    stack_.push_back({p.x, p.y + 1});
    stack_.push_back({p.x, p.y - 1});
    stack_.push_back({p.x + 1, p.y});
    stack_.push_back({p.x - 1, p.y});
  }
}

void TextureColorScanner::fillLine(std::vector<IntVec2>& outList) {
  if (!withinBounds(xOffset_, yOffset_)) return;
  const platform::Color color = currentColor_;
  auto same = [&](int x, int y) {
    return withinBounds(x, y) && !marked_[index(x, y)] && isColorSameAsCurrentColor(x, y, color);
  };
  auto take = [&](int x, int y) {
    marked_[index(x, y)] = 1;
    outList.push_back({x, y});
  };
  const int x0 = xOffset_, y0 = yOffset_;
  if (!same(x0, y0)) return;
  take(x0, y0);
  // One matching side neighbour makes the run horizontal. From the bottom-left corner of an L only
  // the foot is taken; the upright stays unmarked for a later next().
  if (same(x0 - 1, y0) || same(x0 + 1, y0)) {
    // A horizontal run: everything left, then everything right of the start pixel.
    for (int x = x0 - 1; same(x, y0); --x) take(x, y0);
    for (int x = x0 + 1; same(x, y0); ++x) take(x, y0);
  } else {
    for (int y = y0 - 1; same(x0, y); --y) take(x0, y);
    for (int y = y0 + 1; same(x0, y); ++y) take(x0, y);
  }
}

void TextureColorScanner::tag(int x, int y, void* object) {
  if (withinBounds(x, y)) tags_[index(x, y)] = object;
}

void* TextureColorScanner::getTag(int x, int y) const {
  return withinBounds(x, y) ? tags_[index(x, y)] : nullptr;
}

}  // namespace game
