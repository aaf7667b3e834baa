#pragma once
// Base of everything the render system draws in 3D. A renderer shares its materials until
// material()/materials() is asked for: then it gets its own copies, made once.
//
// To draw a new kind of geometry (skinned meshes, for one) derive from Renderer and return the
// mesh to draw from meshForDrawing(); its vertices are in the space of drawMatrix().

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Camera;

class Renderer : public Component {
  MARIONETTE_COMPONENT(Renderer, Component)
 public:
  // Drawn when its object is active in hierarchy and its enabled flag is set.
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The renderer's own instance of its first material (created on first call; nullptr if none).
  Material* material();
  // Own instances of every material.
  std::vector<Material*> materials();
  // Assigning through here makes the renderer own a copy, as material() does.
  void setMaterial(const std::shared_ptr<Material>& material);

  // Box around the drawn geometry in world space.
  virtual Bounds bounds() const;
  // Box around the geometry in its own space (before drawMatrix()).
  virtual Bounds localBounds() const;
  // The geometry to draw for this camera, or nullptr. View-facing renderers build it per camera.
  virtual Mesh* meshForDrawing(const Camera& camera) = 0;
  virtual mat4 drawMatrix() const;

 protected:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
};

// The mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
  MARIONETTE_COMPONENT(MeshFilter, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;
  std::shared_ptr<Mesh> sharedMesh;
  // The filter's own copy of the mesh (made on first call), safe to edit.
  Mesh* mesh();

 private:
  bool owned_ = false;
};

class MeshRenderer : public Renderer {
  MARIONETTE_COMPONENT(MeshRenderer, Renderer)
 public:
  Bounds localBounds() const override;
  Mesh* meshForDrawing(const Camera& camera) override;
};

}  // namespace platform
