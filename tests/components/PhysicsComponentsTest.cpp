// The physics-driven level components in a small world: a floor, a few boxes and rays, stepped
// one physics step per frame so that every count below is a count of steps.

#include <cmath>

#include "ScriptingFixture.h"
#include "components/physics/PhysicsComponents.h"
#include "components/physics/PhysicsTriggers.h"
#include "game/EmptyComponent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"

using namespace platform;
using namespace game;

namespace {

// Frame length and physics step are the same, so tests here should use steps; a longer frame would
// contain several physics steps.
constexpr float STEP = 0.02f;

class PhysicsComponentsTest : public scripting_test::ScriptingFixture {
 protected:
  PhysicsComponentsTest() { engine.time().fixedDeltaTime = STEP; }

  // Without a body the collider is static and stays where it is put. The collider is returned in
  // both cases; callers reach the body through its scene object.
  BoxCollider* box(const std::string& name, vec3 at, vec3 size, bool body) {
    SceneObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->size = size;
    if (body) o->addComponent<RigidBody>();
    return c;
  }
  // The centre is half the height below zero, which puts the top surface at y = 0.
  BoxCollider* floor() { return box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false); }
  // A body that floats where it is put: pushes are all that move it.
  RigidBody* floating(vec3 at, vec3 size = vec3(1.0f)) {
    auto* body = box("Floating", at, size, true)->sceneObject().getComponent<RigidBody>();
    body->setUseGravity(false);
    return body;
  }
  void steps(int n) {
    // Frames are stepped one by one; a single long frame would run the same physics but give the
    // components fewer updates.
    for (int i = 0; i < n; ++i) engine.step(STEP);
  }
  EmptyComponent* switchable(bool enabled) {
    auto* c = engine.createObject("Switched")->addComponent<EmptyComponent>();
    c->setEnabled(enabled);
    return c;
  }

  PhysicsWorld world{engine};
};

