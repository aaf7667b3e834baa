#pragma once
// Sets the movement scale of the touch plane of every guide point in the level, once the level
// has settled. Planes already slowed down below about 1 (by an IK body guide point, or by their
// configuration) can be left alone.

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace game {

class SetTouchScaleForAllGuidePoints : public platform::Component {
  MARIONETTE_COMPONENT(SetTouchScaleForAllGuidePoints, platform::Component)
 public:
  static constexpr int SEARCH_DEPTH = 15;
  static constexpr int FRAMES_TO_WAIT = 4;
  // Planes below this count as lowered.
  static constexpr float LOWERED_SCALE = 0.95f;

  float touchMovementScale = 1.0f;
  bool ignoreTouchPlanesWithMovementScaleBelowOne = true;

  void visitFields(platform::FieldVisitor& v) override;
  // The change itself, without the wait.
  void applyToAllGuidePoints();

 protected:
  void start() override;

 private:
  platform::Sequence doApplyAfterSettling();
};

}  // namespace game
