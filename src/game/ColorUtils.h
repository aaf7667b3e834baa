#pragma once
// Chained edits of one shared colour: ColorUtils::set("#FF000080").a(0.5f).get().

#include <string>

#include "platform/core/Math.h"

namespace game {

class ColorUtils {
 public:
  static ColorUtils instance;
  platform::Color color{0.0f, 0.0f, 0.0f, 1.0f};

  static ColorUtils& set(platform::Color c);
  // Hexadecimal "RRGGBB" or "RRGGBBAA", with any "#" and "0x" removed first. Throws
  // std::invalid_argument for text that does not start with three hexadecimal pairs.
  static ColorUtils& set(const std::string& hex);
  ColorUtils& a(float value);
  // Scales red, green and blue by 2^value and makes the colour opaque.
  ColorUtils& intensity(float value);
  platform::Color get() const { return color; }

  // Equal in red, green and blue within 0.1; alpha ignored.
  static bool equalRgb(platform::Color a, platform::Color b);
};

}  // namespace game
