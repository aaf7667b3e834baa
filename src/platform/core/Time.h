#pragma once

#include <cstdint>

namespace platform {

// The frame clock. All times are seconds. deltaTime is the scaled frame delta, except inside a
// physics step where it is the step length.
struct Time {
  double time = 0.0;  // scaled seconds since start
  double unscaledTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = 60;
  int64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedTime = 0.0;
};

}  // namespace platform
