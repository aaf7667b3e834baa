#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class CurveInterpolation { Linear, Step, CubicSpline };

// Keyframes of one channel. For CubicSpline, `values` holds three entries per key (in-tangent,
// value, out-tangent), as glTF stores them. Times must be ascending.
template <class T>
struct ClipCurve {
  std::vector<float> times;
  std::vector<T> values;
  CurveInterpolation interpolation = CurveInterpolation::Linear;

  bool empty() const { return times.empty(); }
  // Holds the first and last values outside the keyed range.
  T sample(float t) const;
};

// One bone's local translation, rotation and scale curves; an empty curve leaves that channel
// of the bone at its rest value.
struct BoneTrack {
  // The bone object's name, or a path from the model's root object ("/Hips/Hand") when the name
  // alone is ambiguous in the file the clip came from.
  std::string bone;
  ClipCurve<glm::vec3> translation;
  ClipCurve<glm::quat> rotation;
  ClipCurve<glm::vec3> scale;
};

// One blend shape's weight (0..100, as SkinnedMeshRenderer takes it) on the object that holds the
// mesh renderer.
struct BlendShapeTrack {
  std::string object;  // resolved like BoneTrack::bone
  int shape = 0;       // blend-shape index in that renderer's mesh
  ClipCurve<float> weight;
};

// A bone's local transform.
struct BoneTRS {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds
  bool loop = true;
  std::vector<BoneTrack> tracks;
  std::vector<BlendShapeTrack> shapeTracks;

  // Index of the bone's track, -1 when the clip does not move it.
  int findTrack(const std::string& bone) const;
  // Clip-local time for an unbounded play time: wrapped when looping, clamped otherwise.
  float localTime(float time) const;
  // Writes the sampled channels into pose[slotOfTrack[track]]; slots < 0 are skipped and
  // channels without keys keep what the pose already holds.
  void sample(float localTime, std::span<const int> slotOfTrack, std::span<BoneTRS> pose) const;
  // Writes each shape track's weight into weights[slotOfTrack[track]]; slots < 0 are skipped.
  void sampleShapes(float localTime, std::span<const int> slotOfTrack,
                    std::span<float> weights) const;
  // Recomputes `length` as the last key time of any curve.
  void updateLength();
};

// Blends b into a with weight w (0: a, 1: b): translation and scale linearly, rotation along the
// shorter arc.
BoneTRS blendBoneTRS(const BoneTRS& a, const BoneTRS& b, float w);

}  // namespace platform
