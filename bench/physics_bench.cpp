// A ragdoll level's physics: two active puppets (15 limbs each) and 50 props on a floor.
#include <benchmark/benchmark.h>

#include "RagdollTestRig.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetSystem.h"

using namespace platform;

namespace {

struct RagdollScene {
  // The engine is declared first because the world and the puppet system are built on it; members
  // are destroyed in reverse, so it also outlives them.
  Engine engine{EngineConfig{.consoleLog = false}};
  PhysicsWorld world{engine};
  PuppetSystem puppets{engine};
  std::vector<Puppet*> list;

  RagdollScene() {
    PhysicsSettings s;
    engine.setLayerName(9, "Character");
    // Both puppets are put on layer 9, and objects on that layer do not collide with each other.
    s.setLayerCollision(9, 9, false);
    world.setSettings(s);
    SceneObject* g = engine.createObject("Ground");
    // A box 1 high centred at -0.5 puts the floor's top at y 0.
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < 2; ++i) {
      SceneObject* c = ragdolltest::makeSkeleton(engine, "Character", {i * 2.0f - 1.0f, 0, 0});
      SceneObject* po = engine.createObject("Puppet");
      po->setLayer(9);
      // Kept inactive until targetRoot is set, so the puppet never goes active without a skeleton.
      po->setActive(false);
      auto* p = po->addComponent<Puppet>();
      p->targetRoot = &c->transform();
      po->setActive(true);
      list.push_back(p);
    }
    for (int i = 0; i < 50; ++i) {
      SceneObject* o = engine.createObject("Prop");
      // Ten columns, five layers, three depths: prop 27 lands at x 3.1, y 1.45, z 3.0. The lowest
      // layer, at y 0.25, just touches the floor.
      o->transform().setPosition(
          {-6.0f + (i % 10) * 1.3f, 0.25f + (i / 10) * 0.6f, 3.0f + (i % 3) * 0.7f});
      if (i % 2) {
        o->addComponent<BoxCollider>()->size = vec3(0.5f);
      } else {
        o->addComponent<SphereCollider>()->radius = 0.25f;
      }
      o->addComponent<RigidBody>();
    }
    // Let the stacks settle and the puppets take their pose, as in a level under way.
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 50.0f);
  }
};

void BM_PhysicsStepTwoRagdollsFiftyProps(benchmark::State& state) {
  RagdollScene scene;
  for (auto _ : state) {
    // Puppets step before the simulation, and both are called directly, so the rest of the
    // engine's frame is not in the figure.
    for (Puppet* p : scene.list) p->fixedStep(0.02f);
    scene.world.onSimulate(0.02f);
  }
}
BENCHMARK(BM_PhysicsStepTwoRagdollsFiftyProps)->Unit(benchmark::kMicrosecond);

void BM_RaycastRagdollScene(benchmark::State& state) {
  RagdollScene scene;
  RaycastHit hit;
  int i = 0;
  for (auto _ : state) {
    // Sweeps x from -1.5 to 1.49 in 300 steps, across both characters at x -1 and 1.
    const float x = -1.5f + 0.01f * (i++ % 300);
    benchmark::DoNotOptimize(scene.world.raycast({x, 1.2f, -5}, {0, 0, 1}, 20.0f, &hit));
  }
}
BENCHMARK(BM_RaycastRagdollScene);

void BM_MapPuppetOntoSkeleton(benchmark::State& state) {
  RagdollScene scene;
  Puppet* p = scene.list[0];
  for (auto _ : state) {
    // Restoring comes before each mapping, so its cost is part of the figure.
    p->restoreTargetPose();
    p->mapToSkeleton();
  }
}
BENCHMARK(BM_MapPuppetOntoSkeleton);

}  // namespace
