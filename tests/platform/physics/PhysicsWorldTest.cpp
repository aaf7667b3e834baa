/*
 * Exercises rigid bodies, colliders, joints and queries by building small scenes and advancing
 * them in fixed time steps. The fixture holds one engine and one physics world bound to it; a test
 * adds objects with components, steps the engine, then reads back transforms, recorded events,
 * joint counts or logged errors. Simulation advances through the engine's step, not through a call
 * on the world, while raycasts and bounds are also read without any step. The determinism test
 * builds its own engine and world for each run, so nothing carries over between its two replays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

// Component that turns callbacks into text in arrival order, so a test can compare exact
// sequences. The name in an entry is that of the other object: the crate's log says
// "contact+Ground". Persist callbacks are only counted, because logging them would flood the list
// and break the exact size checks.
struct EventLog : Component, ContactListener {
  std::vector<std::string> events;
  void onContactBegin(const Collision& c) override {
    events.push_back("contact+" + c.collider->sceneObject().name());
  }
  void onContactEnd(const Collision& c) override {
    events.push_back("contact-" + c.collider->sceneObject().name());
  }
  void onTriggerBegin(Collider& other) override {
    events.push_back("trigger+" + other.sceneObject().name());
  }
  void onTriggerPersist(Collider&) override { ++persists; }
  void onTriggerEnd(Collider& other) override {
    events.push_back("trigger-" + other.sceneObject().name());
  }
  int persists = 0;
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Called from the initializer of the engine member, before the fixture is fully built, so it
  // must not touch other members.
  EngineConfig quiet() {
    EngineConfig c;
    c.consoleLog = false;
    return c;
  }
  Engine engine{quiet()};
  // Declared after the engine it refers to, so it is constructed later and destroyed earlier.
  // Swapping the two members would hand it an engine that does not exist yet.
  PhysicsWorld world{engine};

  // Without a body the result is a bare collider that stays where it is put, and the mass argument
  // has no effect. The size is the full edge length, so a box of height 1 resting on a surface has
  // its centre 0.5 above it.
  SceneObject* box(const std::string& name, vec3 at, vec3 size, bool body, float mass = 1.0f) {
    SceneObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->size = size;
    if (body) o->addComponent<RigidBody>()->setMass(mass);
    return o;
  }
  // The slab is 1 high and centred at y = -0.5, which puts its top face exactly at y = 0. Resting
  // heights in the tests are measured from there.
  SceneObject* ground() { return box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(0.02f);
  }
  // Counts over the whole log history, so a test that expects new errors has to take the count
  // beforehand and compare the difference. The cast is there because this method is const while
  // the log is reached through a non-const engine.
  size_t errors() const {
    size_t n = 0;
    for (const auto& e : const_cast<Engine&>(engine).logger().history())
      if (e.type == LogType::Error) ++n;
    return n;
  }
};

TEST_F(PhysicsTest, BodyFallsRestsOnGroundAndReportsTheContactToBothSides) {
  ground();
  SceneObject* crate = box("Crate", {0, 3, 0}, {1, 1, 1}, true);
  auto* log = crate->addComponent<EventLog>();
  // 150 steps of 0.02 s give 3 s, enough for the crate to fall 2.5 units and settle with its
  // centre half its height above the ground.
  steps(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(crate->getComponent<RigidBody>()->velocity()), 0.0f, 0.05f);
  ASSERT_FALSE(log->events.empty());
  EXPECT_EQ(log->events.front(), "contact+Ground");
  // Lifted off by hand: the contact ends.
  crate->getComponent<RigidBody>()->setPosition({0, 5, 0});
  // The underside is now 4.5 above the ground and two steps are far too short to fall back, so the
  // last event has to be the end of the contact.
  steps(2);
  EXPECT_EQ(log->events.back(), "contact-Ground");
}

TEST_F(PhysicsTest, TriggerReportsBeginPersistEndAndPushesNothing) {
  // The zone spans y from -1 to 1. The ball, with radius 0.25, overlaps it while its centre is
  // between 1.25 and -1.25, so a fall from y = 3 enters and leaves exactly once.
  SceneObject* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, false);
  zone->getComponent<BoxCollider>()->setTrigger(true);
  auto* log = zone->addComponent<EventLog>();
  SceneObject* ball = engine.createObject("Ball");
  ball->transform().setPosition({0, 3, 0});
  ball->addComponent<SphereCollider>()->radius = 0.25f;
  ball->addComponent<RigidBody>();
  steps(120);
  EXPECT_LT(ball->transform().position().y, -3.0f);  // fell straight through
  ASSERT_EQ(log->events.size(), 2u);
  EXPECT_EQ(log->events[0], "trigger+Ball");
  EXPECT_EQ(log->events[1], "trigger-Ball");
  EXPECT_GT(log->persists, 0);
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheParentBodyAndRaycastsNameThem) {
  SceneObject* root = engine.createObject("Body");
  root->transform().setPosition({0, 0, 5});
  auto* rb = root->addComponent<RigidBody>();
  rb->setKinematic(true);
  SceneObject* arm = engine.createObject("Arm", root);
  // Local to the root at z = 5, so the sphere's centre is at (2, 0, 5) in the world.
  arm->transform().setLocalPosition({2, 0, 0});
  arm->addComponent<SphereCollider>()->radius = 0.5f;
  RaycastHit hit;
  // No step has run since the objects were built, so the query must already see their current
  // poses. The near side of the sphere is at z = 5 - 0.5 = 4.5, which is both the distance and the
  // z of the hit point.
  ASSERT_TRUE(world.raycast({2, 0, 0}, {0, 0, 1}, 10.0f, &hit));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Arm");
  // The arm has no body of its own; the hit must resolve to the one on its parent.
  EXPECT_EQ(hit.rigidBody(), rb);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_FALSE(world.raycast({2, 0, 0}, {0, 0, 1}, 4.0f, &hit));   // too short
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, &hit));  // beside it
}

TEST_F(PhysicsTest, RaycastMasksAndTriggerSetting) {
  engine.setLayerName(8, "Obstacle");
  SceneObject* wall = box("Wall", {0, 0, 3}, {4, 4, 0.2f}, false);
  wall->setLayer(8);
  // The zone stands in front of the wall, with near faces at z = 1.4 and z = 2.9. Whichever object
  // is reported therefore shows whether the trigger was counted or skipped.
  SceneObject* zone = box("Zone", {0, 0, 1.5f}, {4, 4, 0.2f}, false);
  zone->getComponent<BoxCollider>()->setTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, &hit));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Zone");  // triggers count by default
  ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, &hit, ALL_LAYERS,
                            QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Wall");
  // The zone was never moved to layer 8, so the mask alone filters it out, although triggers still
  // count in this call.
  ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, &hit, engine.layerMask({"Obstacle"})));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Wall");
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, &hit, engine.layerMask({"Water"})));
}

TEST_F(PhysicsTest, LayersThatDoNotTouchPassThrough) {
  std::string error;
  PhysicsSettings s;
  ASSERT_TRUE(parsePhysicsSettings(
      R"({"layers": {"Character": 9, "InvisibleToCharacter": 10},
          "ignoreCollisions": [["Character", "InvisibleToCharacter"]]})",
      engine, s, &error))
      << error;
  world.setSettings(s);
  // Ground and crate take the two layers named in the ignored pair. Had they collided, the crate
  // would have stopped at y = 0.5; after 1.2 s of falling it must be below -1.
  ground()->setLayer(10);
  SceneObject* crate = box("Crate", {0, 1, 0}, {1, 1, 1}, true);
  crate->setLayer(9);
  steps(60);
  EXPECT_LT(crate->transform().position().y, -1.0f);
  // A pair naming a layer that was never defined makes the parse fail instead of being skipped.
  EXPECT_FALSE(
      parsePhysicsSettings(R"({"ignoreCollisions": [["Nope", "Water"]]})", engine, s, &error));
}

TEST_F(PhysicsTest, KinematicMoveLandsAtTheNextStepAndDragsTheJointedBody) {
  SceneObject* handle = box("Handle", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, true);
  auto* h = handle->getComponent<RigidBody>();
  h->setKinematic(true);
  SceneObject* weight = box("Weight", {0, 1, 0}, {0.3f, 0.3f, 0.3f}, true);
  auto* joint = weight->addComponent<ConfigurableJoint>();
  joint->connectedBody = h;
  // With all three linear axes locked, the weight has to keep the offset at which it starts, 1
  // unit below the handle.
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
  // The joint is counted only after a step, so one has to run before the check.
  steps(1);
  EXPECT_EQ(world.jointCount(), 1u);
  // Sets a target for the next step; the transform must not change until then, which the exact
  // comparison with 0 checks.
  h->movePosition({0.1f, 2, 0});
  EXPECT_EQ(handle->transform().position().x, 0.0f);  // not before the step
  engine.step(0.02f);
  EXPECT_NEAR(handle->transform().position().x, 0.1f, 1e-5f);
  // Each pass moves the target 0.02 further, which is 1 unit per second, ending at 0.1 + 0.02 * 50
  // = 1.1. The weight may trail the handle a little, hence its wider tolerance.
  for (int i = 1; i <= 50; ++i) {
    h->movePosition({0.1f + 0.02f * i, 2, 0});
    engine.step(0.02f);
  }
  EXPECT_NEAR(weight->transform().position().x, 1.1f, 0.1f);
  EXPECT_NEAR(glm::distance(weight->transform().position(), handle->transform().position()), 1.0f,
              0.05f);
}

TEST_F(PhysicsTest, JointsWakeWithTheirObjectAndOutliveTheirBodyWithOneError) {
  SceneObject* anchorObj = box("Anchor", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, true);
  anchorObj->getComponent<RigidBody>()->setKinematic(true);
  SceneObject* bob = box("Bob", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, true);
  // Deactivated before the hinge is added, so the joint can be configured in full and must not
  // exist in the world until the object is active again.
  bob->setActive(false);
  auto* hinge = bob->addComponent<HingeJoint>();
  hinge->connectedBody = anchorObj->getComponent<RigidBody>();
  hinge->axis = {0, 0, 1};
  // In the bob's local space: from (0, 2, 0) this reaches (0, 3, 0), the centre of the anchor
  // body. The bob thus swings on a radius of 1, and the z axis keeps it in the plane z = 0.
  hinge->anchor = {0, 1, 0};
  steps(2);
  EXPECT_EQ(world.jointCount(), 0u);
  bob->setActive(true);
  steps(1);
  EXPECT_EQ(world.jointCount(), 1u);
  bob->getComponent<RigidBody>()->setVelocity({3, 0, 0});
  steps(100);
  EXPECT_NEAR(glm::distance(bob->transform().position(), vec3(0, 3, 0)), 1.0f, 0.05f);  // swings
  EXPECT_NEAR(bob->transform().position().z, 0.0f, 0.01f);
  const size_t before = errors();
  engine.destroyImmediately(anchorObj);
  steps(30);
  // One error in total across 30 steps, not one per step, and the joint is gone afterwards.
  EXPECT_EQ(errors(), before + 1);
  EXPECT_EQ(world.jointCount(), 0u);
  // The lowest point of the swing is y = 2, so being below it shows that nothing holds the bob any
  // more.
  EXPECT_LT(bob->transform().position().y, 2.0f);  // fell free
}

TEST_F(PhysicsTest, ForceModesAndFreezes) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, mass 2, push 10 along x
  } cases[] = {{ForceMode::Force, 0.1f},
               {ForceMode::Acceleration, 0.2f},
               {ForceMode::Impulse, 5.0f},
               {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SceneObject* o = box("Puck", {0, 10, 0}, {1, 1, 1}, true, 2.0f);
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(false);
    steps(1);
    rb->addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f) << enumName(c.mode);
    // Each puck starts at the same place, so the previous one has to be gone before the next is
    // created.
    engine.destroyImmediately(o);
  }
  SceneObject* o = box("Frozen", {0, 10, 0}, {1, 1, 1}, true);
  auto* rb = o->getComponent<RigidBody>();
  rb->setConstraints(RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
  steps(1);
  // Applied 0.5 right of and 0.5 above the centre, so it would spin the box if rotation were free.
  // Along z it gives mass 1 a speed of 50, about 10 units in the 0.2 s that follow.
  rb->addForceAtPosition({0, 0, 50}, {0.5f, 10.5f, 0}, ForceMode::Impulse);
  rb->addForce({50, 0, 0}, ForceMode::Impulse);
  steps(10);
  EXPECT_EQ(o->transform().position().x, 0.0f);
  EXPECT_GT(o->transform().position().z, 1.0f);
  // Gravity still acts: freezing x and rotation must leave y and z free.
  EXPECT_LT(o->transform().position().y, 10.0f);
  EXPECT_LT(angleBetween(o->transform().rotation(), IDENTITY_ROTATION), 0.01f);
}

TEST_F(PhysicsTest, BadInputNeverReachesTheSimulation) {
  ground();
  SceneObject* o = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
  auto* rb = o->getComponent<RigidBody>();
  steps(5);
  const float inf = std::numeric_limits<float>::infinity();
  size_t before = errors();
  // Six calls follow, each with one bad value: NaN, infinity, or a mass that is not positive. Each
  // must log exactly one error and leave the body as it was, so the mass stays 1 and the crate
  // keeps resting at y = 0.5.
  rb->setPosition({NAN, 0, 0});
  rb->addForce({inf, 0, 0});
  rb->addForceAtPosition({1, 0, 0}, {0, NAN, 0});
  rb->setVelocity({0, -inf, 0});
  rb->setMass(0.0f);
  rb->setMass(-3.0f);
  EXPECT_EQ(errors(), before + 6);
  EXPECT_EQ(rb->mass(), 1.0f);
  steps(5);
  EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
  // A body flung far past any sane speed goes back to where it last was sound, with one error.
  before = errors();
  // Finite, unlike the values above, but at 0.02 s per step it would carry the crate 20000 units
  // at a time.
  rb->setVelocity({1.0e6f, 0, 0});
  steps(3);
  EXPECT_EQ(errors(), before + 1);
  EXPECT_NEAR(o->transform().position().x, 0.0f, 0.01f);
  // A huge kinematic drag in one frame is refused.
  rb->setKinematic(true);
  before = errors();
  rb->movePosition({500, 0.5f, 0});
  steps(1);
  EXPECT_EQ(errors(), before + 1);
  EXPECT_NEAR(o->transform().position().x, 0.0f, 0.01f);
}

TEST_F(PhysicsTest, StaticMeshAndConvexHullCollide) {
  SceneObject* floor = engine.createObject("Floor");
  auto* mesh = floor->addComponent<MeshCollider>();
  // Two triangles share the diagonal from corner 0 to corner 2. The order 0, 2, 1 makes the
  // counterclockwise normal point up, towards the falling rock.
  mesh->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  SceneObject* rock = engine.createObject("Rock");
  rock->transform().setPosition({0, 2, 0});
  auto* hull = rock->addComponent<MeshCollider>();
  hull->convex = true;
  // The index list is empty: a convex hull is given by its points alone.
  hull->setMesh({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, 0}, {0, -0.5f, 0.5f}}, {});
  rock->addComponent<RigidBody>();
  steps(150);
  // The rock may tip onto any face, so its centre height says little. The lowest hull vertex in
  // world space is what has to meet the floor.
  float lowest = 1e9f;
  for (const vec3& v : hull->vertices)
    lowest = std::min(lowest, rock->transform().transformPoint(v).y);
  EXPECT_NEAR(lowest, 0.0f, 0.03f);  // resting on the floor, not sunk through it
  const Bounds b = floor->getComponent<MeshCollider>()->bounds();
  EXPECT_NEAR(b.max().x, 5.0f, 1e-3f);
}

// Bounds are the shape as configured, whichever way the engine pads it internally.
TEST_F(PhysicsTest, BoundsAreTheShapeItself) {
  SceneObject* o = engine.createObject("Shapes");
  o->transform().setPosition({1, 2, 3});
  auto* b = o->addComponent<BoxCollider>();
  b->size = {1, 3, 0.5f};
  auto* s = o->addComponent<SphereCollider>();
  s->radius = 0.25f;
  auto* hull = o->addComponent<MeshCollider>();
  hull->convex = true;
  hull->setMesh({{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 1}}, {});
  struct Case {
    Collider* collider;
    vec3 size;
  };
  // Extents are half sizes, hence the doubling below. The hull's points run from -1 to 1 in x, 0
  // to 2 in y and 0 to 1 in z, giving 2, 2, 1; the sphere gives twice its radius.
  for (const Case& c : {Case{b, {1, 3, 0.5f}}, Case{s, vec3(0.5f)}, Case{hull, {2, 2, 1}}}) {
    const Bounds bounds = c.collider->bounds();
    EXPECT_NEAR(glm::distance(bounds.extents * 2.0f, c.size), 0.0f, 1e-3f)
        << c.collider->typeName();
  }
}

// A mesh collider without triangles of its own takes the drawn mesh: a static ramp of two
// sub-meshes (both count), and a convex rock from an unindexed triangle list.
TEST_F(PhysicsTest, MeshCollidersTakeTheMeshTheirObjectDraws) {
  auto slab = std::make_shared<Mesh>();
  slab->positions = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
  slab->indices = {0, 2, 1, 0, 3, 2};
  // Each pair is a first index and a count: indices 0 to 2 form one triangle, 3 to 5 the other.
  slab->subMeshes = {{0, 3}, {3, 3}};
  SceneObject* floor = engine.createObject("Floor");
  // Kept inactive while it is assembled, because the collider is added before the filter that
  // holds the mesh. On activation both are present.
  floor->setActive(false);
  floor->addComponent<MeshCollider>();
  floor->addComponent<MeshFilter>()->sharedMesh = slab;
  floor->setActive(true);
  auto* floorMesh = floor->getComponent<MeshCollider>();
  EXPECT_EQ(floorMesh->vertices.size(), 4u);
  EXPECT_EQ(floorMesh->indices, (std::vector<int>{0, 2, 1, 0, 3, 2}));

  auto tetra = std::make_shared<Mesh>();
  const vec3 a{-0.4f, -0.4f, -0.4f}, b{0.4f, -0.4f, -0.4f}, c{0, 0.4f, 0}, d{0, -0.4f, 0.4f};
  tetra->positions = {a, b, c, a, c, d, a, d, b, b, d, c};
  SceneObject* rock = engine.createObject("Rock");
  rock->setActive(false);
  // The second triangle covers the half of the slab where z is greater than x, which holds for
  // (-1.5, 1.5).
  rock->transform().setPosition({-1.5f, 1.5f, 1.5f});  // over the second sub-mesh only
  rock->addComponent<MeshFilter>()->sharedMesh = tetra;
  auto* hull = rock->addComponent<MeshCollider>();
  hull->convex = true;
  rock->addComponent<RigidBody>();
  rock->setActive(true);
  EXPECT_EQ(hull->indices.size(), 12u);
  steps(150);
  float lowest = 1e9f;
  for (const vec3& v : hull->vertices)
    lowest = std::min(lowest, rock->transform().transformPoint(v).y);
  EXPECT_NEAR(lowest, 0.0f, 0.03f);  // resting on the slab, not fallen through

  // Triangles of its own are kept; a mesh swapped in later is taken only when asked.
  auto* own = engine.createObject("Own")->addComponent<MeshCollider>();
  own->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
  own->sceneObject().addComponent<MeshFilter>()->sharedMesh = slab;
  // Switching the object off and on repeats the activation that filled the floor's collider, but
  // here the three own vertices must survive it.
  own->sceneObject().setActive(false);
  own->sceneObject().setActive(true);
  EXPECT_EQ(own->vertices.size(), 3u);
  own->setMesh(*slab);
  EXPECT_EQ(own->vertices.size(), 4u);
}

// The same inputs give the same poses, to the bit.
TEST(PhysicsDeterminism, ReplaysEndInIdenticalPoses) {
  // Engine and world are local to the lambda, so both runs start from nothing.
  auto run = [] {
    EngineConfig c;
    c.consoleLog = false;
    Engine engine(c);
    PhysicsWorld world(engine);
    SceneObject* g = engine.createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = {20, 1, 20};
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 12; ++i) {
      SceneObject* o = engine.createObject("Crate");
      // The tower is staggered and tilted so that many uneven contacts arise. Crate 4, for
      // example, starts at (0.3, 5.4, 0), turned by 28 and 12 degrees.
      o->transform().setPosition({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)});
      o->transform().setEulerAngles({7.0f * i, 3.0f * i, 0});
      o->addComponent<BoxCollider>();
      o->addComponent<RigidBody>();
      crates.push_back(o);
    }
    for (int f = 0; f < 200; ++f) {
      // Frames 0, 20, up to 180 push crates 0 to 9, so the index stays below 12.
      if (f % 20 == 0)
        crates[f / 20]->getComponent<RigidBody>()->addForce({3, 0, 1}, ForceMode::Impulse);
      engine.step(1.0f / 60.0f);
    }
    std::vector<float> out;
    for (SceneObject* o : crates) {
      const vec3 p = o->transform().position();
      const quat q = o->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  const auto a = run();
  const auto b = run();
  // Must be fatal, since the comparison below reads a.size() floats from both arrays.
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats: it tells 0.0 from -0.0.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace platform
