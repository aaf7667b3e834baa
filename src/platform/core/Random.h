#pragma once

#include <cstdint>
#include <random>

namespace platform {

// One seeded source per launch; tests and replays pass a fixed seed.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : engine_(seed) {}
  void seed(uint32_t s) { engine_.seed(s); }
  // Uniform int with from <= n < toExclusive; returns from when the range is empty.
  int range(int from, int toExclusive);
  // Uniform float between a and b, both ends inclusive (either order).
  float range(float a, float b);
  // Uniform float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937 engine_;
};

}  // namespace platform
