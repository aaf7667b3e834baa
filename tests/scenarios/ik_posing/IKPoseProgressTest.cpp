/*
 * Tests how an IKProgressProvider turns the distance between bones and a recorded goal into a
 * number from 1 (at the start) down to 0 (reached). Each test builds a stage through the fixture,
 * steps the engine until the provider has made its per-effector records, then moves bones or the
 * whole character and reads the progress again. The stepping has to come first, because the
 * records store the start distance that later readings are divided by.
 */
#include <gtest/gtest.h>

#include "IKPosingFixture.h"
#include "progress/ProgressCondition.h"

namespace iktest {
namespace {

// The solver is switched off so the tests can place bones by hand.
class IKPoseProgressTest : public IKPosingFixture {
 protected:
  // Overwrites the cached right-hand entry after the stage is built, so the goal is exactly the
  // hand's position plus goalOffset, whatever the posing step recorded.
  IKProgressProvider* handStage(vec3 goalOffset, bool relative = false) {
    ik->setEnabled(false);
    const vec3 hand = bone("mixamorig:RightHand").position();
    auto* p = addStage({}, {IKEffectorType::RightHand}, relative);
    // Child 0 is the "Pose" object that addPosedStage creates under the provider.
    auto* cache = p->sceneObject().child(0)->getComponent<IKBoneOrientationCache>();
    cache->getCachedOrientation(IKEffectorType::RightHand)
        ->transform()
        .setPosition(hand + goalOffset);
    goal = hand + goalOffset;
    return p;
  }
  vec3 goal{0.0f};
};

TEST_F(IKPoseProgressTest, ReportsOneUntilTheEndOfTheThirdFrameAfterItsFirst) {
  IKProgressProvider* p = handStage(vec3(0, 2, 0));
  step();  // first frame: the initialisation starts
  for (int frame = 1; frame <= 2; ++frame) {
    step();
    EXPECT_TRUE(p->orientationProgreses.empty()) << frame;
  }
  // Move the hand halfway before the records exist: the start distance is read at the end of
  // the third frame, so this pose defines 1.
  bone("mixamorig:RightHand").translate(vec3(0, 1, 0));
  // No record exists yet, so this 1 is the default and not a measurement.
  EXPECT_EQ(p->getProgress(), 1.0f);
  step();
  ASSERT_EQ(p->orientationProgreses.size(), 1u);
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  // The goal began 2 above the hand and the hand rose by 1, so a start distance read any earlier
  // would have been 2.
  EXPECT_FLOAT_EQ(p->orientationProgreses[0]->originalPositionDelta, 1.0f);
}

TEST_F(IKPoseProgressTest, AbsoluteProgressIsTheRemainingShareClampedToOne) {
  struct Case {
    float start, at, expected;
  };
  // Dividing by the start gives 1 / 2 = 0.5. A start of 0.2 yields 0.4, as 0.2 / 0.5 would, so a
  // short start does not count in full. Being 3 away after starting at 1 is cut to 1.
  for (const Case c : {Case{2.0f, 2.0f, 1.0f}, Case{2.0f, 1.0f, 0.5f}, Case{2.0f, 0.0f, 0.0f},
                       Case{0.2f, 0.2f, 0.4f}, Case{1.0f, 3.0f, 1.0f}}) {
    // The fixture does not override TearDown, so destroying the level is what removes the previous
    // case's character and stage before SetUp builds them again.
    TearDown();
    engine.destroyImmediately(levelObject);
    SetUp();
    IKProgressProvider* p = handStage(vec3(0, c.start, 0));
    step(4);
    bone("mixamorig:RightHand").setPosition(goal - vec3(0, c.at, 0));
    EXPECT_NEAR(p->getProgress(), c.expected, 1e-5f) << c.start << " " << c.at;
    EXPECT_NEAR(p->orientationProgreses[0]->lastProgressDistanceToTarget, c.at, 1e-5f);
  }
}

TEST_F(IKPoseProgressTest, RelativeModeIgnoresMovingTheWholeCharacterAndStoresTheDistance) {
  ik->setEnabled(false);
  auto* p = addStage(waveGoal(), {IKEffectorType::RightHand, IKEffectorType::Body}, true);
  step(4);
  ASSERT_EQ(p->orientationProgreses.size(), 2u);
  const float before = p->getProgress();
  character->transform().setPosition(vec3(3, 0, -2));
  character->transform().setRotation(glm::angleAxis(glm::radians(70.0f), vec3(0, 1, 0)));
  EXPECT_NEAR(p->getProgress(), before, 1e-4f);
  // Turning and shifting the root must not register as body movement.
  EXPECT_NEAR(p->findOrientationProgress(IKEffectorType::Body)->getProgress(), 0.0f, 1e-5f);
  // The distance of the last measurement is kept in relative mode too.
  auto hand = p->findOrientationProgress(IKEffectorType::RightHand);
  EXPECT_GT(hand->lastProgressDistanceToTarget, 0.3f);
  // Multiplying back gives the distance only while the progress is neither clamped nor based on a
  // very short start.
  EXPECT_NEAR(hand->getProgress() * hand->originalPositionDelta, hand->lastProgressDistanceToTarget,
              1e-4f);
}

TEST_F(IKPoseProgressTest, MeanOverEffectorsAndAFalseConditionMeansReached) {
  struct Never : ProgressCondition {
    bool checkProgressCondition() override { return false; }
  };
  ik->setEnabled(false);
  auto* p = addStage({}, {IKEffectorType::LeftHand, IKEffectorType::RightFoot});
  auto* cache = p->sceneObject().child(0)->getComponent<IKBoneOrientationCache>();
  cache->getCachedOrientation(IKEffectorType::LeftHand)->transform().translate(vec3(0, 1, 0));
  cache->getCachedOrientation(IKEffectorType::RightFoot)->transform().translate(vec3(0, 0, 1));
  step(4);
  // The hand keeps 0.1 of its 1 unit and the foot 0.3 of its 1 unit, so the mean is (0.1 + 0.3) /
  // 2 = 0.2.
  bone("mixamorig:LeftHand").translate(vec3(0, 0.9f, 0));
  bone("mixamorig:RightFoot").translate(vec3(0, 0, 0.7f));
  EXPECT_NEAR(p->getProgress(), 0.2f, 1e-5f);
  auto* never = p->sceneObject().addComponent<Never>();
  p->condition.reset(never);
  EXPECT_EQ(p->getProgress(), 0.0f);
}

TEST_F(IKPoseProgressTest, AutocompleteTweensTheEffectorOntoTheGoal) {
  auto* p = addStage(waveGoal(), {IKEffectorType::RightHand});
  step(4);
  EXPECT_GT(p->getProgress(), 0.9f);
  // With the body held, the tween on the hand effector has to bring the arm to the goal.
  ik->solver.getEffector(IKEffectorType::RightHand).pinToBone(1.0f, 0.0f);
  p->autocomplete(0.5f);
  stepSeconds(0.6f);
  EXPECT_LT(p->getProgress(), 0.05f);
}

}  // namespace
}  // namespace iktest