TEST_F(PhysicsComponentsTest, CollisionTriggerFiresOnTheContactPhasesItIsSetFor) {
  struct Case {
    const char* name;
    bool enter, stay, exit, once, sensor, otherTarget;
    int afterLanding;  // -1: more than one
    int afterLeaving;
  };
  // The phases are tested one at a time, for solid pads and trigger volumes alike. For the exit
  // rows nothing may fire until the crate has left; in the last row the contact is real but with a
  // collider other than the chosen one, so both counts stay 0.
  const Case cases[] = {
      {"enter", true, false, false, false, false, false, 1, 1},
      {"exit", false, false, true, false, false, false, 0, 1},
      {"stay", false, true, false, false, false, false, -1, -1},
      {"stay once", false, true, false, true, false, false, 1, 1},
      {"enter, trigger volume", true, false, false, false, true, false, 1, 1},
      {"exit, trigger volume", false, false, true, false, true, false, 0, 1},
      {"another collider is the target", true, false, true, false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each row, so that pads and crates from earlier rows cannot add contacts.
    engine.resetActiveScene(c.name);
    BoxCollider* pad = box("Pad", {0, -0.5f, 0}, {4, 1, 4}, false);
    pad->isTrigger = c.sensor;
    BoxCollider* elsewhere = box("Elsewhere", {10, 0, 0}, vec3(1.0f), false);
    auto* trigger = pad->sceneObject().addComponent<TriggerEventOnCollision>();
    trigger->triggerOnEnter = c.enter;
    trigger->triggerOnStay = c.stay;
    trigger->triggerOnExit = c.exit;
    trigger->fireOnlyOnce = c.once;
    if (c.otherTarget) trigger->optionalTargetCollider.reset(elsewhere);
    int fired = 0;
    trigger->listenres.addListener([&] { ++fired; });
    // Solid: it lands and rests; trigger volume: it floats inside.
    RigidBody* crate =
        c.sensor
            ? floating({0, -0.5f, 0}, vec3(0.5f))
            : box("Crate", {0, 0.6f, 0}, vec3(1.0f), true)->sceneObject().getComponent<RigidBody>();
    // Enough steps for the solid crate to fall its 0.1 m onto the pad and rest there.
    steps(30);
    if (c.afterLanding < 0) {
      EXPECT_GT(fired, 1);
    } else {
      EXPECT_EQ(fired, c.afterLanding);
    }
    // Lifting the body far away ends the contact, and three steps are too few for it to fall back
    // and land again.
    crate->setPosition({0, 8, 0});
    steps(3);
    if (c.afterLeaving < 0) {
      EXPECT_GT(fired, 1);
    } else {
      EXPECT_EQ(fired, c.afterLeaving);
    }
    // The counter itself must stop at one, not just the listener calls, although the crate rests
    // on the pad for many steps.
    if (c.once) {
      EXPECT_EQ(trigger->fireCount, 1);
    }
  }
}

TEST_F(PhysicsComponentsTest, DisabledCollisionTriggerFiresNothing) {
  BoxCollider* pad = floor();
  auto* trigger = pad->sceneObject().addComponent<TriggerEventOnCollision>();
  // The crate still lands and touches the pad; it is the disabled component that has to ignore the
  // contact.
  trigger->setEnabled(false);
  int fired = 0;
  trigger->listenres.addListener([&] { ++fired; });
  box("Crate", {0, 0.6f, 0}, vec3(1.0f), true);
  steps(20);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(trigger->fireCount, 0);
}

TEST_F(PhysicsComponentsTest, RayTriggerSendsItsValueEveryStepAndFiresByItsDirection) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    engine.resetActiveScene("ray");
    // The box spans x = 1.5 to 2.5, so it blocks the ray from 0 to 4.
    BoxCollider* blocker = box("Blocker", {2, 0, 0}, vec3(1.0f), false);
    auto* ray = add<TriggerEventOnRaycastCollisionBetweenTwoPoints>([&](auto& c) {
      c.from.reset(object("From", {0, 0, 0}));
      c.to.reset(object("To", {4, 0, 0}));
      c.reverse = reverse;
    });
    std::vector<bool> values;
    int fired = 0;
    ray->valueListeners.addListener([&](bool v) { values.push_back(v); });
    ray->listeners.addListener([&] { ++fired; });
    enable(ray);
    steps(3);
    // While blocked, the forward ray sends true and fires on each step; the reverse one sends
    // false and does not fire.
    EXPECT_EQ(values, std::vector<bool>(3, !reverse));
    EXPECT_EQ(fired, reverse ? 0 : 3);
    // Out of the way: the forward ray falls silent, the reverse one fires and sends true.
    blocker->setEnabled(false);
    values.clear();
    steps(3);
    EXPECT_EQ(values, reverse ? std::vector<bool>(3, true) : std::vector<bool>{});
    // Both directions end with three: the forward ray made its three before the blocker was
    // switched off, the reverse one after.
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(ray->fireCount, 3);
  }
}

TEST_F(PhysicsComponentsTest, RayTriggerReachesPastItsEndOnlyWhenLengthenedAndHonoursItsMask) {
  // The boxes begin at x = 5.5 and 8.5, both past the end point at 4, so the ray misses them until
  // it is lengthened to 4 + 6 = 10.
  box("Beyond", {6, 0, 0}, vec3(1.0f), false)->sceneObject().setLayer(2);
  box("Further", {9, 0, 0}, vec3(1.0f), false);
  auto* ray = add<TriggerEventOnRaycastCollisionBetweenTwoPoints>([&](auto& c) {
    c.from.reset(object("From", {0, 0, 0}));
    c.to.reset(object("To", {4, 0, 0}));
    c.fireOnlyOnce = true;
  });
  enable(ray);
  steps(2);
  EXPECT_EQ(ray->fireCount, 0);
  // Long enough to reach both: the one on layer 2 is passed through by default.
  ray->extendedLength = 6.0f;
  steps(3);
  EXPECT_EQ(ray->fireCount, 1);  // once only
  ray->layerMask = 1 << 0;
  // The count is cleared and the once-only limit lifted, so that the result below depends on the
  // mask alone.
  ray->fireCount = 0;
  ray->fireOnlyOnce = false;
  steps(1);
  EXPECT_EQ(ray->fireCount, 1);
  // Neither box is on layer 5, so nothing is met and the count stays at 1.
  ray->layerMask = 1 << 5;
  steps(1);
  EXPECT_EQ(ray->fireCount, 1);
}

