/*
 * Turns keyframe curves into bone poses and blend-shape weights. A caller maps play time to clip
 * time with localTime, then hands that to sample or sampleShapes, which evaluate each keyed
 * channel and write it to the slot that a track-to-slot map names. The clip itself is not changed
 * by sampling, so one clip can serve many players. Curve times must be ascending, because both the
 * key search and updateLength depend on it.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

template <class T>
T lerpValue(const T& a, const T& b, float f) {
  return a + (b - a) * f;
}

template <>
glm::quat lerpValue(const glm::quat& a, const glm::quat& b, float f) {
  // Shortest-arc slerp; keys from files are not always sign-consistent.
  glm::quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(glm::slerp(a, bb, f));
}

template <class T>
T finish(const T& v) {
  return v;
}
// Keys read from files and spline results need not have unit length, so rotations are normalised
// on the way out. A near-zero quaternion has no direction to keep and becomes the identity instead
// of being divided by almost nothing.
template <>
glm::quat finish(const glm::quat& v) {
  const float l = glm::length(v);
  return l > 1e-12f ? v / l : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

template <class T>
T ClipCurve<T>::sample(float t) const {
  const size_t n = times.size();
  const bool cubic = interpolation == CurveInterpolation::CubicSpline;
  const size_t stride = cubic ? 3 : 1;
  // A curve with fewer values than its keys need yields a default value, so the indexing below
  // cannot run past the end.
  if (n == 0 || values.size() < n * stride) return T{};
  // Spline keys take three entries with the value in the middle, so key 2 is read from index 7;
  // other curves read index 2.
  auto valueAt = [&](size_t k) -> const T& { return values[k * stride + (cubic ? 1 : 0)]; };
  if (!(t > times.front())) return finish(valueAt(0));  // also catches NaN
  if (t >= times.back()) return finish(valueAt(n - 1));
  // Finds the first key later than t. The two range checks above guarantee that a key exists on
  // both sides: with times 0, 1, 2 and t = 1, k1 is 2, k0 is 1 and f is 0.
  const size_t k1 = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const size_t k0 = k1 - 1;
  const float t0 = times[k0], t1 = times[k1];
  const float span = t1 - t0;
  const float f = span > 0.0f ? (t - t0) / span : 0.0f;
  switch (interpolation) {
    case CurveInterpolation::Step:
      return finish(valueAt(k0));
    case CurveInterpolation::Linear:
      return lerpValue(valueAt(k0), valueAt(k1), f);
    case CurveInterpolation::CubicSpline: {
      const T& p0 = values[k0 * 3 + 1];
      const T& m0 = values[k0 * 3 + 2];  // out-tangent of k0
      const T& p1 = values[k1 * 3 + 1];
      const T& m1 = values[k1 * 3 + 0];  // in-tangent of k1
      const float f2 = f * f, f3 = f2 * f;
      // Cubic Hermite blend. Tangents are per second, so they are scaled by the key span to match
      // the 0..1 range of f. At f = 0.5 the weights are 0.5 for both values, span/8 for m0 and
      // -span/8 for m1.
      const T v = p0 * (2 * f3 - 3 * f2 + 1) + m0 * (span * (f3 - 2 * f2 + f)) +
                  p1 * (-2 * f3 + 3 * f2) + m1 * (span * (f3 - f2));
      return finish(v);
    }
  }
  return finish(valueAt(k0));
}

// The body of sample lives in this file, so a curve of another value type needs its own line here
// or it will not link.
template struct ClipCurve<glm::vec3>;
template struct ClipCurve<glm::quat>;
template struct ClipCurve<float>;

int AnimationClip::findTrack(const std::string& bone) const {
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].bone == bone) return int(i);
  }
  return -1;
}

float AnimationClip::localTime(float time) const {
  if (!(length > 0.0f) || !std::isfinite(time)) return 0.0f;
  if (loop) {
    float t = std::fmod(time, length);
    // fmod keeps the sign of its input: with length 2, time -0.5 gives -0.5 and is moved up to
    // 1.5. Time 4 gives 0 and is then shown as 2.
    if (t < 0.0f) t += length;
    // A loop that lands exactly on its end shows the last frame, not the first.
    if (t == 0.0f && time > 0.0f) t = length;
    return t;
  }
  return std::clamp(time, 0.0f, length);
}

void AnimationClip::sample(float t, std::span<const int> slotOfTrack,
                           std::span<BoneTRS> pose) const {
  const size_t count = std::min(tracks.size(), slotOfTrack.size());
  for (size_t i = 0; i < count; ++i) {
    const int slot = slotOfTrack[i];
    if (slot < 0 || size_t(slot) >= pose.size()) continue;
    const BoneTrack& tr = tracks[i];
    BoneTRS& out = pose[size_t(slot)];
    if (!tr.translation.empty()) out.translation = tr.translation.sample(t);
    if (!tr.rotation.empty()) out.rotation = tr.rotation.sample(t);
    if (!tr.scale.empty()) out.scale = tr.scale.sample(t);
  }
}

void AnimationClip::sampleShapes(float t, std::span<const int> slotOfTrack,
                                 std::span<float> weights) const {
  const size_t count = std::min(shapeTracks.size(), slotOfTrack.size());
  for (size_t i = 0; i < count; ++i) {
    const int slot = slotOfTrack[i];
    if (slot < 0 || size_t(slot) >= weights.size() || shapeTracks[i].weight.empty()) continue;
    weights[size_t(slot)] = shapeTracks[i].weight.sample(t);
  }
}

// Reads only the last key of each curve. A clip without keys gets length 0, for which localTime
// answers 0.
void AnimationClip::updateLength() {
  float end = 0.0f;
  for (const BlendShapeTrack& tr : shapeTracks) {
    if (!tr.weight.empty()) end = std::max(end, tr.weight.times.back());
  }
  for (const BoneTrack& tr : tracks) {
    if (!tr.translation.empty()) end = std::max(end, tr.translation.times.back());
    if (!tr.rotation.empty()) end = std::max(end, tr.rotation.times.back());
    if (!tr.scale.empty()) end = std::max(end, tr.scale.times.back());
  }
  length = end;
}

// Weights at or beyond the ends return an input unchanged, so w never extrapolates.
BoneTRS blendBoneTRS(const BoneTRS& a, const BoneTRS& b, float w) {
  if (w <= 0.0f) return a;
  if (w >= 1.0f) return b;
  BoneTRS r;
  r.translation = a.translation + (b.translation - a.translation) * w;
  r.scale = a.scale + (b.scale - a.scale) * w;
  r.rotation = lerpValue(a.rotation, b.rotation, w);
  return r;
}

}  // namespace platform
