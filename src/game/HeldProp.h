#pragma once
// A prop held in both hands (a bar, a pole): every frame after the pose is final it sits midway
// between the two hands, its long (y) axis along the line through them, so it neither swings with
// one wrist nor passes through the body.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace game {

class HeldProp : public platform::Component {
  MARIONETTE_COMPONENT(HeldProp, platform::Component)
 public:
  platform::Ref<platform::Transform> firstHand;
  platform::Ref<platform::Transform> secondHand;
  // Added to the midpoint, in world space (the grip sits a little below the hand bones).
  platform::vec3 offset{0.0f};

  void visitFields(platform::FieldVisitor& v) override;
  // Places the prop now; also what each frame's late update does.
  void follow();

 protected:
  void lateUpdate() override { follow(); }
};

}  // namespace game
