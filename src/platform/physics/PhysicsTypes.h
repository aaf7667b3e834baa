#pragma once
// Plain values shared by bodies, colliders, joints and queries. No physics engine types here:
// the engine behind them stays inside the .cpp files.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace platform {

class Collider;
class RigidBody;

// How addForce interprets its vector: a force or an acceleration applied over the coming step,
// or an impulse or a velocity change applied at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Per-axis freezes of a rigid body, combinable as bits.
namespace RigidBodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidBodyConstraints

// Whether a query sees trigger colliders; UseGlobal follows the physics settings.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

inline constexpr uint32_t ALL_LAYERS = 0xffffffffu;

struct RaycastHit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  RigidBody* rigidBody() const;
};

// One solid contact as the receiving side sees it: `collider` is the other side.
struct Collision {
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // the other side's body, if any
  vec3 point{0.0f};
  vec3 normal{0.0f};
  vec3 relativeVelocity{0.0f};
};

// Components that want contact and trigger events derive from this as well as from Component.
// Events reach the collider's object and, when different, the object of the body it belongs to.
class ContactListener {
 public:
  virtual ~ContactListener() = default;
  virtual void onContactBegin(const Collision& /*collision*/) {}
  virtual void onContactPersist(const Collision& /*collision*/) {}
  virtual void onContactEnd(const Collision& /*collision*/) {}
  virtual void onTriggerBegin(Collider& /*other*/) {}
  virtual void onTriggerPersist(Collider& /*other*/) {}
  virtual void onTriggerEnd(Collider& /*other*/) {}
};

enum class JointMotion { Locked, Limited, Free };

// A spring toward the joint's target; zero spring and damper leave the axis undriven.
struct JointDrive {
  float positionSpring = 0.0f;
  float positionDamper = 0.0f;
  float maximumForce = 3.4e38f;
  void visitFields(FieldVisitor& v) {
    v("positionSpring", positionSpring);
    v("positionDamper", positionDamper);
    v("maximumForce", maximumForce);
  }
};

}  // namespace platform

MARIONETTE_ENUM(platform::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
MARIONETTE_ENUM(platform::QueryTriggerInteraction, "UseGlobal", "Ignore", "Collide");
MARIONETTE_ENUM(platform::JointMotion, "Locked", "Limited", "Free");
