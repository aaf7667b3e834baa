#pragma once
// Built-in solid shapes for level scenery and props, drawn without a model file: a template names
// the shape and its colour (or gives materials of its own).

#include <memory>

#include "platform/render/Renderer.h"

namespace platform {

// Unit-sized, centred on the origin: Box 1×1×1, Sphere diameter 1, Cylinder diameter 1 and
// height 1 along y, Capsule diameter 1 and height 2 along y, Plane 1×1 in xz facing +y, Torus of
// outer diameter 1 around y. Scale the object for other sizes.
enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Torus };

// The shared mesh of a shape (built once).
std::shared_ptr<Mesh> builtInShape(MeshShape shape);

class ShapeRenderer : public Renderer {
  MARIONETTE_COMPONENT(ShapeRenderer, Renderer)
 public:
  MeshShape shape = MeshShape::Box;
  // The material's colour when the renderer has no material of its own.
  Color color{1.0f};

  void visitFields(FieldVisitor& v) override;
  Bounds localBounds() const override;
  Mesh* meshForDrawing(const Camera& camera) override;
};

}  // namespace platform

MARIONETTE_ENUM(platform::MeshShape, "Box", "Sphere", "Cylinder", "Capsule", "Plane", "Torus");
