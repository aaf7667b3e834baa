#pragma once

#include "guides/ik/IKGuidePoint.h"

namespace game {

// Turns a guide point's object to this object's rotation on the first frame, leaving its control
// point where it is.
class ChangeGuidePointRotation : public platform::Component {
  MARIONETTE_COMPONENT(ChangeGuidePointRotation, platform::Component)
 public:
  platform::Ref<IKGuidePoint> guidePoint;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

}  // namespace game
