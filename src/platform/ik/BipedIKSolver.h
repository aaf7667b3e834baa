#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ik/BipedRig.h"
#include "platform/ik/IKTypes.h"

namespace platform {

// One effector's goal: world target and how strongly the bone is drawn to it (0..1 each).
struct IKEffectorGoal {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float positionWeight = 0.0f;
  float rotationWeight = 0.0f;
};

// reach: how far (as a fraction of the limb's length) the limb root swings toward a goal the limb
// cannot reach. pull: how strongly the limb drags the body toward such a goal. Both 0..1.
struct IKChainGoal {
  float reach = 0.05f;
  float pull = 1.0f;
};

struct BipedIKGoals {
  std::array<IKEffectorGoal, IK_EFFECTOR_COUNT> effectors{};  // IKEffectorType order
  std::array<IKChainGoal, IK_CHAIN_COUNT> chains{};           // IKChainType order
  glm::vec3 headPosition{0.0f};
  float headPositionWeight = 0.0f;
  // Turns the face toward a point: `headLookDistance` ahead of `headLookOrigin`, ahead meaning
  // the way the face looks in the given pose. With the origin on the head the face keeps its
  // direction; moved sideways it turns the head that way. The neck turns (within its range), the
  // spine and the body stay as they are.
  glm::vec3 headLookOrigin{0.0f};
  float headLookDistance = 0.3f;
  float headLookWeight = 0.0f;
  // Keeps the head's animated world rotation while the spine bends under it.
  float maintainHeadRotationWeight = 0.0f;
  // Scales every weight above: 0 leaves the pose exactly as given.
  float ikPositionWeight = 1.0f;
  // The feet stand where the pose put them unless their own goals move them: the body moves and
  // turns above them only as far as the legs reach. Off for a character that hangs or flies.
  bool plantFeet = true;
};

// Full-body biped IK as a pure function of its inputs: the same rig, goals and pose always give
// bit-identical output. Works in place on the world-space pose, allocates nothing.
//
// Stages: the body turns and moves (body effector, thighs, limb pull), the spine bends toward the
// shoulder and head goals (the rest of those goals moves the body), then each limb swings its root
// by its reach and is solved analytically in the plane of its current bend, never over-stretched;
// hands and feet take their rotation targets last.
//
// The body stays a body: planted feet hold it down, every spine bone and the neck turn only within
// a natural range, elbows and knees bend only to the side they bend in the given pose, and targets
// however far away (any finite value) give a finite pose.
class BipedIKSolver {
 public:
  // False, leaving the pose untouched, when the rig description is invalid.
  static bool solve(const BipedRig& rig, const BipedIKGoals& goals, BipedPose& pose);
};

}  // namespace platform
