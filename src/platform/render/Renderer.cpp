/*
 * Manages which materials and meshes are shared and which are private copies, and computes
 * world-space boxes. owned_ runs parallel to materials_: a true entry marks a private copy that
 * may be edited without affecting other renderers. The shared setters clear the flags they touch,
 * and materials() copies the entries whose flag is not set. MeshRenderer holds no geometry and
 * looks up the MeshFilter on its own object whenever it is asked.
 */
#include "platform/render/Renderer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Renderer)
MARIONETTE_REGISTER_COMPONENT(MeshFilter)
MARIONETTE_REGISTER_COMPONENT(MeshRenderer)

void Renderer::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("materials", materials_);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_[0];
}

// Replaces the first slot only. The other slots keep their materials and their ownership.
void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(material);
  owned_.resize(materials_.size(), false);
  owned_[0] = false;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

Material* Renderer::material() {
  auto all = materials();
  return all.empty() ? nullptr : all[0];
}

std::vector<Material*> Renderer::materials() {
  // visitFields can change materials_ without touching owned_, so the lengths are matched here.
  // Added entries count as shared.
  owned_.resize(materials_.size(), false);
  std::vector<Material*> out;
  for (size_t i = 0; i < materials_.size(); ++i) {
    // An empty slot gets a default material first, so the returned pointers are never null.
    if (!materials_[i]) materials_[i] = std::make_shared<Material>();
    if (!owned_[i]) {
      auto copy = materials_[i]->clone();
      copy->name = materials_[i]->name + " (Instance)";
      materials_[i] = std::move(copy);
      owned_[i] = true;
    }
    out.push_back(materials_[i].get());
  }
  return out;
}

void Renderer::setMaterial(const std::shared_ptr<Material>& material) {
  setSharedMaterial(material ? material->clone() : nullptr);
  // Must follow setSharedMaterial, which marks the slot as shared. Without this, material() would
  // copy the copy again.
  owned_[0] = material != nullptr;
}

Bounds Renderer::localBounds() const { return {}; }

mat4 Renderer::drawMatrix() const { return transform().localToWorldMatrix(); }

Bounds Renderer::bounds() const {
  Bounds local = localBounds();
  mat4 m = drawMatrix();
  vec3 lo = local.min(), hi = local.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 (binary 101) takes hi.x, lo.y and hi.z. All eight are
    // needed because under rotation any of them can become the outermost.
    vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    vec3 w = vec3(m * vec4(corner, 1.0f));
    if (first) {
      // The first corner starts the box, so the default box's position at construction does not
      // count towards the result.
      out = {w, vec3(0.0f)};
      first = false;
    } else {
      out.encapsulate(w);
    }
  }
  return out;
}

void MeshFilter::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("mesh", sharedMesh);
}

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>();
    // A mesh created here has no other user yet, so it is marked as owned and the copy below is
    // skipped.
    owned_ = true;
  }
  if (!owned_) {
    sharedMesh = sharedMesh->clone();
    owned_ = true;
  }
  return sharedMesh.get();
}

Bounds MeshRenderer::localBounds() const {
  auto* filter = sceneObject().getComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return {};
  return Bounds::fromMinMax(filter->sharedMesh->boundsMin(), filter->sharedMesh->boundsMax());
}

Mesh* MeshRenderer::meshForDrawing(const Camera&) {
  auto* filter = sceneObject().getComponent<MeshFilter>();
  return filter ? filter->sharedMesh.get() : nullptr;
}

}  // namespace platform
