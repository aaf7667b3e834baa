#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ik/BipedIKSolver.h"
#include "platform/ik/BipedRig.h"

namespace iktest {

using platform::BipedBone;
using platform::BipedPose;

// A 1.7-unit mannequin facing +z (its left is -x), elbows bent slightly back, knees slightly
// forward. `turn` and `offset` place the whole character, so tests can check that nothing depends
// on where it stands.
inline BipedPose makeBipedPose(glm::quat turn = glm::quat(1, 0, 0, 0),
                               glm::vec3 offset = glm::vec3(0)) {
  BipedPose p;
  auto set = [&](BipedBone b, glm::vec3 v) { p.position(b) = v; };
  set(BipedBone::Pelvis, {0, 1.0f, 0});
  set(BipedBone::Spine0, {0, 1.08f, 0});
  set(BipedBone::Spine1, {0, 1.2f, 0});
  set(BipedBone::Spine2, {0, 1.32f, 0});
  set(BipedBone::Spine3, {0, 1.32f, 0});
  set(BipedBone::Neck, {0, 1.48f, 0});
  set(BipedBone::Head, {0, 1.58f, 0});
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.0f : 1.0f;
    const int arm = side == 0 ? static_cast<int>(BipedBone::LeftClavicle)
                              : static_cast<int>(BipedBone::RightClavicle);
    const int leg = side == 0 ? static_cast<int>(BipedBone::LeftThigh)
                              : static_cast<int>(BipedBone::RightThigh);
    p.positions[arm + 0] = {s * 0.04f, 1.44f, 0};
    p.positions[arm + 1] = {s * 0.17f, 1.44f, 0};
    p.positions[arm + 2] = {s * 0.44f, 1.44f, -0.03f};
    p.positions[arm + 3] = {s * 0.70f, 1.44f, 0};
    p.positions[leg + 0] = {s * 0.1f, 0.95f, 0};
    p.positions[leg + 1] = {s * 0.1f, 0.52f, 0.03f};
    p.positions[leg + 2] = {s * 0.1f, 0.1f, 0};
  }
  for (int i = 0; i < platform::BIPED_BONE_COUNT; ++i) {
    p.positions[i] = offset + turn * p.positions[i];
    p.rotations[i] = turn;
  }
  return p;
}

inline platform::BipedRig makeBipedRig() { return platform::BipedRig{}; }

}  // namespace iktest
