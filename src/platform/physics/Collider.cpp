/*
 * Describes collision shapes as component fields and turns them into Bullet shapes. Enabling a
 * collider hands it to the engine's PhysicsWorld; disabling or destroying it takes it out again,
 * and setters report changes through markShapeChanged(), which does nothing while there is no
 * world. buildShape() picks the Bullet shape by the collider's concrete type, with the object's
 * scale baked in. bounds() uses that same builder except for meshes that have vertices, which it
 * measures directly.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(BoxCollider)
MARIONETTE_REGISTER_COMPONENT(SphereCollider)
MARIONETTE_REGISTER_COMPONENT(CapsuleCollider)
MARIONETTE_REGISTER_COMPONENT(MeshCollider)

Collider::Collider() = default;
Collider::~Collider() {
  if (world_) world_->removeCollider(this);
}

void Collider::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("isTrigger", isTrigger);
  v("center", center);
}

void BoxCollider::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("size", size);
}

void SphereCollider::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("radius", radius);
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("radius", radius);
  v("height", height);
  v("direction", direction);
}

void MeshCollider::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("vertices", vertices);
  v("indices", indices);
  v("convex", convex);
}

void MeshCollider::setMesh(std::vector<vec3> v, std::vector<int> i) {
  vertices = std::move(v);
  indices = std::move(i);
  markShapeChanged();
}

void MeshCollider::setMesh(const Mesh& mesh) {
  std::vector<int> idx;
  // Without indices, each three consecutive positions form a triangle and a leftover one or two
  // are ignored: 7 positions give indices 0 to 5.
  if (mesh.indices.empty()) {
    idx.resize(mesh.positions.size() - mesh.positions.size() % 3);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  } else {
    idx.assign(mesh.indices.begin(), mesh.indices.end());
  }
  setMesh(mesh.positions, std::move(idx));
}

void MeshCollider::onEnable() {
  // Vertices already present win over the object's mesh. The copy must happen before the base
  // call, which hands the collider to the world.
  if (vertices.empty()) {
    const MeshFilter* filter = sceneObject().getComponent<MeshFilter>();
    if (filter && filter->sharedMesh) setMesh(*filter->sharedMesh);
  }
  Collider::onEnable();
}

void Collider::onEnable() {
  if (auto* w = engine().service<PhysicsWorld>()) w->addCollider(this);
}

void Collider::onDisable() {
  if (world_) world_->removeCollider(this);
}

RigidBody* Collider::attachedRigidBody() const { return state_ ? state_->body : nullptr; }

void Collider::setTrigger(bool trigger) {
  if (isTrigger == trigger) return;
  isTrigger = trigger;
  markShapeChanged();
}

void Collider::markShapeChanged() {
  if (world_) world_->colliderChanged(this);
}

Bounds Collider::bounds() const {
  // Meshes are measured from their own points: the engine's padding of hulls is not theirs.
  if (auto* mesh = dynamic_cast<const MeshCollider*>(this); mesh && !mesh->vertices.empty()) {
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const vec3& p : mesh->vertices) {
      const vec3 w = transform().transformPoint(p + center);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    return Bounds::fromMinMax(lo, hi);
  }
  // Without a world the shape is still measured, from a temporary build.
  ColliderState scratch;
  // Meshes with vertices have returned above, so this call never replaces the triangles held in
  // state_. A mesh without vertices builds nothing and reports a box of zero size at the object's
  // position.
  std::unique_ptr<btCollisionShape> shape =
      buildShape(const_cast<Collider&>(*this), state_ ? *state_ : scratch);
  if (!shape) return Bounds{transform().position(), vec3(0.0f)};
  // The shape already contains the scale, so only rotation and the transformed centre go in here.
  btTransform t(toBt(transform().rotation()), toBt(transform().transformPoint(center)));
  btVector3 lo, hi;
  shape->getAabb(t, lo, hi);
  // Spheres and capsules are their margin, and a box keeps its margin inside its size: their
  // engine bounds are the shape itself.
  return Bounds::fromMinMax(fromBt(lo), fromBt(hi));
}

// The caller owns the result, which is null when there is nothing to collide with. For a triangle
// mesh, state must outlive the shape, and building again with the same state frees the triangles
// of the earlier one.
std::unique_ptr<btCollisionShape> buildShape(Collider& collider, ColliderState& state) {
  const vec3 scale = glm::abs(collider.transform().lossyScale());
  state.syncedScale = scale;
  if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
    // Mirrored scales and negative sizes count by their magnitude, and the floor keeps a flat box
    // from having no thickness.
    const vec3 half = glm::max(glm::abs(box->size) * scale * 0.5f, vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // The margin is inside the box; keep it below the smallest half-size.
    shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
  }
  if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
    // A sphere can't be stretched, so the largest axis scale counts: radius 0.5 under scale (1, 2,
    // 1) becomes 1.
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::abs(sphere->radius) * s, 1e-4f));
  }
  if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
    const int axis = std::clamp(capsule->direction, 0, 2);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(std::abs(capsule->radius) * across, 1e-4f);
    // The height field includes both caps, while Bullet wants only the part between their centres.
    // Radius 0.5 and height 2 leave 1; height 0.8 leaves 0, which is a sphere.
    const float cylinder = std::max(std::abs(capsule->height) * along - 2.0f * radius, 0.0f);
    switch (axis) {
      case 0:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      default:
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
  }
  if (auto* mesh = dynamic_cast<MeshCollider*>(&collider)) {
    if (mesh->vertices.empty()) return nullptr;
    if (mesh->convex) {
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false puts off the bounds update for each point, so recalcLocalAabb() must run
      // once at the end, after the margin is set.
      for (const vec3& p : mesh->vertices) hull->addPoint(toBt(p * scale), false);
      // The margin sits outside the points: keep it thin so hulls rest where they look.
      hull->setMargin(0.005f);
      hull->recalcLocalAabb();
      return hull;
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    const auto& idx = mesh->indices;
    const int n = static_cast<int>(mesh->vertices.size());
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      // A triangle with an index out of range is dropped and the others still count.
      if (idx[i] < 0 || idx[i + 1] < 0 || idx[i + 2] < 0 || idx[i] >= n || idx[i + 1] >= n ||
          idx[i + 2] >= n)
        continue;
      triangles->addTriangle(toBt(mesh->vertices[idx[i]] * scale),
                             toBt(mesh->vertices[idx[i + 1]] * scale),
                             toBt(mesh->vertices[idx[i + 2]] * scale));
    }
    if (triangles->getNumTriangles() == 0) return nullptr;
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    // The Bullet shape only points at the triangle data and doesn't own it, so the state keeps it
    // alive. Moving the unique_ptr leaves the address unchanged.
    state.triangles = std::move(triangles);
    return shape;
  }
  return nullptr;
}

}  // namespace platform
