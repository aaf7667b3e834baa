/*
 * Tests the random course generator, the height lookup of walls and the fading of platforms. The
 * generator is checked at three levels: its static reach rules on hand-made boxes, the lists of
 * platforms and coins it plans, and the scene objects that a full generate call creates and
 * clearGenerated removes. Walls and platforms depend on engine steps, so those tests step the
 * engine before they read results.
 */
#include <gtest/gtest.h>

#include "generation/CourseGenerators.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

using namespace game;
using platform::Bounds;
using platform::SceneObject;
using platform::vec3;

namespace {

// Builds a white platform from its lower left corner and its size. The depth is fixed at 3,
// centred on z = 0.
GeneratedPlatform box(float left, float bottom, float width, float height) {
  return {Bounds::fromMinMax(vec3(left, bottom, -1.5f), vec3(left + width, bottom + height, 1.5f)),
          platform::Color(1.0f), nullptr};
}

TEST(PlatformRandomGenerator, ReachRules) {
  EXPECT_EQ(PlatformRandomGenerator::makeOdd(4), 5);
  EXPECT_EQ(PlatformRandomGenerator::makeOdd(5), 5);
  // The cases are measured from this box's right edge, 10, and its top, 2. For example box(12, 2,
  // 4, 1) has its left edge at 12 and its top at 3, which gives the gap of 2 and the rise of 1.
  const GeneratedPlatform base = box(0, 0, 10, 2);
  struct Case {
    GeneratedPlatform to;
    bool reachable;
  } cases[] = {
      {box(5, 0, 4, 1), false},   // only 5 units further along
      {box(30, -5, 4, 1), true},  // lower: any gap
      {box(12, 2, 4, 1), true},   // rise 1, gap 2, more than 3 × 1 + 5 along
      {box(12, 6, 4, 1), false},  // rise 5 over the highest jump (4)
      {box(20, 3, 4, 1), false},  // gap 10 + rise 2 uses up the reach (10)
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformRandomGenerator::isAccessible(base, c.to, 10, 4), c.reachable) << c.to.left();
}

// Holds a generator with a complete set of ranges and colours, so a test changes just the setting
// it is about. Nothing is generated during set-up.
class CourseGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the engine's random sequence the same in each test.
    engine.random().seed(7);
    SceneObject* o = engine.createObject("Course");
    colors = o->addComponent<LevelGeneratorColorConfig>();
    colors->groundPlatforms = {{0, 0, 1, 1}, {0, 1, 0, 1}};
    // The car and ramp colours must differ from each other and from the other colours here,
    // because the test below picks these pieces out of the list by colour alone.
    colors->carColor = {1, 1, 0, 1};
    colors->finishRampColor = {0, 1, 1, 1};
    colors->collectibleStackColor = {1, 0.5f, 0, 1};
    colors->redObstacleColor = {1, 0, 0, 1};
    cube = engine.createObject("Cube");
    gen = o->addComponent<PlatformRandomGenerator>();
    gen->colorConfig = colors;
    gen->cubeTemplate = cube;
    gen->widthRange = {5, 9};
    gen->heightRange = {1, 3};
    gen->yDeltaBetweenPlatformsRange = {2, 4};
    gen->xDeltaBetweenPlatformsRange = {2, 5};
    gen->minDeltaBetweenPlatforms = {2, 2};
    gen->accessibleUnitsCount = 12;
    gen->maxAccessibleDeltaY = 4;
    gen->xDeltaBetweenGroundPlatformsRange = {10, 16};
    gen->elevationChangeRange = {-2, 3};
    // The lower end has to stay above 0, or generate refuses to run.
    gen->distanceBetweenCollectiblesRange = {2, 4};
  }
  platform::Engine engine;
  LevelGeneratorColorConfig* colors = nullptr;
  PlatformRandomGenerator* gen = nullptr;
  SceneObject* cube = nullptr;
};

