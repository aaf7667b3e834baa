#include "platform/ik/FullBodyBipedIK.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ik/BipedIKSolver.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/ik/IKSystem.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(FullBodyBipedIK)

namespace {

constexpr int idx(BipedBone b) { return static_cast<int>(b); }

// The nearest rig bone above each bone, given which optional bones the rig has.
int rigParent(const BipedRig& rig, int bone) {
  const int chest = idx(BipedBone::Spine0) + rig.spineCount - 1;
  switch (static_cast<BipedBone>(bone)) {
    case BipedBone::Pelvis:
      return -1;
    case BipedBone::Spine0:
      return idx(BipedBone::Pelvis);
    case BipedBone::Spine1:
    case BipedBone::Spine2:
    case BipedBone::Spine3:
      return bone - 1;
    case BipedBone::Neck:
      return chest;
    case BipedBone::Head:
      return rig.hasNeck ? idx(BipedBone::Neck) : chest;
    case BipedBone::LeftClavicle:
    case BipedBone::RightClavicle:
      return chest;
    case BipedBone::LeftUpperArm:
      return rig.hasLeftClavicle ? idx(BipedBone::LeftClavicle) : chest;
    case BipedBone::RightUpperArm:
      return rig.hasRightClavicle ? idx(BipedBone::RightClavicle) : chest;
    case BipedBone::LeftThigh:
    case BipedBone::RightThigh:
      return idx(BipedBone::Pelvis);
    default:
      return bone - 1;  // forearm, hand, calf, foot
  }
}

// The scale of a basis that is a rotation times one positive scale; -1 for any other shape
// (scaled unevenly, skewed or mirrored).
float uniformScale(const glm::mat3& b) {
  const float s2 = glm::dot(b[0], b[0]);
  const float tolerance = 1e-5f * s2;
  const bool even = std::abs(glm::dot(b[1], b[1]) - s2) <= tolerance &&
                    std::abs(glm::dot(b[2], b[2]) - s2) <= tolerance &&
                    std::abs(glm::dot(b[0], b[1])) <= tolerance &&
                    std::abs(glm::dot(b[0], b[2])) <= tolerance &&
                    std::abs(glm::dot(b[1], b[2])) <= tolerance;
  if (!even || s2 <= 0.0f || glm::dot(b[0], glm::cross(b[1], b[2])) <= 0.0f) return -1.0f;
  return std::sqrt(s2);
}

bool differs(const BipedPose& a, const BipedPose& b, int i) {
  return std::memcmp(&a.positions[i], &b.positions[i], sizeof(vec3)) != 0 ||
         std::memcmp(&a.rotations[i], &b.rotations[i], sizeof(quat)) != 0;
}

}  // namespace

void FullBodyBipedIK::awake() {
  initiate();
  if (auto* system = engine().service<IKSystem>()) system->add(this);
}

void FullBodyBipedIK::onEnable() {
  // Covers a solver created before the IK system existed.
  if (auto* system = engine().service<IKSystem>()) system->add(this);
}

void FullBodyBipedIK::onDestroy() {
  if (auto* system = engine().service<IKSystem>()) system->remove(this);
}

FBBIKHeadEffector* FullBodyBipedIK::headEffector() const { return headEffector_.get(); }

