#include <gtest/gtest.h>

#include "IKPosingFixture.h"
#include "game/FeatureFlags.h"
#include "guides/ik/AutocompleteGuidePoint.h"
#include "guides/ik/IKHeadPoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "guides/ik/IKRestrictBoneMovement.h"
#include "guides/ik/ResetIKGuidePoints.h"
#include "platform/ik/FBBIKHeadEffector.h"

namespace iktest {
namespace {

class IKGuidePointScenarioTest : public IKPosingFixture {
 protected:
  // Stage with the wave goal and a right-hand guide point, stepped until both have settled.
  void setUpWaveStage() {
    provider = addStage(waveGoal(), {IKEffectorType::RightHand});
    hand = addGuidePoint(IKEffectorType::RightHand);
    hand->maxEffectorToBoneDistance = 0.3f;
    step(6);
    ASSERT_TRUE(hand->initialized);
    ASSERT_EQ(hand->orientationProgresses.size(), 1u);
  }
  vec3 handBone() { return bone("mixamorig:RightHand").position(); }
  vec3 control() { return hand->controlPoint->position(); }

  IKProgressProvider* provider = nullptr;
  IKGuidePoint* hand = nullptr;
};

TEST_F(IKGuidePointScenarioTest, WaitsBeforeReadingThePoseHoldExactly) {
  provider = addStage(waveGoal(), {IKEffectorType::RightHand});
  hand = addGuidePoint(IKEffectorType::RightHand);
  step();  // first frame of the guide point and the provider
  step();
  EXPECT_FALSE(hand->initialized);
  step();  // the second frame after: settled at its end
  EXPECT_TRUE(hand->initialized);
  EXPECT_LT(glm::distance(control(), handBone()), 1e-4f);
  EXPECT_EQ(ik->solver.getEffector(IKEffectorType::RightHand).positionWeight, 1.0f);
  // The goal lookup needs three ends of frame after those two frames, one more than the
  // provider's own initialisation.
  step();
  EXPECT_TRUE(hand->orientationProgresses.empty());
  EXPECT_EQ(provider->orientationProgreses.size(), 1u);
  step();
  EXPECT_EQ(hand->orientationProgresses.size(), 1u);
  EXPECT_EQ(hand->getTargetPosition(), provider->orientationProgreses[0]->getTargetPosition());
}

// The multi-effector point reads the bones at the end of its third frame. The head point is
// initialised by its base at the same moment and from then on follows the head bone while idle,
// at the end of each frame, so it sits on the head from the fourth frame (its own settle at the
// end of the fifth finds it there).
TEST_F(IKGuidePointScenarioTest, MultiAndHeadPointsSettleOnTheirFrame) {
  SceneObject* target = engine.createObject("Head Target", character);
  target->transform().setPosition(bone("mixamorig:Head").position());
  auto* effector = target->addComponent<FBBIKHeadEffector>();
  SceneObject* h = engine.createObject("Head", planeObject);
  auto* head = h->addComponent<IKHeadPoint>();
  head->ik.reset(effector);
  head->controlPoint.reset(&engine.createObject("Head Control", h)->transform());
  SceneObject* m = engine.createObject("Both Hands", planeObject);
  auto* both = m->addComponent<IKMultiGuidePoint>();
  both->ik.reset(ik);
  both->effectorTypes = {IKEffectorType::LeftHand, IKEffectorType::RightHand};
  both->controlPoint.reset(&engine.createObject("Both Hands Control", m)->transform());
  for (int frame = 1; frame <= 5; ++frame) {
    step();
    EXPECT_EQ(both->initialized, frame >= 3) << frame;
    EXPECT_EQ(both->offsets.size(), frame >= 3 ? 2u : 0u) << frame;
    const bool onHead =
        glm::distance(head->controlPoint->position(), bone("mixamorig:Head").position()) < 1e-4f;
    EXPECT_EQ(onHead, frame >= 4) << frame;
  }
}

TEST_F(IKGuidePointScenarioTest, DraggingTheHandUpToTheWaveGoalReachesTheStageThreshold) {
  setUpWaveStage();
  const float start = hand->getProgress();
  EXPECT_GT(start, 0.9f);
  const vec3 target = hand->getTargetPosition();
  // Dragged in small steps, so the leash never holds the finger back.
  drag(*hand, control(), target, 60, false);
  step();
  EXPECT_LT(provider->getProgress(), 0.2f);
  EXPECT_LT(hand->getProgress(), 0.18f);
  EXPECT_LT(hand->getGuidePointSpriteScaleForProgress(hand->getProgress()), 1.0f);
  EXPECT_NEAR(hand->getGuidePointSpriteScaleForProgress(0.1f), 0.79f, 1e-5f);
}

TEST_F(IKGuidePointScenarioTest, LeashKeepsTheControlPointWithinItsDistanceOfTheBone) {
  setUpWaveStage();
  hand->maxEffectorToBoneDistance = 1.0f;
  ik->solver.getEffector(IKEffectorType::Body).pinToBone(1.0f, 0.0f);
  // One 3-unit jump: the hand cannot follow, so the control point is pulled back toward it.
  const vec3 from = control();
  hand->handleTouchToggled(from, true);
  const vec3 to = from + vec3(3, 0, 0);
  hand->handleTouchMoved(to, to - from);
  step();
  EXPECT_NEAR(glm::distance(control(), handBone()), 1.0f, 1e-4f);
  EXPECT_GT(control().x, handBone().x);
}

TEST_F(IKGuidePointScenarioTest, BoundaryHoldsTheControlPointAroundItsRest) {
  setUpWaveStage();
  hand->setOriginalPosition(vec3(0.0f));
  hand->setBoundaryRadius(2.0f);
  EXPECT_EQ(hand->snapToBounds(vec3(3, 0, 0)), vec3(2, 0, 0));
  EXPECT_EQ(hand->snapToBounds(vec3(1, 1, 0)), vec3(1, 1, 0));
  hand->ignoreOriginalPositionY = true;
  EXPECT_EQ(hand->snapToBounds(vec3(3, 5, 0)), vec3(2, 5, 0));
  plane->ignoreAxisZ = true;
  hand->ignoreOriginalPositionY = false;
  EXPECT_EQ(hand->snapToBounds(vec3(3, 0, 3)), vec3(2, 0, 0));
  // Through a drag: the control point stops on the sphere.
  hand->setOriginalPosition(control());
  hand->setBoundaryRadius(0.25f);
  plane->ignoreAxisZ = false;
  const vec3 rest = control();
  drag(*hand, rest, rest + vec3(0, 1, 0), 10, false);
  EXPECT_NEAR(glm::distance(control(), rest), 0.25f, 1e-4f);
}

TEST_F(IKGuidePointScenarioTest, ReleaseGlidesTheMarkerBackWhileTheLimbKeepsItsPose) {
  setUpWaveStage();
  hand->maxEffectorToBoneDistance = 0.5f;
  const vec3 rest = control();
  drag(*hand, rest, rest + vec3(0.1f, 0.3f, 0.0f), 10, false);
  // A finger that ran ahead of a limb: the target sits 0.2 units off the limb's reach.
  hand->controlPoint->translate(vec3(0.0f, 0.0f, 0.2f));
  hand->syncEffectorWithControlPoint();
  step();
  const vec3 targetAtRelease = ik->solver.getEffector(IKEffectorType::RightHand).position;
  hand->handleTouchToggled(control(), false);
  EXPECT_TRUE(hand->movingToBone);
  step();
  const vec3 boneAtRelease = handBone();
  stepSeconds(0.25f);
  EXPECT_TRUE(hand->movingToBone);
  stepSeconds(0.3f);
  EXPECT_FALSE(hand->movingToBone);
  EXPECT_LT(glm::distance(control(), handBone()), 1e-3f);
  EXPECT_EQ(ik->solver.getEffector(IKEffectorType::RightHand).position, targetAtRelease);
  // Released beyond reach, the planted feet and the arm's limit let the hand settle by several
  // millimetres, never more than a centimetre.
  EXPECT_LT(glm::distance(handBone(), boneAtRelease), 1e-2f);
}

TEST_F(IKGuidePointScenarioTest, TouchDuringTheGlideStopsItWhereItIs) {
  setUpWaveStage();
  const vec3 rest = control();
  drag(*hand, rest, rest + vec3(0, 0.3f, 0), 10, true);
  stepSeconds(0.2f);
  ASSERT_TRUE(hand->movingToBone);
  hand->handleTouchToggled(control(), true);
  EXPECT_FALSE(hand->movingToBone);
  const vec3 held = control();
  stepSeconds(0.5f);
  EXPECT_EQ(control(), held);
}

TEST_F(IKGuidePointScenarioTest, AutocompletionLandsThePoseWithinTheStageThreshold) {
  setUpWaveStage();
  auto* auto_ = levelObject->addComponent<AutocompleteGuidePoint>();
  auto_->setEnabled(false);
  auto_->guidePoint.reset(hand);
  auto_->afterShortDelay = false;
  auto_->duration = 0.5f;
  auto_->setEnabled(true);
  step(9);
  EXPECT_FALSE(hand->autocompleted);
  step();
  EXPECT_TRUE(hand->autocompleted);
  stepSeconds(0.6f);
  EXPECT_LT(provider->getProgress(), 0.2f);
  // The marker rides along with the effector once autocompleted.
  EXPECT_LT(glm::distance(control(), ik->solver.getEffector(IKEffectorType::RightHand).position),
            1e-4f);
  EXPECT_FALSE(hand->autocomplete(0.5f));
}

TEST_F(IKGuidePointScenarioTest, WithoutGoalsAutocompletionMarksButReportsFalse) {
  hand = addGuidePoint(IKEffectorType::RightHand);
  step(6);
  EXPECT_EQ(hand->getProgress(), 1.0f);
  EXPECT_EQ(hand->getTargetPosition(), vec3(0.0f));
  EXPECT_FALSE(hand->autocomplete(0.5f));
  EXPECT_TRUE(hand->autocompleted);
}

TEST_F(IKGuidePointScenarioTest, EasyModeProgressFallsAsTheLimbApproachesInRelativeMode) {
  provider = addStage(waveGoal(), {IKEffectorType::RightHand}, true);
  hand = addGuidePoint(IKEffectorType::RightHand);
  hand->makeEasy();
  step(6);
  // Held body: in relative mode the goal rides along with it.
  ik->solver.getEffector(IKEffectorType::Body).pinToBone(1.0f, 0.0f);
  ASSERT_EQ(hand->orientationProgresses.size(), 1u);
  const float start = hand->getProgress();
  EXPECT_GT(start, 0.18f);  // a far limb must not read as solved
  const vec3 target = hand->getTargetPosition();
  float last = start;
  vec3 at = control();
  const vec3 from = at;
  for (int i = 1; i <= 4; ++i) {
    const vec3 next = from + (target - from) * (static_cast<float>(i) / 4.0f);
    drag(*hand, at, next, 10, false);
    at = next;
    const float now = hand->getProgress();
    EXPECT_LT(now, last) << i;
    last = now;
  }
  EXPECT_LT(last, 0.18f);
}

TEST_F(IKGuidePointScenarioTest, GrabRadiusPicksOnlyTheNearPointAndACancelledDragStartsNoGlide) {
  IKGuidePoint* near = addGuidePoint(IKEffectorType::RightHand, "Near");
  IKGuidePoint* far = addGuidePoint(IKEffectorType::LeftHand, "Far");
  near->touchDistanceToPointToMove = 0.5f;
  far->touchDistanceToPointToMove = 0.5f;
  step(4);
  const vec3 nearAt = near->controlPoint->position();
  const vec3 farAt = far->controlPoint->position();
  // A raw hit 0.3 from the near point; the far one is 1.4 away.
  plane->lastRawTouchPosition = nearAt + vec3(-0.3f, 0.0f, 0.0f);
  plane->toggleListeners().announce(plane->lastRawTouchPosition, true);
  EXPECT_TRUE(near->isTouchDown);
  EXPECT_FALSE(far->isTouchDown);
  EXPECT_LT(glm::distance(farAt, plane->lastRawTouchPosition), 1.5f);

  // Moved and then cancelled, as the level does for all but the nearest of overlapping points.
  near->handleTouchMoved(nearAt + vec3(0, 0.2f, 0), vec3(0, 0.2f, 0));
  step();
  near->cancelTouch();
  plane->toggleListeners().announce(plane->lastRawTouchPosition, false);
  EXPECT_FALSE(near->movingToBone);
  step();
  EXPECT_LT(glm::distance(near->controlPoint->position(), bone("mixamorig:RightHand").position()),
            1e-4f);
}

TEST_F(IKGuidePointScenarioTest, ResetSettlesAgainAndLooksTheGoalsUpAfresh) {
  setUpWaveStage();
  ASSERT_TRUE(hand->autocomplete(0.2f));
  stepSeconds(0.3f);
  auto* reset = levelObject->addComponent<ResetIKGuidePoints>();
  reset->setEnabled(false);
  reset->guidePoints.emplace_back(hand);
  reset->setEnabled(true);
  EXPECT_FALSE(hand->autocompleted);
  EXPECT_FALSE(hand->initialized);
  step(2);
  EXPECT_TRUE(hand->orientationProgresses.empty());
  step();
  EXPECT_FALSE(hand->initialized);
  step();  // two frames after the clearing, at their end
  EXPECT_TRUE(hand->initialized);
  step(2);
  // The old record is not kept beside the new one.
  EXPECT_EQ(hand->orientationProgresses.size(), 1u);
  EXPECT_TRUE(hand->autocomplete(0.2f));
}

TEST_F(IKGuidePointScenarioTest, BodyPointLowersAFastPlaneOnce) {
  plane->movementScale = 1.0f;
  addGuidePoint(IKEffectorType::Body, "Body A");
  addGuidePoint(IKEffectorType::Body, "Body B");
  step();
  EXPECT_FLOAT_EQ(plane->movementScale, 0.7f);
}

TEST_F(IKGuidePointScenarioTest, MultiEffectorPointKeepsBothHandsLayout) {
  SceneObject* o = engine.createObject("Both Hands", planeObject);
  SceneObject* c = engine.createObject("Both Hands Control", o);
  auto* both = o->addComponent<IKMultiGuidePoint>();
  both->ik.reset(ik);
  both->effectorTypes = {IKEffectorType::LeftHand, IKEffectorType::RightHand};
  both->controlPoint.reset(&c->transform());
  step(3);
  ASSERT_TRUE(both->initialized);
  const vec3 l = bone("mixamorig:LeftHand").position();
  const vec3 r = bone("mixamorig:RightHand").position();
  EXPECT_LT(glm::distance(c->transform().position(), (l + r) * 0.5f), 1e-4f);
  ASSERT_EQ(both->offsets.size(), 2u);
  EXPECT_LT(glm::distance(both->offsets[0], l - (l + r) * 0.5f), 1e-4f);
  // Down and forward: the straight arms can follow only as the body crouches (planted feet let
  // it go down, never up).
  const vec3 up(0, -0.2f, 0.15f);
  drag(*both, c->transform().position(), c->transform().position() + up, 10, false);
  step();
  EXPECT_LT(glm::distance(bone("mixamorig:LeftHand").position(), l + up), 0.01f);
  EXPECT_LT(glm::distance(bone("mixamorig:RightHand").position(), r + up), 0.01f);
  EXPECT_NEAR(
      glm::distance(bone("mixamorig:LeftHand").position(), bone("mixamorig:RightHand").position()),
      glm::distance(l, r), 0.01f);
}

TEST_F(IKGuidePointScenarioTest, HeadPointTurnsTheHead) {
  ik->solver.getEffector(IKEffectorType::Body).pinToBone(1.0f, 0.0f);
  SceneObject* target = engine.createObject("Head Target", character);
  target->transform().setPosition(bone("mixamorig:Head").position());
  auto* effector = target->addComponent<FBBIKHeadEffector>();
  SceneObject* o = engine.createObject("Head", planeObject);
  SceneObject* c = engine.createObject("Head Control", o);
  auto* head = o->addComponent<IKHeadPoint>();
  head->ik.reset(effector);
  head->controlPoint.reset(&c->transform());
  step(5);
  ASSERT_TRUE(head->initialized);
  const vec3 head0 = bone("mixamorig:Head").position();
  EXPECT_LT(glm::distance(c->transform().position(), head0), 1e-4f);
  const vec3 aside(0.12f, -0.05f, 0.1f);
  drag(*head, head0, head0 + aside, 10, false);
  step();
  EXPECT_LT(glm::distance(bone("mixamorig:Head").position(), head0 + aside), 0.02f);
  head->handleTouchToggled(c->transform().position(), false);
  EXPECT_TRUE(head->movingToBone);
  stepSeconds(0.6f);
  EXPECT_FALSE(head->movingToBone);
  EXPECT_LT(glm::distance(c->transform().position(), bone("mixamorig:Head").position()), 1e-3f);
}

TEST_F(IKGuidePointScenarioTest, RestrictionKeepsTheBodyStill) {
  for (const bool restricted : {false, true}) {
    TearDown();
    engine.destroyImmediately(levelObject);
    SetUp();
    if (restricted) {
      auto* restrict = planeObject->addComponent<IKRestrictBoneMovement>();
      restrict->ik.reset(ik);
      restrict->restrictedTypes = {IKEffectorType::Body, IKEffectorType::RightHand};
    }
    hand = addGuidePoint(IKEffectorType::RightHand);
    hand->maxEffectorToBoneDistance = 2.0f;
    step(3);
    const vec3 hips = bone("mixamorig:Hips").position();
    // Far beyond the arm's reach: only the body can close the gap.
    drag(*hand, control(), control() + vec3(0.8f, 0.0f, 0.0f), 10, false);
    step();
    const float moved = glm::distance(bone("mixamorig:Hips").position(), hips);
    if (restricted) {
      EXPECT_LT(moved, 1e-3f);
      auto* cacheObject = planeObject->findChild("Orientation Cache");
      ASSERT_NE(cacheObject, nullptr);
      auto* cache = cacheObject->getComponent<IKBoneOrientationCache>();
      EXPECT_NE(cache->getCachedOrientation(IKEffectorType::RightHand), nullptr);
    } else {
      EXPECT_GT(moved, 0.05f);
    }
  }
}

}  // namespace
}  // namespace iktest