TEST_F(PhysicsComponentsTest, TriggerVolumeEnablesAComponentAndCollidersAreSwitched) {
  BoxCollider* zone = box("Zone", {0, 0, 0}, vec3(2.0f), false);
  zone->isTrigger = true;
  auto* target = switchable(false);
  zone->sceneObject().addComponent<EnableByCollisionTrigger>()->component.reset(target);
  BoxCollider* lid = box("Lid", {5, 0, 0}, vec3(1.0f), false);
  // Switched off before anything is stepped, so that the ray test below can show it missing first
  // and present afterwards.
  lid->setEnabled(false);
  auto* opener = add<EnableCollider>([&](auto& c) { c.colliders.emplace_back(lid); });
  // No value is set here: by default this component switches its collider off, as the last check
  // shows.
  auto* closer = add<SetColliderEnabled>([&](auto& c) { c.collider.reset(zone); });
  // The probe starts well above the zone, whose top is at y = 1. Moving it inside later is what
  // makes the first contact.
  RigidBody* probe = floating({0, 4, 0}, vec3(0.5f));
  steps(2);
  EXPECT_FALSE(target->enabled());
  probe->setPosition({0, 0, 0});
  steps(2);
  EXPECT_TRUE(target->enabled());

  // The lid comes into the world: rays meet it.
  EXPECT_FALSE(world.raycast({5, 3, 0}, {0, -1, 0}, 5.0f));
  enable(opener);
  EXPECT_TRUE(lid->enabled());
  // The ray starts at y = 3 and meets the lid's top at 0.5 after 2.5 of its 5 m.
  EXPECT_TRUE(world.raycast({5, 3, 0}, {0, -1, 0}, 5.0f));
  enable(closer);
  EXPECT_FALSE(zone->enabled());
}

TEST_F(PhysicsComponentsTest, KeepEnabledFollowsContactsTickByTick) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    engine.resetActiveScene("keep");
    BoxCollider* pad = floor();
    // The light starts in the state that contact must change: off when forward, on when reversed.
    // A component that did nothing would fail the first check.
    auto* light = switchable(reverse);
    pad->sceneObject().setActive(false);  // configured before its sequence starts
    auto* keep = pad->sceneObject().addComponent<KeepComponentEnabledWhenColliding>();
    keep->monitorPeriod = 0.2f;
    keep->reverse = reverse;
    keep->componentToEnable.reset(light);
    pad->sceneObject().setActive(true);
    RigidBody* crate =
        box("Crate", {0, 0.55f, 0}, vec3(1.0f), true)->sceneObject().getComponent<RigidBody>();
    // A period of 0.2 s is ten steps of 0.02 s, so eleven steps pass the first tick, and the crate
    // has just 0.05 m to fall before that.
    steps(11);  // one tick past the landing
    EXPECT_EQ(light->enabled(), !reverse);
    crate->setPosition({0, 30, 0});
    crate->setUseGravity(false);
    // Twenty steps are two periods. The tick that covers the lift may still have seen contact, but
    // the one after it cannot.
    steps(20);  // a whole tick without contact
    EXPECT_EQ(light->enabled(), reverse);
    // Disabled, it stops ticking: nothing is switched any more.
    keep->setEnabled(false);
    // The light is flipped by hand to the state a running tick would correct; if it stays flipped,
    // the ticking has stopped.
    light->setEnabled(!light->enabled());
    const bool now = light->enabled();
    steps(20);
    EXPECT_EQ(light->enabled(), now);
  }
}

