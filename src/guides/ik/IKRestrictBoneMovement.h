#pragma once

#include <vector>

#include "input/TouchPlane.h"
#include "platform/core/Sequence.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "progress/ik/IKBoneOrientationCache.h"

namespace game {

// Holds a character's body in place while its limbs are posed, and records the pose of the
// restricted effectors when the stage begins.
class IKRestrictBoneMovement : public platform::Component {
  MARIONETTE_COMPONENT(IKRestrictBoneMovement, platform::Component)
 public:
  platform::Ref<TouchPlane> touchPlane;
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::Ref<IKBoneOrientationCache> restrictedCache;
  std::vector<platform::IKEffectorType> restrictedTypes;
  float bodyPositionWeight = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;

  // Registered with the plane so that it has listeners for this stage; they do nothing.
  void handleTouchToggled(platform::vec3 worldPosition, bool touchDown);
  void handleTouchMoved(platform::vec3 worldPosition, platform::vec3 touchDelta);

 protected:
  void start() override;
  void lateUpdate() override;
  void onDisable() override;

 private:
  platform::Sequence doCreateCache();

  platform::Ref<TouchPlane> registeredPlane_;
};

// Configuration read by level tools; no behaviour of its own.
class IKRestrictGuidePoint : public platform::Component {
  MARIONETTE_COMPONENT(IKRestrictGuidePoint, platform::Component)
 public:
  platform::Ref<platform::Component> guidePoint;  // an IKGuidePoint
  platform::Ref<TouchPlane> touchPlane;
  std::vector<platform::IKEffectorType> restrictedTypes;
  platform::Ref<IKBoneOrientationCache> restrictedCache;

  void visitFields(platform::FieldVisitor& v) override;
};

// Configuration read by level tools; no behaviour of its own.
class IKPoser : public platform::Component {
  MARIONETTE_COMPONENT(IKPoser, platform::Component)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::Ref<platform::Transform> leftHandBone;
  platform::Ref<platform::Transform> hint;

  void visitFields(platform::FieldVisitor& v) override;
};

// Undoes any stretch the solver gives this bone: its local position is restored after every solve.
class LimbStretchHack : public platform::Component {
  MARIONETTE_COMPONENT(LimbStretchHack, platform::Component)
 public:
  platform::vec3 startPosition{0.0f};

 protected:
  void start() override;
  void lateUpdate() override;
};

}  // namespace game
