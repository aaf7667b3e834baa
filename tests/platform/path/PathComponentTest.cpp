#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/path/PathComponent.h"

namespace platform {
namespace {

TEST(PathComponent, ResamplesWhenItsTransformOrPathChanges) {
  Engine engine(EngineConfig{.consoleLog = false});
  SceneObject* o = engine.createObject("Path");
  auto* pc = o->addComponent<PathComponent>();
  const glm::vec3 pts[] = {{0, 0, 0}, {0, 0, 10}};
  pc->setBezierPath(BezierPath(pts));
  EXPECT_NEAR(pc->path().length(), 10.0f, 1e-3f);
  EXPECT_EQ(pc->path().point(0), glm::vec3(0.0f));

  // World space: the transform is applied, and moving it re-samples.
  o->transform().setPosition({5, 0, 0});
  EXPECT_NEAR(pc->path().point(0).x, 5.0f, 1e-5f);
  o->transform().setLocalScale(glm::vec3(2.0f));
  EXPECT_NEAR(pc->path().length(), 20.0f, 1e-3f);

  // Editing the Bézier path re-samples too.
  EXPECT_TRUE(pc->movePathPoint(3, {0, 0, 20}));
  EXPECT_NEAR(pc->path().length(), 40.0f, 1e-3f);

  // Fields written directly (as a loader does) rebuild the path.
  const VertexPath& before = pc->path();
  const float len = before.length();
  SceneObject* clone = engine.instantiate(*o);
  auto* cp = clone->getComponent<PathComponent>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NEAR(cp->path().length(), len, 1e-3f);
  EXPECT_EQ(cp->bezierPath().numPoints(), 4u);
}

}  // namespace
}  // namespace platform
