/*
 * Steps a small physics scene at a fixed 1/60 s and compares a puppet's limb bodies with the bones
 * of the skeleton it follows. The fixture builds a ground, a standing character as the target and
 * a puppet bound to it. Each test then changes a state, mode or weight, lets simulated time pass
 * and checks positions. No wall clock is involved; time moves on only through engine.step.
 */
#include <gtest/gtest.h>

#include "RagdollTestRig.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace platform {
namespace {

class PuppetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsSettings s;
    engine.setLayerName(9, "Character");
    // Bodies on layer 9 pass through one another. The puppet object is put on that layer below.
    s.setLayerCollision(9, 9, false);
    world.setSettings(s);
    SceneObject* g = engine.createObject("Ground");
    // The box is 1 thick and centred at -0.5, so its top is at y = 0, where the character stands.
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = {20, 1, 20};
    character = ragdolltest::makeSkeleton(engine, "Mia", {0, 0, 0}, &bones);
    SceneObject* po = engine.createObject("Puppet");
    po->setLayer(9);
    // Kept inactive until the target and the behaviour are in place, so the puppet does not start
    // without them.
    po->setActive(false);
    puppet = po->addComponent<Puppet>();
    puppet->targetRoot = &character->transform();
    behaviour = po->addComponent<PuppetBehaviour>();
    po->setActive(true);
  }
  void seconds(float s) {
    // Runs whole steps and drops any fraction: 0.1 s gives 6 steps, and 1/60 s gives one.
    for (int i = 0; i < int(s * 60.0f); ++i) engine.step(1.0f / 60.0f);
  }
  // Takes the name without its prefix. An unknown bone makes at() throw.
  Transform& bone(const std::string& n) { return bones.at("mixamorig:" + n)->transform(); }
  Muscle& muscle(const std::string& n) { return *puppet->muscle(n); }

  // Declared first because the world and the system are built on it, and so destroyed after them.
  Engine engine{EngineConfig{.consoleLog = false}};
  PhysicsWorld world{engine};
  PuppetSystem system{engine};
  SceneObject* character = nullptr;
  std::map<std::string, SceneObject*> bones;
  Puppet* puppet = nullptr;
  PuppetBehaviour* behaviour = nullptr;
};

TEST_F(PuppetTest, BuildsALimbPerBoneOnJointsAndHoldsTheStandingPose) {
  ASSERT_EQ(puppet->muscles.size(), 15u);
  EXPECT_EQ(puppet->muscleIndex("LeftForeArm"), puppet->muscleIndex("mixamorig:LeftForeArm"));
  EXPECT_EQ(puppet->muscles[muscle("LeftForeArm").parent].name, "mixamorig:LeftArm");
  // The first muscle is the root and hangs on nothing, which is why 15 muscles give 14 joints
  // below.
  EXPECT_FALSE(puppet->muscles[0].joint);
  seconds(0.1f);
  EXPECT_EQ(world.jointCount(), 14u);
  seconds(2.0f);
  // Pinned to a pose standing still, the limbs stay on their bones and the shown bones too.
  for (const char* n : {"Hips", "Head", "LeftHand", "RightFoot"}) {
    EXPECT_LT(glm::distance(muscle(n).rigidBody->position(), bone(n).position()), 0.06f) << n;
  }
  EXPECT_LT(glm::length(muscle("Head").rigidBody->velocity()), 0.2f);
}

TEST_F(PuppetTest, MappingWeightBlendsTheShownBonesBetweenTargetAndLimbs) {
  seconds(0.5f);
  puppet->setState(PuppetState::Dead);  // collapses; the target pose stays standing
  seconds(1.5f);
  const vec3 limb = muscle("Head").rigidBody->position();
  puppet->mappingWeight = 0.0f;
  // One step is enough for the new weight to reach the shown bones.
  seconds(1.0f / 60.0f);
  const vec3 target = bone("Head").position();
  // 1.58 is the head height in the rig, so at weight 0 the bone stands at the target while its
  // limb lies below 1.
  EXPECT_NEAR(target.y, 1.58f, 1e-3f);
  EXPECT_LT(muscle("Head").rigidBody->position().y, 1.0f);
  puppet->mappingWeight = 1.0f;
  seconds(1.0f / 60.0f);
  EXPECT_LT(glm::distance(bone("Hips").position(), muscle("Hips").rigidBody->position()), 1e-3f);
  EXPECT_LT(bone("Head").position().y, 1.0f);
  (void)limb;
}

