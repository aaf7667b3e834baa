#pragma once

#include <vector>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ik/IKTypes.h"

MARIONETTE_ENUM(platform::IKEffectorType, "Body", "LeftShoulder", "RightShoulder", "LeftThigh",
                "RightThigh", "LeftHand", "RightHand", "LeftFoot", "RightFoot");
MARIONETTE_ENUM(platform::IKChainType, "LeftArm", "RightArm", "LeftLeg", "RightLeg");

namespace platform {

// One effector of the full-body solver: a world target for its bone and how strongly (0..1) the
// bone is drawn to its position and rotation.
struct IKEffector {
  // When set, position and rotation follow this transform every frame before the solve.
  Ref<Transform> target;
  vec3 position{0.0f};
  quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float positionWeight = 0.0f;
  float rotationWeight = 0.0f;

  // Set by the solver component from its references.
  IKEffectorType type = IKEffectorType::Body;
  Ref<Transform> bone;

  // Target position and rotation = the bone's current ones; weights stored clamped to 0..1.
  // Does nothing while the bone is unknown.
  void pinToBone(float newPositionWeight, float newRotationWeight);

  void visitFields(FieldVisitor& v) {
    v("target", target);
    v("position", position);
    v("rotation", rotation);
    v("positionWeight", positionWeight);
    v("rotationWeight", rotationWeight);
  }
};

// A limb chain: reach lets its root swing toward a goal the limb cannot reach (fraction of the
// limb's length), pull lets it drag the body along (0..1).
struct IKChain {
  float reach = 0.05f;
  float pull = 1.0f;

  void visitFields(FieldVisitor& v) {
    v("reach", reach);
    v("pull", pull);
  }
};

struct IKHeadMapping {
  // 1 keeps the head's animated world rotation however the spine bends.
  float maintainRotationWeight = 0.0f;

  void visitFields(FieldVisitor& v) { v("maintainRotationWeight", maintainRotationWeight); }
};

// The solver's settings as the game reads and writes them.
struct FullBodyBipedSolver {
  std::vector<IKEffector> effectors = std::vector<IKEffector>(IK_EFFECTOR_COUNT);  // type order
  std::vector<IKChain> chains = std::vector<IKChain>(IK_CHAIN_COUNT);              // type order
  IKHeadMapping headMapping;
  // Scales every effector: 0 leaves the animated pose untouched.
  float IKPositionWeight = 1.0f;

  IKEffector& getEffector(IKEffectorType type) { return effectors[static_cast<int>(type)]; }
  IKChain& getChain(IKChainType type) { return chains[static_cast<int>(type)]; }
  // The limb chain of a shoulder, thigh, hand or foot effector; nullptr for the body.
  IKChain* getChainOfEffector(IKEffectorType type);

  // Restores the fixed effector and chain counts after loading (a file may list fewer).
  void normalize();

  void visitFields(FieldVisitor& v) {
    v("effectors", effectors);
    v("chains", chains);
    v("headMapping", headMapping);
    v("IKPositionWeight", IKPositionWeight);
  }
};

}  // namespace platform
