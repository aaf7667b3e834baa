/*
 * Checks the bend first as a plain function on a list of points, where the results can be worked
 * out by hand, and then as a component that bends a copy of a shared mesh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/BendModifier.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

TEST(BendModifierTest, AQuarterBendTurnsTheTopOfAStripSidewaysKeepingItsLength) {
  const std::vector<vec3> strip{{0, -1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  std::vector<vec3> out(strip.size());
  bendPositions(strip, out, {.angle = 90.0f, .offset = {0, 0, 0}, .length = 2.0f});
  // Below the pivot nothing moves; the pivot line becomes a quarter circle of radius 2/(pi/2).
  const float r = 2.0f / glm::radians(90.0f);
  EXPECT_EQ(out[0], strip[0]);
  EXPECT_NEAR(glm::distance(out[1], strip[1]), 0.0f, 1e-6f);
  EXPECT_NEAR(out[3].x, r, 1e-4f);
  EXPECT_NEAR(out[3].y, r, 1e-4f);
  // Halfway along, the strip has turned 45 degrees. With r about 1.273 the point lands near
  // (0.373, 0.900).
  EXPECT_NEAR(glm::distance(out[2], vec3(r - r * std::cos(glm::radians(45.0f)),
                                         r * std::sin(glm::radians(45.0f)), 0)),
              0.0f, 1e-4f);
  // Zero has no finite radius, as length divided by angle shows, and the points must come back
  // exactly equal.
  bendPositions(strip, out, {.angle = 0.0f});
  EXPECT_EQ(out, strip);
}

TEST(BendModifierTest, ChangingTheOffsetRebendsFromTheOriginalMesh) {
  Engine engine{EngineConfig{.consoleLog = false}};
  SceneObject* o = engine.createObject("Strip");
  // Mesh and angle are set before activation, so the bend has both when it starts.
  o->setActive(false);
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  mesh->indices = {0, 1, 2};
  auto* filter = o->addComponent<MeshFilter>();
  filter->sharedMesh = mesh;
  auto* bend = o->addComponent<BendModifier>();
  bend->angle = 60.0f;
  o->setActive(true);
  // A copy, since the offsets below change the bent mesh.
  const vec3 top = filter->mesh()->positions[2];
  EXPECT_GT(top.x, 0.1f);
  EXPECT_EQ(mesh->positions[2], vec3(0, 2, 0));  // the shared mesh is left alone
  // Moves the pivot up to the middle vertex, which must then stay exactly in place.
  bend->setOffset({0, 1, 0});
  EXPECT_EQ(filter->mesh()->positions[1], vec3(0, 1, 0));
  // Bending the already bent points again would miss the first result.
  bend->setOffset({0, 0, 0});
  EXPECT_NEAR(glm::distance(filter->mesh()->positions[2], top), 0.0f, 1e-5f);
}

}  // namespace
