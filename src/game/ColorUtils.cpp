/*
 * Edits one static colour: both set overloads overwrite it, and the chained calls change it in
 * place and return the same object. Take the result with get before another chain starts, because
 * that chain overwrites it.
 */
#include "game/ColorUtils.h"

#include <cmath>
#include <stdexcept>

namespace game {

ColorUtils ColorUtils::instance;

ColorUtils& ColorUtils::set(platform::Color c) {
  instance.color = c;
  return instance;
}

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return 10 + c - 'a';
  if (c >= 'A' && c <= 'F') return 10 + c - 'A';
  return -1;
}

void eraseAll(std::string& s, const std::string& what) {
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what)) s.erase(p, what.size());
}
}  // namespace

ColorUtils& ColorUtils::set(const std::string& hex) {
  std::string s = hex;
  eraseAll(s, "0x");
  eraseAll(s, "#");
  auto byteAt = [&](size_t i) {
    const int hi = i + 1 < s.size() ? hexDigit(s[i]) : -1;
    const int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) throw std::invalid_argument("Not a hexadecimal colour: " + hex);
    return static_cast<float>(hi * 16 + lo) / 255.0f;
  };
  // Parsed completely before the shared colour is touched, so a throw leaves the old one in place.
  platform::Color c{byteAt(0), byteAt(2), byteAt(4), 1.0f};
  // Only exactly eight digits carry alpha: a last pair of 80 gives 128 / 255, about 0.5.
  if (s.size() == 8) c.w = byteAt(6);
  instance.color = c;
  return instance;
}

ColorUtils& ColorUtils::a(float value) {
  color.w = value;
  return *this;
}

ColorUtils& ColorUtils::intensity(float value) {
  // A value of 1 doubles the channels and -1 halves them; results above 1 are kept.
  const float f = std::pow(2.0f, value);
  color = platform::Color(color.x * f, color.y * f, color.z * f, 1.0f);
  return *this;
}

bool ColorUtils::equalRgb(platform::Color a, platform::Color b) {
  return std::abs(a.x - b.x) < 0.1f && std::abs(a.y - b.y) < 0.1f && std::abs(a.z - b.z) < 0.1f;
}

}  // namespace game