bool FullBodyBipedIK::initiate() {
  solver.normalize();
  references.autoDetect(transform());
  initiated_ = false;
  for (auto& b : bones_) b.reset();
  for (auto& e : solver.effectors) e.bone.reset();
  if (!references.isComplete()) return false;

  rig_ = BipedRig{};
  rig_.spineCount = static_cast<int>(std::min<size_t>(references.spine.size(), BIPED_MAX_SPINE));
  rig_.hasNeck = references.neck.get() != nullptr;
  rig_.hasLeftClavicle = references.leftClavicle.get() != nullptr;
  rig_.hasRightClavicle = references.rightClavicle.get() != nullptr;
  auto set = [&](BipedBone b, const Ref<Transform>& r) { bones_[idx(b)] = r; };
  set(BipedBone::Pelvis, references.pelvis);
  for (int i = 0; i < rig_.spineCount; ++i) {
    bones_[idx(BipedBone::Spine0) + i] = references.spine[i];
  }
  set(BipedBone::Neck, references.neck);
  set(BipedBone::Head, references.head);
  set(BipedBone::LeftClavicle, references.leftClavicle);
  set(BipedBone::LeftUpperArm, references.leftUpperArm);
  set(BipedBone::LeftForearm, references.leftForearm);
  set(BipedBone::LeftHand, references.leftHand);
  set(BipedBone::RightClavicle, references.rightClavicle);
  set(BipedBone::RightUpperArm, references.rightUpperArm);
  set(BipedBone::RightForearm, references.rightForearm);
  set(BipedBone::RightHand, references.rightHand);
  set(BipedBone::LeftThigh, references.leftThigh);
  set(BipedBone::LeftCalf, references.leftCalf);
  set(BipedBone::LeftFoot, references.leftFoot);
  set(BipedBone::RightThigh, references.rightThigh);
  set(BipedBone::RightCalf, references.rightCalf);
  set(BipedBone::RightFoot, references.rightFoot);
  for (auto& e : solver.effectors) e.bone = bones_[idx(bipedEffectorBone(e.type))];
  presentCount_ = 0;
  for (int i = 0; i < BIPED_BONE_COUNT; ++i) {
    const int parent = rigParent(rig_, i);
    const Transform* t = bones_[i].get();
    rigParent_[i] = static_cast<int8_t>(parent);
    parentIsRigBone_[i] = t && parent >= 0 && t->parent() == bones_[parent].get();
    if (rig_.hasBone(static_cast<BipedBone>(i))) present_[presentCount_++] = static_cast<int8_t>(i);
  }

  // Bend sides: a limb bent in the present pose keeps that side; a straight one bends the usual
  // way, knees forward and elbows back.
  const vec3 up = references.head->position() - references.pelvis->position();
  const vec3 right = references.rightThigh->position() - references.leftThigh->position();
  vec3 forward = glm::cross(right, up);
  forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : vec3(0, 0, 1);
  const BipedBone limbs[IK_CHAIN_COUNT][3] = {
      {BipedBone::LeftUpperArm, BipedBone::LeftForearm, BipedBone::LeftHand},
      {BipedBone::RightUpperArm, BipedBone::RightForearm, BipedBone::RightHand},
      {BipedBone::LeftThigh, BipedBone::LeftCalf, BipedBone::LeftFoot},
      {BipedBone::RightThigh, BipedBone::RightCalf, BipedBone::RightFoot}};
  for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
    Transform& upper = *bones_[idx(limbs[c][0])];
    const vec3 root = upper.position();
    const vec3 axis = bones_[idx(limbs[c][2])]->position() - root;
    const vec3 m = bones_[idx(limbs[c][1])]->position() - root;
    const float axisLength2 = glm::dot(axis, axis);
    const vec3 perp = axisLength2 > 1e-12f ? m - axis * (glm::dot(m, axis) / axisLength2) : vec3(0);
    vec3 hint = c < 2 ? -forward : forward;
    if (glm::length(perp) > 0.01f * glm::length(m)) hint = glm::normalize(perp);
    rig_.bendHints[c] = glm::inverse(upper.rotation()) * hint;
  }
  // The face looks the way the toes point, where the rig has toes.
  vec3 face = forward;
  vec3 toes(0.0f);
  if (references.leftToes)
    toes += references.leftToes->position() - references.leftFoot->position();
  if (references.rightToes)
    toes += references.rightToes->position() - references.rightFoot->position();
  const vec3 upAxis = glm::length(up) > 1e-6f ? glm::normalize(up) : vec3(0, 1, 0);
  toes -= upAxis * glm::dot(toes, upAxis);
  if (glm::length(toes) > 1e-4f) face = glm::normalize(toes);
  rig_.headForward = glm::inverse(references.head->rotation()) * face;
  rig_.chestForward =
      glm::inverse(bones_[idx(BipedBone::Spine0) + rig_.spineCount - 1]->rotation()) * face;
  initiated_ = true;
  reportedBrokenRig_ = false;
  return true;
}

void FullBodyBipedIK::solve() {
  if (!initiated_) return;
  BipedPose pose;
  if (!readPose(pose)) return;
  BipedIKGoals goals;
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
    IKEffector& e = solver.effectors[i];
    if (Transform* t = e.target.get()) {
      e.position = t->position();
      e.rotation = t->rotation();
    }
    goals.effectors[i] = {e.position, e.rotation, e.positionWeight, e.rotationWeight};
  }
  for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
    goals.chains[c] = {solver.chains[c].reach, solver.chains[c].pull};
  }
  if (FBBIKHeadEffector* head = headEffector_.get(); head && head->isActiveAndEnabled()) {
    goals.headPosition = head->transform().position();
    goals.headPositionWeight = head->positionWeight;
    goals.headLookOrigin = goals.headPosition;
    goals.headLookDistance = head->lookDistance;
    goals.headLookWeight = head->lookWeight;
  }
  goals.maintainHeadRotationWeight = solver.headMapping.maintainRotationWeight;
  goals.ikPositionWeight = solver.IKPositionWeight;

  const BipedPose animated = pose;
  if (!BipedIKSolver::solve(rig_, goals, pose)) return;
  writePose(animated, pose);
}