TEST_F(PhysicsComponentsTest, BodiesAreAddedRemovedAndMadeKinematic) {
  floor();
  // A collider without a body, so it hangs at y = 3 until the adder gives it one.
  SceneObject* loose = &box("Loose", {0, 3, 0}, vec3(1.0f), false)->sceneObject();
  auto* adder = add<AddRigidBody>([&](auto& c) { c.target.reset(loose); });
  enable(adder);
  // The body is checked after a frame has passed, not straight after enable.
  frames(1);
  ASSERT_EQ(loose->getComponents<RigidBody>().size(), 1u);
  steps(10);
  EXPECT_LT(loose->transform().position().y, 2.9f);  // falling

  // A second adder on an object that has a body keeps the one body.
  enable(add<AddRigidBody>([&](auto& c) { c.target.reset(loose); }));
  frames(1);
  EXPECT_EQ(loose->getComponents<RigidBody>().size(), 1u);

  auto* holder = add<SetKinematic>([&](auto& c) {
    c.rb.reset(loose->getComponent<RigidBody>());
    c.isKinematic = true;
  });
  enable(holder);
  // The height is taken after the holder is enabled, so any further fall would show.
  const float heldAt = loose->transform().position().y;
  steps(10);
  EXPECT_NEAR(loose->transform().position().y, heldAt, 1e-5f);

  enable(add<RemoveRigidBody>([&](auto& c) { c.target.reset(loose); }));
  frames(1);
  EXPECT_EQ(loose->getComponent<RigidBody>(), nullptr);
  // The floor has no body, so an empty world proves that the removed one left the simulation as
  // well as its object.
  EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsComponentsTest, ForcesVelocitiesAndFollowers) {
  RigidBody* ball = floating({0, 0, 0});
  ball->setMass(2.0f);
  steps(1);
  // By the object: `target` replaces the body reference.
  auto* kick = add<ApplyForce>([&](auto& c) {
    c.target.reset(&ball->sceneObject());
    // An impulse is divided by the mass: 4 over 2 kg gives the 2 m/s expected below.
    c.force = {4, 0, 0};
    c.forceMode = ForceMode::Impulse;
  });
  enable(kick);
  steps(1);
  EXPECT_NEAR(ball->velocity().x, 2.0f, 1e-3f);
  // The reference was left empty above; the component has filled it in from target.
  EXPECT_EQ(kick->rb.get(), ball);

  RigidBody* falling =
      box("Falling", {0, 10, 5}, vec3(1.0f), true)->sceneObject().getComponent<RigidBody>();
  enable(add<MaintainConstantRigibodyVelocity>([&](auto& c) {
    c.rb.reset(falling);
    c.velocity = {0, 1, 0};
  }));
  Transform* marker = object("Marker");
  enable(add<SyncRigidbodyPositions>([&](auto& c) {
    c.from.reset(falling);
    c.to.reset(marker);
  }));
  steps(25);
  const float halfway = falling->position().y;
  steps(25);
  // Gravity never wins: each step starts at the set velocity, so the body climbs steadily.
  EXPECT_GT(halfway, 10.3f);
  // Both halves last 0.5 s and must climb equally. If gravity built up speed from step to step,
  // the second climb would be smaller.
  EXPECT_NEAR(falling->position().y - halfway, halfway - 10.0f, 0.01f);
  // At 1 m/s a step covers 0.02 m, so the tolerance lets the marker trail the body by one step.
  EXPECT_NEAR(glm::distance(marker->position(), falling->position()), 0.0f, 0.03f);
}

