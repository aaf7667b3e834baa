#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

// A crate a foot can land on. The first landing leaves its mark: the step effect appears where
// the foot came down, a medium haptic and the placement sound play, and a crate with a free body
// takes `stepImpulse` at that point, so it jolts under the foot.
class Crate : public platform::Component {
  MARIONETTE_COMPONENT(Crate, platform::Component)
 public:
  platform::Ref<platform::SceneObject> crateStepEffectTemplate;
  bool hasBeenSteppedOn = false;
  platform::vec3 stepImpulse{0.0f};

  void visitFields(platform::FieldVisitor& v) override;
  void handleSteppedOn(platform::vec3 point);
};

}  // namespace game
