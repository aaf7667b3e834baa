#pragma once

#include <memory>
#include <vector>

#include "guides/GuidePoint.h"
#include "platform/core/Sequence.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/IKTypes.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "progress/ik/OrientationProgress.h"

namespace game {

class ProgressProvider;

// A guide point that poses one limb: the chosen effector of the character's full-body solver
// follows the control point while it is dragged. The control point stays on a leash to the bone
// and inside a boundary around its rest position, and glides back onto the bone when released.
class IKGuidePoint : public GuidePoint {
  MARIONETTE_COMPONENT(IKGuidePoint, GuidePoint)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  platform::IKEffectorType effectorType = platform::IKEffectorType::Body;
  float positionWeight = 1.0f;
  float rotationWeight = 0.0f;
  platform::vec3 positionOffset{0.0f};
  platform::vec3 rotationOffset{0.0f};
  platform::vec3 effectorPositionOffset{0.0f};
  float maxEffectorToBoneDistance = 1.0f;
  platform::vec3 originalPosition{0.0f};
  float boundaryRadius = 0.0f;
  bool snapEffectorOrientationToAnimation = true;
  bool snapEffectorRotationToAnimation = false;
  std::vector<std::shared_ptr<OrientationProgress>> orientationProgresses;
  bool syncEffectorWithControlPointOnUpdate = false;
  float touchDistanceToPointToMove = 0.0f;
  // Set when the stage measures accumulated movement instead of a pose.
  platform::Ref<ProgressProvider> progresProvider;
  platform::Ease progressEase = platform::Ease::Linear;
  bool snapToSolutionOnAutocomplete = true;
  bool ignoreOriginalPositionY = false;
  float maxDistanceToTargetToPerformProgressEasing = 0.0f;
  bool movingToBone = false;
  platform::Tween movingToBoneTween;
  bool allowSnapControlPointBackToBoneOnTouchUp = true;
  bool allowSnapControlPointBackEvenWhenSyncUpdate = false;
  platform::vec3 deltaTouchStartPositionToControlPoint{0.0f};
  bool forceSnapControlPointBackToBoneOnInitialization = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<IKGuidePoint>& b);

  // The solver's effector of `effectorType`; nullptr without a solver.
  platform::IKEffector* effector() const;
  // The bone that effector moves.
  platform::Transform* bone() const;

  float getGuidePointSpriteScaleForProgress(float progress) override;
  float getProgress() override;
  bool autocomplete(float duration) override;
  void handleTouchToggled(platform::vec3 worldPosition, bool touchDown) override;
  platform::vec3 snapToBounds(platform::vec3 p) override;
  void handleTouchMoved(platform::vec3 worldPosition, platform::vec3 touchDelta) override;

  void poseToAnimation();
  void setBoundaryRadius(float r) { boundaryRadius = r; }
  void setOriginalPosition(platform::vec3 v) { originalPosition = v; }
  void moveOriginalPosition(platform::vec3 by) { originalPosition += by; }
  // Looks the goals up again, appending to those already known.
  void refreshProgressOrientations();
  // Where the best goal record wants the bone; zero without one.
  platform::vec3 getTargetPosition();
  // The finger hint slides from a marker to where the limb is wanted.
  std::optional<platform::vec3> hintTarget() override { return getTargetPosition(); }
  void reset();
  void syncEffectorWithControlPoint();
  void syncControlPointWithEffector();
  // The progress ease becomes in-sine below 1.5 units from the goal.
  void makeEasy();

 protected:
  void start() override;
  void fixedUpdate() override;
  void update() override;
  // The every-frame rule; subclasses extend it.
  virtual void updateGuidePoint();

  bool isSyncingInUpdate() const;
  void startSnapBack(float duration);
  std::shared_ptr<OrientationProgress> bestOrientation() const;

 private:
  platform::Sequence doPoseToAnimation();
  platform::Sequence doRefreshProgressOrientations();
  platform::Sequence doSnapBack(float duration);
  platform::Sequence doLeashCheck();
  platform::Sequence doFollowBone();
  platform::Sequence doReset();
  platform::Sequence doMakeEasyLater();
  void lookUpOrientations();

  platform::SequenceHandle snapBackSequence_;
};

}  // namespace game
