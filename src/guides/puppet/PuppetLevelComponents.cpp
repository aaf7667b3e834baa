/*
 * Small level components that change a puppet, its behaviour or an IK solver when they start or
 * are enabled, and two that watch the behaviour's state each frame. Several weight setters share
 * setOrTween(), which writes the field directly or hands it to a tween. Two sequences pass a
 * character between IK and puppet across frames, and their order matters: the side taking over is
 * enabled before the other is turned down. An unset reference skips just the steps that need it.
 */
#include "guides/puppet/PuppetLevelComponents.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(SetPuppetPinWeight)
MARIONETTE_REGISTER_COMPONENT(SetRagdollRigMappingWeight)
MARIONETTE_REGISTER_COMPONENT(SetPuppetBehaviorMuscleSpring)
MARIONETTE_REGISTER_COMPONENT(SetPuppetLimbPinWeight)
MARIONETTE_REGISTER_COMPONENT(SetRagdollRigMode)
MARIONETTE_REGISTER_COMPONENT(SetRagdollRigState)
MARIONETTE_REGISTER_COMPONENT(SetBehaviourPuppetState)
MARIONETTE_REGISTER_COMPONENT(FadeInPuppetMappingWeight)
MARIONETTE_REGISTER_COMPONENT(MonitorPuppetBehaviorState)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnPuppetState)
MARIONETTE_REGISTER_COMPONENT(SwitchIKToPuppet)
MARIONETTE_REGISTER_COMPONENT(SwitchPuppetToIK)
MARIONETTE_REGISTER_COMPONENT(TransitionFromIKToHangingRagdoll)

namespace {

// Sets a puppet's float at once, or tweens it from its current value (default ease).
Tween setOrTween(Engine& engine, Puppet* puppet, float Puppet::*field, float value, float duration,
                 bool alwaysTween = false) {
  if (!puppet) return {};
  TweenManager* tweens = engine.service<TweenManager>();
  // Without a tween service the value is still applied, just without the fade. alwaysTween sends
  // even a zero duration through the service.
  if ((duration == 0.0f && !alwaysTween) || !tweens) {
    puppet->*field = value;
    return {};
  }
  // The tween can outlast the puppet, so its functions hold a Ref and not the raw pointer: once
  // that is empty, the getter returns 0 and the setter does nothing.
  Ref<Puppet> target(puppet);
  Tween t = tweens->to<float>([target, field] { return target ? target.get()->*field : 0.0f; },
                              [target, field](const float& v) {
                                if (target) target.get()->*field = v;
                              },
                              value, duration);
  t.setTarget(puppet);
  return t;
}

}  // namespace

void SetPuppetPinWeight::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("pinWeight", pinWeight);
  v("duration", duration);
  v("killTweenWhenDisabled", killTweenWhenDisabled);
}

void SetPuppetPinWeight::onEnable() {
  tween = setOrTween(engine(), puppet.get(), &Puppet::pinWeight, pinWeight, duration);
}

void SetPuppetPinWeight::onDisable() {
  // After an immediate set the handle is an empty Tween, hence the valid() check. Clearing it
  // below keeps a second disable from killing the same tween again.
  if (killTweenWhenDisabled && tween.valid()) {
    tween.kill();
    tween = Tween();
  }
}

void SetRagdollRigMappingWeight::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("mappingWeight", mappingWeight);
  v("duration", duration);
}

void SetRagdollRigMappingWeight::registerOperations(
    OperationBuilder<SetRagdollRigMappingWeight>& b) {
  b.add("setMappingWeight", &SetRagdollRigMappingWeight::setMappingWeight);
}

void SetRagdollRigMappingWeight::setMappingWeight(float weight) {
  // Stored as well as applied, so that enabling the component later leads to this weight and not
  // the authored one.
  mappingWeight = weight;
  if (Puppet* p = puppet.get()) p->mappingWeight = weight;
}

