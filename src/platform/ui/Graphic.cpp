/*
 * Supplies what drawable UI elements share: quad building, colour, texture choice and hit testing.
 * Subclasses emit geometry in populateMesh and can take edge colours from vertexColor, which
 * combines the colour, the tint and the material.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Graphic)

void UiMeshBuilder::addQuad(vec2 min, vec2 max, vec4 uv, Color bottom, Color top) {
  uint32_t a = addVertex(min, {uv.x, uv.y}, bottom);
  addVertex({min.x, max.y}, {uv.x, uv.w}, top);
  addVertex(max, {uv.z, uv.w}, top);
  addVertex({max.x, min.y}, {uv.z, uv.y}, bottom);
  // Two triangles share the diagonal from min to max. A second quad starts at a = 4 and adds 4, 5,
  // 6 and 4, 6, 7.
  indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
}

void Graphic::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("color", color);
  v("raycastTarget", raycastTarget);
  v("material", material);
}

void Graphic::registerOperations(OperationBuilder<Graphic>& ops) {
  ops.add("setAlpha", &Graphic::setAlpha);
}

Material* Graphic::ownMaterial() {
  if (!material) {
    material = std::make_shared<Material>("UI/Default");
    ownsMaterial_ = true;
  }
  // Reached with a material assigned from outside, which is cloned once; later calls return the
  // same copy.
  if (!ownsMaterial_) {
    material = material->clone();
    ownsMaterial_ = true;
  }
  return material.get();
}

RectTransform& Graphic::rectTransform() const { return ensureRectTransform(sceneObject()); }

Canvas* Graphic::canvas() const { return Canvas::nearest(sceneObject()); }

Color Graphic::vertexColor(bool top) const {
  Color c = color * tint;
  if (material) {
    if (top && material->hasProperty("_Color2"))
      c *= material->getColor("_Color2");
    else
      c *= material->color();
  }
  return c;
}

TextureHandle Graphic::textureForDrawing(RenderDevice& device) {
  return material && material->mainTexture ? material->mainTexture->upload(device) : 0;
}

// Must follow the same choice as textureForDrawing, so that equal keys mean equal textures.
const void* Graphic::textureKey() const {
  return material && material->mainTexture ? material->mainTexture.get() : nullptr;
}

bool Graphic::containsScreenPoint(vec2 screen) const {
  const RectTransform& r = rectTransform();
  // Under a screen canvas world units are pixels, so the point serves as a world position at the
  // graphic's own depth.
  vec3 local = transform().inverseTransformPoint(vec3(screen, transform().position().z));
  return r.rect().contains(vec2(local));
}

}  // namespace platform
