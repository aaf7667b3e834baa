/*
 * Tells which optional bones a rig has and which bone each effector moves;
 * FullBodyBipedIK::initiate() uses the first to list the bones it reads and writes, and the second
 * to bind effectors.
 */
#include "platform/ik/BipedRig.h"

namespace platform {

bool BipedRig::hasBone(BipedBone bone) const {
  switch (bone) {
    case BipedBone::Spine1:
      // Spine bones fill from the bottom: with spineCount 3, Spine1 and Spine2 are present and
      // Spine3 is not.
      return spineCount > 1;
    case BipedBone::Spine2:
      return spineCount > 2;
    case BipedBone::Spine3:
      return spineCount > 3;
    case BipedBone::Neck:
      return hasNeck;
    case BipedBone::LeftClavicle:
      return hasLeftClavicle;
    case BipedBone::RightClavicle:
      return hasRightClavicle;
    default:
      return true;
  }
}

BipedBone bipedEffectorBone(IKEffectorType type) {
  switch (type) {
    case IKEffectorType::Body:
      return BipedBone::Pelvis;
    case IKEffectorType::LeftShoulder:
      return BipedBone::LeftUpperArm;
    case IKEffectorType::RightShoulder:
      return BipedBone::RightUpperArm;
    case IKEffectorType::LeftThigh:
      return BipedBone::LeftThigh;
    case IKEffectorType::RightThigh:
      return BipedBone::RightThigh;
    case IKEffectorType::LeftHand:
      return BipedBone::LeftHand;
    case IKEffectorType::RightHand:
      return BipedBone::RightHand;
    case IKEffectorType::LeftFoot:
      return BipedBone::LeftFoot;
    case IKEffectorType::RightFoot:
      return BipedBone::RightFoot;
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return BipedBone::Pelvis;
}

}  // namespace platform
