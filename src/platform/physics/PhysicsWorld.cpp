/*
 * Runs the Bullet simulation behind the body, collider and joint components and carries poses
 * between it and the scene's transforms. The add, remove and changed methods mostly record what is
 * dirty; syncTransforms later turns that into shapes, bodies and constraints, in that order
 * because each stage uses the one before. onSimulate syncs, advances one step, writes the poses
 * back, then compares touching pairs with those of the last step to send begin, persist and end
 * events. Ray casts sync first only when a change is pending. Contact pairs are keyed by collider
 * serial numbers, which keeps the event order repeatable.
 */
#include "platform/physics/PhysicsWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"

namespace platform {

// Writes both rows so the table stays symmetric; layersCollide reads only the row of its first
// argument. Ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5. Indices outside
// 0..31 change nothing.
void PhysicsSettings::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  const uint32_t ba = 1u << a, bb = 1u << b;
  if (collide) {
    collisionMasks[a] |= bb;
    collisionMasks[b] |= ba;
  } else {
    collisionMasks[a] &= ~bb;
    collisionMasks[b] &= ~ba;
  }
}

bool PhysicsSettings::layersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (collisionMasks[a] >> b) & 1u;
}

// Fills a local copy and assigns `out` only at the end, so a failed parse leaves the caller's
// settings as they were. Keys that are absent keep their defaults. Layer names go to the engine as
// they are read, not at the end.
bool parsePhysicsSettings(const std::string& text, Engine& engine, PhysicsSettings& out,
                          std::string* error) {
  auto fail = [error](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("physics settings: not a JSON object");
  PhysicsSettings s;
  if (auto it = j.find("layers"); it != j.end()) {
    if (!it->is_object()) return fail("physics settings: \"layers\" must map names to indices");
    for (auto l = it->begin(); l != it->end(); ++l) {
      if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() >= 32)
        return fail("physics settings: layer \"" + l.key() + "\" needs an index 0..31");
      engine.setLayerName(l->get<int>(), l.key());
    }
  }
  // Must come after the layers block: the pairs are given by name, and the names may have been
  // registered just above.
  if (auto it = j.find("ignoreCollisions"); it != j.end() && it->is_array()) {
    for (const auto& pair : *it) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return fail("physics settings: \"ignoreCollisions\" holds pairs of layer names");
      const int a = engine.layerFromName(pair[0].get<std::string>());
      const int b = engine.layerFromName(pair[1].get<std::string>());
      if (a < 0 || b < 0) return fail("physics settings: unknown layer in " + pair.dump());
      s.setLayerCollision(a, b, false);
    }
  }
  if (auto it = j.find("gravity"); it != j.end()) {
    if (!it->is_array() || it->size() != 3) return fail("physics settings: gravity is [x, y, z]");
    s.gravity = vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  }
  s.queriesHitTriggers = j.value("queriesHitTriggers", s.queriesHitTriggers);
  s.maxLinearSpeed = j.value("maxLinearSpeed", s.maxLinearSpeed);
  s.maxAngularSpeed = j.value("maxAngularSpeed", s.maxAngularSpeed);
  s.maxKinematicStep = j.value("maxKinematicStep", s.maxKinematicStep);
  out = s;
  return true;
}