bool FullBodyBipedIK::readPose(BipedPose& pose) {
  Transform* t[BIPED_BONE_COUNT];
  for (int k = 0; k < presentCount_; ++k) {
    const int i = present_[k];
    t[i] = bones_[i].get();
    if (!t[i]) {
      if (!reportedBrokenRig_) {
        reportedBrokenRig_ = true;
        engine().logger().error("FullBodyBipedIK on " + sceneObject().name() +
                                ": a bone of its rig was destroyed; the solver stops");
      }
      return false;
    }
  }
  // Each bone's world pose from its rig parent's and its own local values, instead of asking
  // every transform to refresh. Rigs scale uniformly (if at all), so a rotation and one scale per
  // bone carry the parent's frame; any other shape takes the full matrices.
  float scale[BIPED_BONE_COUNT];
  bool uniform = true;
  for (int k = 0; k < presentCount_ && uniform; ++k) {
    const int i = present_[k];
    if (parentIsRigBone_[i]) {
      const int p = rigParent_[i];
      const vec3 s = t[i]->localScale();
      uniform = s.x == s.y && s.x == s.z && s.x > 0.0f;
      pose.positions[i] =
          pose.positions[p] + (pose.rotations[p] * t[i]->localPosition()) * scale[p];
      // Local rotations are stored normalised: their product needs no normalising of its own.
      pose.rotations[i] = pose.rotations[p] * t[i]->localRotation();
      scale[i] = scale[p] * s.x;
    } else {
      const mat4& m = t[i]->localToWorldMatrix();
      scale[i] = uniformScale(glm::mat3(m));
      uniform = scale[i] > 0.0f;
      pose.positions[i] = vec3(m[3]);
      pose.rotations[i] = t[i]->rotation();
    }
  }
  if (uniform) return true;
  glm::mat3 basis[BIPED_BONE_COUNT];  // world rotation and scale of each bone
  for (int k = 0; k < presentCount_; ++k) {
    const int i = present_[k];
    if (parentIsRigBone_[i]) {
      const int p = rigParent_[i];
      const glm::mat3 r = glm::mat3_cast(t[i]->localRotation());
      const vec3 s = t[i]->localScale();
      pose.positions[i] = pose.positions[p] + basis[p] * t[i]->localPosition();
      pose.rotations[i] = glm::normalize(pose.rotations[p] * t[i]->localRotation());
      basis[i] = basis[p] * glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z);
    } else {
      const mat4& m = t[i]->localToWorldMatrix();
      pose.positions[i] = vec3(m[3]);
      pose.rotations[i] = t[i]->rotation();
      basis[i] = glm::mat3(m);
    }
  }
  return true;
}

void FullBodyBipedIK::writePose(const BipedPose& animated, const BipedPose& solved) {
  // Parents first; a bone is written when it changed or a rig bone above it was written (its
  // world pose then has to be restated). Untouched bones keep their animated values bit for bit.
  bool written[BIPED_BONE_COUNT] = {};
  for (int k = 0; k < presentCount_; ++k) {
    const int i = present_[k];
    Transform* t = bones_[i].get();
    const int parent = rigParent_[i];
    const vec3& position = solved.positions[i];
    const quat& rotation = solved.rotations[i];
    if (!differs(animated, solved, i) && !(parent >= 0 && written[parent])) continue;
    written[i] = true;
    if (parentIsRigBone_[i]) {
      // The parent's new world rotation is known already: no walk up the hierarchy for it.
      // (Normalising the local rotation makes the conjugate as good as the inverse.)
      const quat local = glm::conjugate(solved.rotations[parent]) * rotation;
      t->setLocalRotation(local);
      continue;
    }
    if (i != idx(BipedBone::Pelvis)) {
      t->setRotation(rotation);
      continue;
    }
    const Transform* above = t->parent();
    if (!above) {
      t->setLocalPositionAndRotation(position, rotation);
      continue;
    }
    // The parent's world pose was refreshed when the pelvis was read.
    const mat4& m = above->localToWorldMatrix();
    const float s = uniformScale(glm::mat3(m));
    if (s > 0.0f) {
      const quat toLocal = glm::conjugate(above->rotation());
      t->setLocalPositionAndRotation(toLocal * ((position - vec3(m[3])) / s), toLocal * rotation);
    } else {
      t->setPositionAndRotation(position, rotation);
    }
  }
}

}  // namespace platform
