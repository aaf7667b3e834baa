/*
 * Checks the math helpers against hand-worked vectors and texts: Euler and quaternion conversion,
 * look rotation, angle differences, parented transforms, random ranges and text formatting.
 * Vectors are compared axis by axis through expectNear with a default tolerance of 0.001. The
 * transform test parents one object to another and reads the same placement back in world and
 * local terms.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

using namespace platform;

namespace {

void expectNear(vec3 a, vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenYAndReadsBackInRange) {
  // Roll 90 about z takes +x to +y; then yaw 90 about y takes +z to +x.
  expectNear(eulerToQuat({0, 0, 90}) * vec3(1, 0, 0), {0, 1, 0});
  expectNear(eulerToQuat({0, 90, 0}) * vec3(0, 0, 1), {1, 0, 0});
  expectNear(eulerToQuat({90, 0, 0}) * vec3(0, 0, 1), {0, -1, 0});
  const std::vector<vec3> cases = {{10, 20, 30}, {350, 10, 200}, {-30, -60, -90}, {0, 270, 0}};
  for (vec3 e : cases) {
    const vec3 back = quatToEuler(eulerToQuat(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Different Euler triples can describe one orientation, so the round trip is compared as
    // rotations: -30 may come back as 330 and still pass.
    EXPECT_LT(angleBetween(eulerToQuat(back), eulerToQuat(e)), 0.01f);
  }
}

TEST(MathTest, LookRotationMapsForwardAndDeltaAngleWraps) {
  expectNear(lookRotation({1, 0, 0}) * vec3(0, 0, 1), {1, 0, 0});
  expectNear(lookRotation({0, 1, 0}) * vec3(0, 0, 1), {0, 1, 0});
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180);
  // Half a turn reads as +180 from either side, so -180 is not a possible result here.
  EXPECT_FLOAT_EQ(deltaAngle(0, -180), 180);
}

TEST(MathTest, TransformHierarchyKeepsWorldPlacementWhenAsked) {
  Engine e{EngineConfig{.consoleLog = false}};
  SceneObject* p = e.createObject("P");
  p->transform().setPosition({10, 0, 0});
  p->transform().setEulerAngles({0, 90, 0});
  p->transform().setLocalScale(vec3(2));
  SceneObject* c = e.createObject("C");
  c->transform().setPosition({10, 0, 5});
  c->setParent(p, true);
  expectNear(c->transform().position(), {10, 0, 5});
  // The world offset (0, 0, 5), turned back by the parent's yaw of 90, is (-5, 0, 0); dividing by
  // the scale of 2 gives -2.5.
  expectNear(c->transform().localPosition(), {-2.5f, 0, 0});
  expectNear(p->transform().transformPoint({1, 0, 0}), {10, 0, -2});
  expectNear(p->transform().transformDirection({1, 0, 0}), {0, 0, -1});
  expectNear(p->transform().transformVector({1, 0, 0}), {0, 0, -2});
  expectNear(p->transform().inverseTransformPoint({10, 0, -2}), {1, 0, 0});
  c->setParent(nullptr, false);
  // With false the local position is kept, and without a parent it becomes the world position.
  expectNear(c->transform().position(), {-2.5f, 0, 0});
}

TEST(MathTest, RandomRangesAndTextForms) {
  Random r(42);
  for (int i = 0; i < 1000; ++i) {
    const int n = r.range(1, 5);
    EXPECT_GE(n, 1);
    // The integer upper bound is exclusive, so 1 to 4 can occur, while the float check accepts its
    // upper end.
    EXPECT_LT(n, 5);
    const float f = r.range(0.75f, 1.25f);
    EXPECT_GE(f, 0.75f);
    EXPECT_LE(f, 1.25f);
  }
  EXPECT_EQ(Random(7).range(0, 100), Random(7).range(0, 100));
  EXPECT_EQ(boolText(true), "True");
  EXPECT_EQ(floatText(0.1f), "0.1");
  EXPECT_EQ(floatText(20.0f), "20");
  EXPECT_EQ(vectorText(vec3(1, 2.345f, -3)), "(1.00, 2.35, -3.00)");
  EXPECT_EQ(boundsText(Bounds{{0, 1, 0}, {1, 1, 1}}),
            "Center: (0.00, 1.00, 0.00), Extents: (1.00, 1.00, 1.00)");
}

}  // namespace
