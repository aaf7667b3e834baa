// One frame of a level full of scripting components standing idle: watchers whose condition does
// not hold, followers of objects that do not move, timers between their ticks.

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "components/AnimationControl.h"
#include "components/EventTriggers.h"
#include "components/MotionComponents.h"
#include "components/PropertySetters.h"
#include "components/SwitchComponents.h"
#include "components/TweenComponents.h"
#include "components/physics/PhysicsComponents.h"
#include "components/physics/PhysicsTriggers.h"
#include "game/EmptyComponent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/tween/TweenManager.h"

using namespace platform;
using namespace game;

namespace {

// Members are built in the order written and destroyed in reverse, so the engine, which the tweens
// and the physics world take in their constructors, must stay first.
struct IdleLevel {
  Engine engine{EngineConfig{.consoleLog = false}};
  TweenManager tweens{engine};
  PhysicsWorld physics{engine};
  // Each entry creates one component and wires it. The second argument is the object's index,
  // which none of the kinds uses.
  std::vector<std::function<void(SceneObject&, int)>> kinds;

  // With `withPhysics`, the physics kinds join the mix: rays between two points that meet
  // nothing, a shooter with nothing in its way, contact watchers on a floor nothing touches,
  // bodies held at rest and followers of them.
  explicit IdleLevel(int count, bool withPhysics = false) {
    Transform* hand = &engine.createObject("Hand")->transform();
    Transform* far = &engine.createObject("Far")->transform();
    // At 100 units from the hand, this point settles the distance kinds below: the limits of 1000
    // are not passed and the closeness of 1 is not met, so nothing fires.
    far->setPosition({100, 0, 0});
    SceneObject* hidden = engine.createObject("Hidden");
    hidden->setActive(false);
    auto* switched = engine.createObject("Switched")->addComponent<EmptyComponent>();
    switched->setEnabled(false);
    auto* animator = engine.createObject("Animated")->addComponent<Animator>();

    // These makers capture the constructor's locals by reference, so they may be called only while
    // the constructor runs, though the vector itself lives as long as the level.
    kinds = {
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<ToggleBooleanAtRate>();
          c->durationForEachToggle = 1e6f;
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<TriggerEventOnDistanceExceeded>();
          c->objA.reset(hand);
          c->objB.reset(far);
          c->distance = 1000.0f;
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<EnableComponentWhenClose>();
          c->hand.reset(hand);
          c->target.reset(far);
          c->distance = 1.0f;
          c->component.reset(switched);
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<TriggerEventWhenObjectsActive>();
          // Hidden stays inactive for the whole run, so the condition does not come to hold.
          c->objects.emplace_back(hidden);
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<SyncTransforms>();
          c->from.reset(hand);
          // Each object follows the hand with its own transform, so the followers share a source
          // but do not write over one another.
          c->to.reset(&o.transform());
        },
        [&](SceneObject& o, int) { o.addComponent<MaintainRotation>(); },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<KeepTransformBetweenTwoTransforms>();
          c->target.reset(&o.transform());
          c->betweenA.reset(hand);
          c->betweenB.reset(far);
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<LimitDistanceBetweenObjects>();
          c->objectA.reset(hand);
          c->objectB.reset(far);
          c->maxDistance = 1000.0f;
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<AnimationSpeedController>();
          c->animator.reset(animator);
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<RotateToFaceTarget>();
          c->targetToFace.reset(far);
          c->rotatedObject.reset(&o.transform());
          c->rotateConstantlyInUpdate = true;
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<MoveConstantly>();
          c->target.reset(&o.transform());
        },
        [&](SceneObject& o, int) {
          auto* c = o.addComponent<TriggerEventOnCount>();
          c->count = 3;
        },
    };
    // The physics kinds have to join before the loop, which deals by the size of the list: twelve
    // kinds without them, nineteen with them.
    if (withPhysics) addPhysicsKinds(hand, far);
    for (int i = 0; i < count; ++i) {
      SceneObject* o = engine.createObject("Scripted");
      // Kinds are dealt in turn. With 1000 objects and twelve kinds, the first four get 84 each
      // and the others 83; with nineteen, the first twelve get 53 and the physics kinds 52.
      kinds[size_t(i) % kinds.size()](*o, i);
    }
    // First frames, the enable tweens and one-off work are over before measuring.
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 60.0f);
  }

  void addPhysicsKinds(Transform* hand, Transform* far) {
    SceneObject* floor = engine.createObject("Floor");
    // Ten units below the line from hand to far, which runs along y = 0, the floor is clear of the
    // rays; the body at (50, 50, 50) is clear of both.
    floor->transform().setPosition({0, -10, 0});
    floor->addComponent<BoxCollider>()->size = {10, 1, 10};
    auto* body = engine.createObject("Body")->addComponent<RigidBody>();
    body->transform().setPosition({50, 50, 50});
    body->sceneObject().addComponent<SphereCollider>();
    body->setUseGravity(false);
    auto* line = engine.createObject("Line")->addComponent<LineRenderer>();
    auto* switched = engine.createObject("Switched by contact")->addComponent<EmptyComponent>();
    // Captured by value, unlike the kinds in the constructor, because this method has returned by
    // the time the loop calls them; a reference to floor, body or the parameters would dangle.
    std::vector<std::function<void(SceneObject&, int)>> more = {
        [=](SceneObject& o, int) {
          auto* c = o.addComponent<TriggerEventOnRaycastCollisionBetweenTwoPoints>();
          c->from.reset(hand);
          c->to.reset(far);
        },
        [=](SceneObject& o, int) {
          auto* c = o.addComponent<DrawLineRendererBetween>();
          c->lineRenderer.reset(line);
          c->from.reset(hand);
          c->to.reset(far);
        },
        [=](SceneObject& o, int) {
          auto* c = o.addComponent<ApplyForceToRigidBodyInTheWay>();
          c->from.reset(hand);
          c->to.reset(far);
          // Half a second is 30 frames at 1/60 s, so shots fall in the measured frames only now
          // and then.
          c->delayBetweenShots = 0.5f;
        },
        [=](SceneObject& o, int) {
          // The contact watchers go on the floor, which has the collider, and not on the object
          // handed in. At 1000 objects the floor carries 52 of each of the two kinds, and those
          // 104 objects stay bare.
          auto* c = floor->addComponent<KeepComponentEnabledWhenColliding>();
          c->componentToEnable.reset(switched);
          (void)o;
        },
        [=](SceneObject&, int) { floor->addComponent<TriggerEventOnCollision>(); },
        [=](SceneObject& o, int) {
          auto* c = o.addComponent<MaintainConstantRigibodyVelocity>();
          c->rb.reset(body);
        },
        [=](SceneObject& o, int) {
          auto* c = o.addComponent<SyncRigidbodyPositions>();
          c->from.reset(body);
          c->to.reset(&o.transform());
        },
    };
    kinds.insert(kinds.end(), more.begin(), more.end());
  }
};

void BM_IdleScriptingFrame(benchmark::State& state) {
  IdleLevel level(int(state.range(0)));
  for (auto _ : state) level.engine.step(1.0f / 60.0f);
  // Items are scripted objects times frames, so the rate reads as objects handled per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleScriptingFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same thousand components with the physics kinds among them; a frame of 1/60 s runs the
// physics step on five frames out of six.
void BM_IdleScriptingFrameWithPhysics(benchmark::State& state) {
  IdleLevel level(int(state.range(0)), true);
  for (auto _ : state) level.engine.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleScriptingFrameWithPhysics)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
