#pragma once
// Small components a cut scene enables to tune a character's IK solver between stages. Each acts
// when enabled: it sets a value at once, or, with a duration, tweens it there from where it is.
// The tweens belong to the solver they write to (they end if it is destroyed) and run to the end
// even when the component is disabled again; nothing is restored on disable.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ik/FullBodyBipedSolver.h"

namespace platform {
class Animator;
class FBBIKHeadEffector;
class FullBodyBipedIK;
class Transform;
}  // namespace platform

namespace game {

class SetIKArmReach : public platform::Component {
  MARIONETTE_COMPONENT(SetIKArmReach, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  float reach = 0.1f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetIKBoneRotationWeight : public platform::Component {
  MARIONETTE_COMPONENT(SetIKBoneRotationWeight, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::IKEffectorType effectorType = platform::IKEffectorType::Body;
  // The effector found on the last enable.
  platform::IKEffector* effector = nullptr;
  float duration = 0.0f;
  float rotationWeight = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetIKBoneWeight : public platform::Component {
  MARIONETTE_COMPONENT(SetIKBoneWeight, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::IKEffectorType effectorType = platform::IKEffectorType::Body;
  // The effector found on the last enable.
  platform::IKEffector* effector = nullptr;
  float duration = 0.0f;
  float positionWeight = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Always tweened (a duration of 0 lands on the next tween step).
class SetIKEffectorReach : public platform::Component {
  MARIONETTE_COMPONENT(SetIKEffectorReach, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  float reach = 0.1f;
  float duration = 0.0f;
  std::vector<platform::IKEffectorType> effectors;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetIKEffectorTarget : public platform::Component {
  MARIONETTE_COMPONENT(SetIKEffectorTarget, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::IKEffectorType effectorType = platform::IKEffectorType::Body;
  platform::IKEffector* effector = nullptr;
  platform::Ref<platform::Transform> target;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetIKHeadPositionWeight : public platform::Component {
  MARIONETTE_COMPONENT(SetIKHeadPositionWeight, platform::Component)
 public:
  platform::Ref<platform::FBBIKHeadEffector> ik;
  float duration = 0.0f;
  float positionWeight = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetIKMaintainHeadRotation : public platform::Component {
  MARIONETTE_COMPONENT(SetIKMaintainHeadRotation, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  float duration = 0.0f;
  float value = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetIKPull : public platform::Component {
  MARIONETTE_COMPONENT(SetIKPull, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::IKChainType chainType = platform::IKChainType::LeftArm;
  float pull = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Glides an effector's target position to this component's own position.
class MoveEffectorTo : public platform::Component {
  MARIONETTE_COMPONENT(MoveEffectorTo, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::IKEffectorType effectorType = platform::IKEffectorType::Body;
  float duration = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Hands every character of the level back to its animation by switching its solver off.
class DisableAllChildrenIK : public platform::Component {
  MARIONETTE_COMPONENT(DisableAllChildrenIK, platform::Component)
 protected:
  void onEnable() override;
};

// From the animated pose to the IK pose: the solver's weight rises to 1, and the character may
// walk to a new spot on the way.
class TransitionFromAnimationToIK : public platform::Component {
  MARIONETTE_COMPONENT(TransitionFromAnimationToIK, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::Ref<platform::Transform> optionalDestinationTransform;
  float duration = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Back from the IK pose to the animation, optionally moving (and turning) the animated character
// to a destination.
class TransitionFromIKToAnimation : public platform::Component {
  MARIONETTE_COMPONENT(TransitionFromIKToAnimation, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::Ref<platform::Transform> animatorDestinationTransform;
  bool rotate = false;
  float duration = 0.5f;
  float moveDurationScale = 0.5f;
  bool moveImmediately = false;
  float targetIKMappingWeight = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
