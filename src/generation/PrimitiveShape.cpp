/*
 * Gives an object a visible cube or sphere when it wakes, adding the mesh filter and renderer if
 * they are absent.
 */
#include "generation/PrimitiveShape.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

MARIONETTE_REGISTER_COMPONENT(game::PrimitiveShape)

namespace game {

void PrimitiveShape::awake() {
  auto* filter = sceneObject().getComponent<platform::MeshFilter>();
  if (!filter) filter = sceneObject().addComponent<platform::MeshFilter>();
  // A mesh already set is kept, and shape then has no effect.
  if (!filter->sharedMesh)
    filter->sharedMesh =
        shape == PrimitiveShapeKind::Sphere ? platform::Mesh::sphere() : platform::Mesh::cube();
  auto* renderer = sceneObject().getComponent<platform::MeshRenderer>();
  if (!renderer) renderer = sceneObject().addComponent<platform::MeshRenderer>();
  // Created per object, so its colour is not shared.
  auto material = std::make_shared<platform::Material>("Standard");
  material->setColor(color);
  renderer->setMaterial(material);
}

}  // namespace game
