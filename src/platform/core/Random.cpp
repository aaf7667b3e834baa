#include "platform/core/Random.h"

#include <algorithm>

namespace platform {

int Random::range(int from, int toExclusive) {
  if (toExclusive <= from) return from;
  // Own arithmetic instead of std::uniform_int_distribution so a seed gives the same sequence
  // on every standard library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(toExclusive) - from);
  const uint64_t r = (static_cast<uint64_t>(engine_()) << 32) | engine_();
  return static_cast<int>(from + static_cast<int64_t>(r % span));
}

float Random::range(float a, float b) {
  const float lo = std::min(a, b), hi = std::max(a, b);
  // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
  const float u = static_cast<float>(engine_() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * u;
}

}  // namespace platform
