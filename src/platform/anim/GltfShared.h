#pragma once

// Conversion between glTF's right-handed frame and the engine's left-handed one: a mirror
// along x, its own inverse, so import and export use the same functions.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform::gltfmirror {

inline glm::vec3 position(const glm::vec3& v) { return {-v.x, v.y, v.z}; }

inline glm::quat rotation(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }

inline glm::quat normalized(const glm::quat& q) {
  const float l = glm::length(q);
  return l > 1e-12f ? q / l : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// S·M·S with S = diag(-1, 1, 1, 1).
inline glm::mat4 matrix(glm::mat4 m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if ((c == 0) != (r == 0)) m[c][r] = -m[c][r];
    }
  }
  return m;
}

}  // namespace platform::gltfmirror
