/*
 * Evaluates a colour ramp by looking up colour and alpha independently and joining the two
 * results. Both lookups go through the same template, which binary-searches keys that setKeys()
 * has sorted. Each list may therefore have its own key count and times.
 */
#include "platform/tween/Gradient.h"

#include <algorithm>

namespace platform {
namespace {

// Shared by colour and alpha lookups: keys are sorted by time.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  // Written as a negation so that a NaN t also takes the first key.
  if (!(t > keys.front().time)) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // Finds the first key at or after t, so k0.time < t <= k1.time. With keys at 0 and 0.5 and t =
  // 0.3, Fixed returns the key at 0.5, while Blend mixes 60% of the way towards it.
  auto hi = std::lower_bound(keys.begin(), keys.end(), t,
                             [](const Key& k, float v) { return k.time < v; });
  const Key& k1 = *hi;
  if (mode == GradientMode::Fixed) return get(k1);
  const Key& k0 = *(hi - 1);
  const float span = k1.time - k0.time;
  const float f = span > 0.0f ? (t - k0.time) / span : 1.0f;
  return get(k0) + (get(k1) - get(k0)) * f;
}

}  // namespace

std::string_view toName(GradientMode mode) {
  return mode == GradientMode::Fixed ? "Fixed" : "Blend";
}

std::optional<GradientMode> gradientModeFromName(std::string_view name) {
  if (name == "Blend") return GradientMode::Blend;
  if (name == "Fixed") return GradientMode::Fixed;
  return std::nullopt;
}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode_(mode) {
  setKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  // A stable sort keeps keys of equal time in the order given, which decides the value on each
  // side of a hard colour change.
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
}

glm::vec4 Gradient::evaluate(float t) const {
  const glm::vec3 rgb = sample(colorKeys_, t, mode_, glm::vec3(1.0f),
                               [](const GradientColorKey& k) { return k.color; });
  const float a =
      sample(alphaKeys_, t, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb, a};
}

}  // namespace platform
