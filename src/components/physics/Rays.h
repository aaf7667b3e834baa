#pragma once
// The ray the line drawer and the ray trigger share: from one point toward another, optionally
// lengthened past it, as long as the way to its end.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace game::physics_rays {

struct Segment {
  platform::vec3 start{0.0f};
  platform::vec3 end{0.0f};
};

inline Segment between(platform::vec3 start, platform::vec3 end, float extendedLength) {
  if (extendedLength > 0.0f) end += platform::safeNormalize(end - start) * extendedLength;
  return {start, end};
}

// False with no world, a zero-length segment or nothing in the way.
inline bool cast(platform::PhysicsWorld* world, const Segment& s, uint32_t mask,
                 platform::RaycastHit* hit) {
  return world && world->raycast(s.start, s.end - s.start, glm::length(s.end - s.start), hit, mask);
}

}  // namespace game::physics_rays