namespace {

btTransform poseOf(const Transform& t) {
  return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// Exact comparison works because the synced values are read from the transform itself, so one
// nobody touched compares equal.
bool samePose(const Transform& t, vec3 p, quat q) { return t.position() == p && t.rotation() == q; }

// Euler angles of a relative rotation in the order the 6-DoF joint measures them (x, then y,
// then z about the moving axes).
btVector3 eulerXYZ(const btQuaternion& q) {
  // Rounding can push the matrix element slightly past 1, where the arcsine is undefined, hence
  // the clamp. A 90 degree turn about x has m[1][2] = -1 and m[2][2] = 0, so x comes out as
  // atan2(1, 0), 90 degrees, with y and z at 0.
  const btMatrix3x3 m(q);
  const btScalar sy = std::clamp<btScalar>(m[0][2], -1, 1);
  if (sy < 1 && sy > -1) {
    return btVector3(btAtan2(-m[1][2], m[2][2]), btAsin(sy), btAtan2(-m[0][1], m[0][0]));
  }
  // With y at plus or minus 90 degrees the x and z axes line up and only their combined turn is
  // defined. All of it goes to x, and z is 0.
  return btVector3(btAtan2(m[2][1], m[1][1]), sy > 0 ? SIMD_HALF_PI : -SIMD_HALF_PI, 0);
}

void setLinear(btGeneric6DofSpring2Constraint& c, int axis, JointMotion m, float limit) {
  switch (m) {
    case JointMotion::Locked:
      c.setLimit(axis, 0, 0);
      break;
    case JointMotion::Limited:
      // The absolute value keeps the lower bound below the upper one. A limit of -0.5 used as it
      // stands would give 0.5 to -0.5, which Bullet reads as a free axis.
      c.setLimit(axis, -std::abs(limit), std::abs(limit));
      break;
    case JointMotion::Free:
      // Bullet treats an axis whose lower limit is above its upper limit as free.
      c.setLimit(axis, 1, -1);
      break;
  }
}

void setAngular(btGeneric6DofSpring2Constraint& c, int axis, JointMotion m, float lo, float hi) {
  switch (m) {
    case JointMotion::Locked:
      c.setLimit(axis, 0, 0);
      break;
    case JointMotion::Limited:
      // The component fields are in degrees, Bullet's angular limits in radians.
      c.setLimit(axis, lo * DEG2RAD, hi * DEG2RAD);
      break;
    case JointMotion::Free:
      c.setLimit(axis, 1, -1);
      break;
  }
}

// Axes 0 to 2 are linear and 3 to 5 angular. A drive counts as on when either value is positive,
// so spring 0 with damper 5 is enabled. The early return leaves old stiffness and damping in
// place, which has no effect while the spring is disabled.
void setDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& d) {
  const bool on = d.positionSpring > 0.0f || d.positionDamper > 0.0f;
  c.enableSpring(axis, on);
  if (!on) return;
  c.setStiffness(axis, std::max(d.positionSpring, 0.0f));
  c.setDamping(axis, std::max(d.positionDamper, 0.0f));
}

// The joint frame's rotation in its body's space, from the axis fields.
quat jointFrame(const Joint& j) {
  // Takes the part along x out of the secondary axis, so the two fields need not be perpendicular.
  // Axis (1,0,0) with secondary (1,1,0) gives y = (0,1,0) and z = (0,0,1). The cross product makes
  // the frame right-handed, which the conversion to a quaternion needs.
  const vec3 x = safeNormalize(j.axis);
  const vec3 y = safeNormalize(j.secondaryAxis - x * glm::dot(x, j.secondaryAxis));
  return glm::quat_cast(mat3(x, y, glm::cross(x, y)));
}

// Shared by the joint build and by jointTargetsChanged, so both read the fields the same way. The
// angular y and z axes take the same drive.
void applyDrives(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
  setDrive(c, 0, j.xDrive);
  setDrive(c, 1, j.yDrive);
  setDrive(c, 2, j.zDrive);
  setDrive(c, 3, j.angularXDrive);
  setDrive(c, 4, j.angularYZDrive);
  setDrive(c, 5, j.angularYZDrive);
  for (int i = 0; i < 3; ++i) c.setEquilibriumPoint(i, j.targetPosition[i]);
  // The target is given in the body's space; the joint measures it in its own frame.
  const quat f = jointFrame(j);
  // Conjugating by the frame keeps the angle and re-expresses the turn's axis. If the joint's x
  // lies along the body's y, a 30 degree target about body y becomes 30 degrees about joint x and
  // lands on axis 3.
  const btVector3 e = eulerXYZ(toBt(glm::inverse(f) * glm::normalize(j.targetRotation) * f));
  for (int i = 0; i < 3; ++i) c.setEquilibriumPoint(3 + i, e[i]);
}

// Gathers Bullet's debug drawing as plain line segments; contact points, text and warnings are
// dropped. `out` is borrowed and must be set before drawing starts.
class LineCollector : public btIDebugDraw {
 public:
  std::vector<PhysicsWorld::DebugLine>* out = nullptr;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out->push_back({fromBt(from), fromBt(to), Color(color.x(), color.y(), color.z(), 1.0f)});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  int mode_ = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
};

// A closest-hit ray test that can pass over triggers and also remembers which child of a compound
// was hit.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, bool triggers)
      : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}
  bool hitTriggers;
  int childIndex = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Triggers are recognised by the no-response flag that rebuildStandalone sets on them. Turning
    // them down here, before the shape test, keeps a trigger from hiding a solid object behind it.
    return hitTriggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet reports the child's index in the triangle field. Results arrive only
    // when nearer than the last, so the index left at the end belongs to the hit that is returned.
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four objects above, so it must be declared after them: they
  // are then built before it and destroyed after it.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<Joint*> joints;
  std::map<const Collider*, uint64_t> serials;  // stable pair order across runs
  // Numbers are not reused, so a new collider at a freed one's address cannot be mistaken for it
  // in the contact map.
  uint64_t nextSerial = 1;
  // The assignment of colliders to bodies has to be worked out again at the next sync.
  bool topologyDirty = true;
  bool pending = true;  // something was added, removed or changed since the last sync

  // One touching pair of colliders. The references are tested for null at each use, because a
  // listener may destroy a collider while events are still going out.
  struct Pair {
    Ref<Collider> a, b;
    bool trigger = false;
    vec3 point{0.0f};
    vec3 normal{0.0f};  // from b toward a
  };
  // Touching pairs as of the last step, lower serial first in the key, so a pair is found again
  // whichever order Bullet reports its sides in.
  std::map<std::pair<uint64_t, uint64_t>, Pair> contacts;

  // Maps a Bullet object back to a component. A standalone object names its collider directly; a
  // body looks up the compound child, whose index matches `colliders`. An index out of range, such
  // as -1, falls back to the body's first collider, and a body without colliders gives null.
  Collider* colliderOf(const btCollisionObject* o, int childIndex) const {
    const auto* owner = static_cast<const ObjectOwner*>(o->getUserPointer());
    if (!owner) return nullptr;
    if (owner->collider) return owner->collider;
    if (!owner->body || !owner->body->state()) return nullptr;
    const auto& list = owner->body->state()->colliders;
    if (childIndex >= 0 && childIndex < static_cast<int>(list.size()))
      return list[childIndex].get();
    return list.empty() ? nullptr : list.front().get();
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(settings), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(toBt(settings_.gravity));
  // Same inputs, same results: no randomised solver order, no warm-start across rebuilt pairs.
  impl_->world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  engine_.addSystem(this);
  engine_.setService<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
  engine_.removeSystem(this);
  // Another world may have taken over the service since, and its entry must stay.
  if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
  // The loops walk copies because each removal erases from the original list. Joints go first, as
  // their constraints refer to the bodies.
  for (Joint* j : std::vector<Joint*>(impl_->joints)) removeJoint(j);
  for (Collider* c : std::vector<Collider*>(impl_->colliders)) removeCollider(c);
  for (RigidBody* b : std::vector<RigidBody*>(impl_->bodies)) removeBody(b);
}

