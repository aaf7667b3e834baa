#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

// One key of an AnimationCurve. Tangents are slopes (value per unit of time); an infinite
// tangent makes the segment a step that holds the left key's value.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  bool operator==(const Keyframe&) const = default;
  void visitFields(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

// A scalar curve over time: cubic Hermite between keys, held flat before the first key and after
// the last. An empty curve evaluates to 0. Keys are kept sorted by time.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: a smooth step from (t0, v0) to (t1, v1).
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float t0, float t1, float value);

  float evaluate(float time) const;

  // Inserts in time order (after keys of equal time) and returns the new key's index.
  size_t addKey(const Keyframe& key);
  void removeKey(size_t index);
  // Replaces a key; it may move to a new index, which is returned.
  size_t moveKey(size_t index, const Keyframe& key);
  void setKeys(std::vector<Keyframe> keys);

  const std::vector<Keyframe>& keys() const { return keys_; }
  std::vector<Keyframe>& mutableKeys() { return keys_; }  // for loaders; call sortKeys() after
  void sortKeys();
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const Keyframe& operator[](size_t i) const { return keys_[i]; }

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

// In files: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}; keys are
// sorted by time after loading.
template <>
struct FieldTraits<AnimationCurve> : DefaultCopy<AnimationCurve> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    std::vector<Keyframe> keys;
    readVisitable(j, ctx, [&](FieldVisitor& f) { f("keys", keys); });
    static_cast<AnimationCurve*>(v)->setKeys(std::move(keys));
  }
  static Json write(const void* v, WriteContext& ctx) {
    std::vector<Keyframe> keys = static_cast<const AnimationCurve*>(v)->keys();
    return writeVisitable(ctx, [&](FieldVisitor& f) { f("keys", keys); });
  }
};

}  // namespace platform
