#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "progress/ProgressProvider.h"

namespace game {

// Sits on an object with a trigger collider: the goal is reached while something touches it.
// Any collider beginning to touch sets the flag and any one leaving clears it; overlaps are not
// counted.
class CollisionTriggerProgressProvider : public ProgressProvider, public platform::ContactListener {
  MARIONETTE_COMPONENT(CollisionTriggerProgressProvider, ProgressProvider)
 public:
  bool insideTrigger = false;
  void visitFields(platform::FieldVisitor& v) override;
  float getProgress() override { return insideTrigger ? 0.0f : 1.0f; }
  void onTriggerBegin(platform::Collider& other) override;
  void onTriggerEnd(platform::Collider& other) override;
};

}  // namespace game
