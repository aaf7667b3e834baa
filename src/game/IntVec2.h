/*
 * Holds a pair of ints compared and hashed by value, with conversions to float vectors for use in
 * world or texture math.
 */
#pragma once
// An integer 2D coordinate (texture pixels, grid cells).

#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace game {

struct IntVec2 {
  int x = 0;
  int y = 0;

  static const IntVec2 zero;
  static const IntVec2 left;
  static const IntVec2 right;
  static const IntVec2 up;
  static const IntVec2 down;

  IntVec2() = default;
  IntVec2(int x_, int y_) : x(x_), y(y_) {}
  static IntVec2 create(int x, int y) { return {x, y}; }

  bool operator==(const IntVec2&) const = default;
  IntVec2 operator-(const IntVec2& o) const { return {x - o.x, y - o.y}; }
  // A null pointer compares as unequal instead of being dereferenced.
  bool Equals(const IntVec2* other) const { return other && *other == *this; }

  // Floats hold whole numbers exactly up to 16777216; larger coordinates may be rounded here.
  platform::vec2 toV2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  platform::vec3 toV3xy() const { return {static_cast<float>(x), static_cast<float>(y), 0.0f}; }
  // Lays the pair on the plane where x is zero: [3,4] becomes (0, 4, 3).
  platform::vec3 toV3zy() const { return {0.0f, static_cast<float>(y), static_cast<float>(x)}; }
  // "[x,y]", for example [3,4].
  std::string toString() const;
  size_t hash() const;

  void visitFields(platform::FieldVisitor& v) {
    v("x", x);
    v("y", y);
  }
};

}  // namespace game

// Lets the type be a key in unordered containers. Equal keys must hash equally, so hash() and
// operator== have to stay based on the same fields.
template <>
struct std::hash<game::IntVec2> {
  size_t operator()(const game::IntVec2& v) const { return v.hash(); }
};
