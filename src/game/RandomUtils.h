#pragma once
// Uniform ranges from the game's own generator, seeded on first use from the engine's random
// source (so a fixed engine seed makes runs repeatable).

#include <cstdint>
#include <random>

#include "game/IntVec2.h"

namespace game {

class RandomUtils {
 public:
  // fromInclusive <= n < toExclusive; fromInclusive when the range is empty.
  static int getRange(int fromInclusive, int toExclusive);
  static int getRange(const IntVec2& range) { return getRange(range.x, range.y); }
  // Between the two bounds, both included.
  static float getRange(float fromInclusive, float toExclusive);
  static std::mt19937& rand();
  static void seed(uint32_t s);
};

}  // namespace game
