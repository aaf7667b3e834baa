/*
 * Checks components that move or turn objects, by tween or frame by frame, through the transforms
 * they leave behind. A test places its objects, wires a component while its object is inactive
 * where enabling matters, then activates it and steps the engine. Expected positions follow from
 * durations and speeds multiplied by the stepped time, so a change of FRAME or of the number of
 * steps shifts them.
 */
#include "../platform/anim/AnimTestUtil.h"
#include "ScriptingFixture.h"
#include "components/MotionComponents.h"
#include "components/TweenComponents.h"
#include "platform/anim/Animator.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using namespace game;
using scripting_test::FRAME;

namespace {

class TweenMotionTest : public scripting_test::ScriptingFixture {};

// Compares per axis, so eps bounds each coordinate and not the distance between the points.
void expectNear(vec3 a, vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenMotionTest, SequencePlaysItsChildrenInOrderWithDelaysAndSwitchesItselfOff) {
  Transform* prop = object("Prop");
  SceneObject* seqObject = engine.createObject("Sequence");
  // Inactive while the children are wired, since runOnEnable would otherwise start the sequence
  // before it has any.
  seqObject->setActive(false);
  auto* seq = seqObject->addComponent<TweenSequence>();
  seq->runOnEnable = true;
  seq->autoDisableWhenDone = true;
  // The step objects double as destinations: the position given here is where that step's tween
  // takes its target.
  auto child = [&](const char* name, vec3 at) {
    SceneObject* o = engine.createObject(name, seqObject);
    o->transform().setPosition(at);
    return o;
  };
  auto* a = child("A", {1, 0, 0})->addComponent<TweenMoveTo>();
  a->target.reset(prop);
  a->duration = 1.0f;
  child("Wait", {})->addComponent<TweenDelay>()->duration = 1.0f;
  auto* b = child("B", {1, 2, 0})->addComponent<TweenMoveTo>();
  b->target.reset(prop);
  b->duration = 1.0f;
  seqObject->setActive(true);
  run(1.0f);
  expectNear(prop->position(), {1, 0, 0});
  run(1.0f);
  expectNear(prop->position(), {1, 0, 0});  // the pause
  // At 2.5 s the second move, which began at 2 s after one second of moving and one of waiting, is
  // half done. It ends at 3 s, so the 0.6 s run below passes the end by 0.1 s.
  run(0.5f);
  EXPECT_GT(prop->position().y, 0.5f);
  EXPECT_TRUE(seqObject->activeSelf());
  run(0.6f);
  expectNear(prop->position(), {1, 2, 0});
  EXPECT_FALSE(seqObject->activeSelf());
}

TEST_F(TweenMotionTest, UiMoveLoopsIncrementallyFromItsStartOnEveryEnable) {
  SceneObject* panel = engine.createObject("Panel");
  auto* rect = panel->addComponent<RectTransform>();
  auto* mover = add<TweenUiMove>([&](auto& c) {
    c.target.reset(rect);
    c.startPos = {0, 0, 0};
    c.position = {10, 0, 0};
    c.duration = 1.0f;
    c.runOnEnable = true;
  });
  // Put far from startPos so that the check after enabling shows the jump to startPos and not a
  // position that was already right.
  rect->transform().setLocalPosition({50, 50, 0});
  enable(mover);
  expectNear(rect->transform().localPosition(), {0, 0, 0});
  // Two loops of one second at 10 units each end at x = 20, where a loop that restarted from
  // startPos would never pass 10.
  run(2.0f);
  // Each loop continues from where the last one ended.
  expectNear(rect->transform().position(), {20, 0, 0}, 0.2f);
  mover->sceneObject().setActive(false);
  enable(mover);
  // Holds if the tween is idle or has no finished loop yet: loops counted before the disable must
  // not carry over.
  EXPECT_FALSE(mover->tweener.isActive() && mover->tweener.completedLoops() > 0);
  expectNear(rect->transform().localPosition(), {0, 0, 0});
}

TEST_F(TweenMotionTest, MoveToKeepsIgnoredAxesAndStopsWhenDisabled) {
  Transform* moved = object("Moved", {0, 3, 0});
  auto* mover = add<MoveTo>([&](auto& c) {
    c.movedObject.reset(moved);
    c.duration = 1.0f;
    c.ignoreAxisY = true;
  });
  // The mover's own position is the destination. Its y of 0 is ignored, so the moved object keeps
  // its y of 3.
  mover->transform().setPosition({4, 0, 2});
  enable(mover);
  run(0.5f);
  const vec3 halfway = moved->position();
  EXPECT_FLOAT_EQ(halfway.y, 3.0f);
  mover->setEnabled(false);
  run(1.0f);
  expectNear(moved->position(), halfway, 1e-5f);
  // Enabling again starts a new one-second move from the halfway point, so 1.1 s is enough to
  // arrive.
  mover->setEnabled(true);
  run(1.1f);
  expectNear(moved->position(), {4, 3, 2});
}

TEST_F(TweenMotionTest, ConveyorSpansOneSpacingPastItsChildren) {
  auto* conveyor = add<PerpetuallyMovingObjects>([](auto& c) { c.speed = 1.0f; });
  std::vector<Transform*> kids;
  for (float x : {0.0f, 2.0f, 4.0f}) {
    kids.push_back(&engine.createObject("Box", &conveyor->sceneObject())->transform());
    kids.back()->setLocalPosition({x, 1, 0});
  }
  enable(conveyor);
  engine.step(FRAME);
  // Boxes at 0, 2 and 4 have a spacing of 2, so the range is three spacings long: from 2 to 8.
  EXPECT_FLOAT_EQ(conveyor->localStartX, 2.0f);
  EXPECT_FLOAT_EQ(conveyor->localEndX, 8.0f);
  run(4.0f);  // the last box passes 8 and goes back by the 6 units of the range
  // The step before the run and the run itself add up to 4.1 s at speed 1. The last box reaches
  // 8.1 and wraps to 2.1, while the middle one reaches 6.1 and stays inside the range.
  EXPECT_NEAR(kids[2]->localPosition().x, 4.0f + 4.1f - 6.0f, 1e-3f);
  EXPECT_NEAR(kids[1]->localPosition().x, 6.1f, 1e-3f);
  EXPECT_FLOAT_EQ(kids[2]->localPosition().y, 1.0f);
}

TEST_F(TweenMotionTest, LimitDistanceHoldsBackTheLeaderOrDragsTheFollower) {
  for (bool leaderMovesBack : {true, false}) {
    SCOPED_TRACE(leaderMovesBack);
    Transform* a = object("A", {0, 0, 0});
    Transform* b = object("B", {1, 0, 0});
    auto* limit = add<LimitDistanceBetweenObjects>([&](auto& c) {
      c.objectA.reset(a);
      c.objectB.reset(b);
      c.maxDistance = 2.0f;
      c.leadingObjectMovesBackToFollowed = leaderMovesBack;
    });
    enable(limit);
    engine.step(FRAME);
    // The gap from -3 to 1 is 4, which is 2 over maxDistance. Either A returns by 2 to -1, or B
    // follows by 2 to -1.
    a->setPosition({-3, 0, 0});  // dragged 3 units away from the resting B
    engine.step(FRAME);
    if (leaderMovesBack) {
      expectNear(a->position(), {-1, 0, 0});
      expectNear(b->position(), {1, 0, 0});
    } else {
      expectNear(a->position(), {-3, 0, 0});
      expectNear(b->position(), {-1, 0, 0});
    }
    // The next pass builds a new pair and a new limit, so the old one is switched off first.
    limit->sceneObject().setActive(false);
  }
}

// Idle comes once the object is still and half a second has passed since moving began, so a
// short nudge does not flicker between the two animations.
TEST_F(TweenMotionTest, MovementTriggersFireOnStartAndIdleWaitsHalfASecondAfterTheChange) {
  SceneObject* body = engine.createObject("Body");
  auto* animator = body->addComponent<Animator>();
  auto asset = std::make_shared<AnimatorControllerAsset>();
  asset->controller = testutil::testController();
  animator->setController(asset);
  // The component sits on an object of its own and watches the animator's object, which is the one
  // the test moves.
  auto* orient = add<OrientAndAnimateAccordingToMovement>([&](auto& c) {
    c.animator.reset(animator);
    c.movementAnimationTrigger = "Go";
    c.idleAnimationTrigger = "Go";
  });
  enable(orient);
  engine.step(FRAME);
  for (int i = 0; i < 2; ++i) {
    body->transform().translate({0.1f, 0, 0});
    engine.step(FRAME);
  }
  EXPECT_TRUE(orient->moving);
  // Turned towards +x.
  EXPECT_GT(glm::dot(body->transform().forward(), vec3(1, 0, 0)), 0.9f);
  // Moving began on the first nudge. These three frames bring the time since then to 0.4 s, still
  // under the half second; the next two bring it to 0.6 s.
  frames(3);
  EXPECT_TRUE(orient->moving);
  frames(2);
  EXPECT_FALSE(orient->moving);
  std::vector<std::string> lines;
  for (const auto& e : engine.logger().history()) {
    if (e.message.starts_with("setMoving")) lines.push_back(e.message);
  }
  // The exact list also rules out extra switches in between, which checking the final flag alone
  // would miss.
  EXPECT_EQ(lines, (std::vector<std::string>{"setMoving: True", "setMoving: False"}));
}

TEST_F(TweenMotionTest, KeptTargetDropsAtOnceAndRisesBackSlowly) {
  Transform* a = object("A", {-1, 0, 0});
  Transform* b = object("B", {1, 0, 0});
  Transform* t = object("T", {0, 1, 0});
  auto* keep = add<KeepTransformBetweenTwoTransforms>([&](auto& c) {
    c.target.reset(t);
    c.betweenA.reset(a);
    c.betweenB.reset(b);
    c.maxVerticalMovementScale = 1.0f;
  });
  enable(keep);
  engine.step(FRAME);
  // The midpoint moves from the origin to (2, 0, 2), and the target keeps its height of 1 above
  // it.
  a->setPosition({1, 0, 2});
  b->setPosition({3, 0, 2});
  engine.step(FRAME);
  expectNear(t->position(), {2, 1, 2});
  t->setPosition({2, 0.2f, 2});  // pushed down
  engine.step(FRAME);
  // Rising is limited to 1 unit per second, so a 0.1 s frame lifts it from 0.2 to 0.3. The
  // remaining 0.7 takes seven more frames, and it then stays at 1.
  EXPECT_NEAR(t->position().y, 0.3f, 1e-4f);
  run(2.0f);
  EXPECT_NEAR(t->position().y, 1.0f, 1e-4f);
}

TEST_F(TweenMotionTest, FacingIgnoresFlaggedAxesAndAppliesTheOffset) {
  Transform* face = object("Face", {0, 0, 0});
  Transform* goal = object("Goal", {5, 10, 0});
  auto* look = add<RotateToFaceTarget>([&](auto& c) {
    c.targetToFace.reset(goal);
    c.rotatedObject.reset(face);
    c.rotateConstantlyInUpdate = true;
    // Drops the height difference: the direction (5, 10, 0) is treated as (5, 0, 0), so the face
    // stays level instead of tilting up.
    c.ignoreAxis.y = true;
  });
  enable(look);
  run(0.6f);  // after the enable tween, which turns it the same way
  expectNear(face->forward(), {1, 0, 0});
  // A yaw of +90 degrees on top of facing +x turns forward to -z.
  look->offset = {0, 90, 0};
  engine.step(FRAME);
  expectNear(face->forward(), {0, 0, -1});
}

}  // namespace
