#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ShapeRenderer.h"

namespace platform {
namespace {

struct ShapeCase {
  MeshShape shape;
  glm::vec3 boundsMin, boundsMax;
  bool solid;  // closed around its centre: every normal points away from it
};

class BuiltInShape : public ::testing::TestWithParam<ShapeCase> {};

// Each shape has the documented unit size, faces wound as the renderer's front faces
// (clockwise seen from outside, like Mesh::cube) and normals pointing out.
TEST_P(BuiltInShape, UnitSizedOutwardAndWoundLikeTheCube) {
  const ShapeCase& c = GetParam();
  const auto mesh = builtInShape(c.shape);
  ASSERT_TRUE(mesh);
  ASSERT_FALSE(mesh->indices.empty());
  EXPECT_EQ(builtInShape(c.shape), mesh);  // built once, shared
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(mesh->boundsMin()[a], c.boundsMin[a], 1e-4f);
    EXPECT_NEAR(mesh->boundsMax()[a], c.boundsMax[a], 1e-4f);
  }
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  int wound = 0;
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const glm::vec3 a = mesh->positions[mesh->indices[i]];
    const glm::vec3 b = mesh->positions[mesh->indices[i + 1]];
    const glm::vec3 d = mesh->positions[mesh->indices[i + 2]];
    const glm::vec3 cross = glm::cross(b - a, d - a);
    if (glm::length(cross) < 1e-6f) continue;  // the closed-up poles
    const glm::vec3 n = mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] +
                        mesh->normals[mesh->indices[i + 2]];
    ASSERT_LT(glm::dot(cross, n), 0.0f) << "triangle " << i / 3 << " faces inward";
    ++wound;
    if (c.solid) {
      const glm::vec3 centre = (a + b + d) / 3.0f;
      EXPECT_GE(glm::dot(n, centre), -1e-4f) << "triangle " << i / 3;
    }
  }
  EXPECT_GT(wound, 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, BuiltInShape,
    ::testing::Values(ShapeCase{MeshShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      ShapeCase{MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      ShapeCase{MeshShape::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      ShapeCase{MeshShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      ShapeCase{MeshShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false},
                      ShapeCase{MeshShape::Torus, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
      return std::to_string(static_cast<int>(info.param.shape));
    });

// A template names the shape and its colour; the renderer draws it with a material of that
// colour unless it was given materials.
TEST(ShapeRenderer, DrawsItsShapeInItsColour) {
  Engine engine({.consoleLog = false});
  SceneObject* o = engine.createObject("Bar");
  auto* shape = o->addComponent<ShapeRenderer>();
  shape->shape = MeshShape::Cylinder;
  shape->color = Color(0.2f, 0.3f, 0.4f, 1.0f);
  o->transform().setLocalScale(glm::vec3(0.05f, 1.2f, 0.05f));
  SceneObject* camObject = engine.createObject("Camera");
  const Camera& camera = *camObject->addComponent<Camera>();
  EXPECT_EQ(shape->meshForDrawing(camera), builtInShape(MeshShape::Cylinder).get());
  ASSERT_TRUE(shape->sharedMaterial());
  EXPECT_EQ(shape->sharedMaterial()->color(), shape->color);
  EXPECT_NEAR(shape->bounds().size().y, 1.2f, 1e-4f);

  auto own = std::make_shared<Material>();
  own->setColor({1, 0, 0, 1});
  SceneObject* o2 = engine.createObject("Ball");
  auto* ball = o2->addComponent<ShapeRenderer>();
  ball->shape = MeshShape::Sphere;
  ball->setSharedMaterial(own);
  ball->meshForDrawing(camera);
  EXPECT_EQ(ball->sharedMaterial(), own);
}

}  // namespace
}  // namespace platform
