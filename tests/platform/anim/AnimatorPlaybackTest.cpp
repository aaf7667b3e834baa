/*
 * Tests the playback engine on its own, with no scene or engine: time goes in through advance()
 * and a pose comes out of evaluate(). Parameters take effect at the next advance(), where
 * transitions are tested, and a zero-length advance is enough to start one. The clips hold fixed x
 * values, so the evaluated bone tells which state is showing and how far a fade has come.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AnimTestUtil.h"
#include "platform/anim/AnimatorPlayback.h"

namespace platform {
namespace {

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.setController(testutil::testController());
    // The pose has one entry per name in boneNames(), in the same order, so it is sized after the
    // controller is set and the slots found below index into it.
    pose.resize(p.boneNames().size());
    const auto& n = p.boneNames();
    boneSlot = size_t(std::find(n.begin(), n.end(), "bone") - n.begin());
    hipsSlot = size_t(std::find(n.begin(), n.end(), "mixamorig:Hips") - n.begin());
  }
  // Evaluates into the shared pose, so a test that needs an earlier pose has to copy it before
  // calling this again.
  float boneX() {
    p.evaluate(pose);
    return pose[boneSlot].translation.x;
  }
  std::string current() const { return *p.currentStateInfo().name; }
  int state(const char* name) const { return p.controller()->findState(name); }
  AnimatorPlayback p;
  std::vector<BoneTRS> pose;
  size_t boneSlot = 0, hipsSlot = 0;
};

TEST_F(PlaybackTest, TriggerStartsAFadeAndIsConsumed) {
  EXPECT_EQ(current(), "a");
  p.setTrigger("Go");
  p.advance(0.0f);
  EXPECT_TRUE(p.isInTransition());
  // A trigger can be read like a bool, and starting the transition has already cleared it.
  EXPECT_FALSE(p.getBool("Go"));
  // Duration 0.5 of a 1-second source: a quarter second is halfway.
  p.advance(0.25f);
  EXPECT_NEAR(boneX(), 0.5f, 1e-5f);
  p.advance(0.25f);
  EXPECT_FALSE(p.isInTransition());
  EXPECT_EQ(current(), "b");
  EXPECT_FLOAT_EQ(boneX(), 1.0f);
}

TEST_F(PlaybackTest, BoolFloatAndIntConditions) {
  p.setBool("Flag", true);
  p.advance(0.01f);
  EXPECT_EQ(current(), "c");
  EXPECT_FLOAT_EQ(boneX(), 5.0f);
  p.setInt("Count", 2);
  p.advance(0.01f);
  EXPECT_EQ(current(), "c");
  p.setInt("Count", 3);
  // Count = 3 opens the way from c to a. Flag is cleared in the same step, since it would
  // otherwise open the way from a back to c.
  p.setBool("Flag", false);
  p.advance(0.01f);
  EXPECT_EQ(current(), "a");

  p.setFloat("Level", 0.5f);  // strictly greater is needed
  p.advance(0.01f);
  EXPECT_EQ(current(), "a");
  p.setFloat("Level", 0.51f);
  p.advance(0.01f);
  EXPECT_EQ(current(), "d");
  // State speed 2 doubles its clock.
  p.advance(0.25f);
  EXPECT_NEAR(p.currentStateInfo().normalizedTime, 0.5f, 1e-5f);
}

TEST_F(PlaybackTest, ExitTimeLeavesAfterTheNormalisedTime) {
  p.play(state("b"), 0.0f);
  p.advance(2.9f);  // 1.45 loops of a 2-second clip
  EXPECT_EQ(current(), "b");
  EXPECT_NEAR(p.currentStateInfo().normalizedTime, 1.45f, 1e-5f);
  // Brings the total to 3.1 s, or 1.55 loops, past the exit time of 1.5.
  p.advance(0.2f);
  EXPECT_EQ(current(), "a");
}

TEST_F(PlaybackTest, FrozenCrossFadeShowsThatPointOfTheBlendAndZeroStepsChangeNothing) {
  p.speed = 0.0f;
  p.play(state("a"), 0.0f);
  p.advance(0.0f);
  // The arguments after the state are a fade of 1.0, a start offset of 0 in b, and a transition
  // time of 0.25 that places the fade a quarter of the way in.
  p.crossFade(state("b"), 1.0f, 0.0f, 0.25f);
  EXPECT_NEAR(boneX(), 0.25f, 1e-6f);
  const std::vector<BoneTRS> before = pose;
  const AnimatorStateInfo info = p.currentStateInfo();
  // Speed is back to normal here, so it is the zero step alone that must leave the result
  // unchanged.
  p.speed = 1.0f;
  p.advance(0.0f);
  EXPECT_NEAR(boneX(), 0.25f, 1e-6f);
  EXPECT_EQ(pose[boneSlot].translation, before[boneSlot].translation);
  EXPECT_EQ(p.currentStateInfo().normalizedTime, info.normalizedTime);
  EXPECT_NEAR(p.transitionProgress(), 0.25f, 1e-6f);
  // The other three quarters of a 1-second fade.
  p.advance(0.75f);
  EXPECT_EQ(current(), "b");
}

TEST_F(PlaybackTest, PlayAtNormalisedTimeAndKeepTime) {
  p.play(state("b"), 0.5f);
  AnimatorStateInfo info = p.currentStateInfo();
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_EQ(info.fullPathHash, animatorStringToHash("Base Layer.b"));
  // 0.5 s is a quarter of b's 2 seconds, which moves 0.5 to 0.75.
  p.advance(0.5f);
  p.play(state("b"), -INFINITY);  // already playing: keeps its time
  EXPECT_FLOAT_EQ(p.currentStateInfo().normalizedTime, 0.75f);
  // State c is not the one playing, so there is no time to keep and it starts at 0.
  p.play(state("c"), -INFINITY);
  EXPECT_FLOAT_EQ(p.currentStateInfo().normalizedTime, 0.0f);
  // An index beyond the states is refused by the return value rather than by an exception.
  EXPECT_FALSE(p.play(99, 0.0f));
}

TEST_F(PlaybackTest, RootMotionIsTakenOutOfThePoseAndReportedAcrossLoops) {
  p.extractRootMotion = true;
  p.play(state("walk"), 0.0f);
  p.advance(0.5f);
  // Half of a loop that travels 2 units.
  EXPECT_NEAR(p.rootMotionDelta().z, 1.0f, 1e-5f);
  p.evaluate(pose);
  EXPECT_FLOAT_EQ(pose[hipsSlot].translation.z, 0.0f);
  EXPECT_FLOAT_EQ(pose[hipsSlot].translation.y, 1.0f);
  p.advance(1.0f);  // wraps once: a full loop's travel
  // The clip goes from 0.5 through the end to 0.5 again. Comparing only the two hip positions
  // would give 0, so the travel of the completed loop has to be added.
  EXPECT_NEAR(p.rootMotionDelta().z, 2.0f, 1e-4f);
  p.extractRootMotion = false;
  p.advance(0.0f);
  EXPECT_EQ(p.rootMotionDelta(), glm::vec3(0.0f));
  p.evaluate(pose);
  // With extraction off the travel returns to the bone: 1.5 loops in, the clip stands at 0.5 s,
  // where z is 1.
  EXPECT_NEAR(pose[hipsSlot].translation.z, 1.0f, 1e-4f);
}

TEST_F(PlaybackTest, UnknownOrMistypedParametersAreRefused) {
  EXPECT_FALSE(p.setFloat("Flag", 1.0f));
  EXPECT_FALSE(p.setBool("Nope", true));
  EXPECT_FALSE(p.setTrigger("Flag"));
  EXPECT_TRUE(p.setTrigger("Go"));
  // The reset withdraws the trigger before any advance has seen it, so no fade starts below.
  EXPECT_TRUE(p.resetTrigger("Go"));
  p.advance(0.0f);
  EXPECT_FALSE(p.isInTransition());
}

}  // namespace
}  // namespace platform
