/*
 * Runs a guide point whose control point is a physics body jointed to a limb, so that dragging the
 * point drags the limb. The fixture builds the rig inactive; a test adds its settings or a
 * progress behaviour, activates the guide and lets it settle before touching it. Touches then go
 * straight to the guide's handlers, followed by physics steps that carry out the moves. The three
 * progress behaviours differ in when they allow completion and in what happens to the limb
 * afterwards. Two tests at the end use small scenes of their own for a plain guide point with a
 * body and for the bone distance measurement.
 */
#include <gtest/gtest.h>

#include "guides/ragdoll/RagdollGuidePoint.h"
#include "platform/core/Engine.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenManager.h"
#include "progress/PathProgressProvider.h"
#include "progress/VicinityProgressProvider.h"
#include "progress/physics/CollisionTriggerProgressProvider.h"

namespace game {
namespace {

using namespace platform;

// A limb hanging from a fixed shoulder, and a guide point whose control point is jointed to it.
class RagdollGuidePointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setLayerName(8, "Obstacle");
    engine.setLayerName(11, "GuidePoint");
    PhysicsSettings s;
    // The two layers do not collide in the physics world, so when a move toward an obstacle is
    // refused, it is the guide point that refuses it and not a contact.
    s.setLayerCollision(11, 8, false);
    world.setSettings(s);
    SceneObject* shoulder = engine.createObject("Shoulder");
    shoulder->transform().setPosition({0, 3, 0});
    auto* srb = shoulder->addComponent<RigidBody>();
    srb->setKinematic(true);
    limbObject = engine.createObject("Forearm");
    limbObject->transform().setPosition({0, 2.5f, 0});
    auto* cap = limbObject->addComponent<CapsuleCollider>();
    cap->radius = 0.05f;
    cap->height = 0.8f;
    limb = limbObject->addComponent<RigidBody>();
    auto* elbow = limbObject->addComponent<ConfigurableJoint>();
    elbow->connectedBody = srb;
    // The anchor lies half a unit above the limb's centre at 2.5, which is exactly the shoulder's
    // height of 3. Only the linear motions are locked below, so the limb can swing about that
    // point.
    elbow->anchor = {0, 0.5f, 0};
    elbow->xMotion = elbow->yMotion = elbow->zMotion = JointMotion::Locked;

    guideObject = engine.createObject("Hand Guide");
    // Everything is wired while inactive. The control point has its own switch as well, and the
    // guide turns it on while settling.
    guideObject->setActive(false);
    guideObject->transform().setPosition({0, 2, 0});
    SceneObject* control = engine.createObject("Control Point", guideObject);
    control->setLayer(11);
    control->setActive(false);
    control->addComponent<SphereCollider>()->radius = 0.05f;
    control->addComponent<RigidBody>()->setMass(1.0f);
    auto* j = control->addComponent<ConfigurableJoint>();
    j->connectedBody = limb;
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    guide = guideObject->addComponent<RagdollGuidePoint>();
    guide->controlPoint = &control->transform();
  }
  void activate() {
    guideObject->setActive(true);
    seconds(0.7f);  // settles on the limb
  }
  // Adding a half before the cut rounds to the nearest number of steps, so 0.7 s gives 35 steps
  // even if the product comes out slightly below 35.
  void seconds(float s) {
    for (int i = 0; i < int(s * 50.0f + 0.5f); ++i) engine.step(0.02f);
  }
  vec3 control() const { return guide->controlPoint->position(); }
  // The handler gets the new position and the change, and the step after it lets physics carry the
  // move out. Without that step the control point would not have moved yet.
  void drag(vec3 by) {
    guide->handleTouchMoved(control() + by, by);
    engine.step(0.02f);
  }

  Engine engine{EngineConfig{.consoleLog = false}};
  PhysicsWorld world{engine};
  TweenManager tweens{engine};
  SceneObject* limbObject = nullptr;
  RigidBody* limb = nullptr;
  SceneObject* guideObject = nullptr;
  RagdollGuidePoint* guide = nullptr;
};

