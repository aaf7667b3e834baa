#include "IKPosingFixture.h"
#include "guides/crate/CrateFootKGuidePoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace iktest {
namespace {

class CrateFootTest : public IKPosingFixture {
 protected:
  PhysicsWorld world{engine};
};

// Let go in the air, the foot sinks until it stands on the box below it, and says so once.
TEST_F(CrateFootTest, ReleasedFootFallsOntoTheGroundBelowIt) {
  SceneObject* box = engine.createObject("Box", levelObject);
  box->transform().setPosition({0.1f, 0.15f, 0.0f});
  box->addComponent<BoxCollider>()->size = {0.6f, 0.3f, 0.6f};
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
  EXPECT_GT(lifted, 0.3f + foot->gravityRaycastLength + 0.05f);
  EXPECT_FALSE(foot->hasLandedOnGroundSinceLastTouch);
  stepSeconds(3.0f);
  const float y = bone("mixamorig:RightFoot").position().y;
  EXPECT_GT(y, 0.3f);  // on the box, not through it
  EXPECT_LT(y, 0.3f + foot->gravityRaycastLength + 0.01f);
  EXPECT_TRUE(foot->hasLandedOnGroundSinceLastTouch);
}

}  // namespace
}  // namespace iktest
