#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Gradient.h"

namespace platform {
namespace {

TEST(AnimationCurve, HermiteBetweenKeysAndHeldOutside) {
  // Flat tangents: the smoothstep 3s^2 - 2s^3 scaled to the keys.
  const AnimationCurve smooth = AnimationCurve::easeInOut(1.0f, 2.0f, 3.0f, 6.0f);
  EXPECT_NEAR(smooth.evaluate(2.0f), 4.0f, 1e-6);
  EXPECT_NEAR(smooth.evaluate(1.5f), 2.0f + 4.0f * (3 * 0.0625 - 2 * 0.015625), 1e-5);
  EXPECT_EQ(smooth.evaluate(0.0f), 2.0f);
  EXPECT_EQ(smooth.evaluate(10.0f), 6.0f);

  // Matching tangents reproduce a straight line exactly.
  const AnimationCurve line = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 4.0f);
  for (float t = 0.0f; t <= 2.0f; t += 0.25f) EXPECT_NEAR(line.evaluate(t), 2.0f * t, 1e-5);

  // Tangents are slopes in value per unit time: a curve of y = t^3 over [0, 2] through its
  // end points with slopes 0 and 12 is that cubic exactly.
  const AnimationCurve cubic({{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 8.0f, 12.0f, 12.0f}});
  EXPECT_NEAR(cubic.evaluate(1.0f), 1.0f, 1e-5);
  EXPECT_NEAR(cubic.evaluate(1.5f), 3.375f, 1e-5);
}

TEST(AnimationCurve, InfiniteTangentHoldsAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, inf, 0.0f}});
  EXPECT_EQ(step.evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndDegenerateCurvesAreSafe) {
  AnimationCurve c;
  EXPECT_EQ(c.evaluate(0.5f), 0.0f);
  EXPECT_EQ(c.addKey({2.0f, 20.0f}), 0u);
  EXPECT_EQ(c.evaluate(-1.0f), 20.0f);  // one key: constant
  EXPECT_EQ(c.addKey({0.0f, 0.0f}), 0u);
  EXPECT_EQ(c.addKey({1.0f, 10.0f}), 1u);
  EXPECT_EQ(c[2].time, 2.0f);
  EXPECT_EQ(c.moveKey(0, {3.0f, 30.0f}), 2u);
  EXPECT_EQ(c[0].time, 1.0f);
  EXPECT_THROW(c.removeKey(7), std::out_of_range);
  EXPECT_EQ(c.evaluate(std::nanf("")), c[0].value);

  // Two keys at one time: the later one wins from that time on, no division by zero.
  const AnimationCurve jump({{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}});
  EXPECT_TRUE(std::isfinite(jump.evaluate(1.0f)));
  EXPECT_EQ(jump.evaluate(1.5f), 5.0f);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
  const Gradient g({{{1, 0, 0}, 0.0f}, {{0, 0, 1}, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
  const glm::vec4 mid = g.evaluate(0.25f);
  EXPECT_NEAR(mid.x, 0.75f, 1e-6);
  EXPECT_NEAR(mid.z, 0.25f, 1e-6);
  EXPECT_NEAR(mid.w, 0.5f, 1e-6);
  EXPECT_EQ(g.evaluate(0.8f).w, 0.0f);  // past the last alpha key
  EXPECT_EQ(g.evaluate(-1.0f), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(g.evaluate(2.0f), glm::vec4(0, 0, 1, 0));
}

TEST(Gradient, FixedModeHoldsEachKeyUpToItsTime) {
  // Keys given out of order are sorted.
  Gradient g({{{0, 1, 0}, 1.0f}, {{1, 0, 0}, 0.3f}}, {}, GradientMode::Fixed);
  EXPECT_EQ(g.evaluate(0.1f), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(g.evaluate(0.3f), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(g.evaluate(0.31f), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(Gradient().evaluate(0.5f), glm::vec4(1.0f));  // no keys: opaque white
  EXPECT_EQ(gradientModeFromName(toName(GradientMode::Fixed)), GradientMode::Fixed);
}

}  // namespace
}  // namespace platform
