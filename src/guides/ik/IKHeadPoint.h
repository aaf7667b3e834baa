#pragma once

#include "guides/GuidePoint.h"
#include "platform/core/Sequence.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/tween/Tween.h"

namespace game {

// Drags the solver's head effector: the head follows the control point, and on release the
// control point glides back onto the head bone. An effector that turns the head (a look weight)
// stays where it was let go, and so does the control point: it rests on the effector instead.
class IKHeadPoint : public GuidePoint {
  MARIONETTE_COMPONENT(IKHeadPoint, GuidePoint)
 public:
  platform::Ref<platform::FBBIKHeadEffector> ik;
  bool movingToBone = false;
  platform::Tween movingToBoneTween;
  bool allowSnapControlPointBackToBoneOnTouchUp = true;

  void visitFields(platform::FieldVisitor& v) override;

  // The head bone of the effector's solver.
  platform::Transform* headBone() const;
  // Where the control point rests: on the head bone, or on a turning effector. False when neither
  // is known.
  bool restPosition(platform::vec3& out) const;

  void handleTouchToggled(platform::vec3 worldPosition, bool touchDown) override;
  void handleTouchMoved(platform::vec3 worldPosition, platform::vec3 touchDelta) override;

 protected:
  void start() override;
  void update() override;

 private:
  platform::Sequence doSettle();
  platform::Sequence doSnapBack();
  platform::Sequence doFollowHead();
};

}  // namespace game
