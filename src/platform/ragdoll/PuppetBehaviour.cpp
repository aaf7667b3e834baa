/*
 * Moves a puppet between following its animation, hanging loose and getting up, by writing two
 * multipliers on it. Each fixed step advances the timer of the current state, may switch state,
 * and then writes the multipliers again. State changes go through setState, which restarts both
 * timers.
 */
#include "platform/ragdoll/PuppetBehaviour.h"

#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/ragdoll/Puppet.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(PuppetBehaviour)

void PuppetBehaviour::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("puppet", puppet);
  v("state", state_);
  v("unpinnedMuscleWeight", unpinnedMuscleWeight);
  v("settleSpeed", settleSpeed);
  v("settleTime", settleTime);
  v("getUpDuration", getUpDuration);
  v("canGetUp", canGetUp);
}

void PuppetBehaviour::awake() {
  if (!puppet) puppet = sceneObject().getComponentInParent<Puppet>();
  if (!puppet) puppet = sceneObject().getComponentInChildren<Puppet>(true);
  apply();
}

// Returns both multipliers to full, so a puppet disabled while limp is not left that way.
void PuppetBehaviour::onDisable() {
  if (Puppet* p = puppet.get()) {
    p->behaviourPinScale = 1.0f;
    p->behaviourMuscleScale = 1.0f;
  }
}

void PuppetBehaviour::setState(PuppetBehaviourState state) {
  // Must run before state_ is overwritten, since it tests the old state. With hips at x 3 and
  // their bone at x 1, the root shifts by 2.
  if (state == PuppetBehaviourState::GetUp && state_ == PuppetBehaviourState::Unpinned) {
    // Stand up where the body lies: the character comes to the hips, keeping its height.
    Puppet* p = puppet.get();
    if (p && p->targetRoot && !p->muscles.empty() && p->muscles[0].rigidBody) {
      const vec3 hips = p->muscles[0].rigidBody->position();
      const vec3 bone = p->muscles[0].target ? p->muscles[0].target->position() : hips;
      Transform& root = *p->targetRoot;
      root.setPosition(root.position() + vec3(hips.x - bone.x, 0.0f, hips.z - bone.z));
    }
  }
  state_ = state;
  stillFor_ = 0.0f;
  getUpFor_ = 0.0f;
  apply();
}

void PuppetBehaviour::apply() {
  Puppet* p = puppet.get();
  if (!p || !isActiveAndEnabled()) return;
  switch (state_) {
    case PuppetBehaviourState::Puppet:
      p->behaviourPinScale = 1.0f;
      p->behaviourMuscleScale = 1.0f;
      break;
    case PuppetBehaviourState::Unpinned:
      p->behaviourPinScale = 0.0f;
      p->behaviourMuscleScale = unpinnedMuscleWeight;
      break;
    case PuppetBehaviourState::GetUp: {
      // Halfway through, with unpinnedMuscleWeight 0.3, the pin scale is 0.5 and the muscle scale
      // 0.65. A duration of zero counts as finished.
      const float t = getUpDuration > 0.0f ? std::min(getUpFor_ / getUpDuration, 1.0f) : 1.0f;
      p->behaviourPinScale = t;
      p->behaviourMuscleScale = unpinnedMuscleWeight + (1.0f - unpinnedMuscleWeight) * t;
      break;
    }
  }
}

void PuppetBehaviour::fixedUpdate() {
  Puppet* p = puppet.get();
  if (!p) return;
  const float dt = engine().time().fixedDeltaTime;
  if (state_ == PuppetBehaviourState::Unpinned && canGetUp && !p->muscles.empty()) {
    RigidBody* hips = p->muscles[0].rigidBody.get();
    const bool still = hips && glm::length(hips->velocity()) < settleSpeed;
    // One step at or above settleSpeed, or a missing hips body, starts the count again.
    stillFor_ = still ? stillFor_ + dt : 0.0f;
    if (stillFor_ >= settleTime) setState(PuppetBehaviourState::GetUp);
  } else if (state_ == PuppetBehaviourState::GetUp) {
    getUpFor_ += dt;
    if (getUpFor_ >= getUpDuration) {
      setState(PuppetBehaviourState::Puppet);
      // setState has already applied the full multipliers.
      return;
    }
  }
  apply();
}

}  // namespace platform
