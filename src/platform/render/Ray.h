#pragma once

#include "platform/core/Math.h"

namespace platform {

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};
  vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
