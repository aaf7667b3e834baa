#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Puppet;

enum class PuppetBehaviourState { Puppet, Unpinned, GetUp };

// What the puppet does as a whole: follow its animation (puppet), hang loose as a ragdoll
// (unpinned), or recover from a fall (get-up). An unpinned puppet gets up once its hips have been
// nearly still for `settleTime`; getting up blends pins and muscles back over `getUpDuration`.
class PuppetBehaviour : public Component {
  MARIONETTE_COMPONENT(PuppetBehaviour, Component)
 public:
  void visitFields(FieldVisitor& v) override;

  Ref<Puppet> puppet;  // found on this object or above when unset
  float unpinnedMuscleWeight = 0.3f;
  float settleSpeed = 0.2f;  // m/s of the hips
  float settleTime = 1.0f;   // seconds still before getting up
  float getUpDuration = 1.0f;
  bool canGetUp = true;

  PuppetBehaviourState state() const { return state_; }
  // Enters a state the way the behaviour itself would.
  void setState(PuppetBehaviourState state);

 protected:
  void awake() override;
  void onDisable() override;
  void fixedUpdate() override;

 private:
  void apply();
  PuppetBehaviourState state_ = PuppetBehaviourState::Puppet;
  float stillFor_ = 0.0f;
  float getUpFor_ = 0.0f;
};

}  // namespace platform

MARIONETTE_ENUM(platform::PuppetBehaviourState, "Puppet", "Unpinned", "GetUp");
