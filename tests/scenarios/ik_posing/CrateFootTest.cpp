/*
 * Drives a foot guide through a lift, a release and a fall onto a box, with real colliders and a
 * physics world stepped by the engine. The test first proves the foot is out of ground reach, then
 * waits for the landing and checks the crate's reaction and the final resting height.
 */
#include "IKPosingFixture.h"
#include "guides/crate/Crate.h"
#include "guides/crate/CrateFootKGuidePoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace iktest {
namespace {

class CrateFootTest : public IKPosingFixture {
 protected:
  PhysicsWorld world{engine};
};

// Let go in the air, the foot sinks until it stands on the crate below it, and says so once:
// the crate's step effect appears under the foot and the crate jolts.
TEST_F(CrateFootTest, ReleasedFootFallsOntoTheCrateBelowItAndTheCrateReacts) {
  SceneObject* floor = engine.createObject("Floor", levelObject);
  // Centre -0.5 with height 1 puts the floor's top at y = 0. The box, centred at 0.15 and 0.3
  // high, stands on it with its top at 0.3, the height used in the checks below.
  floor->transform().setPosition({0, -0.5f, 0});
  floor->addComponent<BoxCollider>()->size = {10, 1, 10};
  SceneObject* box = engine.createObject("Box", levelObject);
  box->transform().setPosition({0.1f, 0.15f, 0.0f});
  box->addComponent<BoxCollider>()->size = {0.6f, 0.3f, 0.6f};
  auto* body = box->addComponent<RigidBody>();
  body->setMass(2.0f);
  auto* crate = box->addComponent<Crate>();
  crate->stepImpulse = {1.0f, 0, 0};
  SceneObject* effect = engine.createObject("Dust");
  effect->setActive(false);
  crate->crateStepEffectTemplate = effect;
  SceneObject* o = engine.createObject("Foot Guide", planeObject);
  SceneObject* control = engine.createObject("Control", o);
  auto* foot = o->addComponent<CrateFootKGuidePoint>();
  foot->ik.reset(ik);
  foot->effectorType = IKEffectorType::RightFoot;
  foot->controlPoint.reset(&control->transform());
  foot->touchPlane.reset(plane);
  stepSeconds(0.5f);
  drag(*foot, control->transform().position(), control->transform().position() + vec3(0, 0.6f, 0),
       30, true);
  engine.step();
  const float lifted = bone("mixamorig:RightFoot").position().y;
  // The foot must be higher above the box than its ground ray is long, with 0.05 to spare, or the
  // fall would not be tested.
  EXPECT_GT(lifted, 0.3f + foot->gravityRaycastLength + 0.05f);
  EXPECT_FALSE(foot->hasLandedOnGroundSinceLastTouch);
  float fastest = 0.0f;
  for (int i = 0; i < 180 && !crate->hasBeenSteppedOn; ++i) engine.step();
  ASSERT_TRUE(crate->hasBeenSteppedOn);
  for (int i = 0; i < 3; ++i) {
    engine.step();
    // Keeps the peak over three frames, because the jolt's speed can drop again quickly.
    fastest = std::max(fastest, body->velocity().x);
  }
  EXPECT_GT(fastest, 0.1f);
  // Exactly one child means the effect was spawned once.
  ASSERT_EQ(box->childCount(), 1u);
  const Transform& dust = box->child(0)->transform();
  EXPECT_NEAR(dust.position().y, 0.3f, 0.02f);
  EXPECT_NEAR(dust.position().x, bone("mixamorig:RightFoot").position().x, 0.2f);
  stepSeconds(3.0f);
  const float y = bone("mixamorig:RightFoot").position().y;
  EXPECT_GT(y, 0.3f);  // on the box, not through it
  EXPECT_LT(y, 0.3f + foot->gravityRaycastLength + 0.01f);
  EXPECT_TRUE(foot->hasLandedOnGroundSinceLastTouch);
}

}  // namespace
}  // namespace iktest
