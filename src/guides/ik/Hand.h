#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform

namespace game {

// A posable hand model that follows an object: its animator plays the finger poses, and the
// hand is shifted so the chosen finger, not the wrist, sits on the followed point.
class Hand : public platform::Component {
  MARIONETTE_COMPONENT(Hand, platform::Component)
 public:
  enum class Pose { Hold, Grab, Fist, Flat, Pinch, ThumbsUp, Scoop, Point };

  platform::Ref<platform::Transform> hand;
  platform::Ref<platform::Transform> middleFinger;
  platform::Ref<platform::Transform> pointingFingerTip;
  platform::vec3 positionDelta{0.0f};
  platform::Ref<platform::Transform> followedObject;
  platform::Ref<platform::Transform> centerTransform;
  platform::Ref<platform::Animator> animator;
  platform::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  platform::Ref<platform::SceneObject> ironTemplate;
  platform::Ref<platform::SceneObject> item;
  Pose currentPose = Pose::Hold;
  platform::vec3 test{0.0f};
  platform::vec3 holdHandRotationOffset{0.0f};
  platform::vec3 flatHandRotationOffset{0.0f};
  platform::quat handRotationOffset{1.0f, 0.0f, 0.0f, 0.0f};

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<Hand>& b);

  void showIron();
  void setRotation(platform::quat rotation) { targetRotation = rotation; }
  platform::quat getRotation() const { return targetRotation; }
  void setPosition(platform::vec3 p);
  void move(platform::vec3 by);
  void moveBehindCamera(platform::Transform* target, float movementDuration, bool disableHand,
                        float distance);
  // The rotation argument is accepted for callers that pass one; the pose keeps the hand's own.
  void setPose(Pose pose, std::optional<platform::quat> rotation = std::nullopt,
               platform::Transform* fingerTransform = nullptr);

 protected:
  void awake() override;
  void lateUpdate() override;
};

std::string_view handPoseName(Hand::Pose pose);

}  // namespace game