void PhysicsWorld::setSettings(const PhysicsSettings& settings) {
  settings_ = settings;
  impl_->world.setGravity(toBt(settings_.gravity));
  // Bullet takes an object's collision mask when it is added, and gravity is set per body, so new
  // settings reach existing objects only by filing them again at the next sync.
  for (RigidBody* b : impl_->bodies) b->state_->propsDirty = true;
  for (Collider* c : impl_->colliders) c->state_->dirty = true;
  impl_->topologyDirty = true;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// Counts joints that hold a constraint, whereas bodyCount counts every registered body.
size_t PhysicsWorld::jointCount() const {
  return std::count_if(impl_->joints.begin(), impl_->joints.end(),
                       [](Joint* j) { return j->isLive(); });
}

void PhysicsWorld::reportFault(const Object& object, bool& reported, const std::string& what) {
  // The caller owns the flag, so a fault that recurs each step is logged once until the caller
  // clears it.
  if (reported) return;
  reported = true;
  engine_.logger().error(fmt::format("{}: {}", object.displayName(), what));
}

// ---- registration ----

void PhysicsWorld::addBody(RigidBody* body) {
  // Already registered, so a repeated call changes nothing. The new body is not handed to Bullet
  // here: inWorld starts false, which makes the next sync run rebuildBody for it.
  if (body->world_) return;
  impl_->pending = true;
  body->world_ = this;
  body->state_ = std::make_unique<BodyState>();
  BodyState& st = *body->state_;
  st.owner.body = body;
  // Bullet takes a mass of 0 to mean an immovable body, so zero, negative and non-finite masses
  // are replaced before construction.
  if (!std::isfinite(body->mass_) || body->mass_ <= 0.0f) {
    engine_.logger().error(
        fmt::format("{}: refused the mass {}; it is 1", body->sceneObject().name(), body->mass_));
    body->mass_ = 1.0f;
  }
  st.shape = std::make_unique<btCompoundShape>();
  // No motion state is given: syncTransforms and onSimulate copy poses in and out themselves.
  btRigidBody::btRigidBodyConstructionInfo info(body->mass_, nullptr, st.shape.get());
  st.body = std::make_unique<btRigidBody>(info);
  // Points into the state, which is held by a unique_ptr and so stays at one address for as long
  // as the body exists.
  st.body->setUserPointer(&st.owner);
  const Transform& t = body->transform();
  st.body->setWorldTransform(poseOf(t));
  st.body->setInterpolationWorldTransform(poseOf(t));
  st.syncedPosition = t.position();
  st.syncedRotation = t.rotation();
  // Gives the first step something to fall back on if it already turns out unsound.
  st.soundTransform = poseOf(t);
  impl_->bodies.push_back(body);
  impl_->topologyDirty = true;
}

void PhysicsWorld::removeBody(RigidBody* body) {
  if (body->world_ != this || !body->state_) return;
  impl_->pending = true;
  // Constraints hold references to their bodies and must go before the body does. The joints stay
  // registered and dirty, so later syncs try to build them again.
  for (Joint* j : impl_->joints) {
    JointState& js = *j->state_;
    if (js.a == body || js.b == body) {
      if (js.constraint) impl_->world.removeConstraint(js.constraint.get());
      js.constraint.reset();
      js.a = js.b = nullptr;
      js.dirty = true;
    }
  }
  // Detached and dirty, these colliders look for another owner at the next sync and become static
  // if there is none.
  for (Collider* c : impl_->colliders) {
    if (c->state_->body == body) {
      c->state_->body = nullptr;
      c->state_->dirty = true;
    }
  }
  BodyState& st = *body->state_;
  // Bullet must let go of the body before the state reset below frees it.
  if (st.inWorld) impl_->world.removeRigidBody(st.body.get());
  std::erase(impl_->bodies, body);
  body->state_.reset();
  body->world_ = nullptr;
  impl_->topologyDirty = true;
}

void PhysicsWorld::addCollider(Collider* collider) {
  if (collider->world_) return;
  impl_->pending = true;
  collider->world_ = this;
  collider->state_ = std::make_unique<ColliderState>();
  collider->state_->owner.collider = collider;
  impl_->colliders.push_back(collider);
  impl_->serials[collider] = impl_->nextSerial++;
  impl_->topologyDirty = true;
}

// Takes effect at once instead of waiting for a sync, since Bullet must not keep pointers to the
// object or shape freed here.
void PhysicsWorld::removeCollider(Collider* collider) {
  if (collider->world_ != this || !collider->state_) return;
  impl_->pending = true;
  ColliderState& st = *collider->state_;
  if (st.object) impl_->world.removeCollisionObject(st.object.get());
  // Out of its body's compound at once: the compound must never point at a freed shape.
  for (RigidBody* b : impl_->bodies) {
    auto& list = b->state_->colliders;
    auto it = std::find_if(list.begin(), list.end(),
                           [collider](const Ref<Collider>& r) { return r.get() == collider; });
    if (it == list.end()) continue;
    if (st.shape) b->state_->shape->removeChildShape(st.shape.get());
    list.erase(it);
    b->state_->shapeDirty = true;
  }
  // Children removed by pointer leave the list order unknown: rebuild every compound that held it.
  const uint64_t serial = impl_->serials[collider];
  // The collider's pairs are forgotten without an end event, so a listener on the other side is
  // not told.
  std::erase_if(impl_->contacts, [serial](const auto& kv) {
    return kv.first.first == serial || kv.first.second == serial;
  });
  impl_->serials.erase(collider);
  std::erase(impl_->colliders, collider);
  collider->state_.reset();
  collider->world_ = nullptr;
  impl_->topologyDirty = true;
}

void PhysicsWorld::addJoint(Joint* joint) {
  if (joint->world_) return;
  impl_->pending = true;
  joint->world_ = this;
  joint->state_ = std::make_unique<JointState>();
  impl_->joints.push_back(joint);
}

void PhysicsWorld::removeJoint(Joint* joint) {
  if (joint->world_ != this || !joint->state_) return;
  // The constraint is gone from the world immediately, which leaves nothing for a later sync and
  // no need to set pending.
  if (joint->state_->constraint) impl_->world.removeConstraint(joint->state_->constraint.get());
  std::erase(impl_->joints, joint);
  joint->state_.reset();
  joint->world_ = nullptr;
}

void PhysicsWorld::bodyChanged(RigidBody* body) {
  impl_->pending = true;
  if (body->state_) body->state_->propsDirty = true;
}

void PhysicsWorld::colliderChanged(Collider* collider) {
  impl_->pending = true;
  if (!collider->state_) return;
  collider->state_->dirty = true;
  // The trigger flag may be what changed, and that moves a collider between its body's compound
  // and an object of its own.
  impl_->topologyDirty = true;
}

void PhysicsWorld::jointChanged(Joint* joint) {
  impl_->pending = true;
  if (joint->state_) joint->state_->dirty = true;
}

void PhysicsWorld::jointTargetsChanged(Joint* joint) {
  // Without a constraint there is nothing to adjust: a later build reads the same fields through
  // applyDrives.
  if (!joint->state_ || !joint->state_->constraint) return;
  auto* six = dynamic_cast<btGeneric6DofSpring2Constraint*>(joint->state_->constraint.get());
  auto* cj = dynamic_cast<ConfigurableJoint*>(joint);
  if (six && cj) {
    applyDrives(*six, *cj);
    // Bullet does not solve sleeping bodies, so a new target would have no effect until something
    // else woke them.
    if (joint->state_->a) joint->state_->a->wakeUp();
    if (joint->state_->b) joint->state_->b->wakeUp();
  }
}

// ---- bringing the world up to date ----

namespace {

// Finds the nearest simulated body, starting at the collider's own object and walking up. Bodies
// that are not simulated are passed over, so a collider below one may join a body further up. Null
// means the collider is static.
RigidBody* owningBody(const Collider& c) {
  for (const SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
    for (RigidBody* b : o->getComponents<RigidBody>()) {
      if (b->isSimulated()) return b;
    }
  }
  return nullptr;
}

// Brings shape, mass, flags and layer up to date while the body is out of the world, then adds it
// again, because Bullet fixes group and mask at that moment.
void rebuildBody(PhysicsWorld::Impl& impl, const PhysicsSettings& settings, RigidBody& body) {
  BodyState& st = *body.state();
  btRigidBody& rb = *st.body;
  if (st.inWorld) impl.world.removeRigidBody(&rb);
  st.inWorld = false;
  if (st.shapeDirty) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(st.colliders.size()));
    // Child poses are stored relative to the body. With the body unrotated at (0,5,0), a collider
    // at (1,5,0) becomes a child at (1,0,0).
    const btTransform inv = rb.getWorldTransform().inverse();
    for (const Ref<Collider>& ref : st.colliders) {
      Collider* c = ref.get();
      ColliderState& cs = *c->state();
      auto shape = buildShape(*c, cs);
      // A collider without a shape keeps its child slot so child indices stay aligned.
      if (!shape) shape = std::make_unique<btEmptyShape>();
      const btTransform world(toBt(c->transform().rotation()),
                              toBt(c->transform().transformPoint(c->center)));
      compound->addChildShape(inv * world, shape.get());
      // The compound holds a bare pointer to the shape; the collider's state is what owns it and
      // must outlive its place in the compound.
      cs.shape = std::move(shape);
      cs.syncedPosition = c->transform().position();
      cs.syncedRotation = c->transform().rotation();
      cs.dirty = false;
    }
    // The body is switched to the new compound before the assignment below frees the old one.
    rb.setCollisionShape(compound.get());
    st.shape = std::move(compound);
    st.shapeDirty = false;
  }
  const float mass = body.mass();
  btVector3 inertia(0, 0, 0);
  if (st.shape->getNumChildShapes() > 0) {
    st.shape->calculateLocalInertia(mass, inertia);
  } else {
    // An empty compound has no extent to take inertia from, and Bullet reads zero inertia as no
    // rotation at all. A small value scaled by mass stands in: mass 2 gives 0.008 on each axis.
    inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.01f);
  }
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.isKinematic()) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass keeps forces and contacts from moving a kinematic body. Sleep is turned off too,
    // so that queued moves are picked up at each step.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    rb.setMassProps(mass, inertia);
    // A body that was kinematic still has sleeping disabled, and activate() does not lift that
    // state. Without the forced change it would never sleep again.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  const int c = body.constraints();
  using namespace RigidBodyConstraints;
  // A factor of 0 cancels motion along that world axis. Freezing rotation about x and z gives the
  // angular factor (0,1,0), which leaves turning about y.
  rb.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                               c & FreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                c & FreezeRotationZ ? 0 : 1));
  rb.setDamping(std::clamp(body.drag(), 0.0f, 1.0f), std::clamp(body.angularDrag(), 0.0f, 1.0f));
  rb.updateInertiaTensor();
  st.layer = body.sceneObject().layer();
  // Each layer is one bit, so layer 3 becomes group 8. Two objects are paired only if each one's
  // mask holds the other's group.
  const int group = static_cast<int>(1u << st.layer);
  impl.world.addRigidBody(&rb, group, static_cast<int>(settings.collisionMasks[st.layer]));
  // Must follow addRigidBody, which sets the world's gravity on a dynamic body and would undo a
  // body's choice to ignore it.
  rb.setGravity(body.useGravity() ? toBt(settings.gravity) : btVector3(0, 0, 0));
  st.inWorld = true;
  st.propsDirty = false;
}

