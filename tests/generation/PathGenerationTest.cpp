/*
 * Tests what is built from or along a path: snapping props, bending a course, meshing a road with
 * its collider, dressing steps and riding a closed track, together with a grid generator and the
 * normals of a road profile. The fixture supplies a straight path that climbs from the origin, and
 * the road tests replace it with flat ones. Components that build themselves when they start get
 * their references first and an engine step afterwards; the others are called directly.
 */
#include <gtest/gtest.h>

#include "generation/CourseGenerators.h"
#include "generation/LevelGenerator.h"
#include "generation/PathGeneration.h"
#include "generation/RoadSurface.h"
#include "generation/RollercoasterPath.h"
#include "platform/path/BezierPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

using namespace game;
using platform::SceneObject;
using platform::vec3;

namespace {

// Provides a level with a road path and a snapper beneath it. Props created by a test join the
// same level.
class PathGenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level = engine.createObject("Level");
    SceneObject* road = engine.createObject("Road", level);
    path = road->addComponent<platform::PathComponent>();
    // The three points lie on one line, so the path is at height 2 where z is 5, which is where
    // the snapping test puts its props.
    const vec3 climb[] = {{0, 0, 0}, {0, 2, 5}, {0, 4, 10}};
    path->setBezierPath(platform::BezierPath(climb, false, platform::PathSpace::XYZ));
    snapper = engine.createObject("Snapper", level)->addComponent<SnapToPathGenerator>();
    // With rotation left alone, position is all that snapping may change.
    snapper->snapRotation = false;
  }
  // Places the object before the component is added and parents it to the level, beside the path
  // rather than under it.
  PathSnappable* snappable(vec3 at) {
    SceneObject* o = engine.createObject("Prop", level);
    o->transform().setPosition(at);
    return o->addComponent<PathSnappable>();
  }
  platform::Engine engine;
  SceneObject* level = nullptr;
  platform::PathComponent* path = nullptr;
  SnapToPathGenerator* snapper = nullptr;
};

TEST_F(PathGenerationTest, SnappingKeepsTheHeightOfAClimbingPath) {
  PathSnappable* near = snappable({0.3f, 2.0f, 5.0f});
  PathSnappable* far = snappable({1.0f, 2.0f, 5.0f});
  // The props are 0.3 and 1.0 to the side of the path, one within this distance and one beyond it.
  snapper->sidePathDistanceSnappingThreshold = 0.5f;
  snapper->generate();
  EXPECT_EQ(near->transform().position(), vec3(0.3f, 2.0f, 5.0f));  // already close enough
  const vec3 p = far->transform().position();
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  EXPECT_NEAR(p.y, 2.0f, 0.1f);  // on the path, not on the ground plane
  // Snapping must not turn the path into a flat one.
  EXPECT_EQ(path->bezierPath().space(), platform::PathSpace::XYZ);
  // The distance is far past the end, and Stop holds it at the last point, where the height is 4.
  const vec3 top = path->path().pointAtDistance(1e6f, platform::EndOfPathInstruction::Stop);
  EXPECT_NEAR(top.y, 4.0f, 1e-3f);
}

