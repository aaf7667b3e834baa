#pragma once
// Math conventions of the whole game: y up, left-handed, a camera looks along +z.
// Euler angles are degrees applied z (roll), then x (pitch), then y (yaw): q = Ry * Rx * Rz.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace platform {

using glm::mat3;
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Color = glm::vec4;

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

inline const quat IDENTITY_ROTATION{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (z, then x, then y).
quat eulerToQuat(vec3 degrees);
// Euler angles in degrees, each in [0, 360), such that eulerToQuat(result) == q.
vec3 quatToEuler(quat q);
// Rotation that maps +z onto forward and keeps +y as close to up as possible.
quat lookRotation(vec3 forward, vec3 up = vec3(0, 1, 0));
// Rotation of `degrees` about `axis`.
quat angleAxis(float degrees, vec3 axis);
// Angle between two rotations in degrees.
float angleBetween(quat a, quat b);
// Spherical interpolation, t clamped to [0, 1].
quat slerp(quat a, quat b, float t);
// Rotates `from` towards `to` by at most maxDegrees.
quat rotateTowards(quat from, quat to, float maxDegrees);
// Shortest signed difference from a to b in degrees, wrapped into (-180, 180].
float deltaAngle(float a, float b);
// Moves current straight towards target by at most maxDelta.
vec3 moveTowards(vec3 current, vec3 target, float maxDelta);
vec3 clampLength(vec3 v, float maxLength);
// Normalised vector, or zero for (near) zero vectors.
vec3 safeNormalize(vec3 v);
// "Differs from the zero vector": squared length not below 1e-10.
inline bool isNonZero(vec3 v) { return glm::dot(v, v) >= 1e-10f; }
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float clamp01(float v);

// Axis-aligned box by centre and half-size.
struct Bounds {
  vec3 center{0.0f};
  vec3 extents{0.0f};

  static Bounds fromMinMax(vec3 min, vec3 max);
  vec3 min() const { return center - extents; }
  vec3 max() const { return center + extents; }
  vec3 size() const { return extents * 2.0f; }
  void setMinMax(vec3 min, vec3 max);
  void encapsulate(vec3 point);
  void encapsulate(const Bounds& other);
  void expand(float amount);
  bool contains(vec3 point) const;
  bool intersects(const Bounds& other) const;
  vec3 closestPoint(vec3 point) const;
  bool operator==(const Bounds&) const = default;
};

// Text forms used by log lines: "(x, y, z)" with two decimals, and "Center: (...), Extents: (...)".
std::string vectorText(vec2 v);
std::string vectorText(vec3 v);
std::string vectorText(vec4 v);
std::string boundsText(const Bounds& b);

}  // namespace platform