void rebuildStandalone(PhysicsWorld::Impl& impl, const PhysicsSettings& settings, Collider& c) {
  ColliderState& cs = *c.state();
  // The old object points at the old shape, so it leaves the world and is freed before the shape
  // is replaced.
  if (cs.object) impl.world.removeCollisionObject(cs.object.get());
  cs.object.reset();
  cs.shape = buildShape(c, cs);
  cs.dirty = false;
  // No shape, no object: the collider stays registered but takes no part until it is rebuilt.
  if (!cs.shape) return;
  cs.object = std::make_unique<btCollisionObject>();
  cs.object->setCollisionShape(cs.shape.get());
  cs.object->setUserPointer(&cs.owner);
  int flags =
      cs.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  cs.object->setCollisionFlags(flags);
  cs.object->setWorldTransform(
      btTransform(toBt(c.transform().rotation()), toBt(c.transform().transformPoint(c.center))));
  // Objects that never sleep keep having their overlaps computed while they rest.
  if (cs.body || c.isTrigger) cs.object->forceActivationState(DISABLE_DEACTIVATION);
  cs.syncedPosition = c.transform().position();
  cs.syncedRotation = c.transform().rotation();
  cs.layer = c.sceneObject().layer();
  impl.world.addCollisionObject(cs.object.get(), static_cast<int>(1u << cs.layer),
                                static_cast<int>(settings.collisionMasks[cs.layer]));
}

}  // namespace