void SetRagdollRigMappingWeight::onEnable() {
  // The returned tween is not kept, so disabling this component doesn't stop a fade that is under
  // way.
  setOrTween(engine(), puppet.get(), &Puppet::mappingWeight, mappingWeight, duration);
}

void SetPuppetBehaviorMuscleSpring::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("muscleSpring", muscleSpring);
  v("duration", duration);
}

void SetPuppetBehaviorMuscleSpring::onEnable() {
  // Zero and negative durations end here, so the call below, which asks for a tween in every case,
  // gets a positive one.
  if (duration <= 0.0f) {
    if (Puppet* p = puppet.get()) p->muscleSpring = muscleSpring;
    return;
  }
  setOrTween(engine(), puppet.get(), &Puppet::muscleSpring, muscleSpring, duration, true);
}

void SetPuppetLimbPinWeight::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("limbs", limbs);
  v("pinWeight", pinWeight);
  v("allOtherLimbsPinWeight", allOtherLimbsPinWeight);
  v("duration", duration);
}

// Writes every muscle of the puppet, not just the listed ones. With one body in `limbs`, pinWeight
// 0 and allOtherLimbsPinWeight 1, that body's muscle goes to 0 and the rest go to 1. An empty
// `limbs` gives them all the second value.
void SetPuppetLimbPinWeight::onEnable() {
  Puppet* p = puppet.get();
  if (!p) return;
  TweenManager* tweens = engine().service<TweenManager>();
  for (size_t i = 0; i < p->muscles.size(); ++i) {
    bool listed = false;
    // Muscles are matched by their rigid body; the null test keeps an unset entry from matching a
    // muscle that has no body.
    for (const auto& l : limbs) listed = listed || (l && l.get() == p->muscles[i].rigidBody.get());
    const float value = listed ? pinWeight : allOtherLimbsPinWeight;
    if (duration == 0.0f || !tweens) {
      p->muscles[i].pinWeight = value;
      continue;
    }
    Ref<Puppet> target(p);
    tweens
        ->to<float>(
            [target, i] {
              // The muscle is looked up by index on each call, because the vector may shrink or
              // reallocate during the tween and a kept pointer would dangle.
              return target && i < target->muscles.size() ? target->muscles[i].pinWeight : 0.0f;
            },
            [target, i](const float& v) {
              if (target && i < target->muscles.size()) target->muscles[i].pinWeight = v;
            },
            value, duration)
        .setTarget(p);
  }
}

void SetRagdollRigMode::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("mode", mode);
}

void SetRagdollRigMode::start() {
  if (Puppet* p = puppet.get()) p->setMode(mode);
}

void SetRagdollRigState::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("state", state);
}

void SetRagdollRigState::start() {
  if (Puppet* p = puppet.get()) p->setState(state);
}

void SetBehaviourPuppetState::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("state", state);
  v("behaviourPuppet", behaviourPuppet);
}

void SetBehaviourPuppetState::onEnable() {
  if (PuppetBehaviour* b = behaviourPuppet.get()) b->setState(state);
}

void FadeInPuppetMappingWeight::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("ragdollRig", ragdollRig);
  v("mappingWeight", mappingWeight);
  v("duration", duration);
  v("delay", delay);
}

void FadeInPuppetMappingWeight::start() { startSequence(fadeIn()); }

Sequence FadeInPuppetMappingWeight::fadeIn() {
  co_await seconds(delay);
  // The rig is read only after the delay, so one that has gone by then is skipped.
  setOrTween(engine(), ragdollRig.get(), &Puppet::mappingWeight, mappingWeight, duration);
}

void MonitorPuppetBehaviorState::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppetBehavior", puppetBehavior);
}

void MonitorPuppetBehaviorState::update() {
  // Without a behaviour, `state` keeps its last value.
  if (PuppetBehaviour* b = puppetBehavior.get()) state = b->state();
}

void TriggerEventOnPuppetState::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("listeners", listeners);
  v("puppet", puppet);
  v("desiredState", desiredState);
  v("triggerOnlyOnce", triggerOnlyOnce);
}

