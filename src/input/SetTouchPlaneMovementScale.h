#pragma once
// Gives a touch plane its movement scale each time this component is enabled, so a stage or an
// event can make dragging faster or slower just by enabling an object.

#include "input/TouchPlane.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class SetTouchPlaneMovementScale : public platform::Component {
  MARIONETTE_COMPONENT(SetTouchPlaneMovementScale, platform::Component)
 public:
  platform::Ref<TouchPlane> plane;
  float movementScale = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
