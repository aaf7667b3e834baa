// Tweens driven by the real engine frame.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace platform {
namespace {

void expectNear(vec3 a, vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class EngineTweens : public ::testing::Test {
 protected:
  EngineTweens() : engine(EngineConfig{.consoleLog = false}), tweens(engine) {
    object = engine.createObject("Mover");
  }
  // Frames of the engine's fixed 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // Any entry that is not a plain log message counts as a problem. The cast is there because this
  // method is const and the logger is reached through a non-const engine.
  bool loggedProblems() const {
    for (const auto& e : const_cast<Engine&>(engine).logger().history()) {
      if (e.type != LogType::Log) return true;
    }
    return false;
  }

  // The order matters: the tween manager is built from the engine, so the engine must be
  // constructed first and destroyed last.
  Engine engine;
  TweenManager tweens;
  SceneObject* object = nullptr;
};

TEST_F(EngineTweens, RegistersAsServiceAndRunsInTheFrame) {
  // Constructing the manager with an engine is enough to register it, and engine.step() then
  // drives its updates.
  EXPECT_EQ(engine.service<TweenManager>(), &tweens);
  Tween t = moveTo(tweens, object->transform(), {0, 6, 0}, 1.0f).setEase(Ease::Linear);
  frames(30);
  EXPECT_NEAR(object->transform().position().y, 3.0f, 1e-3f);
  // One frame more than the remaining 30, so that rounding in the summed 1/60 s steps cannot leave
  // the tween just short of its end.
  frames(31);
  EXPECT_TRUE(t.isComplete());
  EXPECT_EQ(object->transform().position(), vec3(0, 6, 0));
}

TEST_F(EngineTweens, InactiveObjectStillTweens) {
  object->setActive(false);
  scaleTo(tweens, object->transform(), 0.65f, 0.5f);
  frames(40);
  EXPECT_EQ(object->transform().localScale(), vec3(0.65f));
}

// Three tweens run on different clocks: scaled frame time, the fixed physics step and unscaled
// time. Only the last may move while the time scale is zero.
TEST_F(EngineTweens, TimeScaleZeroFreezesScaledTweensOnly) {
  SceneObject* other = engine.createObject("Toast");
  moveLocalAxisTo(tweens, object->transform(), Axis::Y, 10.0f, 1.0f).setEase(Ease::Linear);
  Tween fixed = moveAxisTo(tweens, other->transform(), Axis::X, 5.0f, 1.0f)
                    .setUpdate(UpdateType::Fixed)
                    .setEase(Ease::Linear);
  SceneObject* third = engine.createObject("Tip");
  moveLocalAxisTo(tweens, third->transform(), Axis::Y, 600.0f, 1.0f)
      .setUnscaled()
      .setEase(Ease::Linear);
  engine.time().timeScale = 0.0f;
  frames(30);
  EXPECT_EQ(object->transform().localPosition().y, 0.0f);
  EXPECT_EQ(other->transform().position().x, 0.0f);  // no physics steps at time scale 0
  // At 600 units a second one frame is 10 units, so a tolerance of 1 accepts exactly 30 frames of
  // movement.
  EXPECT_NEAR(third->transform().localPosition().y, 300.0f, 1.0f);
  engine.time().timeScale = 1.0f;
  frames(30);
  // Only the 30 frames after the scale went back to 1 count, which gives half of 10. The tolerance
  // allows for about one frame of movement.
  EXPECT_NEAR(object->transform().localPosition().y, 5.0f, 0.2f);
  EXPECT_NEAR(other->transform().position().x, 2.5f, 0.2f);
  // Single-axis moves leave the other coordinates alone.
  EXPECT_EQ(other->transform().position().y, 0.0f);
}

TEST_F(EngineTweens, TargetDestroyedMidTweenDiesSilently) {
  int completes = 0;
  Tween t = moveTo(tweens, object->transform(), {5, 0, 0}, 1.0f).onComplete([&] { ++completes; });
  Timeline s = tweens.sequence();
  SceneObject* other = engine.createObject("Fade");
  s.append(scaleTo(tweens, other->transform(), 2.0f, 1.0f));
  float side = 0.0f;
  // The joined tween starts together with the scale tween but has no scene object behind it, so it
  // can outlive the destroyed one.
  s.join(tweens.to<float>([&] { return side; }, [&](float v) { side = v; }, 1.0f, 1.0f));
  frames(10);
  engine.destroy(object);
  engine.destroy(other);
  frames(60);
  EXPECT_TRUE(t.isKilled());
  // Losing the target kills the tween without running its completion callback.
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(side, 1.0f);  // the rest of the sequence goes on
  EXPECT_FALSE(loggedProblems());
}

TEST_F(EngineTweens, KillByTargetFindsTweensOnTheObjectsTransform) {
  Tween a = moveTo(tweens, object->transform(), {1, 0, 0}, 1.0f);
  Tween b = scaleTo(tweens, object->transform(), 2.0f, 1.0f);
  SceneObject* other = engine.createObject("Other");
  Tween c = scaleTo(tweens, other->transform(), 2.0f, 1.0f);
  EXPECT_TRUE(tweens.isTweening(object));
  // The tweens were started on the transform, yet asking by the owning object finds both. The
  // transform's own address works as well, as the last check shows.
  EXPECT_EQ(tweens.kill(object), 2);
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(b.isActive());
  EXPECT_TRUE(c.isActive());
  EXPECT_EQ(tweens.kill(&other->transform()), 1);
}

TEST_F(EngineTweens, Rotations) {
  Transform& t = object->transform();
  // Relative Euler beyond a whole turn: half way through 1000 degrees about z is 500 = 140.
  t.setLocalEulerAngles({0, 0, 0});
  // The turn is interpolated as an angle, not as a shortest rotation. Half way is 500 - 360 = 140
  // degrees, and the end is 1000 - 720 = 280.
  Tween spin = rotateLocalBy(tweens, t, {0, 0, 1000}, 1.0f).setEase(Ease::Linear);
  frames(30);
  EXPECT_NEAR(t.localEulerAngles().z, 140.0f, 0.5f);
  frames(31);
  EXPECT_NEAR(t.localEulerAngles().z, 280.0f, 0.5f);

  // To Euler angles the short way: 350 -> 10 passes 0, not 180.
  t.setEulerAngles({0, 350, 0});
  rotateToEuler(tweens, t, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
  frames(30);
  const float y = t.eulerAngles().y;
  // Half way lies at the wrap between 360 and 0, so a value on either side is right. The long way
  // round would give 180 here.
  EXPECT_TRUE(y < 1.0f || y > 359.0f) << y;
  frames(31);
  EXPECT_NEAR(t.eulerAngles().y, 10.0f, 0.1f);

  // Two blendable rotations add up.
  t.setRotation(IDENTITY_ROTATION);
  // Both tweens drive one rotation at once, so each must add only its own change per frame. If
  // they wrote absolute values, the later one would overwrite the other and the sum of 135 would
  // be lost.
  blendableRotateBy(tweens, t, {0, 90, 0}, 0.5f);
  blendableRotateBy(tweens, t, {0, 45, 0}, 1.0f);
  frames(70);
  EXPECT_NEAR(angleBetween(t.rotation(), eulerToQuat({0, 135, 0})), 0.0f, 0.1f);

  // To a quaternion, local space, under a rotated parent.
  SceneObject* child = engine.createObject("Child", object);
  rotateLocalTo(tweens, child->transform(), eulerToQuat({30, 0, 0}), 0.5f);
  frames(40);
  EXPECT_NEAR(angleBetween(child->transform().localRotation(), eulerToQuat({30, 0, 0})), 0.0f,
              0.1f);
}

TEST_F(EngineTweens, LocalMovesAndBlendableMoves) {
  SceneObject* child = engine.createObject("Coin", object);
  object->transform().setPosition({10, 0, 0});
  moveLocalTo(tweens, child->transform(), {0, 2, 0}, 0.5f);
  // Two blendable moves on one object, along different axes, must both survive while the child
  // moves in the parent's space. The child ends at the parent's (11, 0, 3) plus its local (0, 2,
  // 0), which is (11, 2, 3).
  blendableMoveBy(tweens, object->transform(), {1, 0, 0}, 0.5f);
  blendableMoveBy(tweens, object->transform(), {0, 0, 3}, 0.5f);
  frames(40);
  expectNear(object->transform().position(), {11, 0, 3});
  expectNear(child->transform().position(), {11, 2, 3});
  // Relative moves.
  moveTo(tweens, object->transform(), {0, 1, 0}, 0.2f).setRelative();
  frames(20);
  expectNear(object->transform().position(), {11, 1, 3});
}

}  // namespace
}  // namespace platform