TEST_F(RagdollGuidePointTest, SettlesOnTheLimbAndDragsItKinematically) {
  activate();
  ASSERT_TRUE(guide->initialized);
  EXPECT_TRUE(guide->controlPoint->sceneObject().activeSelf());
  EXPECT_NEAR(guide->originalPosition.y, 2.0f, 0.02f);
  guide->handleTouchToggled(control(), true);
  EXPECT_TRUE(guide->rb->isKinematic());
  // Twenty-five drags of (0.02, 0.01) add up to (0.5, 0.25), which takes the control point from
  // height 2 to 2.25.
  for (int i = 0; i < 25; ++i) drag({0.02f, 0.01f, 0});
  seconds(0.2f);
  // The limb swung after the control point about the shoulder.
  EXPECT_GT(limbObject->transform().position().x, 0.15f);
  EXPECT_NEAR(glm::distance(control(), vec3(0.5f, 2.25f, 0)), 0.0f, 0.02f);
  guide->handleTouchToggled(control(), false);
  // Lifting the touch makes the body dynamic again, so gravity and the joint take over from the
  // finger.
  EXPECT_FALSE(guide->rb->isKinematic());
  seconds(3.0f);
  EXPECT_LT(control().x, 0.2f);  // hangs on the limb again, swinging back down
}

TEST_F(RagdollGuidePointTest, MassWhenLiftedAppliesOnlyWhileNotDragged) {
  // Set before activation, so the heavier mass is already in force once the guide has settled; a
  // touch brings back the 1.0 given in SetUp, and lifting it restores 5.
  guide->massWhenTouchLifted = 5.0f;
  activate();
  EXPECT_EQ(guide->rb->mass(), 5.0f);
  guide->handleTouchToggled(control(), true);
  EXPECT_EQ(guide->rb->mass(), 1.0f);
  guide->handleTouchToggled(control(), false);
  EXPECT_EQ(guide->rb->mass(), 5.0f);
}

TEST_F(RagdollGuidePointTest, DraggedPointIsPulledBackTowardTheRestHeightOnFlaggedAxes) {
  guide->maintainOriginalPositionWhenTouchDown.y = true;
  activate();
  const float rest = guide->originalPosition.y;
  guide->handleTouchToggled(control(), true);
  drag({0, 0.4f, 0});
  // The step inside the drag still shows the full offset of 0.4. Each step after it halves what is
  // left, to 0.2 and then 0.1.
  EXPECT_NEAR(control().y, rest + 0.4f, 1e-3f);
  engine.step(0.02f);
  EXPECT_NEAR(control().y, rest + 0.2f, 1e-3f);
  engine.step(0.02f);
  EXPECT_NEAR(control().y, rest + 0.1f, 1e-3f);
}

TEST_F(RagdollGuidePointTest, MovesTowardANearObstacleAreRefused) {
  SceneObject* wall = engine.createObject("Wall");
  wall->setLayer(8);
  wall->transform().setPosition({1, 2, 0});
  // The wall is 0.1 thick and centred at x = 1, so its near face is at 0.95. The control point is
  // still well short of it, yet even a move of 0.01 toward it is refused, while a move away goes
  // through.
  wall->addComponent<BoxCollider>()->size = {0.1f, 4, 4};
  activate();
  guide->handleTouchToggled(control(), true);
  const vec3 before = control();
  drag({0.01f, 0, 0});
  EXPECT_NEAR(control().x, before.x, 1e-4f);
  drag({-0.1f, 0, 0});
  EXPECT_NEAR(control().x, before.x - 0.1f, 1e-3f);
}

