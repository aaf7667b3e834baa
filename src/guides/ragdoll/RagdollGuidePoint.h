#pragma once

#include "game/FlagsVector3.h"
#include "guides/GuidePoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

namespace game {

class RagdollGuidePointProgressProviderBehavior;

// A guide point whose control point is a small body jointed to one limb of a ragdoll. Dragged, it
// turns kinematic and the joint pulls the limb after it; released, it hangs on the limb again.
// Drags toward an obstacle close ahead are refused.
class RagdollGuidePoint : public GuidePoint {
  MARIONETTE_COMPONENT(RagdollGuidePoint, GuidePoint)
 public:
  platform::Ref<platform::RigidBody> rb;
  platform::Ref<platform::ConfigurableJoint> joint;
  platform::vec3 originalPosition{0.0f};
  FlagsVector3 snapToOriginal;
  FlagsVector3 maintainOriginalPositionWhenTouchDown;
  float touchDistanceToPointToMove = 0.0f;
  uint32_t impenetrableLayerMasks = 0;
  platform::Ref<RagdollGuidePointProgressProviderBehavior> progressBehavior;
  float impenetrableObstacleRaycastLength = 1.5f;
  float massWhenTouchLifted = 0.0f;
  float originalMass = 1.0f;
  bool maintainKinematic = false;
  float delayBeforeSnappingToLimb = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;

  float getGuidePointSpriteScaleForProgress(float progress) override;
  float getProgress() override;
  bool autocomplete(float duration) override;
  void handleTouchToggled(platform::vec3 worldPosition, bool touchDown) override;
  void cancelTouch() override;
  platform::vec3 snapToBounds(platform::vec3 p) override;
  bool canAutocomplete() override;
  bool movesWhileReleased() const override { return true; }
  void handleTouchMoved(platform::vec3 worldPosition, platform::vec3 touchDelta) override;

  // The base guide point's answers, for behaviours that keep them.
  float baseSpriteScaleForProgress(float progress) {
    return GuidePoint::getGuidePointSpriteScaleForProgress(progress);
  }
  bool baseCanAutocomplete() { return GuidePoint::canAutocomplete(); }
  bool baseAutocomplete(float duration) { return GuidePoint::autocomplete(duration); }
  // The limb the joint holds, if any.
  platform::RigidBody* limb() const;

 protected:
  void start() override;
  void fixedUpdate() override;

 private:
  void applyMassRule();
  platform::Sequence settle();
};

// Decides how a ragdoll guide point measures its goal and what autocompleting it does; sits on the
// guide point's object or up to two levels below it.
class RagdollGuidePointProgressProviderBehavior : public platform::Component {
  MARIONETTE_COMPONENT(RagdollGuidePointProgressProviderBehavior, platform::Component)
 public:
  platform::Ref<RagdollGuidePoint> guidePoint;  // set by the guide point at its start

  virtual bool canAutocomplete();
  // 1 at progress 0.25 and above; below, the marker shrinks toward 0.65.
  virtual float getGuidePointSpriteScaleForProgress(float progress);
  virtual float getProgress();
  virtual void autocomplete(float duration);
};

class CollisionTriggerProgressProvider;

// Done while the limb touches a trigger zone. Autocompleting checks one second later and, if the
// limb is still in the zone, may pin it there (heavier limb, control point frozen in x and z).
class RagdollCollisionProgressProviderBehavior : public RagdollGuidePointProgressProviderBehavior {
  MARIONETTE_COMPONENT(RagdollCollisionProgressProviderBehavior,
                       RagdollGuidePointProgressProviderBehavior)
 public:
  bool autocompleting = false;
  bool increaseMassAndImmobilizeWhenAutocompleted = true;
  platform::Ref<CollisionTriggerProgressProvider> collisionTriggerProgressProvider;

  void visitFields(platform::FieldVisitor& v) override;
  bool canAutocomplete() override { return true; }
  float getGuidePointSpriteScaleForProgress(float) override { return 1.0f; }
  float getProgress() override;
  void autocomplete(float duration) override;

 protected:
  void awake() override;

 private:
  platform::Sequence checkAfterASecond();
};

class PathProgressProvider;
class VicinityProgressProvider;

// Measures the drag with a path provider on the same object. Autocompleting lets go of the limb:
// the touch is cancelled and the control point's joint destroyed, so the body lies where the
// drag left it.
class RagdollPathProgressProviderBehavior : public RagdollGuidePointProgressProviderBehavior {
  MARIONETTE_COMPONENT(RagdollPathProgressProviderBehavior,
                       RagdollGuidePointProgressProviderBehavior)
 public:
  bool autocompleting = false;
  platform::Ref<PathProgressProvider> progressProvider;

  float getProgress() override;
  void autocomplete(float duration) override;

 protected:
  void awake() override;
};

// Measures the drag with a vicinity provider on the same object. Autocompleting carries the
// control point to the provider's target over the duration and pins it there in x and z.
class RagdollVicinityProgressProviderBehavior : public RagdollGuidePointProgressProviderBehavior {
  MARIONETTE_COMPONENT(RagdollVicinityProgressProviderBehavior,
                       RagdollGuidePointProgressProviderBehavior)
 public:
  bool autocompleting = false;
  platform::Ref<VicinityProgressProvider> progressProvider;

  float getProgress() override;
  void autocomplete(float duration) override;

 protected:
  void awake() override;
};

// Authoring aid: the distance of its object from its parent's origin, every frame.
class RagdollBoneDistanceMeasurement : public platform::Component {
  MARIONETTE_COMPONENT(RagdollBoneDistanceMeasurement, platform::Component)
 public:
  float distance = 0.0f;
  platform::Ref<platform::Transform> measuredTransform;  // kept for templates; not read
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

}  // namespace game
