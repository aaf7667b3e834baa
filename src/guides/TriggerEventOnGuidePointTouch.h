#pragma once
// Runs its event list when a guide point is picked up or let go (either or both, as configured).

#include "guides/GuidePoint.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"

namespace game {

class TriggerEventOnGuidePointTouch : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnGuidePointTouch, platform::Component)
 public:
  platform::EventList<> listeners;
  bool notifyOnTouchDown = false;
  bool notifyOnTouchUp = false;
  platform::Ref<GuidePoint> guidePoint;
  bool lastTouchDownState = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

}  // namespace game
