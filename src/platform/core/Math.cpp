/*
 * Rotation, interpolation, vector and box helpers built on glm. Angles cross the interface in
 * degrees and are converted to radians only around the trigonometric calls. The rotation functions
 * share one axis order, so quatToEuler reads its angles from the matrix that eulerToQuat's product
 * yields. Boxes are stored as centre and half-size, and changes made through corners go through
 * setMinMax.
 */
#include "platform/core/Math.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform {

quat eulerToQuat(vec3 degrees) {
  const vec3 r = degrees * DEG2RAD;
  const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
  const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
  const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
  // The rightmost factor acts on a vector first, giving roll, pitch, then yaw; reordering would
  // break quatToEuler.
  return qy * qx * qz;
}

namespace {
float wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod of a tiny negative number can round up to exactly 360.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

vec3 quatToEuler(quat q) {
  // R = Ry * Rx * Rz; its (row 1, column 2) entry is -sin(x).
  const mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x, y, z;
  // Near 90 degrees of pitch both atan2 calls lose their arguments, as each is scaled by cos(x).
  // The limit is reached at about 89.7 degrees.
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold all of the remaining rotation into y.
    x = sinX > 0 ? PI / 2 : -PI / 2;
    // With z taken as zero the first column is (cos y, 0, -sin y), which yields y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrap360(x * RAD2DEG), wrap360(y * RAD2DEG), wrap360(z * RAD2DEG)};
}

quat lookRotation(vec3 forward, vec3 up) {
  if (!isNonZero(forward)) return IDENTITY_ROTATION;
  const vec3 f = glm::normalize(forward);
  vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // forward is parallel to up: pick any perpendicular right axis.
    r = glm::cross(std::abs(f.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  // Rebuilt from f and r, so the axes stay perpendicular even when the given up is tilted towards
  // forward.
  const vec3 u = glm::cross(f, r);
  mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

quat angleAxis(float degrees, vec3 axis) {
  return glm::angleAxis(degrees * DEG2RAD, safeNormalize(axis));
}

float angleBetween(quat a, quat b) {
  // q and -q are the same rotation, hence abs; min keeps rounding from pushing acos out of its
  // domain.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * RAD2DEG;
}

quat slerp(quat a, quat b, float t) { return glm::slerp(a, b, clamp01(t)); }

quat rotateTowards(quat from, quat to, float maxDegrees) {
  const float angle = angleBetween(from, to);
  if (angle <= 0.0f) return to;
  // For rotations 90 degrees apart and a limit of 30, t is 1/3; a limit beyond the angle stops at
  // the target.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float deltaAngle(float a, float b) {
  // From 350 to 10 the difference is -340, which wraps to 20; exactly -180 becomes 180.
  float d = std::fmod(b - a, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

vec3 moveTowards(vec3 current, vec3 target, float maxDelta) {
  const vec3 d = target - current;
  const float len = glm::length(d);
  // The zero-length test also prevents a division by zero below when maxDelta is negative.
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

vec3 clampLength(vec3 v, float maxLength) {
  const float len2 = glm::dot(v, v);
  if (len2 > maxLength * maxLength && len2 > 0.0f) return v / std::sqrt(len2) * maxLength;
  return v;
}

vec3 safeNormalize(vec3 v) {
  const float len2 = glm::dot(v, v);
  if (len2 < 1e-20f) return vec3(0.0f);
  return v / std::sqrt(len2);
}

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Bounds Bounds::fromMinMax(vec3 min, vec3 max) {
  Bounds b;
  b.setMinMax(min, max);
  return b;
}

void Bounds::setMinMax(vec3 mn, vec3 mx) {
  center = (mn + mx) * 0.5f;
  extents = (mx - mn) * 0.5f;
}

// A default box is a point at the origin, so growing one keeps the origin inside; start from
// fromMinMax(p, p) instead.
void Bounds::encapsulate(vec3 p) { setMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::encapsulate(const Bounds& o) {
  setMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
}

// The amount is the total growth per axis: expand(2) moves each face out by 1.
void Bounds::expand(float amount) { extents += vec3(amount * 0.5f); }

bool Bounds::contains(vec3 p) const {
  const vec3 mn = min(), mx = max();
  return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}

// Boxes that merely touch count as intersecting.
bool Bounds::intersects(const Bounds& o) const {
  const vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
         a1.z >= b0.z;
}

vec3 Bounds::closestPoint(vec3 p) const { return glm::clamp(p, min(), max()); }

std::string vectorText(vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string vectorText(vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string vectorText(vec4 v) {
  return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
}
std::string boundsText(const Bounds& b) {
  return "Center: " + vectorText(b.center) + ", Extents: " + vectorText(b.extents);
}

}  // namespace platform
