#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class Engine;
class RigidBody;
class Collider;
class Joint;

// World-wide set-up: gravity, which layers touch, and the limits past which a body counts as
// exploded and goes back to its last sound state.
struct PhysicsSettings {
  vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  std::array<uint32_t, 32> collisionMasks{};  // bit j of entry i: layers i and j touch
  float maxLinearSpeed = 100.0f;              // m/s
  float maxAngularSpeed = 100.0f;             // rad/s
  float maxPositionMagnitude = 1.0e4f;
  float maxKinematicStep = 5.0f;  // longest kinematic move accepted in one step, m

  PhysicsSettings() { collisionMasks.fill(ALL_LAYERS); }
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
};

// Reads a physics settings file ({"layers": {"Name": index}, "ignoreCollisions": [[a, b]],
// "gravity": [x, y, z], "queriesHitTriggers": bool, limits...}) and names its layers on the engine.
bool parsePhysicsSettings(const std::string& text, Engine& engine, PhysicsSettings& out,
                          std::string* error);

// The simulation: bodies, colliders and joints register themselves while they are live; each
// physics step of the frame steps the world once, writes the bodies back to their transforms and
// delivers contact and trigger events. Registers itself as the engine's PhysicsWorld service.
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() { return engine_; }
  const PhysicsSettings& settings() const { return settings_; }
  void setSettings(const PhysicsSettings& settings);

  void onSimulate(float step) override;
  // Brings shapes, joints and moved transforms into the world without stepping (queries call it).
  void syncTransforms();

  bool raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               uint32_t layerMask = ALL_LAYERS,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  size_t bodyCount() const;
  size_t jointCount() const;  // live joints

  // Debug view: segments of every collider's outline and every joint's frame and limits.
  struct DebugLine {
    vec3 from{0.0f};
    vec3 to{0.0f};
    Color color{1.0f};
  };
  std::vector<DebugLine> debugLines();

  // Registration, called by the components.
  void addBody(RigidBody* body);
  void removeBody(RigidBody* body);
  void addCollider(Collider* collider);
  void removeCollider(Collider* collider);
  void addJoint(Joint* joint);
  void removeJoint(Joint* joint);
  void bodyChanged(RigidBody* body);         // mass, kinematic flag, freezes, drag, gravity
  void colliderChanged(Collider* collider);  // shape or trigger flag
  void jointChanged(Joint* joint);
  void jointTargetsChanged(Joint* joint);
  // Reports one error per fault episode of an object.
  void reportFault(const Object& object, bool& reported, const std::string& what);

  struct Impl;

 private:
  Engine& engine_;
  PhysicsSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
