/*
 * Runs the small level components that change a puppet's weights, mode and state, and the trigger
 * that reports a state being entered. Each test creates its component on an inactive object, fills
 * in the fields and then activates the object, which is what sets the component to work. Some
 * effects are there as soon as the object is active, while others need frames, so the point at
 * which a test steps the engine is part of what it checks.
 */
#include <gtest/gtest.h>

#include "RagdollTestRig.h"
#include "guides/puppet/PuppetLevelComponents.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/tween/TweenManager.h"

namespace game {
namespace {

using namespace platform;

class PuppetComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* character = ragdolltest::makeSkeleton(engine, "Mia", vec3(0.0f));
    SceneObject* po = engine.createObject("Puppet");
    // The puppet is kept inactive until its target root and behaviour are in place, so that it
    // does not start without a skeleton.
    po->setActive(false);
    puppet = po->addComponent<Puppet>();
    puppet->targetRoot = &character->transform();
    behaviour = po->addComponent<PuppetBehaviour>();
    po->setActive(true);
  }
  // Returns a component whose object is still inactive; the caller must set the fields first and
  // activate the object afterwards.
  template <class T>
  T* add() {
    SceneObject* o = engine.createObject("Step");
    o->setActive(false);
    return o->addComponent<T>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
  }

  // The other systems are built on this engine, so it must be declared first: members are
  // destroyed in reverse order.
  Engine engine{EngineConfig{.consoleLog = false}};
  TweenManager tweens{engine};
  PhysicsWorld world{engine};
  PuppetSystem system{engine};
  Puppet* puppet = nullptr;
  PuppetBehaviour* behaviour = nullptr;
};

TEST_F(PuppetComponentsTest, WeightsAreSetAtOnceOrTweenedOverTheDuration) {
  auto* pin = add<SetPuppetPinWeight>();
  pin->puppet = puppet;
  pin->pinWeight = 0.2f;
  pin->duration = 0.0f;
  pin->sceneObject().setActive(true);
  // No frame has run, so a duration of zero applies the weight during activation.
  EXPECT_FLOAT_EQ(puppet->pinWeight, 0.2f);

  auto* mapping = add<SetRagdollRigMappingWeight>();
  mapping->puppet = puppet;
  mapping->mappingWeight = 0.0f;
  mapping->duration = 0.5f;
  mapping->sceneObject().setActive(true);
  // Fifteen frames are 0.25 s, half of the tween; thirty more take it to 0.75 s, past its end.
  frames(15);
  EXPECT_GT(puppet->mappingWeight, 0.0f);
  EXPECT_LT(puppet->mappingWeight, 1.0f);
  frames(30);
  EXPECT_FLOAT_EQ(puppet->mappingWeight, 0.0f);
  // The direct call takes effect at once, although the duration is still 0.5.
  mapping->setMappingWeight(0.7f);
  EXPECT_FLOAT_EQ(puppet->mappingWeight, 0.7f);
}

TEST_F(PuppetComponentsTest, LimbPinWeightPinsTheListedLimbAndReleasesTheOthers) {
  auto* limbs = add<SetPuppetLimbPinWeight>();
  limbs->puppet = puppet;
  // Limbs are listed by their rigid body, not by name.
  limbs->limbs = {puppet->muscle("LeftHand")->rigidBody};
  limbs->pinWeight = 1.0f;
  limbs->allOtherLimbsPinWeight = 0.0f;
  limbs->sceneObject().setActive(true);
  for (const Muscle& m : puppet->muscles) {
    EXPECT_EQ(m.pinWeight, m.name == "mixamorig:LeftHand" ? 1.0f : 0.0f) << m.name;
  }
}

TEST_F(PuppetComponentsTest, StateTriggerFiresOnEnteringTheStateOnceOrEveryTime) {
  for (bool once : {true, false}) {
    // The previous pass ended in Unpinned, so the behaviour is put back first; otherwise the next
    // change would not enter that state anew.
    behaviour->setState(PuppetBehaviourState::Puppet);
    auto* trigger = add<TriggerEventOnPuppetState>();
    trigger->puppet = behaviour;
    trigger->desiredState = PuppetBehaviourState::Unpinned;
    trigger->triggerOnlyOnce = once;
    int fired = 0;
    trigger->listeners.addListener([&fired] { ++fired; });
    trigger->sceneObject().setActive(true);
    for (auto s : {PuppetBehaviourState::Unpinned, PuppetBehaviourState::Puppet,
                   PuppetBehaviourState::Unpinned}) {
      behaviour->setState(s);
      frames(2);
    }
    EXPECT_EQ(fired, once ? 1 : 2);
    engine.destroyImmediately(&trigger->sceneObject());
  }
}

TEST_F(PuppetComponentsTest, ModeAndStateApplyOnTheFirstFrame) {
  auto* mode = add<SetRagdollRigMode>();
  mode->puppet = puppet;
  mode->mode = PuppetMode::Kinematic;
  mode->sceneObject().setActive(true);
  // Activation alone must leave the mode as it was.
  EXPECT_EQ(puppet->mode(), PuppetMode::Active);
  frames(1);
  EXPECT_EQ(puppet->mode(), PuppetMode::Kinematic);
  EXPECT_TRUE(puppet->muscles[0].rigidBody->isKinematic());
  auto* state = add<SetRagdollRigState>();
  state->puppet = puppet;
  state->state = PuppetState::Dead;
  state->sceneObject().setActive(true);
  frames(1);
  EXPECT_EQ(puppet->state(), PuppetState::Dead);
}

}  // namespace
}  // namespace game
