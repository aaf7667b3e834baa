/*
 * Checks curve geometry from editing to queries. A BezierPath holds anchors and controls; a
 * VertexPath samples it through a transform into points with tangents and normals, and answers by
 * distance or by time, the fraction of the length from 0 to 1. Expected values come from straight
 * 10-unit paths that can be worked out by hand, from an independent length integral, and from
 * rules such as unit normals square to the tangent. The last tests work on the BezierPath and the
 * enum names alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/path/VertexPath.h"

namespace platform {
namespace {

constexpr float EPS = 1e-4f;

// Compares each component separately. A failure is reported at these lines, not at the caller.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = EPS) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

BezierPath straight(float length) {
  // Two anchors along +z from the origin, so a distance along the path is simply the z reached.
  const glm::vec3 a[] = {{0, 0, 0}, {0, 0, length}};
  return BezierPath(a);
}

// Arc length of one cubic by adaptive Simpson in double precision: an independent reference.
double cubicLength(const std::array<glm::dvec3, 4>& p) {
  auto speed = [&](double t) {
    const double u = 1.0 - t;
    // Derivative of the cubic; its length integrated over t is the arc length.
    const glm::dvec3 d =
        3.0 * (u * u * (p[1] - p[0]) + 2.0 * u * t * (p[2] - p[1]) + t * t * (p[3] - p[2]));
    return glm::length(d);
  };
  // Simpson's rule needs an even number of intervals.
  const int n = 20000;
  double sum = speed(0.0) + speed(1.0);
  // Weights run 1, 4, 2, ..., 4, 1; the ends were added above, and the step of 1/n divided by 3
  // gives the final factor.
  for (int i = 1; i < n; ++i) sum += speed(static_cast<double>(i) / n) * (i % 2 ? 4.0 : 2.0);
  return sum / (3.0 * n);
}

TEST(VertexPath, KnownCurveLengthWithinATenthOfAPercent) {
  const std::vector<glm::vec3> pts = {{0, 0, 0}, {0, 4, 2}, {5, -1, 4}, {6, 2, 9}};
  // Free keeps the four points as they are, so they form the same single cubic the reference
  // integrates.
  const BezierPath path = BezierPath::fromPoints(pts, false, PathSpace::XYZ, ControlMode::Free);
  const double reference =
      cubicLength({glm::dvec3(pts[0]), glm::dvec3(pts[1]), glm::dvec3(pts[2]), glm::dvec3(pts[3])});
  const VertexPath vp(path, glm::mat4(1.0f));
  EXPECT_NEAR(vp.length(), reference, reference * 1e-3);
  // The transform is applied: twice the scale, twice the length; the start moves with it.
  const VertexPath scaled(path, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0), glm::vec3(2.0f));
  EXPECT_NEAR(scaled.length(), 2.0 * reference, 2.0 * reference * 1e-3);
  expectNear(scaled.point(0), {10, 0, 0});
}

TEST(VertexPath, ClosestPointOnStraightPathIsExact) {
  const VertexPath vp(straight(10.0f), glm::mat4(1.0f));
  EXPECT_FLOAT_EQ(vp.length(), 10.0f);
  EXPECT_EQ(vp.closestPointOnPath({3, 0, 4}), glm::vec3(0, 0, 4));
  EXPECT_FLOAT_EQ(vp.closestDistanceAlongPath({3, -2, 4}), 4.0f);
  EXPECT_FLOAT_EQ(vp.closestTimeOnPath({0, 0, 2.5f}), 0.25f);
  // Beyond the ends the end points are closest.
  EXPECT_EQ(vp.closestPointOnPath({1, 1, -5}), glm::vec3(0, 0, 0));
  EXPECT_EQ(vp.closestPointOnPath({1, 1, 50}), glm::vec3(0, 0, 10));
}

struct EndCase {
  EndOfPathInstruction end;
  float distance;
  float expectedZ;
};

class EndOfPath : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfPath, BehavesAsNamed) {
  const VertexPath vp(straight(10.0f), glm::mat4(1.0f));
  const EndCase c = GetParam();
  EXPECT_NEAR(vp.pointAtDistance(c.distance, c.end).z, c.expectedZ, EPS)
      << toName(c.end) << " " << c.distance;
  // The same case by time: the path is 10 long, so distance / 10 is its fraction.
  EXPECT_NEAR(vp.pointAtTime(c.distance / 10.0f, c.end).z, c.expectedZ, EPS);
}

// Loop wraps: 12 - 10 = 2 and -3 + 10 = 7. Reverse runs back and forth over 20: 12 gives 20 - 12 =
// 8, 25 gives 25 - 20 = 5, and -3 mirrors to 3. Stop clamps to 0 and 10, even for 1e30.
INSTANTIATE_TEST_SUITE_P(Instructions, EndOfPath,
                         ::testing::Values(EndCase{EndOfPathInstruction::Loop, 4.0f, 4.0f},
                                           EndCase{EndOfPathInstruction::Loop, 12.0f, 2.0f},
                                           EndCase{EndOfPathInstruction::Loop, -3.0f, 7.0f},
                                           EndCase{EndOfPathInstruction::Reverse, 12.0f, 8.0f},
                                           EndCase{EndOfPathInstruction::Reverse, 25.0f, 5.0f},
                                           EndCase{EndOfPathInstruction::Reverse, -3.0f, 3.0f},
                                           EndCase{EndOfPathInstruction::Stop, 12.0f, 10.0f},
                                           EndCase{EndOfPathInstruction::Stop, -3.0f, 0.0f},
                                           EndCase{EndOfPathInstruction::Stop, 1e30f, 10.0f}));

TEST(VertexPath, ClosedPathReturnsToItsStartAndKeepsNormalsContinuous) {
  const glm::vec3 square[] = {{0, 0, 0}, {4, 1, 0}, {4, 0, 4}, {0, 2, 4}};
  const BezierPath path(square, true);
  ASSERT_TRUE(path.isClosed());
  EXPECT_EQ(path.numSegments(), 4u);
  const VertexPath vp(path, glm::mat4(1.0f));
  expectNear(vp.pointAtDistance(vp.length()), square[0]);
  // Stop clamps to the last sample, so that sample has to lie on the start point.
  expectNear(vp.pointAtDistance(vp.length(), EndOfPathInstruction::Stop), square[0]);
  expectNear(vp.pointAtTime(1.0f), square[0]);
  // The twist left over after going round is spread out: the normal just before the end
  // matches the one at the start.
  expectNear(vp.normalAtDistance(vp.length() - 1e-3f, EndOfPathInstruction::Stop),
             vp.normalAtDistance(0.0f), 5e-3f);
  for (size_t i = 0; i < vp.numPoints(); ++i) {
    EXPECT_NEAR(glm::dot(vp.normal(i), vp.tangent(i)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(vp.normal(i)), 1.0f, 1e-4f);
  }
}

TEST(VertexPath, SamplingHonoursAngleErrorAndMinimumSpacing) {
  const glm::vec3 pts[] = {{0, 0, 0}, {5, 0, 5}, {10, 0, 0}, {15, 3, 5}};
  const BezierPath path(pts);
  const VertexPath fine(path, glm::mat4(1.0f), {0.3f, 0.0f});
  size_t turnsOk = 0;
  for (size_t i = 1; i + 1 < fine.numPoints(); ++i) {
    const glm::vec3 a = glm::normalize(fine.point(i) - fine.point(i - 1));
    const glm::vec3 b = glm::normalize(fine.point(i + 1) - fine.point(i));
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN and
    // the turn would not be counted.
    const float deg = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    if (deg <= 0.35f) ++turnsOk;
  }
  EXPECT_EQ(turnsOk, fine.numPoints() - 2);

  const VertexPath sparse(path, glm::mat4(1.0f), {0.3f, 1.0f});
  EXPECT_LT(sparse.numPoints(), fine.numPoints());
  // Stops before the end point, which is kept whatever its gap to the point before it.
  for (size_t i = 1; i + 1 < sparse.numPoints(); ++i) {
    EXPECT_GE(glm::distance(sparse.point(i), sparse.point(i - 1)), 1.0f - 1e-4f);
  }
  expectNear(sparse.point(sparse.numPoints() - 1), pts[3]);  // the end point survives
  EXPECT_NEAR(sparse.length(), fine.length(), fine.length() * 0.02f);

  // Nonsense tolerances still give a finite, usable path.
  const VertexPath odd(path, glm::mat4(1.0f), {std::nanf(""), -1.0f});
  EXPECT_GT(odd.numPoints(), 2u);
}

TEST(VertexPath, HorizontalPathFramesAndRotation) {
  BezierPath path(std::vector<glm::vec3>{{0, 3, 0}, {0, -2, 10}});
  path.setSpace(PathSpace::XZ);
  // Exact zero: the heights 3 and -2 are dropped, not merely made small.
  for (const auto& p : path.points()) EXPECT_EQ(p.y, 0.0f);
  const VertexPath vp(path, glm::mat4(1.0f));
  // Going along +z the normal is the right-hand side, +x.
  expectNear(vp.directionAtDistance(5.0f), {0, 0, 1});
  expectNear(vp.normalAtDistance(5.0f), {1, 0, 0});
  const glm::quat r = vp.rotationAtDistance(5.0f);
  expectNear(r * glm::vec3(0, 0, 1), {0, 0, 1});
  expectNear(r * glm::vec3(0, 1, 0), {0, 1, 0});

  // A path bending right still has its rotation's forward on the direction and up up.
  BezierPath bend(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 5}, {5, 0, 10}}, false, PathSpace::XZ);
  const VertexPath vb(bend, glm::mat4(1.0f));
  for (float d = 0.0f; d < vb.length(); d += 0.7f) {
    const glm::quat q = vb.rotationAtDistance(d);
    expectNear(q * glm::vec3(0, 0, 1), vb.directionAtDistance(d), 1e-3f);
    expectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-3f);
    expectNear(q * glm::vec3(1, 0, 0), vb.normalAtDistance(d), 1e-3f);
  }
}

TEST(VertexPath, BoundsEncloseTheCurve) {
  const glm::vec3 pts[] = {{-1, 0, 0}, {2, 5, 1}, {3, -4, 2}};
  const VertexPath vp(BezierPath(pts), glm::mat4(1.0f));
  for (float d = 0.0f; d <= vp.length(); d += 0.1f) {
    // Stop keeps a distance at the very end from wrapping to the start.
    const glm::vec3 p = vp.pointAtDistance(d, EndOfPathInstruction::Stop);
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, vp.boundsMin() - 1e-4f)));
    EXPECT_TRUE(glm::all(glm::lessThanEqual(p, vp.boundsMax() + 1e-4f)));
  }
  // The walk above can step over the anchors, so they are checked on their own.
  for (const glm::vec3& a : pts) {
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(a, vp.boundsMin() - 1e-4f)));
    EXPECT_TRUE(glm::all(glm::lessThanEqual(a, vp.boundsMax() + 1e-4f)));
  }
}

TEST(VertexPath, DegeneratePathIsSafe) {
  const glm::vec3 one[] = {{1, 2, 3}};
  const VertexPath vp(BezierPath(one), glm::mat4(1.0f));
  EXPECT_EQ(vp.length(), 0.0f);
  EXPECT_EQ(vp.pointAtDistance(5.0f), glm::vec3(1, 2, 3));
  EXPECT_EQ(vp.closestPointOnPath({0, 0, 0}), glm::vec3(1, 2, 3));
  // With no length there is no fraction to compute; the time is 0 instead of 0 / 0.
  EXPECT_EQ(vp.closestTimeOnPath({0, 0, 0}), 0.0f);
  EXPECT_TRUE(std::isfinite(vp.rotationAtDistance(1.0f).w));
}

TEST(BezierPath, EditingPoints) {
  const glm::vec3 a[] = {{0, 0, 0}, {0, 0, 3}, {3, 0, 6}};
  BezierPath p(a);
  // Two segments of three points plus the final anchor: 2 * 3 + 1 = 7. Anchors are at 0, 3 and 6,
  // with controls between them.
  ASSERT_EQ(p.numPoints(), 7u);
  EXPECT_EQ(p.numAnchors(), 3u);

  // Automatic: anchors move and reshape, controls refuse to move.
  EXPECT_TRUE(p.movePoint(3, {1, 0, 3}));
  EXPECT_EQ(p.point(3), glm::vec3(1, 0, 3));
  EXPECT_FALSE(p.movePoint(2, {9, 9, 9}));
  // An index past the end is refused, not thrown on.
  EXPECT_FALSE(p.movePoint(99, {0, 0, 0}));
  // The controls either side of an inner anchor are on one line through it (smooth).
  const glm::vec3 in = glm::normalize(p.point(3) - p.point(2));
  const glm::vec3 out = glm::normalize(p.point(4) - p.point(3));
  expectNear(in, out);

  // Free: an anchor drags its controls by the same offset; controls move alone.
  p.setControlMode(ControlMode::Free);
  const glm::vec3 before2 = p.point(2), before4 = p.point(4);
  EXPECT_TRUE(p.movePoint(3, p.point(3) + glm::vec3(0, 1, 0)));
  expectNear(p.point(2), before2 + glm::vec3(0, 1, 0));
  expectNear(p.point(4), before4 + glm::vec3(0, 1, 0));
  EXPECT_TRUE(p.movePoint(4, {7, 7, 7}));
  EXPECT_EQ(p.point(4), glm::vec3(7, 7, 7));

  // Closing and appending keep the layout: three points per segment.
  p.setClosed(true);
  // Closing adds two controls for the segment back to the start and does not repeat the anchor: 7
  // + 2 = 9.
  EXPECT_EQ(p.numPoints(), 9u);
  p.addSegment({5, 0, 0});
  EXPECT_EQ(p.numPoints(), 12u);
  EXPECT_EQ(p.numSegments(), 4u);
  // The new anchor goes before the closing controls, which stay last at 10 and 11.
  EXPECT_EQ(p.point(9), glm::vec3(5, 0, 0));
  p.setClosed(false);
  // Opening drops those two controls again: 12 - 2 = 10.
  EXPECT_EQ(p.numPoints(), 10u);
  EXPECT_EQ(p.point(9), glm::vec3(5, 0, 0));
}

TEST(BezierPath, NamesRoundTrip) {
  EXPECT_EQ(pathSpaceFromName(toName(PathSpace::XZ)), PathSpace::XZ);
  EXPECT_EQ(controlModeFromName(toName(ControlMode::Free)), ControlMode::Free);
  EXPECT_EQ(endOfPathInstructionFromName(toName(EndOfPathInstruction::Reverse)),
            EndOfPathInstruction::Reverse);
  // Unknown names give an empty optional, which also never equals an enumerator in the checks
  // above.
  EXPECT_FALSE(endOfPathInstructionFromName("Bounce").has_value());
}

}  // namespace
}  // namespace platform