TEST_F(RagdollGuidePointTest, CollisionBehaviourAutocompletesOnlyIfStillInTheZoneASecondLater) {
  // The zone is placed under the guide's object before activation. No test code links the two: the
  // guide finds the behaviour among its children by itself.
  SceneObject* zone = engine.createObject("Hook Zone", guideObject);
  zone->transform().setPosition({3, 2, 0});
  auto* box = zone->addComponent<BoxCollider>();
  box->size = vec3(0.5f);
  box->setTrigger(true);
  auto* provider = zone->addComponent<CollisionTriggerProgressProvider>();
  auto* behaviour = zone->addComponent<RagdollCollisionProgressProviderBehavior>();
  activate();
  ASSERT_EQ(guide->progressBehavior.get(), behaviour);
  // The zone starts three units away, so the control point is outside it. This provider knows two
  // results here, 1 outside and 0 inside.
  EXPECT_EQ(guide->getProgress(), 1.0f);
  guide->handleTouchToggled(control(), true);
  EXPECT_TRUE(guide->canAutocomplete());  // even while held
  // The call only starts a wait. It returns false, and after 1.1 s the attempt has ended without
  // completing, because the control point was never in the zone.
  EXPECT_FALSE(guide->autocomplete(1.0f));
  EXPECT_TRUE(behaviour->autocompleting);
  seconds(1.1f);
  EXPECT_FALSE(behaviour->autocompleting);
  EXPECT_FALSE(guide->autocompleted);

  // Now the zone is moved onto the control point, so the second attempt still finds it inside when
  // the wait is over.
  zone->transform().setPosition(control());
  box->markShapeChanged();
  seconds(0.1f);
  EXPECT_TRUE(provider->insideTrigger);
  EXPECT_EQ(guide->getProgress(), 0.0f);
  // Read before completion, which multiplies the limb's mass by ten.
  const float limbMass = limb->mass();
  guide->autocomplete(1.0f);
  seconds(1.1f);
  EXPECT_TRUE(guide->autocompleted);
  EXPECT_EQ(limb->mass(), limbMass * 10.0f);
  EXPECT_TRUE(guide->rb->constraints() & RigidBodyConstraints::FreezePositionX);
  // The completed point is held by its frozen axes and not by being kinematic.
  EXPECT_FALSE(guide->rb->isKinematic());
}

TEST_F(RagdollGuidePointTest, PathBehaviourReadsItsPathAndLetsGoOfTheLimbWhenAutocompleted) {
  SceneObject* road = engine.createObject("Drag Path", guideObject);
  auto* creator = road->addComponent<PathComponent>();
  const std::vector<vec3> anchors{{-0.5f, 2, 0}, {4, 2, 0}};
  creator->setBezierPath(BezierPath(anchors));
  road->setActive(false);
  auto* provider = road->addComponent<PathProgressProvider>();
  provider->pathCreator = creator;
  // Progress follows the limb here, not the control point. The limb hangs at x = 0, half a unit
  // from the path's start at -0.5.
  provider->movedObject = &limbObject->transform();
  provider->progressionPathDistance = 1.0f;
  auto* behaviour = road->addComponent<RagdollPathProgressProviderBehavior>();
  road->setActive(true);
  activate();
  ASSERT_EQ(guide->progressBehavior.get(), behaviour);
  ASSERT_EQ(behaviour->progressProvider.get(), provider);
  EXPECT_NEAR(guide->getProgress(), provider->getProgress(), 1e-6f);
  EXPECT_NEAR(guide->getProgress(), 0.5f, 0.05f);  // half a unit along, near the start
  // At a progress of 0.1 the scale works out as 0.65 + 0.14 = 0.79.
  EXPECT_EQ(guide->getGuidePointSpriteScaleForProgress(0.1f), 0.65f + 0.1f * 4.0f * 0.35f);

  guide->handleTouchToggled(control(), true);
  EXPECT_FALSE(guide->canAutocomplete());  // held: the base rule
  guide->allowAutocomplete = false;        // not looked at by this behaviour
  // The return value is false although the guide point is completed by the very same call, so
  // callers cannot read it as a sign of failure.
  EXPECT_FALSE(guide->autocomplete(0.5f));
  EXPECT_TRUE(guide->autocompleted);
  EXPECT_FALSE(guide->isTouchDown);
  engine.step(0.02f);
  // The joint is looked for only after a step, since its removal need not be finished when
  // autocomplete returns.
  EXPECT_EQ(guide->controlPoint->sceneObject().getComponent<ConfigurableJoint>(), nullptr);
  // Let go: the limb swings down on its shoulder while the control point falls away.
  seconds(1.0f);
  EXPECT_LT(control().y, 1.5f);
  guide->handleTouchToggled(control(), true);
  EXPECT_FALSE(guide->isTouchDown);  // no more touches
}