// Settles the dirty flags in dependency order: layers, collider ownership, standalone objects,
// bodies, joints, and finally transforms moved by hand.
void PhysicsWorld::syncTransforms() {
  Impl& impl = *impl_;
  impl.pending = false;
  // Layers changed by hand re-file the object in the broadphase.
  for (RigidBody* b : impl.bodies) {
    if (b->state_->inWorld && b->state_->layer != b->sceneObject().layer())
      b->state_->propsDirty = true;
  }
  for (Collider* c : impl.colliders) {
    if (c->state_->object && c->state_->layer != c->sceneObject().layer()) c->state_->dirty = true;
  }
  if (impl.topologyDirty) {
    impl.topologyDirty = false;
    std::map<RigidBody*, std::vector<Ref<Collider>>> lists;
    for (Collider* c : impl.colliders) {
      ColliderState& cs = *c->state_;
      RigidBody* owner = owningBody(*c);
      if (owner != cs.body) cs.dirty = true;
      cs.body = owner;
      // A trigger is kept out of the compound even when it has a body, because the no-response
      // flag applies to a whole collision object and would switch off the body's solid shapes too.
      const bool standalone = !owner || c->isTrigger;
      if (!standalone) {
        lists[owner].emplace_back(c);
        // A collider that has joined a body must not also remain in the world as a separate
        // object.
        if (cs.object) {
          impl.world.removeCollisionObject(cs.object.get());
          cs.object.reset();
        }
      } else if (!cs.object) {
        cs.dirty = true;
      }
    }
    for (RigidBody* b : impl.bodies) {
      // A body that lost its last collider gets an empty list here, which differs from its old one
      // and so clears its compound. Order counts in the comparison, since it sets the child
      // indices.
      auto& now = lists[b];
      if (now != b->state_->colliders) {
        b->state_->colliders = now;
        b->state_->shapeDirty = true;
      }
    }
  }
  for (Collider* c : impl.colliders) {
    ColliderState& cs = *c->state_;
    const bool standalone = !cs.body || c->isTrigger;
    if (!cs.dirty) continue;
    if (standalone) {
      rebuildStandalone(impl, settings_, *c);
    } else {
      // Only flagged here; the body loop below rebuilds the compound and clears the collider's own
      // dirty flag.
      cs.body->state_->shapeDirty = true;
    }
  }
  for (RigidBody* b : impl.bodies) {
    BodyState& st = *b->state_;
    if (st.shapeDirty || st.propsDirty || !st.inWorld) rebuildBody(impl, settings_, *b);
  }
  // Runs after the bodies because each constraint is attached to them and takes its frames from
  // their poses.
  for (Joint* j : impl.joints) {
    JointState& js = *j->state_;
    if (!js.dirty) continue;
    if (js.constraint) impl.world.removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.a = js.b = nullptr;
    RigidBody* a = j->body();
    if (!a) {
      reportFault(j->sceneObject(), js.faultReported, "the joint has no rigid body on its object");
      // A faulty setup is set aside until something marks the joint again. The checks that wait
      // for a body to be simulated leave it dirty instead, so it is tried at each sync.
      js.dirty = false;
      continue;
    }
    if (!a->isSimulated()) continue;  // comes alive with its body
    RigidBody* b = nullptr;
    // Tells a field that was never set, which ties the joint to the world, from a body that was
    // set and is now gone, which is a fault.
    if (j->connectedBody.wasAssigned()) {
      b = j->connectedBody.get();
      if (!b || b == a) {
        reportFault(
            j->sceneObject(), js.faultReported,
            b ? "the joint is connected to its own body" : "the joint's connected body is gone");
        js.dirty = false;
        continue;
      }
      if (!b->isSimulated()) continue;
    }
    // The joint frame, in body A's space and then where it stands in body B's.
    const vec3 x = safeNormalize(j->axis);
    vec3 y = safeNormalize(j->secondaryAxis - x * glm::dot(x, j->secondaryAxis));
    // A secondary axis parallel to the main one leaves nothing once the shared part is removed, so
    // no frame can be formed.
    if (!isNonZero(x) || !isNonZero(y)) {
      reportFault(j->sceneObject(), js.faultReported, "the joint's axes are degenerate");
      js.dirty = false;
      continue;
    }
    const vec3 z = glm::cross(x, y);
    // The constructor takes rows, so x, y and z end up as the columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btRigidBody& ra = *a->state_->body;
    const btTransform worldA = ra.getWorldTransform();
    const btVector3 anchorWorld = toBt(a->transform().transformPoint(j->anchor));
    btTransform frameA(basis, worldA.inverse() * anchorWorld);
    // Both sides are placed on this one world frame, which makes the current pose the rest pose.
    // With unrotated bodies at (0,0,0) and (2,0,0) and the anchor at (1,0,0), the frames sit at
    // (1,0,0) in the first body and (-1,0,0) in the second.
    const btTransform frameWorld = worldA * frameA;
    std::unique_ptr<btTypedConstraint> constraint;
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(j)) {
      std::unique_ptr<btGeneric6DofSpring2Constraint> six;
      if (b) {
        six = std::make_unique<btGeneric6DofSpring2Constraint>(
            ra, *b->state_->body, frameA,
            b->state_->body->getWorldTransform().inverse() * frameWorld, RO_XYZ);
      } else {
        six = std::make_unique<btGeneric6DofSpring2Constraint>(ra, frameA, RO_XYZ);
      }
      setLinear(*six, 0, cj->xMotion, cj->linearLimit);
      setLinear(*six, 1, cj->yMotion, cj->linearLimit);
      setLinear(*six, 2, cj->zMotion, cj->linearLimit);
      setAngular(*six, 3, cj->angularXMotion, cj->lowAngularXLimit, cj->highAngularXLimit);
      // The middle angle of the x, y, z order cannot be told apart from the others at 90 degrees,
      // so the limit stops short of it: 120 is held to 89.
      setAngular(*six, 4, cj->angularYMotion, -std::min(std::abs(cj->angularYLimit), 89.0f),
                 std::min(std::abs(cj->angularYLimit), 89.0f));
      setAngular(*six, 5, cj->angularZMotion, -std::abs(cj->angularZLimit),
                 std::abs(cj->angularZLimit));
      applyDrives(*six, *cj);
      constraint = std::move(six);
    } else if (auto* hj = dynamic_cast<HingeJoint*>(j)) {
      // The hinge turns about its frame's z: put the axis there.
      btMatrix3x3 hingeBasis(y.x, z.x, x.x, y.y, z.y, x.y, y.z, z.z, x.z);
      btTransform hingeA(hingeBasis, frameA.getOrigin());
      const btTransform hingeWorld = worldA * hingeA;
      std::unique_ptr<btHingeConstraint> hinge;
      if (b) {
        hinge = std::make_unique<btHingeConstraint>(
            ra, *b->state_->body, hingeA,
            b->state_->body->getWorldTransform().inverse() * hingeWorld);
      } else {
        hinge = std::make_unique<btHingeConstraint>(ra, hingeA);
      }
      if (hj->useLimits) hinge->setLimit(hj->minAngle * DEG2RAD, hj->maxAngle * DEG2RAD);
      constraint = std::move(hinge);
    } else {
      // Other kinds of joint have no constraint to build and are not tried again.
      js.dirty = false;
      continue;
    }
    // Bullet's second argument disables collision between the linked bodies, hence the negation.
    impl.world.addConstraint(constraint.get(), !j->enableCollision);
    js.constraint = std::move(constraint);
    js.a = a;
    js.b = b;
    js.dirty = false;
    // The joint works again, so a later fault is worth a new log line.
    js.faultReported = false;
    ra.activate(true);
    if (b) b->state_->body->activate(true);
  }
  // Transforms moved by hand since the last step: teleports, or the queued kinematic moves.
  for (RigidBody* b : impl.bodies) {
    BodyState& st = *b->state_;
    btRigidBody& rb = *st.body;
    const Transform& t = b->transform();
    if (!samePose(t, st.syncedPosition, st.syncedRotation)) {
      rb.setWorldTransform(poseOf(t));
      // Setting the interpolation pose as well makes this a teleport: a kinematic body gets no
      // velocity from the jump, and a dynamic one keeps the velocity it had.
      rb.setInterpolationWorldTransform(poseOf(t));
      st.syncedPosition = t.position();
      st.syncedRotation = t.rotation();
      rb.activate();
    }
  }
  for (Collider* c : impl.colliders) {
    ColliderState& cs = *c->state_;
    if (!cs.object) continue;
    const Transform& t = c->transform();
    if (!samePose(t, cs.syncedPosition, cs.syncedRotation)) {
      cs.object->setWorldTransform(
          btTransform(toBt(t.rotation()), toBt(t.transformPoint(c->center))));
      cs.syncedPosition = t.position();
      cs.syncedRotation = t.rotation();
      // Refreshes the broadphase box now, so a ray cast made before the next step finds the
      // collider in its new place.
      impl.world.updateSingleAabb(cs.object.get());
    }
  }
}

