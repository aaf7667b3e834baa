#pragma once
// The physics engine's objects behind the components. Included by this library's .cpp files
// only; public headers stay free of engine types.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Collider;
class RigidBody;
class Joint;

inline btVector3 toBt(vec3 v) { return btVector3(v.x, v.y, v.z); }
inline vec3 fromBt(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline quat fromBt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline bool finite(vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// What a collision object stands for: a body (whose compound children are `colliders`) or a
// single standalone collider (static, or a trigger).
struct ObjectOwner {
  RigidBody* body = nullptr;
  Collider* collider = nullptr;
};

struct BodyState {
  ObjectOwner owner;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btRigidBody> body;
  std::vector<Ref<Collider>> colliders;  // compound child order
  bool shapeDirty = true;
  bool propsDirty = true;
  bool inWorld = false;
  int layer = 0;
  bool hasMove = false;
  vec3 movePosition{0.0f};
  bool hasMoveRotation = false;
  quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 syncedPosition{0.0f};
  quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  btTransform soundTransform = btTransform::getIdentity();
  btVector3 soundLinear{0, 0, 0};
  btVector3 soundAngular{0, 0, 0};
  bool faultReported = false;
  bool moveRefusalReported = false;
  int soundSteps = 0;
};

struct ColliderState {
  ObjectOwner owner;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionObject> object;  // standalone only
  RigidBody* body = nullptr;                  // the body it belongs to, if any
  bool dirty = true;
  int layer = 0;
  vec3 syncedPosition{0.0f};
  quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 syncedScale{1.0f};
};

struct JointState {
  std::unique_ptr<btTypedConstraint> constraint;
  RigidBody* a = nullptr;
  RigidBody* b = nullptr;
  bool dirty = true;
  bool faultReported = false;
};

// Builds the collider's own shape (scaled by its object's scale); nullptr when it has none.
std::unique_ptr<btCollisionShape> buildShape(Collider& collider, ColliderState& state);

}  // namespace platform