TEST_F(PuppetTest, KinematicModeFollowsTheTargetExactlyAndDisabledLeavesTheWorld) {
  puppet->setMode(PuppetMode::Kinematic);
  seconds(0.1f);
  character->transform().setPosition({1, 0, 2});
  seconds(0.1f);
  // The left hand is 0.70 to the negative side of the character, so moving the character to x = 1
  // puts it at 0.3.
  EXPECT_LT(glm::distance(muscle("LeftHand").rigidBody->position(), vec3(0.3f, 1.44f, 2)), 1e-3f);
  const size_t before = world.bodyCount();
  puppet->setMode(PuppetMode::Disabled);
  // One body per muscle leaves the world, and the same number returns when the mode goes back.
  EXPECT_EQ(world.bodyCount(), before - 15);
  puppet->setMode(PuppetMode::Active);
  EXPECT_EQ(world.bodyCount(), before);
}

TEST_F(PuppetTest, UnpinnedPuppetFallsSettlesWithoutExplodingAndGetsUp) {
  seconds(0.2f);
  behaviour->setState(PuppetBehaviourState::Unpinned);
  bool calm = true;
  float lowest = 10.0f;
  // Two seconds, stepped here instead of through seconds() so that speed and height are checked
  // after each step. A brief burst would be missed by a look at the end.
  for (int i = 0; i < 120; ++i) {
    engine.step(1.0f / 60.0f);
    for (const Muscle& m : puppet->muscles) {
      calm = calm && glm::length(m.rigidBody->velocity()) < 15.0f;
      lowest = std::min(lowest, m.rigidBody->position().y);
    }
  }
  EXPECT_TRUE(calm);
  EXPECT_GT(lowest, -0.05f);                                // nothing sank through the ground
  EXPECT_LT(muscle("Head").rigidBody->position().y, 0.8f);  // it fell
  // No call asks the puppet to rise; it has to return to the Puppet state by itself in this time.
  seconds(4.0f);
  EXPECT_EQ(behaviour->state(), PuppetBehaviourState::Puppet);
  EXPECT_GT(muscle("Head").rigidBody->position().y, 1.4f);  // back on its feet
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A posed puppet taking hold of a bar and then going loose hangs from it.
TEST_F(PuppetTest, KinematicPuppetLetGoOntoABarHangsFromIt) {
  puppet->setMode(PuppetMode::Kinematic);
  seconds(0.2f);
  SceneObject* bar = engine.createObject("Bar");
  // Inactive until both joints are set up, so they do not start half configured.
  bar->setActive(false);
  bar->transform().setPosition({0, 1.44f, 0});
  // A kinematic body is not moved by forces, so the bar stays put under the weight.
  bar->addComponent<RigidBody>()->setKinematic(true);
  for (const char* hand : {"LeftHand", "RightHand"}) {
    auto* grip = bar->addComponent<ConfigurableJoint>();
    grip->connectedBody = muscle(hand).rigidBody;
    // The anchor is in the bar's own space, at the place where the hand is now, so the grip starts
    // without a pull.
    grip->anchor = bar->transform().inverseTransformPoint(bone(hand).position());
    grip->xMotion = grip->yMotion = grip->zMotion = JointMotion::Locked;
  }
  bar->setActive(true);
  seconds(0.1f);
  // Cleared before the switch to Active. With pinning left on, the pose could hold the body up and
  // the grips would prove nothing.
  puppet->pinWeight = 0.0f;
  puppet->setMode(PuppetMode::Active);
  seconds(2.0f);
  // Held up by the hands: they sag a little under the body's weight, nothing more.
  EXPECT_NEAR(muscle("LeftHand").rigidBody->position().y, 1.44f, 0.1f);
  EXPECT_NEAR(muscle("RightHand").rigidBody->position().y, 1.44f, 0.1f);
  EXPECT_GT(muscle("Head").rigidBody->position().y, 0.9f);  // hanging, not lying on the ground
}

}  // namespace
}  // namespace platform