// ---- the step ----

void PhysicsWorld::onSimulate(float step) {
  Impl& impl = *impl_;
  syncTransforms();
  for (RigidBody* b : impl.bodies) {
    BodyState& st = *b->state_;
    if (!b->isKinematic() || (!st.hasMove && !st.hasMoveRotation)) continue;
    // Only the current placement moves; the engine derives the body's velocity from the jump,
    // which is what lets joints drag the bodies hanging on it.
    btTransform t = st.body->getWorldTransform();
    if (st.hasMove) t.setOrigin(toBt(st.movePosition));
    if (st.hasMoveRotation) t.setRotation(toBt(st.moveRotation));
    // The interpolation pose still holds the old placement, and the difference becomes velocity: a
    // move of 0.1 in a step of 0.02 gives a speed of 5.
    st.body->setWorldTransform(t);
    st.hasMove = st.hasMoveRotation = false;
  }
  // With zero sub-steps Bullet advances once by exactly the given time and carries no remainder
  // over to the next call.
  impl.world.stepSimulation(step, 0, step);

  for (RigidBody* b : impl.bodies) {
    BodyState& st = *b->state_;
    btRigidBody& rb = *st.body;
    const btTransform& t = rb.getWorldTransform();
    const vec3 p = fromBt(t.getOrigin());
    const quat q = fromBt(t.getRotation());
    const vec3 v = fromBt(rb.getLinearVelocity());
    const vec3 w = fromBt(rb.getAngularVelocity());
    // Kinematic bodies go where they are told; only simulated ones can explode.
    const bool driven = b->isKinematic();
    const bool sound = finite(p) && finite(q) && finite(v) && finite(w) &&
                       (driven || glm::length(v) <= settings_.maxLinearSpeed) &&
                       (driven || glm::length(w) <= settings_.maxAngularSpeed) &&
                       glm::length(p) <= settings_.maxPositionMagnitude;
    // Going back to the last sound state keeps a bad value out of the scene's transforms and away
    // from the bodies in contact. Forces are cleared so the same push does not repeat.
    if (!sound) {
      rb.setWorldTransform(st.soundTransform);
      rb.setInterpolationWorldTransform(st.soundTransform);
      rb.setLinearVelocity(st.soundLinear);
      rb.setAngularVelocity(st.soundAngular);
      rb.clearForces();
      st.soundSteps = 0;
      reportFault(b->sceneObject(), st.faultReported,
                  "the physics body became unsound; it is back at its last sound state");
    } else {
      st.soundTransform = t;
      st.soundLinear = rb.getLinearVelocity();
      st.soundAngular = rb.getAngularVelocity();
      // Reporting is allowed again only after 51 sound steps in a row, so a body that fails every
      // few steps does not flood the log.
      if (++st.soundSteps > 50) st.faultReported = false;
    }
    const btTransform& now = rb.getWorldTransform();
    Transform& tr = b->transform();
    tr.setPositionAndRotation(fromBt(now.getOrigin()), fromBt(now.getRotation()));
    // Read back from the transform instead of copied from Bullet, so rounding on the way through
    // does not look like a move by hand at the next sync.
    st.syncedPosition = tr.position();
    st.syncedRotation = tr.rotation();
  }
  // Triggers riding on a body follow it.
  for (Collider* c : impl.colliders) {
    ColliderState& cs = *c->state_;
    // Only triggers have both an object and a body. This runs after the body loop, so their
    // transforms already include the body's new pose.
    if (!cs.object || !cs.body) continue;
    const Transform& t = c->transform();
    cs.object->setWorldTransform(
        btTransform(toBt(t.rotation()), toBt(t.transformPoint(c->center))));
    cs.syncedPosition = t.position();
    cs.syncedRotation = t.rotation();
  }

  // Contacts: compare this step's touching pairs with the last step's.
  std::map<std::pair<uint64_t, uint64_t>, Impl::Pair> now;
  // Trigger overlaps are found here too: the no-response flag takes away the push, not the contact
  // points.
  const int manifolds = impl.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet keeps points for shapes that are merely close, with a positive distance; those
      // beyond a tiny gap do not count as touching.
      if (pt.getDistance() > 0.001f) continue;
      Collider* c0 = impl.colliderOf(m->getBody0(), pt.m_index0);
      Collider* c1 = impl.colliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Two static colliders cannot start or stop touching through simulation, so they raise no
      // events.
      if (!c0->attachedRigidBody() && !c1->attachedRigidBody()) continue;
      // Colliders of one body, such as its solid shape and a trigger it carries, do not report
      // each other.
      if (c0->attachedRigidBody() && c0->attachedRigidBody() == c1->attachedRigidBody()) continue;
      uint64_t s0 = impl.serials[c0], s1 = impl.serials[c1];
      vec3 normal = fromBt(pt.m_normalWorldOnB);  // from 1 toward 0
      // Serials 7 and 3 become the key {3, 7}. The colliders swap along with them, and the normal
      // flips so that it still points from b toward a.
      if (s0 > s1) {
        std::swap(s0, s1);
        std::swap(c0, c1);
        normal = -normal;
      }
      // The first point found stands for the whole pair; further points of the same two colliders
      // are ignored.
      auto [it, fresh] = now.try_emplace({s0, s1});
      if (fresh) {
        it->second.a = c0;
        it->second.b = c1;
        it->second.trigger = c0->isTrigger || c1->isTrigger;
        it->second.point = fromBt(pt.getPositionWorldOnB());
        it->second.normal = normal;
      }
    }
  }
  // A pair whose moving side fell asleep still touches: sleeping pairs are not recomputed.
  auto awakeDynamic = [](Collider* c) {
    RigidBody* b = c->attachedRigidBody();
    return b && !b->isKinematic() && !b->isSleeping();
  };
  auto sleeping = [](Collider* c) {
    RigidBody* b = c->attachedRigidBody();
    return b && b->isSleeping();
  };
  for (auto& [key, pair] : impl.contacts) {
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (now.count(key) || !a || !b) continue;
    // Take a box asleep on a static floor: neither side is an awake dynamic body and one is
    // asleep, so the old pair is carried over and reported as persisting, not ended.
    if (!awakeDynamic(a) && !awakeDynamic(b) && (sleeping(a) || sleeping(b)))
      now.emplace(key, pair);
  }
  enum class Kind { Begin, Persist, End };
  struct Event {
    Kind kind;
    Impl::Pair pair;
  };
  // Events are collected before delivery because listeners may add or remove colliders, which
  // changes the maps being walked here.
  std::vector<Event> events;
  for (auto& [key, pair] : now) {
    events.push_back({impl.contacts.count(key) ? Kind::Persist : Kind::Begin, pair});
  }
  for (auto& [key, pair] : impl.contacts) {
    if (!now.count(key)) events.push_back({Kind::End, pair});
  }
  // Replaced before listeners run, so a collider removed by one of them is erased from the current
  // map and does not come back.
  impl.contacts = std::move(now);

  auto deliver = [this](Collider& self, Collider& other, Kind kind, bool trigger, vec3 point,
                        vec3 normal) {
    std::vector<SceneObject*> targets{&self.sceneObject()};
    RigidBody* body = self.attachedRigidBody();
    if (body && &body->sceneObject() != &self.sceneObject())
      targets.push_back(&body->sceneObject());
    Collision collision;
    collision.collider = &other;
    collision.rigidBody = other.attachedRigidBody();
    collision.point = point;
    collision.normal = normal;
    // The receiver's velocity minus the other side's, with a missing body counted as at rest. A
    // box falling at (0,-3,0) onto a static floor is told (0,-3,0), and the floor (0,3,0).
    collision.relativeVelocity =
        (body ? body->velocity() : vec3(0.0f)) -
        (collision.rigidBody ? collision.rigidBody->velocity() : vec3(0.0f));
    for (SceneObject* target : targets) {
      // A snapshot, since a listener may add or remove components on the object during the calls.
      // Each entry is checked again just before its turn, in case an earlier listener destroyed or
      // disabled it.
      std::vector<Ref<Component>> listeners;
      for (const auto& c : target->components()) {
        if (dynamic_cast<ContactListener*>(c.get())) listeners.emplace_back(c.get());
      }
      for (const Ref<Component>& ref : listeners) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        auto* l = dynamic_cast<ContactListener*>(c);
        guarded(engine_.logger(), [&] {
          if (trigger) {
            if (kind == Kind::Begin) l->onTriggerBegin(other);
            if (kind == Kind::Persist) l->onTriggerPersist(other);
            if (kind == Kind::End) l->onTriggerEnd(other);
          } else {
            if (kind == Kind::Begin) l->onContactBegin(collision);
            if (kind == Kind::Persist) l->onContactPersist(collision);
            if (kind == Kind::End) l->onContactEnd(collision);
          }
        });
      }
    }
  };
  for (const Event& e : events) {
    Collider* a = e.pair.a.get();
    Collider* b = e.pair.b.get();
    if (!a || !b) continue;
    deliver(*a, *b, e.kind, e.pair.trigger, e.pair.point, e.pair.normal);
    // Fetched again because the first delivery may have destroyed either collider. The second side
    // gets the opposite normal, so each receiver sees it pointing toward itself.
    a = e.pair.a.get();
    b = e.pair.b.get();
    if (a && b) deliver(*b, *a, e.kind, e.pair.trigger, e.pair.point, -e.pair.normal);
  }
}

