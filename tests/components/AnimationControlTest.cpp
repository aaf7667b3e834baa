/*
 * Checks components that take over an Animator's time, speed or cross-fade. A test hands its
 * settings to the fixture's add, switches the component on with enable, then moves time either
 * through the component's own setTime or by stepping the engine. Results are read back from the
 * animator (state time, speed) and from the bone the clips move, so both the bookkeeping and the
 * visible pose are covered. Several tests disable the animator first, so that engine frames do not
 * advance it behind the component.
 */
#include <cmath>

#include "../platform/anim/AnimTestUtil.h"
#include "ScriptingFixture.h"
#include "components/AnimationControl.h"
#include "platform/anim/Animator.h"

using namespace platform;
using namespace game;
using scripting_test::FRAME;

namespace {

// A character whose controller starts in state "a" (clip A, 1 s, bone x = 0); "b" plays the
// 2-second clip B (x = 1) and "c" holds x = 5.
class AnimationControlTest : public scripting_test::ScriptingFixture {
 protected:
  // The controller must be set before a test calls play, since the states come from it. The move
  // callback counts into steps, which lets a test see how many increments one setTime call was
  // split into.
  AnimationControlTest() {
    SceneObject* character = engine.createObject("Character");
    bone = &engine.createObject("bone", character)->transform();
    animator = character->addComponent<Animator>();
    auto asset = std::make_shared<AnimatorControllerAsset>();
    asset->controller = testutil::testController();
    animator->setController(asset);
    animator->onAnimatorMove = [this](Animator&) { ++steps; };
  }
  // Seconds into the current state: a normalized time of 0.5 in the 2-second clip B gives 1.0.
  float animatorTime() const {
    const auto info = animator->getCurrentAnimatorStateInfo();
    return info.length * info.normalizedTime;
  }