void TriggerEventOnPuppetState::update() {
  PuppetBehaviour* b = puppet.get();
  if (!b) return;
  const PuppetBehaviourState now = b->state();
  // Fires on entering the state, not for as long as it lasts, and the first update counts as an
  // entry. If the state is the desired one on updates 1 and 2, another on 3 and the desired one
  // again on 4, the listeners run on 1 and 4.
  if (now == desiredState && (!hasLastState || lastState != now)) {
    listeners.invoke();
    // The lines below still run after this, so if the component is enabled again while the state
    // is unchanged, it doesn't fire for it a second time.
    if (triggerOnlyOnce) setEnabled(false);
  }
  lastState = now;
  hasLastState = true;
}

void SwitchIKToPuppet::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("ragdollRig", ragdollRig);
  v("puppetBehaviour", puppetBehaviour);
  v("ik", ik);
}

void SwitchIKToPuppet::start() { startSequence(run()); }

// The puppet and its behaviour are enabled first and get a frame before the behaviour is unpinned.
// The solver goes off one frame after that, so IK stays enabled during the handover. The
// references are read again after each wait, since their objects may have gone meanwhile.
Sequence SwitchIKToPuppet::run() {
  if (Puppet* p = ragdollRig.get()) {
    p->setEnabled(true);
    p->setMode(PuppetMode::Active);
  }
  if (PuppetBehaviour* b = puppetBehaviour.get()) b->setEnabled(true);
  co_await nextFrame();
  if (PuppetBehaviour* b = puppetBehaviour.get()) b->setState(PuppetBehaviourState::Unpinned);
  co_await nextFrame();
  if (FullBodyBipedIK* s = ik.get()) s->setEnabled(false);
}

void SwitchPuppetToIK::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("ragdollRig", ragdollRig);
  v("puppetBehaviour", puppetBehaviour);
  v("ik", ik);
}

void SwitchPuppetToIK::start() { startSequence(run()); }

Sequence SwitchPuppetToIK::run() {
  if (FullBodyBipedIK* s = ik.get()) {
    s->setEnabled(true);
    // Enabled at zero weight, so that the solver doesn't pull the character to its targets at
    // once; the weight rises to 1 after the next frame.
    s->solver.IKPositionWeight = 0.0f;
  }
  if (Puppet* p = ragdollRig.get()) {
    p->setEnabled(true);
    p->setMode(PuppetMode::Kinematic);
  }
  if (PuppetBehaviour* b = puppetBehaviour.get()) b->setEnabled(false);
  co_await nextFrame();
  // Read again after the wait instead of reusing the pointer from before it.
  FullBodyBipedIK* s = ik.get();
  TweenManager* tweens = engine().service<TweenManager>();
  if (!s) co_return;
  if (!tweens) {
    // With no service to fade the weight it must be set here, or the solver would stay enabled at
    // zero weight.
    s->solver.IKPositionWeight = 1.0f;
    co_return;
  }
  Ref<FullBodyBipedIK> target(s);
  tweens
      ->to<float>([target] { return target ? target->solver.IKPositionWeight : 0.0f; },
                  [target](const float& v) {
                    if (target) target->solver.IKPositionWeight = v;
                  },
                  1.0f, 0.5f)
      .setTarget(s);
}

void TransitionFromIKToHangingRagdoll::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("ik", ik);
  v("configuredJoint", configuredJoint);
  v("ragdollRig", ragdollRig);
}

// Takes IK away first, then activates the joint's object, and last sets the puppet to full mapping
// and muscle weight with no pinning, so that pins don't hold the body to its animated pose while
// it hangs.
void TransitionFromIKToHangingRagdoll::onEnable() {
  if (FullBodyBipedIK* s = ik.get()) s->setEnabled(false);
  if (Transform* j = configuredJoint.get()) j->sceneObject().setActive(true);
  if (Puppet* p = ragdollRig.get()) {
    p->mappingWeight = 1.0f;
    p->pinWeight = 0.0f;
    p->muscleWeight = 1.0f;
  }
}

}  // namespace game
