#pragma once
// Small components a stage enables to switch a character between IK posing and physics and to
// tune its puppet: each acts when enabled (or on its first frame), setting a value at once or
// tweening it over a duration.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/tween/Tween.h"

namespace game {

class SetPuppetPinWeight : public platform::Component {
  MARIONETTE_COMPONENT(SetPuppetPinWeight, platform::Component)
 public:
  platform::Ref<platform::Puppet> puppet;
  float pinWeight = 0.0f;
  float duration = 0.5f;
  bool killTweenWhenDisabled = false;
  platform::Tween tween;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetRagdollRigMappingWeight : public platform::Component {
  MARIONETTE_COMPONENT(SetRagdollRigMappingWeight, platform::Component)
 public:
  platform::Ref<platform::Puppet> puppet;
  float mappingWeight = 0.0f;
  float duration = 0.5f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetRagdollRigMappingWeight>& b);
  // Stores the weight and applies it at once.
  void setMappingWeight(float weight);

 protected:
  void onEnable() override;
};

class SetPuppetBehaviorMuscleSpring : public platform::Component {
  MARIONETTE_COMPONENT(SetPuppetBehaviorMuscleSpring, platform::Component)
 public:
  platform::Ref<platform::Puppet> puppet;
  float muscleSpring = 0.0f;
  float duration = 0.5f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetPuppetLimbPinWeight : public platform::Component {
  MARIONETTE_COMPONENT(SetPuppetLimbPinWeight, platform::Component)
 public:
  platform::Ref<platform::Puppet> puppet;
  std::vector<platform::Ref<platform::RigidBody>> limbs;
  float pinWeight = 0.0f;
  float allOtherLimbsPinWeight = 0.0f;
  float duration = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetRagdollRigMode : public platform::Component {
  MARIONETTE_COMPONENT(SetRagdollRigMode, platform::Component)
 public:
  platform::Ref<platform::Puppet> puppet;
  platform::PuppetMode mode = platform::PuppetMode::Active;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

class SetRagdollRigState : public platform::Component {
  MARIONETTE_COMPONENT(SetRagdollRigState, platform::Component)
 public:
  platform::Ref<platform::Puppet> puppet;
  platform::PuppetState state = platform::PuppetState::Alive;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

class SetBehaviourPuppetState : public platform::Component {
  MARIONETTE_COMPONENT(SetBehaviourPuppetState, platform::Component)
 public:
  platform::PuppetBehaviourState state = platform::PuppetBehaviourState::Puppet;
  platform::Ref<platform::PuppetBehaviour> behaviourPuppet;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class FadeInPuppetMappingWeight : public platform::Component {
  MARIONETTE_COMPONENT(FadeInPuppetMappingWeight, platform::Component)
 public:
  platform::Ref<platform::Puppet> ragdollRig;
  float mappingWeight = 1.0f;
  float duration = 1.0f;
  float delay = 0.5f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  platform::Sequence fadeIn();
};

class MonitorPuppetBehaviorState : public platform::Component {
  MARIONETTE_COMPONENT(MonitorPuppetBehaviorState, platform::Component)
 public:
  platform::Ref<platform::PuppetBehaviour> puppetBehavior;
  platform::PuppetBehaviourState state = platform::PuppetBehaviourState::Puppet;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

// Fires its listeners on entering the desired state (at once if the puppet is in it already).
class TriggerEventOnPuppetState : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnPuppetState, platform::Component)
 public:
  platform::EventList<> listeners;
  platform::Ref<platform::PuppetBehaviour> puppet;
  platform::PuppetBehaviourState desiredState = platform::PuppetBehaviourState::Puppet;
  bool hasLastState = false;
  platform::PuppetBehaviourState lastState = platform::PuppetBehaviourState::Puppet;
  bool triggerOnlyOnce = true;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

// From posing to physics: the puppet goes active, then loose, then the solver stops.
class SwitchIKToPuppet : public platform::Component {
  MARIONETTE_COMPONENT(SwitchIKToPuppet, platform::Component)
 public:
  platform::Ref<platform::Puppet> ragdollRig;
  platform::Ref<platform::PuppetBehaviour> puppetBehaviour;
  platform::Ref<platform::FullBodyBipedIK> ik;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  platform::Sequence run();
};

// From physics back to posing: the puppet follows the solved pose kinematically while the solver
// fades in.
class SwitchPuppetToIK : public platform::Component {
  MARIONETTE_COMPONENT(SwitchPuppetToIK, platform::Component)
 public:
  platform::Ref<platform::Puppet> ragdollRig;
  platform::Ref<platform::PuppetBehaviour> puppetBehaviour;
  platform::Ref<platform::FullBodyBipedIK> ik;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  platform::Sequence run();
};

// The posed character lets go into a ragdoll hanging on a joint (a hand on a bar).
class TransitionFromIKToHangingRagdoll : public platform::Component {
  MARIONETTE_COMPONENT(TransitionFromIKToHangingRagdoll, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::Ref<platform::Transform> configuredJoint;
  platform::Ref<platform::Puppet> ragdollRig;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