TEST_F(CourseGeneratorTest, GroundBlocksTouchAndCarryStartFinishAndCoinsAwayFromEdges) {
  GeneratedPlatformList platforms, guides;
  gen->generateGroundPlatforms(platforms, guides);
  std::vector<const GeneratedPlatform*> ground, cars, ramps;
  for (const auto& p : platforms) {
    if (p.color == colors->carColor) cars.push_back(&p);
    if (p.color == colors->finishRampColor) ramps.push_back(&p);
  }
  // The first eight entries are taken as the ground, so the generator has to list its ground
  // blocks before other pieces.
  for (int i = 0; i < 8; ++i) ground.push_back(&platforms[size_t(i)]);
  for (size_t i = 1; i < ground.size(); ++i) {
    EXPECT_NEAR(ground[i]->left(), ground[i - 1]->right(), 1.0f);  // touching (whole-unit centres)
    EXPECT_EQ(ground[i]->bounds.min().y, 0.0f);
  }
  ASSERT_EQ(cars.size(), 1u);
  ASSERT_EQ(ramps.size(), 1u);
  // The car stands 3 units in from the course's left end and the ramp 3 units in from its right
  // end, both counted from the edge rounded down. With a left edge at -4.5 the car's centre would
  // be at -5 + 3 = -2.
  EXPECT_EQ(cars[0]->bounds.center.x, std::floor(ground.front()->left()) + 3.0f);
  EXPECT_EQ(ramps[0]->bounds.center.x, std::floor(ground.back()->right()) - 3.0f);
  EXPECT_EQ(cars[0]->bounds.center.y, std::floor(ground.front()->top()) + 1.0f);

  GeneratedPlatformList coins;
  // Coins are placed on the platforms of the first list, so the ground has to be generated before
  // them.
  gen->generateCollectibles(platforms, coins);
  // Without this the loop below would pass on an empty list and prove nothing.
  EXPECT_FALSE(coins.empty());
  for (const auto& c : coins)
    EXPECT_FALSE(PlatformRandomGenerator::tooCloseToHorizontalEdgeOfPlatform(
        glm::vec2(c.bounds.center), platforms, 3.0f));
}

TEST_F(CourseGeneratorTest, ACoinSpacingThatCanBeZeroIsRefusedAndNothingIsMade) {
  // Zero lies in all three ranges: at the lower end, in the middle, and as the sole value.
  for (glm::ivec2 range : {glm::ivec2(0, 3), glm::ivec2(-2, 1), glm::ivec2(0, 0)}) {
    // Clearing the history keeps an error from the previous range from satisfying the check in
    // this round.
    engine.logger().clearHistory();
    gen->distanceBetweenCollectiblesRange = {range.x, range.y};
    gen->generate();
    EXPECT_EQ(gen->sceneObject().childCount(), 0u);
    // The error has to carry the component's name, so that the log shows which component refused.
    bool named = false;
    for (const auto& e : engine.logger().history())
      named |= e.type == platform::LogType::Error &&
               e.message.find("PlatformRandomGenerator") != std::string::npos;
    EXPECT_TRUE(named);
  }
  // The same component works again once the range is valid, so a refusal leaves no lasting state
  // behind. The children must outnumber the eight ground blocks.
  gen->distanceBetweenCollectiblesRange = {2, 4};
  gen->generate();
  EXPECT_GT(gen->sceneObject().childCount(), 8u);
  gen->clearGenerated();
  EXPECT_EQ(gen->sceneObject().childCount(), 0u);
}

