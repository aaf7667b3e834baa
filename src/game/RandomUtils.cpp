/*
 * Draws both kinds of range from one shared generator, created by the first draw or by seed(),
 * whichever comes first. Each draw advances it, so the order of calls decides the values that
 * follow.
 */
#include "game/RandomUtils.h"

#include <algorithm>
#include <optional>

#include "platform/core/Engine.h"

namespace game {

namespace {
// An empty optional means not seeded yet. The function-local static is built on first use, so it
// is ready for code that runs during static initialisation.
std::optional<std::mt19937>& generator() {
  static std::optional<std::mt19937> g;
  return g;
}
}  // namespace

std::mt19937& RandomUtils::rand() {
  auto& g = generator();
  if (!g) {
    platform::Engine* e = platform::Engine::current();
    const auto s = e ? static_cast<uint32_t>(e->random().range(0, 0x7fffffff))
                     : static_cast<uint32_t>(std::random_device{}());
    g.emplace(s);
  }
  return *g;
}

void RandomUtils::seed(uint32_t s) { generator().emplace(s); }

int RandomUtils::getRange(int fromInclusive, int toExclusive) {
  if (toExclusive <= fromInclusive) return fromInclusive;
  // The distribution includes both ends, hence the minus one: 3 and 6 give 3, 4 or 5.
  return std::uniform_int_distribution<int>(fromInclusive, toExclusive - 1)(rand());
}

float RandomUtils::getRange(float fromInclusive, float toExclusive) {
  const float lo = std::min(fromInclusive, toExclusive);
  const float hi = std::max(fromInclusive, toExclusive);
  if (lo == hi) return lo;
  // Both ends included, like the engine's float ranges.
  const float t = std::uniform_int_distribution<uint32_t>(0, 1u << 24)(rand()) / float(1u << 24);
  // t is a whole number of 1/2^24 steps, each exact in a float: bounds 2 and 4 with t at 0.25 give
  // 2.5.
  return lo + (hi - lo) * t;
}

}  // namespace game