TEST_F(PhysicsComponentsTest, HingeHoldsTheConnectedBodyWhereItWasAttached) {
  RigidBody* post = floating({0, 5, 0});
  // A kinematic post is not moved by the joint, so what the distance below measures is the door.
  post->setKinematic(true);
  RigidBody* door =
      box("Door", {1.5f, 5, 0}, {2, 1, 0.2f}, true)->sceneObject().getComponent<RigidBody>();
  auto* attach = add<AttachHingeJointWhenClose>([&](auto& c) {
    c.primaryRb.reset(post);
    c.connectedRb.reset(door);
  });
  enable(attach);
  steps(60);
  ASSERT_NE(attach->joint(), nullptr);
  EXPECT_TRUE(attach->joint()->isLive());
  // Without the hinge it would have fallen about 18 m.
  EXPECT_NEAR(glm::distance(door->position(), post->position()), 1.5f, 0.1f);
}

TEST_F(PhysicsComponentsTest, LineStopsAtWhatItMeetsAndCollapsesWhenDisabled) {
  auto* line = engine.createObject("Beam")->addComponent<LineRenderer>();
  BoxCollider* wall = box("Wall", {3, 0, 0}, vec3(1.0f), false);
  auto* draw = add<DrawLineRendererBetween>([&](auto& c) {
    c.lineRenderer.reset(line);
    c.from.reset(object("From", {0, 0, 0}));
    c.to.reset(object("To", {4, 0, 0}));
    // Free length is 4 + 1 = 5. The wall's near face is at 2.5, so the line ends there first and
    // at 5 once the wall is off.
    c.extendedLength = 1.0f;
  });
  enable(draw);  // drawn on its first frame
  steps(1);
  EXPECT_NEAR(line->getPosition(1).x, 2.5f, 1e-3f);
  wall->setEnabled(false);
  steps(1);
  EXPECT_NEAR(line->getPosition(1).x, 5.0f, 1e-3f);
  draw->setEnabled(false);
  // Both ends at one point leave nothing to draw, although the renderer itself is not switched
  // off.
  EXPECT_EQ(line->getPosition(1), line->getPosition(0));
}

class ShooterTest : public PhysicsComponentsTest {
 protected:
  // A wide, floating target: each push changes its velocity by 1 m/s, so the x velocity counts
  // the shots while it drifts along the ray.
  ApplyForceToRigidBodyInTheWay* shooter(float delay, RigidBody*& target) {
    target = floating({5, 0, 0}, {1, 4, 4});
    line = engine.createObject("Beam")->addComponent<LineRenderer>();
    // The line gets no end points here; the shooter supplies its own when it is enabled.
    draw = add<DrawLineRendererBetween>([&](auto& c) { c.lineRenderer.reset(line); });
    flash = engine.createObject("Flash");
    // It starts inactive, so finding it active later can be put down to a shot.
    flash->setActive(false);
    auto* s = add<ApplyForceToRigidBodyInTheWay>([&](auto& c) {
      c.from.reset(object("Muzzle", {0, 0.5f, 0}));
      // The aim point sets the direction, not the reach: it is 1 m from the muzzle while the
      // target's near face is at x = 4.5.
      c.to.reset(object("Aim", {1, 0.5f, 0}));
      c.forceMagnitude = 1.0f;
      c.forceMode = ForceMode::VelocityChange;
      c.delayBetweenShots = delay;
      c.optionalShotVisualizationEffect.reset(draw);
      c.optionalCustomShotVisualizationEffect.reset(flash);
    });
    enable(draw);
    enable(s);
    return s;
  }
  LineRenderer* line = nullptr;
  DrawLineRendererBetween* draw = nullptr;
  SceneObject* flash = nullptr;
};