// ---- queries ----

bool PhysicsWorld::raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Unusable input counts as a miss, and `hit` is then left untouched, as for a ray that finds
  // nothing. The direction may have any length above zero, since it is normalised below.
  if (!finite(origin) || !finite(direction) || !isNonZero(direction) || std::isnan(maxDistance) ||
      maxDistance <= 0.0f)
    return false;
  // Queries see the world as the last step left it, plus bodies and colliders added or changed
  // since; objects moved by hand in between are seen after the next step.
  if (impl_->pending) syncTransforms();
  // An infinite distance is accepted, but the ray needs a finite end point.
  maxDistance = std::min(maxDistance, 1.0e5f);
  const vec3 dir = glm::normalize(direction);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                               ? settings_.queriesHitTriggers
                               : triggers == QueryTriggerInteraction::Collide;
  RayCallback cb(from, to, hitTriggers);
  // The ray's group has all bits set, so an object's own mask lets it through if it has any bit at
  // all, and layerMask makes the choice.
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(layerMask);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = fromBt(cb.m_hitPointWorld);
    hit->normal = fromBt(cb.m_hitNormalWorld);
    // The fraction runs from 0 to 1 along the capped ray: 0.25 of 40 is a distance of 10.
    hit->distance = cb.m_closestHitFraction * maxDistance;
    hit->collider = impl_->colliderOf(cb.m_collisionObject, cb.childIndex);
  }
  return true;
}

std::vector<PhysicsWorld::DebugLine> PhysicsWorld::debugLines() {
  // Syncs without looking at pending, so objects moved by hand since the last step are drawn where
  // they are now.
  syncTransforms();
  std::vector<DebugLine> lines;
  LineCollector collector;
  collector.out = &lines;
  impl_->world.setDebugDrawer(&collector);
  impl_->world.debugDrawWorld();
  // The collector lives on this stack frame, so the world must not keep its pointer past the
  // return.
  impl_->world.setDebugDrawer(nullptr);
  return lines;
}

}  // namespace platform
