#pragma once
// The simplest guide point: its goal is a world position for the control point. Progress is the
// control point's distance to the goal over the distance it had on the first frame.

#include "guides/GuidePoint.h"

namespace game {

class PositionGuidePoint : public GuidePoint {
  MARIONETTE_COMPONENT(PositionGuidePoint, GuidePoint)
 public:
  platform::vec3 goalPosition{0.0f};
  // Measured on the first frame.
  float startDistance = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
  float getProgress() override;
  // Snaps the control point onto the goal; true when it moved.
  bool autocomplete(float duration) override;

 protected:
  void start() override;
};

}  // namespace game
