#pragma once

#include "guides/ik/IKGuidePoint.h"

namespace game {

// A foot guide point that falls to the ground when let go: at the end of each frame, while not
// held, the control point sinks until a ray down from the foot finds ground within
// `gravityRaycastLength`.
class CrateFootKGuidePoint : public IKGuidePoint {
  MARIONETTE_COMPONENT(CrateFootKGuidePoint, IKGuidePoint)
 public:
  float gravityRaycastLength = 0.25f;
  float gravitySpeedMultiplier = 1.0f;
  uint32_t nonCharacterLayerMask = 0xffffffffu;
  bool hasLandedOnGroundSinceLastTouch = false;

  void visitFields(platform::FieldVisitor& v) override;
  void handleTouchToggled(platform::vec3 worldPosition, bool touchDown) override;

 protected:
  void start() override;
  void updateGuidePoint() override;

 private:
  platform::Sequence afterFrame();
  void gravityStep();
  bool followPending_ = false;
};

}  // namespace game
