/*
 * Checks sampling of single curves and the mapping of play time to clip time, with keys small
 * enough to work out by hand.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"

namespace platform {
namespace {

TEST(ClipCurve, InterpolatesLinearStepAndCubic) {
  ClipCurve<glm::vec3> c;
  c.times = {0.0f, 1.0f, 3.0f};
  c.values = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}};
  struct Case {
    float t;
    glm::vec3 linear;
    glm::vec3 step;
  };
  // Times before the first key and after the last one hold the end values. At t = 2, halfway
  // between the keys at 1 and 3, linear gives y = 2 while step still shows the key at 1.
  for (Case k : {Case{-1, {0, 0, 0}, {0, 0, 0}}, Case{0.5f, {1, 0, 0}, {0, 0, 0}},
                 Case{2.0f, {2, 2, 0}, {2, 0, 0}}, Case{5, {2, 4, 0}, {2, 4, 0}}}) {
    c.interpolation = CurveInterpolation::Linear;
    EXPECT_EQ(c.sample(k.t), k.linear) << k.t;
    c.interpolation = CurveInterpolation::Step;
    EXPECT_EQ(c.sample(k.t), k.step) << k.t;
  }
  // Cubic with zero tangents eases: the midpoint is exact, a quarter is below linear.
  ClipCurve<glm::vec3> cubic;
  cubic.interpolation = CurveInterpolation::CubicSpline;
  cubic.times = {0.0f, 1.0f};
  // Each key takes three entries: in-tangent, value, out-tangent. The curve therefore runs from
  // entry 1 (x = 0) to entry 4 (x = 1), and a quarter of the way gives 3/16 - 2/64, about 0.156.
  cubic.values = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  EXPECT_NEAR(cubic.sample(0.5f).x, 0.5f, 1e-6f);
  EXPECT_LT(cubic.sample(0.25f).x, 0.25f);
}

TEST(ClipCurve, RotationTakesTheShortArc) {
  ClipCurve<glm::quat> c;
  c.times = {0.0f, 1.0f};
  const glm::quat a = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
  const glm::quat b =
      -glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));  // same rotation, flipped sign
  c.values = {a, b};
  const glm::quat mid = c.sample(0.5f);
  // Halfway between 10 and 30 degrees. Blending towards the flipped sign as it stands would take
  // the long way round and miss 20.
  EXPECT_NEAR(glm::degrees(glm::angle(mid)), 20.0f, 1e-3f);
}

TEST(AnimationClip, LocalTimeWrapsLoopsAndClampsOnce) {
  AnimationClip clip;
  clip.length = 2.0f;
  clip.loop = true;
  EXPECT_FLOAT_EQ(clip.localTime(3.0f), 1.0f);
  // Negative time counts back from the end: -0.5 + 2 = 1.5.
  EXPECT_FLOAT_EQ(clip.localTime(-0.5f), 1.5f);
  EXPECT_FLOAT_EQ(clip.localTime(4.0f), 2.0f);  // lands on the end: last frame, not first
  EXPECT_FLOAT_EQ(clip.localTime(0.0f), 0.0f);
  clip.loop = false;
  EXPECT_FLOAT_EQ(clip.localTime(3.0f), 2.0f);
  EXPECT_FLOAT_EQ(clip.localTime(-1.0f), 0.0f);
}

}  // namespace
}  // namespace platform
