#pragma once

#include "guides/ik/IKGuidePoint.h"
#include "platform/core/EventList.h"
#include "platform/core/Sequence.h"

namespace game {

class InputManager;
class Level;

// Slides a guide point's control point along one world axis while the screen is touched, and
// back when it is released; the effector follows it for the length of the slide.
class MoveGuideControlPointOnTouch : public platform::Component {
  MARIONETTE_COMPONENT(MoveGuideControlPointOnTouch, platform::Component)
 public:
  platform::Ref<IKGuidePoint> guidePoint;
  platform::vec3 axis{0.0f};
  platform::vec3 valueWhenTouchUp{0.0f};
  platform::vec3 valueWhenTouchDown{0.0f};
  float duration = 0.5f;
  platform::Ref<Level> level;
  platform::SequenceHandle syncSequence;
  platform::EventList<> touchUpListeners;
  platform::EventList<> touchDownListeners;
  bool touchDown = false;

  void visitFields(platform::FieldVisitor& v) override;

  void handleTouchToggled(bool down);

 protected:
  void start() override;
  void onDisable() override;

 private:
  platform::Sequence doSync();

  platform::Ref<InputManager> registered_;
};

}  // namespace game
