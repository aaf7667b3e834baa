#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ik/IKTypes.h"

namespace platform {

// Bones the biped solver knows, in depth-first order of the hierarchy: every bone's descendants
// follow it contiguously, so a subtree is an index range. The clavicles and the neck hang from the
// last present spine bone, the thighs from the pelvis.
enum class BipedBone {
  Pelvis,
  Spine0,
  Spine1,
  Spine2,
  Spine3,
  Neck,
  Head,
  LeftClavicle,
  LeftUpperArm,
  LeftForearm,
  LeftHand,
  RightClavicle,
  RightUpperArm,
  RightForearm,
  RightHand,
  LeftThigh,
  LeftCalf,
  LeftFoot,
  RightThigh,
  RightCalf,
  RightFoot,
};
inline constexpr int BIPED_BONE_COUNT = 21;
inline constexpr int BIPED_MAX_SPINE = 4;

// Which optional bones a character has, and how its elbows and knees bend.
struct BipedRig {
  int spineCount = 3;  // Spine0 .. Spine(spineCount - 1), 1..4
  bool hasNeck = true;
  bool hasLeftClavicle = true;
  bool hasRightClavicle = true;
  // Per limb chain (IKChainType order): the direction the middle joint bends toward, in the local
  // frame of the chain's upper bone (upper arm or thigh). Used when the posed limb is straight and
  // so shows no bend plane of its own.
  std::array<glm::vec3, IK_CHAIN_COUNT> bendHints{glm::vec3(0, 0, -1), glm::vec3(0, 0, -1),
                                                  glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)};

  // The way the face looks, in the local frame of the head bone, and the way the body faces, in
  // the local frame of the last spine bone (the chest).
  glm::vec3 headForward{0.0f, 0.0f, 1.0f};
  glm::vec3 chestForward{0.0f, 0.0f, 1.0f};

  bool isValid() const { return spineCount >= 1 && spineCount <= BIPED_MAX_SPINE; }
  bool hasBone(BipedBone bone) const;
};

// World-space pose of the rig's bones; entries of bones the rig lacks are carried along unused.
struct BipedPose {
  std::array<glm::vec3, BIPED_BONE_COUNT> positions{};
  std::array<glm::quat, BIPED_BONE_COUNT> rotations{};

  glm::vec3& position(BipedBone b) { return positions[static_cast<int>(b)]; }
  const glm::vec3& position(BipedBone b) const { return positions[static_cast<int>(b)]; }
  glm::quat& rotation(BipedBone b) { return rotations[static_cast<int>(b)]; }
  const glm::quat& rotation(BipedBone b) const { return rotations[static_cast<int>(b)]; }
};

// The bone an effector moves: the pelvis, the upper arms, the thighs, the hands and the feet.
BipedBone bipedEffectorBone(IKEffectorType type);

}  // namespace platform