  Transform* bone = nullptr;
  Animator* animator = nullptr;
  int steps = 0;
};

TEST_F(AnimationControlTest, NormalizedUpdaterStepsThroughTheClipAndNeverRewinds) {
  animator->play("b", 0, 0.0f);
  auto* updater = add<NormalizedManualAnimationUpdater>([&](auto& c) {
    c.animator.reset(animator);
    c.animationName = "B";
  });
  enable(updater);
  animator->setEnabled(false);
  engine.step(FRAME);
  ASSERT_FLOAT_EQ(updater->duration, 2.0f);
  steps = 0;
  updater->setTime(0.5f);
  // Half of a 2-second clip is 1 s, covered in 20 increments of about 0.05 s instead of one jump.
  EXPECT_EQ(steps, 20);
  EXPECT_NEAR(animatorTime(), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
  // An earlier time is ignored: the pose stays at 1.0 s and does not go back to 0.6 s.
  updater->setTime(0.3f);
  EXPECT_NEAR(animatorTime(), 1.0f, 1e-4f);
}

TEST_F(AnimationControlTest, NormalizedUpdaterMakesUpMissedTimeButNeverPassesTheEnd) {
  animator->play("b", 0, 0.0f);
  animator->setEnabled(false);
  auto* updater = add<NormalizedManualAnimationUpdater>([&](auto& c) {
    c.animator.reset(animator);
    c.animationName = "B";
    c.trySupplementMissedFrames = true;
  });
  enable(updater);
  engine.step(FRAME);
  updater->setTime(0.5f);
  animator->play("b", 0, 0.25f);  // something else put the pose back
  updater->setTime(0.6f);
  // 0.6 of 2 s is 1.2 s. Adding just the change since the last call (0.1 of the clip, 0.2 s) to
  // the pose put back at 0.5 s would stop at 0.7 s.
  EXPECT_NEAR(animatorTime(), 1.2f, 1e-4f);
  // An overshooting ease: 0.9, 1.15, 1.05, 1.
  for (float t : {0.9f, 1.15f, 1.05f, 1.0f}) {
    updater->setTime(t);
    EXPECT_LE(animator->getCurrentAnimatorStateInfo().normalizedTime, 1.0f + 1e-5f) << t;
    EXPECT_LE(updater->totalUpdatedTime, updater->duration + 1e-5f) << t;
  }
  EXPECT_NEAR(animator->getCurrentAnimatorStateInfo().normalizedTime, 1.0f, 1e-4f);
}

TEST_F(AnimationControlTest, NormalizedUpdaterWithoutTheClipLogsAndStaysStill) {
  auto* updater = add<NormalizedManualAnimationUpdater>([&](auto& c) {
    c.animator.reset(animator);
    c.animationName = "Missing";
  });
  enable(updater);
  animator->setEnabled(false);
  engine.step(FRAME);
  EXPECT_EQ(
      lastError(),
      "Animation not found when trying to get duration for manually advancing animation: Missing");
  const float before = animatorTime();
  updater->setTime(1.0f);
  EXPECT_FLOAT_EQ(animatorTime(), before);
}

TEST_F(AnimationControlTest, ManualUpdaterRunsAtTheChosenPaceAndReportsOneFrameLater) {
  animator->play("b", 0, 0.0f);
  // -1 stands for "not seen yet", so the first matching frame is kept and later ones do not
  // overwrite it.
  int finishedAt = -1, calls = 0;
  auto* updater = add<ManualAnimationUpdater>([&](auto& c) {
    c.animator.reset(animator);
    c.targetTime = 3.0f;
    c.duration = 1.5f;
    c.animateInUpdate = true;
    c.finishListeners.addListener([&] { ++calls; });
  });
  enable(updater);
  int frame = 0, reachedAt = -1;
  for (; frame < 40; ++frame) {
    engine.step(FRAME);
    if (updater->finished && reachedAt < 0) reachedAt = frame;
    if (calls > 0 && finishedAt < 0) finishedAt = frame;
  }
  EXPECT_FALSE(animator->enabled());
  // 3.0 s of target time over a duration of 1.5 s.
  EXPECT_FLOAT_EQ(updater->timeMultipier, 2.0f);
  // 3 s of animation in about 1.5 s of frames.
  EXPECT_NEAR(reachedAt * FRAME, 1.5f, 0.15f);
  EXPECT_EQ(finishedAt, reachedAt + 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(updater->accumnulatedTime, 3.0f);
}

TEST_F(AnimationControlTest, ManualUpdaterWithNoDurationShowsTheTargetTimeAtOnce) {
  animator->play("b", 0, 0.0f);
  int calls = 0;
  auto* updater = add<ManualAnimationUpdater>([&](auto& c) {
    c.animator.reset(animator);
    c.targetTime = 1.5f;
    // Dividing the target time by this duration would give infinity, hence the isfinite checks
    // below.
    c.duration = 0.0f;
    c.animateInUpdate = true;
    c.finishListeners.addListener([&] { ++calls; });
  });
  enable(updater);
  frames(4);
  EXPECT_TRUE(updater->finished);
  EXPECT_TRUE(std::isfinite(updater->timeMultipier));
  EXPECT_FLOAT_EQ(updater->accumnulatedTime, 1.5f);
  EXPECT_TRUE(std::isfinite(animatorTime()));
  EXPECT_NEAR(bone->localPosition().x, 1.0f, 1e-5f);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationControlTest, SpeedSettersClampAndRestore) {
  animator->setSpeed(0.7f);
  auto* setter = add<SetAnimatorSpeed>([&](auto& c) {
    c.animator.reset(animator);
    c.speed = 3.0f;
    c.unassignOnDisable = true;
  });
  enable(setter);
  EXPECT_FLOAT_EQ(animator->speed(), 3.0f);
  setter->sceneObject().setActive(false);
  EXPECT_FLOAT_EQ(animator->speed(), 0.7f);

  auto* controller = add<AnimationSpeedController>([&](auto& c) { c.animator.reset(animator); });
  enable(controller);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
  // The speed is clamped to 0..1: 0 + 5 becomes 1, then 1 - 7 becomes 0.
  controller->addSpeed(5.0f);
  EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
  controller->addSpeed(-7.0f);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
}

TEST_F(AnimationControlTest, CrossFadeShowsTheChosenPointOfTheTransitionAndOrientsAlongIt) {
  auto* fade = add<CrossFadeAnimation>([&](auto& c) {
    c.animator.reset(animator);
    c.from = "a";
    c.to = "c";
  });
  // The two children must exist before enable, which is when the component picks up its
  // orientation points.
  Transform* from = &engine.createObject("FromOrientation", &fade->sceneObject())->transform();
  Transform* to = &engine.createObject("ToOrientation", &fade->sceneObject())->transform();
  to->setLocalPosition({4, 0, 0});
  to->setLocalEulerAngles({0, 90, 0});
  Transform* oriented = object("Oriented");
  fade->transformToOrient.reset(oriented);
  enable(fade);
  EXPECT_EQ(fade->fromOrientationOffset.get(), from);
  fade->setTime(0.25f);
  // A zero-length update applies the pose without moving time on.
  animator->update(0.0f);
  EXPECT_NEAR(bone->localPosition().x, 1.25f, 1e-3f);  // a quarter of the way from 0 to 5
  // A quarter of the offset (4, 0, 0) and of the 90 degree turn: 1.0 and 22.5.
  EXPECT_NEAR(oriented->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(oriented->localEulerAngles().y, 22.5f, 1e-2f);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
}

}  // namespace
