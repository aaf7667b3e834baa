/*
 * Checks level components that change a character's full-body IK: effector weights and targets,
 * chain reach and pull, and the hand-over between animation and IK. A component is configured on
 * an inactive object, and activating that object starts its work, either at once or as a tween run
 * by the TweenManager while the engine steps. The tests then read the solver's own effectors and
 * chains, or the character's transform, to see what arrived and when. They also fix what must stay
 * untouched: other limbs, characters outside the level, and tweens after their setter or solver is
 * gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "components/IKLevelComponents.h"
#include "game/Level.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/tween/TweenManager.h"

using namespace platform;
using namespace game;

namespace {

// Long frames keep the runs short; a 1 s tween takes about ten of them.
constexpr float FRAME = 0.1f;

class IKLevelComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character = engine.createObject("Character");
    ik = character->addComponent<FullBodyBipedIK>();
  }
  // Configured while its object is inactive; enabled by activating the object.
  template <class T>
  T* add(const std::function<void(T&)>& configure, SceneObject* parent = nullptr) {
    // The object is switched off before the component is added, so enabling cannot happen until
    // the settings are in place.
    SceneObject* o = engine.createObject(T::TYPE_NAME, parent);
    o->setActive(false);
    T* c = o->addComponent<T>();
    configure(*c);
    return c;
  }
  static void enable(Component* c) { c->sceneObject().setActive(true); }
  void run(float seconds) {
    // The slack absorbs rounding in the summed time: run(0.5) makes five steps and not a sixth
    // because t came out slightly below 0.5.
    for (float t = 0.0f; t < seconds - 1e-4f; t += FRAME) engine.step(FRAME);
  }
  IKEffector& effector(IKEffectorType t) { return ik->solver.getEffector(t); }
  IKChain& chain(IKChainType t) { return ik->solver.getChain(t); }

  // The engine must be declared before the tween manager, which is built from it; members are
  // destroyed in reverse, so the manager goes first.
  Engine engine{EngineConfig{.consoleLog = false}};
  TweenManager tweens{engine};
  SceneObject* character = nullptr;
  FullBodyBipedIK* ik = nullptr;
};

TEST_F(IKLevelComponentsTest, WithoutADurationValuesAreSetOnEnable) {
  auto* head = character->addComponent<FBBIKHeadEffector>();
  Transform* goal = &engine.createObject("Goal")->transform();
  // Each setter writes a different value to a different place, so a setter that wrote to the wrong
  // effector or chain would show up below.
  std::vector<Component*> setters{
      add<SetIKBoneWeight>([&](auto& c) {
        c.ik.reset(ik);
        c.effectorType = IKEffectorType::LeftHand;
        c.positionWeight = 0.3f;
      }),
      add<SetIKBoneRotationWeight>([&](auto& c) {
        c.ik.reset(ik);
        c.effectorType = IKEffectorType::RightFoot;
        c.rotationWeight = 0.6f;
      }),
      add<SetIKArmReach>([&](auto& c) {
        c.ik.reset(ik);
        c.reach = 0.4f;
      }),
      add<SetIKPull>([&](auto& c) {
        c.ik.reset(ik);
        c.chainType = IKChainType::RightLeg;
        c.pull = 0.2f;
      }),
      add<SetIKEffectorTarget>([&](auto& c) {
        c.ik.reset(ik);
        c.effectorType = IKEffectorType::Body;
        c.target.reset(goal);
      }),
      add<SetIKHeadPositionWeight>([&](auto& c) {
        // This one takes the head effector component, not the solver's owner as the other setters
        // do.
        c.ik.reset(head);
        c.positionWeight = 0.25f;
      }),
      add<SetIKMaintainHeadRotation>([&](auto& c) {
        c.ik.reset(ik);
        c.value = 0.8f;
      }),
  };
  for (Component* c : setters) enable(c);
  EXPECT_FLOAT_EQ(effector(IKEffectorType::LeftHand).positionWeight, 0.3f);
  EXPECT_FLOAT_EQ(effector(IKEffectorType::RightFoot).rotationWeight, 0.6f);
  // SetIKArmReach names no limb and writes both arms. The leg is compared with a fresh IKChain to
  // show it kept its default.
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftArm).reach, 0.4f);
  EXPECT_FLOAT_EQ(chain(IKChainType::RightArm).reach, 0.4f);
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftLeg).reach, IKChain{}.reach);
  EXPECT_FLOAT_EQ(chain(IKChainType::RightLeg).pull, 0.2f);
  EXPECT_EQ(effector(IKEffectorType::Body).target.get(), goal);
  EXPECT_FLOAT_EQ(head->positionWeight, 0.25f);
  EXPECT_FLOAT_EQ(ik->solver.headMapping.maintainRotationWeight, 0.8f);
  // Compares addresses: the setter must point at the solver's own effector, not at a copy.
  EXPECT_EQ(static_cast<SetIKBoneWeight*>(setters[0])->effector,
            &effector(IKEffectorType::LeftHand));
}

TEST_F(IKLevelComponentsTest, ADurationTweensFromThePresentValueAndEachEnableRepeats) {
  effector(IKEffectorType::RightHand).positionWeight = 0.2f;
  auto* setter = add<SetIKBoneWeight>([&](auto& c) {
    c.ik.reset(ik);
    c.effectorType = IKEffectorType::RightHand;
    c.duration = 1.0f;
    c.positionWeight = 1.0f;
  });
  enable(setter);
  // Enabling alone changes nothing; the value starts from the present 0.2 and moves with the
  // frames.
  EXPECT_FLOAT_EQ(effector(IKEffectorType::RightHand).positionWeight, 0.2f);
  run(0.5f);
  const float halfway = effector(IKEffectorType::RightHand).positionWeight;
  EXPECT_GT(halfway, 0.2f);
  EXPECT_LT(halfway, 1.0f);
  // Disabling does not stop the tween, nor restore anything.
  setter->sceneObject().setActive(false);
  run(0.6f);
  EXPECT_FLOAT_EQ(effector(IKEffectorType::RightHand).positionWeight, 1.0f);
  // Putting the weight back to 0 shows that the second enable really tweens again, since the value
  // would otherwise already be 1.
  effector(IKEffectorType::RightHand).positionWeight = 0.0f;
  enable(setter);
  run(1.1f);
  EXPECT_FLOAT_EQ(effector(IKEffectorType::RightHand).positionWeight, 1.0f);
}

TEST_F(IKLevelComponentsTest, EffectorReachIsAlwaysTweenedForEveryListedLimb) {
  auto* setter = add<SetIKEffectorReach>([&](auto& c) {
    c.ik.reset(ik);
    c.reach = 0.7f;
    c.duration = 0.5f;
    // Effectors are mapped to their limb's chain: LeftHand to the left arm, RightFoot to the right
    // leg. Body leads to none of the four limbs checked, and the two unlisted limbs keep the
    // default.
    c.effectors = {IKEffectorType::LeftHand, IKEffectorType::RightFoot, IKEffectorType::Body};
  });
  enable(setter);
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftArm).reach, IKChain{}.reach);
  run(0.6f);
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftArm).reach, 0.7f);
  EXPECT_FLOAT_EQ(chain(IKChainType::RightLeg).reach, 0.7f);
  EXPECT_FLOAT_EQ(chain(IKChainType::RightArm).reach, IKChain{}.reach);
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftLeg).reach, IKChain{}.reach);

  // No duration: still a tween, which lands on the next step.
  auto* instant = add<SetIKEffectorReach>([&](auto& c) {
    c.ik.reset(ik);
    c.reach = 0.15f;
    // A shoulder also leads to its arm's chain.
    c.effectors = {IKEffectorType::LeftShoulder};
  });
  enable(instant);
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftArm).reach, 0.7f);
  engine.step(FRAME);
  EXPECT_FLOAT_EQ(chain(IKChainType::LeftArm).reach, 0.15f);
}

TEST_F(IKLevelComponentsTest, MoveEffectorToGlidesTheTargetToItsOwnPlace) {
  effector(IKEffectorType::LeftFoot).position = vec3(0.0f);
  auto* mover = add<MoveEffectorTo>([&](auto& c) {
    c.ik.reset(ik);
    c.effectorType = IKEffectorType::LeftFoot;
    c.duration = 0.5f;
    c.transform().setPosition({1, 2, 3});
  });
  enable(mover);
  // Moving the component after enable must not bend the path; the effector still ends at (1, 2,
  // 3).
  mover->transform().setPosition({9, 9, 9});  // the place on enable counts
  run(0.2f);
  EXPECT_GT(effector(IKEffectorType::LeftFoot).position.y, 0.0f);
  EXPECT_LT(effector(IKEffectorType::LeftFoot).position.y, 2.0f);
  run(0.4f);
  EXPECT_EQ(effector(IKEffectorType::LeftFoot).position, vec3(1, 2, 3));
}

TEST_F(IKLevelComponentsTest, TweensEndQuietlyWhenTheSolverGoesAway) {
  auto* setter = add<SetIKMaintainHeadRotation>([&](auto& c) {
    c.ik.reset(ik);
    c.duration = 1.0f;
    c.value = 1.0f;
  });
  enable(setter);
  run(0.3f);
  // The tween still has 0.7 s to go when its solver is destroyed, while the setter stays active.
  // It must drop out of the manager instead of writing to the destroyed solver.
  engine.destroy(character);
  run(1.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(IKLevelComponentsTest, DisableAllChildrenIKReachesEveryCharacterOfItsLevel) {
  SceneObject* levelObject = engine.createObject("Level");
  levelObject->addComponent<Level>();
  SceneObject* deep = levelObject;
  // Ten nested levels show that the search is not limited to direct children.
  for (int i = 0; i < 10; ++i) deep = engine.createObject("Stage", deep);
  auto* deepIk = engine.createObject("Deep", deep)->addComponent<FullBodyBipedIK>();
  SceneObject* sleeping = engine.createObject("Sleeping", levelObject);
  auto* sleepingIk = sleeping->addComponent<FullBodyBipedIK>();
  // An inactive object must be reached too, or its IK would still be on when the object is
  // activated later.
  sleeping->setActive(false);
  auto* disabler = add<DisableAllChildrenIK>([](auto&) {}, levelObject);
  enable(disabler);
  EXPECT_FALSE(deepIk->enabled());
  EXPECT_FALSE(sleepingIk->enabled());
  EXPECT_TRUE(ik->enabled());  // not in the level
}

TEST_F(IKLevelComponentsTest, AnimationToIKRaisesTheWeightAndMovesTheCharacter) {
  ik->solver.IKPositionWeight = 0.0f;
  Transform* destination = &engine.createObject("Spot")->transform();
  destination->setPosition({4, 0, 0});
  auto* transition = add<TransitionFromAnimationToIK>([&](auto& c) {
    c.ik.reset(ik);
    c.optionalDestinationTransform.reset(destination);
    c.duration = 1.0f;
  });
  enable(transition);
  run(0.6f);
  EXPECT_EQ(character->transform().position(), vec3(4, 0, 0));  // over half the duration
  // The move takes half the duration but the weight all of it, so at 0.6 s of 1 s the character
  // has arrived while the weight is still rising.
  EXPECT_LT(ik->solver.IKPositionWeight, 1.0f);
  run(0.5f);
  EXPECT_FLOAT_EQ(ik->solver.IKPositionWeight, 1.0f);
}

TEST_F(IKLevelComponentsTest, IKToAnimationMovesAndTurnsTheAnimatedCharacter) {
  SceneObject* dancer = engine.createObject("Dancer");
  auto* animator = dancer->addComponent<Animator>();
  Transform* destination = &engine.createObject("Mark")->transform();
  destination->setPosition({0, 0, 6});
  destination->setEulerAngles({0, 90, 0});
  struct Case {
    bool immediately;
    bool rotate;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    // Both cases share the dancer and the solver, so position, rotation and weight are put back
    // first.
    dancer->transform().setPosition(vec3(0.0f));
    dancer->transform().setRotation(quat(1, 0, 0, 0));
    ik->solver.IKPositionWeight = 1.0f;
    auto* transition = add<TransitionFromIKToAnimation>([&](auto& t) {
      t.animator.reset(animator);
      t.ik.reset(ik);
      t.animatorDestinationTransform.reset(destination);
      t.duration = 1.0f;
      t.moveImmediately = c.immediately;
      t.rotate = c.rotate;
      t.targetIKMappingWeight = 0.25f;
    });
    enable(transition);
    if (c.immediately) {
      EXPECT_EQ(dancer->transform().position(), vec3(0, 0, 6));
    }
    run(0.6f);
    EXPECT_NEAR(dancer->transform().position().z, 6.0f, 1e-5f);  // half the duration by default
    run(0.5f);
    EXPECT_FLOAT_EQ(ik->solver.IKPositionWeight, 0.25f);
    // Multiplying by the inverse leaves just the difference between the two rotations, so its
    // angle is 0 when they agree.
    const float turned =
        glm::angle(dancer->transform().rotation() * glm::inverse(destination->rotation()));
    if (c.rotate) {
      EXPECT_NEAR(turned, 0.0f, 1e-3f);
    } else {
      // Without rotate the dancer keeps its starting rotation, 90 degrees (about 1.57 rad) away
      // from the mark.
      EXPECT_GT(turned, 1.0f);
    }
  }
}

}  // namespace
