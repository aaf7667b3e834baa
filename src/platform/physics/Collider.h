#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class Mesh;
class PhysicsWorld;
class RigidBody;
struct ColliderState;

// A collision shape on an object. With a rigid body on its object or an ancestor it is part of
// that body; otherwise it is static. Triggers report overlaps and push nothing.
class Collider : public Component {
  MARIONETTE_COMPONENT(Collider, Component)
 public:
  Collider();
  ~Collider() override;
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  bool isTrigger = false;
  vec3 center{0.0f};  // in the object's space

  // The body this collider belongs to while it is in the world.
  RigidBody* attachedRigidBody() const;
  // World-space box around the shape.
  Bounds bounds() const;
  void setTrigger(bool trigger);
  // Shape fields changed after enabling: rebuild at the next step.
  void markShapeChanged();

  ColliderState* state() const { return state_.get(); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<ColliderState> state_;
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
  MARIONETTE_COMPONENT(BoxCollider, Collider)
 public:
  vec3 size{1.0f};
  void visitFields(FieldVisitor& v) override;
};

class SphereCollider : public Collider {
  MARIONETTE_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  void visitFields(FieldVisitor& v) override;
};

// Axis 0, 1 or 2 (x, y, z); height includes both caps.
class CapsuleCollider : public Collider {
  MARIONETTE_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  void visitFields(FieldVisitor& v) override;
};

// Triangles in the object's space. Convex meshes use the hull of the vertices and may belong to a
// moving body; concave meshes are static only. Enabled without triangles of its own, it takes the
// mesh its object draws (the object's MeshFilter).
class MeshCollider : public Collider {
  MARIONETTE_COMPONENT(MeshCollider, Collider)
 public:
  std::vector<vec3> vertices;
  std::vector<int> indices;
  bool convex = false;
  void visitFields(FieldVisitor& v) override;
  void setMesh(std::vector<vec3> vertices, std::vector<int> indices);
  // Every triangle of a render mesh, all sub-meshes together; a mesh without indices is read as
  // a plain triangle list.
  void setMesh(const Mesh& mesh);

 protected:
  void onEnable() override;
};

}  // namespace platform