TEST_F(RagdollGuidePointTest, VicinityBehaviourCarriesTheLimbToTheTargetAndPinsIt) {
  SceneObject* hook = engine.createObject("Hook", guideObject);
  hook->transform().setPosition({0.4f, 2.3f, 0});
  hook->setActive(false);
  auto* provider = hook->addComponent<VicinityProgressProvider>();
  provider->target = &hook->transform();
  // This provider measures from the control point to the hook, so progress falls from 1 at rest to
  // 0 on arrival.
  provider->movedObject = &guide->controlPoint.get()->transform();
  auto* behaviour = hook->addComponent<RagdollVicinityProgressProviderBehavior>();
  hook->setActive(true);
  activate();
  ASSERT_EQ(guide->progressBehavior.get(), behaviour);
  EXPECT_NEAR(guide->getProgress(), 1.0f, 1e-3f);

  guide->handleTouchToggled(control(), true);
  guide->autocomplete(0.5f);
  EXPECT_TRUE(behaviour->autocompleting);
  // Completion ends the touch and makes the body kinematic, so neither the finger nor gravity
  // disturbs the move to the hook.
  EXPECT_FALSE(guide->isTouchDown);
  EXPECT_TRUE(guide->rb->isKinematic());
  EXPECT_FALSE(guide->autocompleted);  // only once the move is over
  guide->autocomplete(0.5f);           // a second call starts nothing new
  // Long enough for the move of 0.5 s to finish, after which the guide point counts as completed
  // and its body is frozen in place.
  seconds(0.7f);
  EXPECT_TRUE(guide->autocompleted);
  EXPECT_NEAR(glm::distance(control(), vec3(0.4f, 2.3f, 0)), 0.0f, 0.02f);
  EXPECT_NEAR(guide->getProgress(), 0.0f, 0.02f);
  EXPECT_TRUE(guide->rb->constraints() & RigidBodyConstraints::FreezePositionX);
  EXPECT_TRUE(guide->rb->constraints() & RigidBodyConstraints::FreezePositionZ);
  // The limb came along on the joint.
  EXPECT_GT(limbObject->transform().position().x, 0.15f);
}

// Any guide point whose control point carries a body moves it through the physics step.
TEST(GuidePointBody, MovesLandAtTheNextPhysicsStepAndTheBodyNeverDrifts) {
  Engine engine{EngineConfig{.consoleLog = false}};
  PhysicsWorld world{engine};
  SceneObject* g = engine.createObject("Guide");
  g->setActive(false);
  SceneObject* c = engine.createObject("Control", g);
  // The body sits on a child of the control point, not on the control point itself, and the guide
  // must still find it during the first step.
  SceneObject* shape = engine.createObject("Shape", c);
  shape->addComponent<SphereCollider>()->radius = 0.1f;
  auto* rb = shape->addComponent<RigidBody>();
  rb->setKinematic(true);
  auto* guide = g->addComponent<GuidePoint>();
  guide->controlPoint = &c->transform();
  g->setActive(true);
  engine.step(0.02f);
  ASSERT_EQ(guide->controlPointRb.get(), rb);
  guide->handleTouchToggled(vec3(0.0f), true);
  guide->handleTouchMoved(vec3(0.0f), {0.5f, 0, 0});
  // The handler only records the move; the transform stays where it was until the next physics
  // step.
  EXPECT_EQ(shape->transform().position().x, 0.0f);
  engine.step(0.02f);
  EXPECT_NEAR(shape->transform().position().x, 0.5f, 1e-5f);
  // Made dynamic with a velocity on purpose, to show that the guide clears it on each step instead
  // of letting the body drift.
  rb->setKinematic(false);
  rb->setVelocity({3, 3, 3});
  engine.step(0.02f);
  // Zeroed before the simulation: only this step's gravity is left.
  EXPECT_EQ(rb->velocity().x, 0.0f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
}

TEST(RagdollBoneDistanceMeasurement, MeasuresItsDistanceFromTheParent) {
  Engine engine{EngineConfig{.consoleLog = false}};
  SceneObject* parent = engine.createObject("Upper Arm");
  SceneObject* o = engine.createObject("Elbow", parent);
  // Offsets of 3 and 4 along two axes give a distance of 5.
  o->transform().setLocalPosition({0, 3, 4});
  auto* m = o->addComponent<RagdollBoneDistanceMeasurement>();
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(m->distance, 5.0f);
}

}  // namespace
}  // namespace game