TEST(Wall, TopIsTheTopOfTheFirstColliderUnderIt) {
  platform::Engine engine;
  platform::PhysicsWorld world(engine);
  SceneObject* wall = engine.createObject("Wall");
  wall->transform().setPosition({0, 2, 0});
  auto* bare = wall->addComponent<Wall>();
  SceneObject* shape = engine.createObject("Shape", wall);
  // The box centre is at 2 + 1.5 = 3.5 and half its height is 1.5, so its top is at 5.
  shape->transform().setLocalPosition({0, 1.5f, 0});
  shape->addComponent<platform::BoxCollider>()->size = {1, 3, 1};
  // A later and much larger collider that reaches well above 5; the expected height shows that it
  // is not taken into account.
  engine.createObject("Cap", wall)->addComponent<platform::SphereCollider>()->radius = 9.0f;
  // The wall's collider is read only after a step, which gives the component the chance to look it
  // up.
  engine.step(0.02f);
  EXPECT_EQ(bare->collider.get(), shape->getComponent<platform::Collider>());
  EXPECT_NEAR(bare->getTopY(), 5.0f, 1e-4f);
  auto* none = engine.createObject("Painted Wall")->addComponent<Wall>();
  none->transform().setPosition({0, 0.7f, 0});
  engine.step(0.02f);
  // With no collider below it, the wall falls back to the height of its own position.
  EXPECT_FLOAT_EQ(none->getTopY(), 0.7f);
}

// Holds one opaque block with a renderer, a collider and the Platform component, next to a physics
// world that the tests probe with a ray.
class PlatformFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A faded block is expected on layer 8, so the layer gets its name before the Platform
    // component exists.
    engine.setLayerName(8, "InvisibleToCar");
    SceneObject* o = engine.createObject("Block");
    auto* renderer = o->addComponent<platform::MeshRenderer>();
    renderer->setMaterial(std::make_shared<platform::Material>("Legacy Shaders/Diffuse"));
    // Keeping the shared material lets the tests read the alpha and shader that the fade writes.
    material = renderer->sharedMaterial();
    o->addComponent<platform::BoxCollider>()->size = {4, 1, 3};
    block = o->addComponent<Platform>();
    // Two short steps let the new components start before a test asks for a fade.
    run(0.1f);
  }
  // Advances in steps of 0.05 seconds until the given time is covered, so run(0.1f) makes two
  // steps.
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) engine.step(0.05f);
  }
  // What a car's probe straight down would meet: the block only while it is not faded.
  bool solid() { return world.raycast({0, 3, 0}, {0, -1, 0}, 5.0f, nullptr, 1u << 0); }
  platform::Engine engine;
  // Built from the engine, so it has to be declared after it.
  platform::PhysicsWorld world{engine};
  std::shared_ptr<platform::Material> material;
  Platform* block = nullptr;
};

TEST_F(PlatformFadeTest, TheLaterRequestWinsAlphaShaderAndLayer) {
  EXPECT_TRUE(solid());
  block->fadeOut();
  run(1.0f);
  // The collider itself need not vanish: the probe looks at layer 0 alone and the faded block has
  // moved to layer 8.
  EXPECT_FALSE(solid());
  EXPECT_NEAR(material->color().w, Platform::FADED_ALPHA, 1e-4f);
  EXPECT_EQ(block->sceneObject().layer(), 8);
  // Fade back in and straight out again: the fade-in's late shader switch must not happen.
  block->fadeIn();
  // This is too short for the fade-in to finish, so the next request arrives while it is still
  // under way.
  run(0.1f);
  block->fadeOut();
  // Long enough for a leftover action of the interrupted fade-in to show, should it not have been
  // cancelled.
  run(2.0f);
  EXPECT_NEAR(material->color().w, Platform::FADED_ALPHA, 1e-4f);
  EXPECT_EQ(material->shaderName(), "Legacy Shaders/Transparent/Diffuse");
  EXPECT_EQ(block->sceneObject().layer(), 8);
  // Out and straight back in: fully opaque, opaque shader, default layer.
  block->fadeIn();
  run(0.1f);
  block->fadeOut();
  run(0.1f);
  block->fadeIn();
  // Alpha, shader and layer are checked together after the wait, since each of them could be left
  // behind by one of the two overtaken requests.
  run(2.0f);
  EXPECT_NEAR(material->color().w, 1.0f, 1e-4f);
  EXPECT_EQ(material->shaderName(), "Legacy Shaders/Diffuse");
  EXPECT_EQ(block->sceneObject().layer(), 0);
  EXPECT_TRUE(solid());
}

}  // namespace
