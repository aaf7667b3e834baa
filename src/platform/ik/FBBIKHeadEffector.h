#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class FullBodyBipedIK;

// Draws a full-body solver's head toward this object's position: the spine and neck bend toward
// it, and what they cannot reach moves the body unless the body effector holds it.
// With a look weight the head also turns: the face looks at a point `lookDistance` ahead of this
// object, so moving the object sideways from the head turns the head that way (a look without
// a pull when positionWeight is 0).
class FBBIKHeadEffector : public Component {
  MARIONETTE_COMPONENT(FBBIKHeadEffector, Component)
 public:
  // The solver; when unset, the nearest one on this object or its ancestors.
  Ref<FullBodyBipedIK> ik;
  float positionWeight = 1.0f;  // 0..1
  float lookWeight = 0.0f;      // 0..1
  float lookDistance = 0.3f;    // world units

  void visitFields(FieldVisitor& v) override;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
