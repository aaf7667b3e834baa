/*
 * Exercises components that shape a level around the guide points: sliding a control point on
 * touch, letting it drift, placing a posed hand on an object, turning touch planes toward a goal
 * and keeping a prop between two hands. Each test wires the component by hand, steps the engine
 * and compares the resulting transforms with numbers worked out from the setup. Where a solver
 * would disturb bones that a test needs at rest, it is switched off first.
 */
#include <gtest/gtest.h>

#include "IKPosingFixture.h"
#include "game/HeldProp.h"
#include "guides/ik/Hand.h"
#include "guides/ik/IKGuidePointTouchPlaneConfigurator.h"
#include "guides/ik/MoveGuideControlPointConstantly.h"
#include "guides/ik/MoveGuideControlPointOnTouch.h"
#include "input/InputManager.h"
#include "platform/anim/Animator.h"

namespace iktest {
namespace {

// The small components level templates place beside guide points.
class LevelShapingTest : public IKPosingFixture {
 protected:
  // Reads the effector's target and not the bone, so the checks see what was written to the solver
  // even where the arm cannot reach it.
  vec3 handTarget() const { return ik->solver.getEffector(IKEffectorType::RightHand).position; }
};

TEST_F(LevelShapingTest, TouchSlidesTheControlPointAndTheEffectorFollows) {
  auto* input = levelObject->addComponent<InputManager>();
  IKGuidePoint* hand = addGuidePoint(IKEffectorType::RightHand);
  // The plane hands the same touch to the guide point; no glide should fight the slide.
  hand->allowSnapControlPointBackToBoneOnTouchUp = false;
  auto* slide = planeObject->addComponent<MoveGuideControlPointOnTouch>();
  slide->guidePoint.reset(hand);
  slide->axis = vec3(0, 1, 0);
  // 1.44 is the resting height of the hand bone, so the slide covers 0.4 units upward and then
  // returns to the rest height.
  slide->valueWhenTouchUp = vec3(0, 1.44f, 0);
  slide->valueWhenTouchDown = vec3(0, 1.84f, 0);
  int downs = 0, ups = 0;
  slide->touchDownListeners.addListener([&] { ++downs; });
  slide->touchUpListeners.addListener([&] { ++ups; });
  step(4);
  ASSERT_TRUE(hand->initialized);
  const float x0 = hand->controlPoint->position().x;

  input->setTouchDown(true);
  // 15 frames, which has to fall inside the slide for the checks on the halfway height to mean
  // anything.
  stepSeconds(0.25f);
  const float halfway = hand->controlPoint->position().y;
  EXPECT_GT(halfway, 1.5f);
  EXPECT_LT(halfway, 1.8f);
  EXPECT_NEAR(handTarget().y, halfway, 0.02f);  // synced every frame, not only at the end
  // The touch-down listeners fire when the slide has finished, not when the finger lands.
  EXPECT_EQ(downs, 0);
  stepSeconds(0.3f);
  EXPECT_NEAR(hand->controlPoint->position().y, 1.84f, 1e-4f);
  // Both slide values have x = 0 while the hand rests near 0.7, so a slide that ignored the axis
  // mask would pull x away.
  EXPECT_NEAR(hand->controlPoint->position().x, x0, 1e-5f);  // only the chosen axis moves
  EXPECT_NEAR(handTarget().y, 1.84f, 1e-4f);
  EXPECT_EQ(downs, 1);

  input->setTouchDown(false);
  // No step lies between the release and this check, so the listener must have been called from
  // within setTouchDown.
  EXPECT_EQ(ups, 1);  // at once, before the slide back
  stepSeconds(0.6f);
  EXPECT_NEAR(handTarget().y, 1.44f, 1e-4f);
  EXPECT_EQ(downs, 1);

  // A release before the slide ends: no touch-down announcement for that slide.
  input->setTouchDown(true);
  // 12 frames are too few for the slide to finish, so downs has to stay at 1 while ups still grows
  // to 2.
  stepSeconds(0.2f);
  input->setTouchDown(false);
  stepSeconds(0.6f);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 2);
}

TEST_F(LevelShapingTest, ConstantDriftPausesWhileDragged) {
  IKGuidePoint* hand = addGuidePoint(IKEffectorType::RightHand);
  auto* drift = planeObject->addComponent<MoveGuideControlPointConstantly>();
  drift->guidePoint.reset(hand);
  drift->moveDelta = vec3(0, 0.2f, 0);
  // Otherwise releasing the point could start a glide that moves the control point in addition to
  // the drift.
  hand->allowSnapControlPointBackToBoneOnTouchUp = false;
  step(4);
  const float y0 = hand->controlPoint->position().y;
  // 60 frames are one second, so a moveDelta of 0.2 is a speed per second and not a step per
  // frame.
  step(60);
  EXPECT_NEAR(hand->controlPoint->position().y - y0, 0.2f, 1e-3f);
  // The touch goes straight to the guide point, and the drift has to notice that this point is
  // being held.
  hand->handleTouchToggled(hand->controlPoint->position(), true);
  const float held = hand->controlPoint->position().y;
  step(30);
  EXPECT_NEAR(hand->controlPoint->position().y, held, 1e-5f);
}

TEST_F(LevelShapingTest, HandPutsItsPoseFingerOnTheFollowedObject) {
  SceneObject* handObject = engine.createObject("Hand", levelObject);
  SceneObject* model = engine.createObject("Model", handObject);
  model->addComponent<Animator>();
  SceneObject* middle = engine.createObject("Middle", model);
  middle->transform().setLocalPosition(vec3(0, 0.1f, 0));
  SceneObject* tip = engine.createObject("Tip", model);
  tip->transform().setLocalPosition(vec3(0.05f, 0.15f, 0));
  SceneObject* followed = engine.createObject("Followed", levelObject);
  followed->transform().setPosition(vec3(1, 2, 0));
  auto* h = handObject->addComponent<Hand>();
  h->middleFinger.reset(&middle->transform());
  h->pointingFingerTip.reset(&tip->transform());
  h->flatHandRotationOffset = vec3(0, 0, 30);
  // The animator was never assigned, so the component must have found it on the child model
  // itself.
  ASSERT_EQ(h->animator.get(), model->getComponent<Animator>());
  EXPECT_EQ(h->centerTransform.get(), &handObject->transform());

  // Hold is the pose the component begins with, and there the hand's own transform serves as its
  // centre.
  h->setPose(Hand::Pose::Hold);  // already the pose: nothing changes
  EXPECT_EQ(h->centerTransform.get(), &handObject->transform());

  h->setPose(Hand::Pose::Point);
  EXPECT_EQ(h->centerTransform.get(), &tip->transform());
  h->followedObject.reset(&followed->transform());
  step(3);
  // The hand object and the fingertip both end at (1, 2, 0) although the tip lies (0.05, 0.15, 0)
  // inside the model, so the model between them has to take up that offset.
  EXPECT_NEAR(glm::distance(handObject->transform().localPosition(), vec3(1, 2, 0)), 0.0f, 1e-5f);
  EXPECT_LT(glm::distance(tip->transform().position(), vec3(1, 2, 0)), 1e-4f);

  h->setPose(Hand::Pose::Flat);
  EXPECT_EQ(h->centerTransform.get(), &middle->transform());
  // The offset is given in degrees but kept as a quaternion, so it is converted back for the
  // comparison.
  EXPECT_LT(glm::distance(quatToEuler(h->handRotationOffset), vec3(0, 0, 30)), 1e-3f);
  step(3);
  EXPECT_LT(glm::distance(middle->transform().position(), vec3(1, 2, 0)), 1e-4f);
}

TEST_F(LevelShapingTest, ConfiguratorTurnsEachPlaneFromTheStartPoseTowardTheGoal) {
  // Keeps the bones at rest, so both caches record the same pose and `start` below still matches
  // it.
  ik->setEnabled(false);
  SceneObject* tool = engine.createObject("Configurator", levelObject);
  auto* configurator = tool->addComponent<IKGuidePointTouchPlaneConfigurator>();
  auto makeCache = [&](const std::string& name) {
    auto* cache = engine.createObject(name, levelObject)->addComponent<IKBoneOrientationCache>();
    cache->ik.reset(ik);
    cache->generate();
    return cache;
  };
  configurator->sourcePose.reset(makeCache("Start"));
  IKBoneOrientationCache* goal = makeCache("Goal");
  // Start and goal now differ only in the right hand, by (0, 1, 1), which makes the expected right
  // axis about (0, 0.707, 0.707).
  goal->getCachedOrientation(IKEffectorType::RightHand)->transform().translate(vec3(0, 1, 1));
  configurator->targetPose.reset(goal);
  // Created below the configurator's own object, not below the touch plane as addGuidePoint would
  // do.
  SceneObject* pointObject = engine.createObject("Guide", tool);
  SceneObject* control = engine.createObject("Control", pointObject);
  // A nonzero offset makes it visible that generate() puts the control point back on its guide
  // object.
  control->transform().setLocalPosition(vec3(0.3f, 0, 0));
  auto* point = pointObject->addComponent<IKGuidePoint>();
  point->ik.reset(ik);
  point->effectorType = IKEffectorType::RightHand;
  point->controlPoint.reset(&control->transform());

  configurator->generate();
  const vec3 start = bone("mixamorig:RightHand").position();
  EXPECT_LT(glm::distance(pointObject->transform().position(), start), 1e-4f);
  EXPECT_EQ(control->transform().localPosition(), vec3(0.0f));
  // The plane's right axis runs along the way to the goal.
  EXPECT_LT(glm::distance(pointObject->transform().right(), glm::normalize(vec3(0, 1, 1))), 1e-4f);
}

}  // namespace
}  // namespace iktest

