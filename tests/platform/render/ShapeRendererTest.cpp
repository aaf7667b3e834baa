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
    ::testing::Values(
        ShapeCase{MeshShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        ShapeCase{MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        ShapeCase{MeshShape::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        ShapeCase{MeshShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
        ShapeCase{MeshShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false},
        ShapeCase{MeshShape::Torus, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) {
      return std::to_string(static_cast<int>(p.param.shape));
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

#include "platform/render/ContactShadow.h"

namespace platform {
namespace {

// The shadow lies flat on the floor under its target however high the target is, dark in the
// middle and gone at the rim, drawn as a transparent layer.
TEST(ContactShadow, LiesOnTheFloorUnderItsTargetAndFadesOut) {
  Engine engine({.consoleLog = false});
  SceneObject* hips = engine.createObject("Hips");
  hips->transform().setPosition({0.4f, 0.95f, -0.2f});
  SceneObject* o = engine.createObject("Shadow");
  o->transform().setPosition({5, 5, 5});  // where the shadow's own object is does not matter
  auto* shadow = o->addComponent<ContactShadow>();
  shadow->target.reset(&hips->transform());
  shadow->floorHeight = 0.1f;
  SceneObject* camObject = engine.createObject("Camera");
  const Camera& camera = *camObject->addComponent<Camera>();
  const Mesh* disc = shadow->meshForDrawing(camera);
  ASSERT_NE(disc, nullptr);
  ASSERT_TRUE(shadow->sharedMaterial());
  EXPECT_EQ(shadow->sharedMaterial()->blend(), BlendMode::Alpha);
  EXPECT_NEAR(shadow->sharedMaterial()->color().w, shadow->opacity, 1e-6f);
  const Bounds b = shadow->bounds();
  EXPECT_NEAR(b.center.x, 0.4f, 1e-4f);
  EXPECT_NEAR(b.center.z, -0.2f, 1e-4f);
  EXPECT_NEAR(b.center.y, 0.1f, 0.005f);
  EXPECT_NEAR(b.size().x, 2.0f * shadow->radii.x, 1e-4f);
  EXPECT_NEAR(b.size().y, 0.0f, 1e-6f);
  // The centre is darkest, the rim clear.
  float centre = 0.0f, rim = 1.0f;
  for (size_t i = 0; i < disc->positions.size(); ++i) {
    const float r = glm::length(glm::vec2(disc->positions[i].x, disc->positions[i].z));
    if (r < 1e-4f) centre = std::max(centre, disc->colors[i].w);
    if (r > 0.999f) rim = std::min(rim, disc->colors[i].w);
  }
  EXPECT_FLOAT_EQ(centre, 1.0f);
  EXPECT_FLOAT_EQ(rim, 0.0f);
  // It follows the hips.
  hips->transform().setPosition({-1.0f, 0.5f, 2.0f});
  EXPECT_NEAR(shadow->bounds().center.x, -1.0f, 1e-4f);
  EXPECT_NEAR(shadow->bounds().center.y, 0.1f, 0.005f);
}

}  // namespace
}  // namespace platform