TEST_F(ShooterTest, PushesTwiceASecondAlongTheRayAndShowsEachShotBriefly) {
  RigidBody* target = nullptr;
  shooter(0.5f, target);
  EXPECT_TRUE(draw->to.get());  // the line was given the shooter's two points
  // Lets the drawn line reach the target, which its two points alone, 1 m apart, would not.
  draw->extendedLength = 20.0f;
  // 24 steps are 0.48 s, just short of the first shot.
  steps(24);
  EXPECT_NEAR(target->velocity().x, 0.0f, 1e-4f);
  int shotAt = 24;
  // Steps until the first push shows in the velocity. Rounding in the summed time may shift the
  // shot by a step, so its step number is measured; the limit of 30 ends the loop if no shot
  // comes.
  while (target->velocity().x < 0.5f && shotAt < 30) {
    steps(1);
    ++shotAt;
  }
  // The first shot, half a second in.
  EXPECT_NEAR(shotAt * STEP, 0.5f, 0.021f);
  EXPECT_NEAR(target->velocity().x, 1.0f, 1e-3f);
  EXPECT_NEAR(target->velocity().y, 0.0f, 1e-3f);
  EXPECT_NEAR(target->velocity().z, 0.0f, 1e-3f);
  EXPECT_TRUE(draw->enabled());
  EXPECT_TRUE(flash->activeSelf());
  steps(1);
  // The line must end at the target's near face, half its thickness before the centre. The
  // tolerance leaves room for drift and turning.
  EXPECT_NEAR(line->getPosition(1).x, target->position().x - 0.5f, 0.05f);
  steps(6);  // 0.14 s after the shot: still shown
  EXPECT_TRUE(draw->enabled());
  steps(1);  // 0.16 s
  EXPECT_FALSE(draw->enabled());
  EXPECT_FALSE(flash->activeSelf());
  // Takes off the steps already used, up to the shot and the 8 after it, so the total is 105.
  // Shots at 0.5, 1.0, 1.5 and 2.0 s add 1 m/s each.
  steps(105 - shotAt - 8);  // 2.1 s in all: four shots, half a second apart
  EXPECT_NEAR(target->velocity().x, 4.0f, 1e-3f);
  // Hit above its centre: the push turns the target as well.
  EXPECT_GT(glm::length(target->angularVelocity()), 0.01f);
}

TEST_F(ShooterTest, WithoutADelayItShootsOncePerPhysicsStep) {
  // A negative delay must behave like zero, neither blocking shots nor adding extra ones.
  for (float delay : {0.0f, -1.0f}) {
    SCOPED_TRACE(delay);
    engine.resetActiveScene("no delay");
    RigidBody* target = nullptr;
    auto* s = shooter(delay, target);
    steps(5);
    EXPECT_NEAR(target->velocity().x, 5.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(s->accumulatedTimeSinceLastShot));
    // A frame of five physics steps still shoots five times, not more.
    engine.step(5 * STEP);
    EXPECT_NEAR(target->velocity().x, 10.0f, 1e-3f);
  }
}

TEST_F(ShooterTest, NothingWithABodyInTheWayMeansNoShot) {
  RigidBody* target = nullptr;
  shooter(0.1f, target);
  target->sceneObject().setActive(false);
  // The wall stands where the target was, so the ray does hit something, but with no body to push.
  BoxCollider* wall = box("Static wall", {5, 0, 0}, {1, 4, 4}, false);
  steps(30);
  // Shots every 0.1 s would keep the flash on, since it stays visible for more than 0.14 s;
  // finding it off means none were made.
  EXPECT_FALSE(flash->activeSelf());
  // A body on an ancestor counts: the collider on a child is part of it.
  wall->sceneObject().setActive(false);
  RigidBody* parentBody = floating({5, 0, 0}, {0.1f, 0.1f, 0.1f});
  // With the parent's own collider off, the ray can meet just the child's, so a push has to find
  // the body further up.
  parentBody->sceneObject().getComponent<BoxCollider>()->setEnabled(false);
  SceneObject* part = engine.createObject("Part", &parentBody->sceneObject());
  part->addComponent<BoxCollider>()->size = {1, 4, 4};
  steps(10);
  EXPECT_GT(parentBody->velocity().x, 0.5f);
}

}  // namespace