namespace iktest {
namespace {

// The bar of the lifting level: held in both hands, it stays midway between them and along the
// line through them while the hands are dragged apart and up, after the solve of each frame.
TEST_F(LevelShapingTest, HeldPropFollowsBothHandsAfterTheSolve) {
  // Has to come before the hands and the effector are looked up, because it destroys the
  // hand-built character and replaces ik.
  useMannequin();
  SceneObject* bar = engine.createObject("Bar", levelObject);
  auto* held = bar->addComponent<game::HeldProp>();
  held->firstHand.reset(&mannequinBone(IKEffectorType::LeftHand));
  held->secondHand.reset(&mannequinBone(IKEffectorType::RightHand));
  IKEffector& right = ik->solver.getEffector(IKEffectorType::RightHand);
  // The target is set once, 0.35 above the resting hand and slightly outward, and the solver pulls
  // the hand toward it during the steps.
  right.position = mannequinBone(IKEffectorType::RightHand).position() + vec3(0.1f, 0.35f, 0.1f);
  right.positionWeight = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Checked after every frame: a bar placed before the solve would sit at the midpoint of the
    // previous hand positions and miss the tolerance as soon as the hand moves.
    step();
    const vec3 l = mannequinBone(IKEffectorType::LeftHand).position();
    const vec3 r = mannequinBone(IKEffectorType::RightHand).position();
    EXPECT_LT(glm::distance(bar->transform().position(), (l + r) * 0.5f), 1e-4f);
    // A dot product above 0.9999 allows less than one degree between the bar's up axis and the
    // line from the first hand to the second.
    EXPECT_GT(glm::dot(bar->transform().up(), glm::normalize(r - l)), 0.9999f);
  }
}

}  // namespace
}  // namespace iktest
