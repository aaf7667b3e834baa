#pragma once

#include "guides/GuidePoint.h"

namespace game {

// Drifts a control point at a constant velocity.
class MoveGuideControlPointConstantly : public platform::Component {
  MARIONETTE_COMPONENT(MoveGuideControlPointConstantly, platform::Component)
 public:
  platform::Ref<GuidePoint> guidePoint;
  platform::vec3 moveDelta{0.0f};  // world units per second
  bool avoidMovingIfTouchDown = true;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

}  // namespace game
