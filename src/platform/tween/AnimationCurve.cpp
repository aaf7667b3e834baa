/*
 * Stores keys in time order and evaluates the curve between them with cubic Hermite interpolation.
 * The factory functions express lines, smooth steps and constants as two keys with suitable
 * tangents. Lookups and insertions use binary search, so each edit has to leave the keys sorted.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Giving both tangents the slope of the chord makes the cubic a straight line: (0, 0) to (2, 6)
  // gives slope 3. Equal times use slope 0 to avoid a division by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  sortKeys();
}

void AnimationCurve::sortKeys() {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

size_t AnimationCurve::addKey(const Keyframe& key) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  it = keys_.insert(it, key);
  return static_cast<size_t>(it - keys_.begin());
}

void AnimationCurve::removeKey(size_t index) {
  if (index >= keys_.size()) throw std::out_of_range("AnimationCurve::removeKey: no such key");
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

size_t AnimationCurve::moveKey(size_t index, const Keyframe& key) {
  // A bad index throws here, before the curve has changed.
  removeKey(index);
  return addKey(key);
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN holds the first value too
  if (time >= keys_.back().time) return keys_.back().value;

  // First key strictly after `time`; its predecessor starts the segment.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *hi;
  // The two early returns leave only times strictly between the first and last key, so hi is
  // neither begin() nor end() and hi - 1 exists.
  const Keyframe& k0 = *(hi - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  // Checked before the sum below, which an infinite tangent would turn into infinity or NaN.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. For
  // easeInOut(0, 0, 2, 10) at time 0.5, s is 0.25, h01 is 0.15625 and the result is 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace platform
