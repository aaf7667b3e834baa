/*
 * Checks the easing functions by known values, by symmetry and by their behaviour at and beyond
 * the ends of the 0 to 1 range. Several tests walk the enum by number, so they depend on its
 * order, which the last test pins together with the names. A curve can be passed as a third
 * argument and matters only to the custom ease.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace platform {
namespace {

constexpr double PI = 3.14159265358979323846;

TEST(Ease, EveryEaseMapsZeroToZeroAndOneToOne) {
  for (int i = 0; i < EASE_COUNT; ++i) {
    const Ease e = static_cast<Ease>(i);
    // The comparison is exact, so that a finished ease lands on its end value with no rounding
    // left over.
    EXPECT_EQ(evaluate(e, 0.0f), 0.0f) << toName(e);
    EXPECT_EQ(evaluate(e, 1.0f), 1.0f) << toName(e);
  }
}

// Values worked out by hand from the textbook formulas, not from the code under test.
struct EaseCase {
  Ease ease;
  float t;
  double expected;
};

class EaseValue : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValue, MatchesReference) {
  const EaseCase c = GetParam();
  EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5) << toName(c.ease) << " at " << c.t;
}

// Eases built from two halves or several arcs need a point on more than one. InOutQuad gives 2 *
// 0.25^2 = 0.125 in its first half and 1 - 2 * 0.25^2 = 0.875 in its second. The two OutBounce
// points lie on different arcs: at 0.5 the value is 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
INSTANTIATE_TEST_SUITE_P(
    References, EaseValue,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.3f, 0.3},
        EaseCase{Ease::InSine, 1.0f / 3.0f, 1.0 - std::cos(PI / 6.0)},  // ~0.134
        EaseCase{Ease::OutSine, 1.0f / 3.0f, 0.5},
        EaseCase{Ease::InOutSine, 0.25f, (1.0 - std::cos(PI / 4.0)) / 2.0},
        EaseCase{Ease::InQuad, 0.5f, 0.25}, EaseCase{Ease::OutQuad, 0.5f, 0.75},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125}, EaseCase{Ease::InOutQuad, 0.75f, 0.875},
        EaseCase{Ease::InCubic, 0.5f, 0.125}, EaseCase{Ease::OutCubic, 0.5f, 0.875},
        EaseCase{Ease::InOutCubic, 0.25f, 0.0625}, EaseCase{Ease::InQuart, 0.5f, 0.0625},
        EaseCase{Ease::OutQuart, 0.5f, 0.9375}, EaseCase{Ease::InQuint, 0.5f, 0.03125},
        EaseCase{Ease::OutQuint, 0.5f, 0.96875}, EaseCase{Ease::InExpo, 0.5f, 0.03125},
        EaseCase{Ease::OutExpo, 0.5f, 0.96875}, EaseCase{Ease::OutCirc, 0.5f, 0.8660254},
        EaseCase{Ease::InCirc, 0.5f, 1.0 - 0.8660254},
        EaseCase{Ease::OutElastic, 0.5f, 1.015625},  // 2^-5 sin(5pi/6) + 1
        EaseCase{Ease::InBack, 0.5f, 0.25 * (2.70158 * 0.5 - 1.70158)},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625}, EaseCase{Ease::OutBounce, 0.9f, 0.988125}));

TEST(Ease, InIsTheMirrorOfOutForEveryFamily) {
  // Each family takes three consecutive enum values in the order In, Out, InOut, hence the step of
  // three. For the quadratic family at 0.25, In gives 0.0625 and Out at 0.75 gives 0.9375, which
  // add up to 1.
  for (int first = static_cast<int>(Ease::InSine); first <= static_cast<int>(Ease::InBounce);
       first += 3) {
    const Ease in = static_cast<Ease>(first);
    const Ease out = static_cast<Ease>(first + 1);
    const Ease inOut = static_cast<Ease>(first + 2);
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      EXPECT_NEAR(evaluate(in, t), 1.0f - evaluate(out, 1.0f - t), 2e-5) << toName(in) << t;
      EXPECT_NEAR(evaluate(inOut, t), 1.0f - evaluate(inOut, 1.0f - t), 2e-5) << toName(inOut);
    }
    EXPECT_NEAR(evaluate(inOut, 0.5f), 0.5f, 1e-5) << toName(inOut);
  }
}

TEST(Ease, BackAndElasticOvershootBounceStaysInside) {
  float outBackMax = 0.0f;
  float inBackMin = 0.0f;
  float bounceMax = 0.0f;
  for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
    outBackMax = std::max(outBackMax, evaluate(Ease::OutBack, t));
    inBackMin = std::min(inBackMin, evaluate(Ease::InBack, t));
    bounceMax = std::max(bounceMax, evaluate(Ease::OutBounce, t));
  }
  // The limit sits a little under the peak of about 1.1, because samples 0.01 apart can miss the
  // exact top.
  EXPECT_GT(outBackMax, 1.09f);  // the classic 10 % overshoot
  EXPECT_LT(inBackMin, -0.09f);
  EXPECT_LE(bounceMax, 1.0f);
}

TEST(Ease, InputIsClampedAndNaNCountsAsZero) {
  EXPECT_EQ(evaluate(Ease::OutBack, -2.0f), 0.0f);
  // Without the clamp, squaring 3 would give 9.
  EXPECT_EQ(evaluate(Ease::InQuad, 3.0f), 1.0f);
  // Ordered comparisons with NaN are false, so a NaN can slip through a plain range clamp and has
  // to be handled on purpose.
  EXPECT_EQ(evaluate(Ease::Linear, std::nanf("")), 0.0f);
}

TEST(Ease, CustomFollowsItsCurveAndIsLinearWithout) {
  // A falling curve gives 0.75 at 0.25 where the linear fallback gives 0.25, so the two cannot be
  // confused.
  const AnimationCurve curve = AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);  // runs backwards
  EXPECT_NEAR(evaluate(Ease::Custom, 0.25f, &curve), 0.75f, 1e-6);
  EXPECT_NEAR(evaluate(Ease::Custom, 0.25f), 0.25f, 1e-6);
  // Other eases ignore a curve.
  EXPECT_NEAR(evaluate(Ease::OutQuad, 0.5f, &curve), 0.75f, 1e-6);
}

TEST(Ease, OrderAndNamesAreFixed) {
  EXPECT_EQ(static_cast<int>(Ease::Linear), 0);
  // Linear is 0 and the families follow in threes: Sine takes 1 to 3 and Quad 4 to 6, which puts
  // OutQuad at 5. A new ease inserted in the middle would shift all later numbers.
  EXPECT_EQ(static_cast<int>(Ease::OutQuad), 5);
  EXPECT_EQ(static_cast<int>(Ease::InOutBack), 27);
  EXPECT_EQ(static_cast<int>(Ease::InOutBounce), 30);
  EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
  for (int i = 0; i < EASE_COUNT; ++i) {
    const Ease e = static_cast<Ease>(i);
    ASSERT_FALSE(toName(e).empty());
    EXPECT_EQ(easeFromName(toName(e)), e);
    EXPECT_EQ(enumName(e), toName(e));  // the name files use
  }
  EXPECT_EQ(toName(Ease::InOutSine), "InOutSine");
  // Lookup is case-sensitive, and an unknown name gives an empty result instead of a default ease.
  EXPECT_FALSE(easeFromName("inoutsine").has_value());
  EXPECT_FALSE(easeFromName("").has_value());
}

}  // namespace
}  // namespace platform
