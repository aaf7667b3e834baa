#pragma once
// The circle the gameplay HUD shows over a guide point: it keeps its rectangle over the screen
// position of the followed control point and hides while the guide point is inactive.

#include "guides/GuidePoint.h"
#include "guides/hints/GuidePointMarker.h"
#include "platform/ui/RectTransform.h"

namespace game {

class GuidePointHint : public platform::Component, public GuidePointMarker {
  MARIONETTE_COMPONENT(GuidePointHint, platform::Component)
 public:
  platform::Ref<GuidePoint> guidePoint;
  platform::Ref<platform::Transform> followedTransform;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("guidePoint", guidePoint);
    v("followedTransform", followedTransform);
  }

  GuidePoint* markedGuidePoint() const override { return guidePoint.get(); }

  // Places the hint now (also done every late phase).
  void follow();

 protected:
  void lateUpdate() override { follow(); }
};

}  // namespace game