TEST_F(PathGenerationTest, GridIsCentredOnTheGenerator) {
  SceneObject* item = engine.createObject("Item");
  auto* grid = engine.createObject("Grid", level)->addComponent<GenerateInGrid>();
  grid->tmpl = item;
  grid->count = {3, 1, 1};
  // Three items of width 2 are centred on the generator, so their positions in x are -2, 0 and 2.
  grid->itemSize = {2, 1, 1};
  grid->generate();
  ASSERT_EQ(grid->sceneObject().childCount(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(grid->sceneObject().child(size_t(i))->transform().localPosition(),
              vec3(-2.0f + 2.0f * i, 0, 0));
  // Removes the first three items, so the final count reflects the second run alone.
  grid->clearGenerated();
  // A zero on a single axis makes the whole grid empty, though the other two axes are 1.
  grid->count = {0, 1, 1};
  grid->generate();
  EXPECT_EQ(grid->sceneObject().childCount(), 0u);
}

TEST_F(PathGenerationTest, PathTransformerBendsTheCourseAlongThePath) {
  auto* bend = level->addComponent<PathOrientationTransformer>();
  bend->pathCreator = path;
  const vec3 start = path->path().point(0);
  // Behind the start: an offset from the first point, no path lookup.
  EXPECT_EQ(bend->transformPosition({0, 1, -2}), start + vec3(0, 1, -2));
  // The course's z is used as a distance along the path, not as a z coordinate. On this slope a
  // distance of 5 leads to z of about 4.64 and a height of about 1.86.
  const vec3 q = path->path().pointAtDistance(5.0f, platform::EndOfPathInstruction::Stop);
  const vec3 p = bend->transformPosition({0.5f, 1, 5});
  EXPECT_NEAR(p.x, q.x + 0.5f, 1e-4f);
  EXPECT_NEAR(p.y, q.y + 1.0f, 1e-4f);  // the path's height is kept and the offset added
  EXPECT_NEAR(p.z, q.z, 1e-4f);
  // The point is 5 above the path but 1 to the side, and still counts. The next one is 3 to the
  // side and does not.
  EXPECT_TRUE(bend->isWithinAffinity(q + vec3(1, 5, 0)));  // only the horizontal distance counts
  EXPECT_FALSE(bend->isWithinAffinity(q + vec3(3, 0, 0)));
}

TEST(RoadSurfaceDefinition, ProfileNormalsFaceOutwardsFromTheSurface) {
  RoadSurfaceDefinition one;
  // A single point has no direction to derive a normal from, so straight up is expected.
  one.points = {{0, 0}};
  one.calculateNormals();
  EXPECT_EQ(one.normals, (std::vector<platform::vec2>{{0, 1}}));
  RoadSurfaceDefinition kerb;
  // The last segment runs along (1, 1); a quarter turn to the left and scaling to length 1 give
  // (-0.707, 0.707). The first segment is level, so its normal points straight up.
  kerb.points = {{0, 0}, {1, 0}, {2, 1}};
  kerb.calculateNormals();
  EXPECT_EQ(kerb.normals[0], platform::vec2(0, 1));
  EXPECT_NEAR(kerb.normals[2].x, -std::sqrt(0.5f), 1e-5f);  // up and inwards on the rising kerb
  EXPECT_NEAR(kerb.normals[2].y, std::sqrt(0.5f), 1e-5f);
}

TEST_F(PathGenerationTest, RoadSlabFollowsThePathWithItsThickness) {
  const vec3 straight[] = {{0, 1, 0}, {0, 1, 10}};
  path->setBezierPath(platform::BezierPath(straight, false, platform::PathSpace::XYZ));
  auto* surface = path->sceneObject().addComponent<RoadSurfaceDefinition>();
  // The profile is given outwards from the road's middle, so 1.5 is the reach to one side, not the
  // full width.
  surface->points = {{0, 0}, {1.5f, 0}};
  surface->height = 0.5f;
  auto* holder = path->sceneObject().addComponent<PathHolder>();
  // The path and the surface both have to be set before the mesh is built from them.
  holder->pathCreator = path;
  holder->surface = surface;
  EXPECT_TRUE(holder->isStraightPath());
  auto mesh = holder->buildRoadMesh();
  ASSERT_TRUE(mesh);
  // The number of path points depends on how the path is sampled, so sizes are stated relative to
  // it. With 11 points there would be 132 vertices, and 10 segments of 18 indices in the first
  // part.
  const size_t points = path->path().numPoints();
  ASSERT_EQ(mesh->positions.size(), points * 12);  // 4 rings of 2 and 4 wall vertices each
  ASSERT_EQ(mesh->subMeshes.size(), 3u);
  // Per segment: the centre quad and one strip per side, two triangles each.
  EXPECT_EQ(mesh->subMeshes[0].indexCount, (points - 1) * 3 * 6);
  float top = -1e9f, bottom = 1e9f, width = 0.0f;
  for (const vec3& p : mesh->positions) {
    top = std::max(top, p.y);
    bottom = std::min(bottom, p.y);
    width = std::max(width, std::abs(p.x));
  }
  EXPECT_NEAR(top, 1.0f, 1e-4f);
  // The slab hangs below the path: the top stays at 1 and the height of 0.5 puts the underside at
  // 0.5.
  EXPECT_NEAR(bottom, 0.5f, 1e-4f);
  EXPECT_NEAR(width, 1.5f, 1e-4f);
  // An index beyond the vertices would make the mesh unusable, so this stops at the first one.
  for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
}

// Once the road is built it is solid where it is drawn, and only there; rebuilding leaves one
// collider, whatever colliders the object carried before.
TEST_F(PathGenerationTest, RoadGetsOneMeshColliderAlongItsSurface) {
  platform::PhysicsWorld world(engine);
  const vec3 bend[] = {{0, 1, 0}, {0, 1, 10}, {10, 1, 10}};
  path->setBezierPath(platform::BezierPath(bend, false, platform::PathSpace::XYZ));
  SceneObject& road = path->sceneObject();
  // The road stays inactive while its components are added and connected, so that it starts with
  // the path and surface already in place.
  road.setActive(false);
  // This box would stop the ray inside the bend too, so the checks below fail unless it is removed
  // when the road is built.
  road.addComponent<platform::BoxCollider>()->size = vec3(50.0f);
  auto* surface = road.addComponent<RoadSurfaceDefinition>();
  surface->points = {{0, 0}, {1.5f, 0}};
  surface->height = 0.5f;
  auto* holder = road.addComponent<PathHolder>();
  holder->pathCreator = path;
  holder->surface = surface;
  road.setActive(true);
  engine.step(0.02f);
  // Returns the road's collider and also fails the test if there is more than one. The result is
  // null if there is none or if it is not a mesh collider.
  auto only = [&] {
    auto colliders = road.getComponents<platform::Collider>();
    EXPECT_EQ(colliders.size(), 1u);
    return colliders.empty() ? nullptr : dynamic_cast<platform::MeshCollider*>(colliders[0]);
  };
  ASSERT_NE(only(), nullptr);
  // A convex shape would fill the inside of the bend, where no road is drawn.
  EXPECT_FALSE(only()->convex);
  platform::RaycastHit hit;
  ASSERT_TRUE(world.raycast({0.5f, 5, 1}, {0, -1, 0}, 10.0f, &hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);                      // the road's top
  EXPECT_FALSE(world.raycast({5, 5, 2}, {0, -1, 0}, 10.0f));  // inside the bend: no road
  holder->recreateMeshCollider();
  // The step comes before the recount so that the replacement has taken effect.
  engine.step(0.02f);
  ASSERT_NE(only(), nullptr);
  EXPECT_TRUE(world.raycast({0.5f, 5, 1}, {0, -1, 0}, 10.0f));
}

// Steps dress the roads under them: their materials on the road's parts, their surface where a
// road has none, and a collider along each road.
TEST_F(PathGenerationTest, StepsDressTheirRoadsWithMaterialsSurfaceAndCollider) {
  platform::PhysicsWorld world(engine);
  SceneObject* steps = engine.createObject("Steps", level);
  // Inactive until the materials, the surface and the road beneath are complete, because dressing
  // happens once the steps become active.
  steps->setActive(false);
  auto* gen = steps->addComponent<PlatformSteps>();
  gen->roadMaterial = std::make_shared<platform::Material>("Legacy Shaders/Diffuse");
  gen->undersideMaterial = std::make_shared<platform::Material>("Unlit/Color");
  gen->surfaceDefinition = steps->addComponent<RoadSurfaceDefinition>();
  gen->surfaceDefinition->points = {{0, 0}, {1.5f, 0}};
  gen->surfaceDefinition->height = 0.5f;
  // The road is two levels below the steps component, so looking at direct children would not find
  // it.
  SceneObject* step = engine.createObject("Step", engine.createObject("Row", steps));
  auto* way = step->addComponent<platform::PathComponent>();
  const vec3 flat[] = {{0, 2, 0}, {0, 2, 6}};
  way->setBezierPath(platform::BezierPath(flat, false, platform::PathSpace::XYZ));
  // No surface is assigned here; the road has to receive the one held by the steps.
  step->addComponent<PathHolder>()->pathCreator = way;
  steps->setActive(true);
  engine.step(0.02f);
  auto* holder = step->getComponent<PathHolder>();
  EXPECT_EQ(holder->surface.get(), gen->surfaceDefinition.get());
  auto* renderer = step->getComponent<platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // One material for each of the three parts of a road mesh. The first takes the road material and
  // the last the underside material.
  ASSERT_EQ(renderer->sharedMaterials().size(), 3u);
  EXPECT_EQ(renderer->sharedMaterials()[0], gen->roadMaterial);
  EXPECT_EQ(renderer->sharedMaterials()[2], gen->undersideMaterial);
  platform::RaycastHit hit;
  ASSERT_TRUE(world.raycast({0.5f, 5, 3}, {0, -1, 0}, 10.0f, &hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST(RollercoasterPath, RidesTheClosedTrackAtTheSpeedTheCurveAllows) {
  struct Case {
    platform::AnimationCurve curve;
    bool moves;
  };
  // The first curve begins at speed 0. The cart therefore stays at distance 0, where the speed
  // remains 0, however much time passes. The constant curve moves it from the start.
  for (const Case& c : {Case{platform::AnimationCurve::linear(0, 0, 1, 1), false},
                        Case{platform::AnimationCurve::constant(0, 1, 1), true}}) {
    platform::Engine engine;
    SceneObject* track = engine.createObject("Track");
    // Straight lines between these points, including the closing one, add up to about 40.9, so the
    // length of the track has to exceed 30.
    for (vec3 p : {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 3, 10), vec3(0, 0, 10)})
      engine.createObject("Point", track)->transform().setLocalPosition(p);
    SceneObject* cart = engine.createObject("Cart");
    // The points are already children of the track at this moment, and the cart and curve are set
    // before the first step.
    auto* ride = track->addComponent<RollercoasterPath>();
    ride->movedObject = &cart->transform();
    ride->speedCurve = c.curve;
    // Thirty steps make up one second, enough for the moving cart to leave its start clearly.
    for (int i = 0; i < 30; ++i) engine.step(1.0f / 30.0f);
    ASSERT_NE(ride->path(), nullptr);
    EXPECT_TRUE(ride->path()->isClosed());
    EXPECT_GT(ride->totalDistance, 30.0f);
    EXPECT_EQ(ride->distance > 0.0f, c.moves);
    EXPECT_EQ(glm::length(cart->transform().position()) > 0.01f, c.moves);
  }
}

}  // namespace
