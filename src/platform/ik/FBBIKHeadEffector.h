#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class FullBodyBipedIK;

// Draws a full-body solver's head toward this object's position: the spine and neck bend toward
// it, and what they cannot reach moves the body unless the body effector holds it.
class FBBIKHeadEffector : public Component {
  MARIONETTE_COMPONENT(FBBIKHeadEffector, Component)
 public:
  // The solver; when unset, the nearest one on this object or its ancestors.
  Ref<FullBodyBipedIK> ik;
  float positionWeight = 1.0f;  // 0..1

  void visitFields(FieldVisitor& v) override;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
