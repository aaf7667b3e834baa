/*
 * Keeps the effector and chain lists indexable by enum value, and lets an effector take its bone's
 * current pose as its target.
 */
#include "platform/ik/FullBodyBipedSolver.h"

#include <algorithm>

namespace platform {
namespace {
// NaN fails the comparison and gives 0; 1.5 gives 1.
float weight01(float w) { return w > 0.0f ? std::min(w, 1.0f) : 0.0f; }
}  // namespace

void IKEffector::pinToBone(float newPositionWeight, float newRotationWeight) {
  Transform* b = bone.get();
  if (!b) return;
  position = b->position();
  rotation = b->rotation();
  positionWeight = weight01(newPositionWeight);
  rotationWeight = weight01(newRotationWeight);
}

IKChain* FullBodyBipedSolver::getChainOfEffector(IKEffectorType type) {
  const auto chain = ikChainOfEffector(type);
  return chain ? &getChain(*chain) : nullptr;
}

void FullBodyBipedSolver::normalize() {
  effectors.resize(IK_EFFECTOR_COUNT);
  chains.resize(IK_CHAIN_COUNT);
  // The type is not among the visited fields, so it is set again from the index.
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) effectors[i].type = static_cast<IKEffectorType>(i);
}

}  // namespace platform
