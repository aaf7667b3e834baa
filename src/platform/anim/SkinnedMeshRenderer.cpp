/*
 * Produces world-space vertices for a mesh on demand, with both skinnedVertices() and
 * worldBounds() going through one lazy rebuild. Each read recomputes the skin matrices and
 * compares them with those of the last rebuild; a difference, a changed weight or a mesh not yet
 * skinned sends the data through morphAndSkin. A rebuild raises the version counter, which tells
 * users of the buffer to fetch it again. The material lookups read the shared mesh alone and do
 * not touch this state.
 */
#include "platform/anim/SkinnedMeshRenderer.h"

#include <cmath>
#include <cstring>

#include "platform/core/SceneObject.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::setSharedMesh(std::shared_ptr<MeshAsset> mesh) {
  sharedMesh_ = std::move(mesh);
  // Old weights are indexed by the previous mesh's shapes, so they are dropped for the new mesh's
  // defaults.
  weights_.clear();
  if (sharedMesh_) {
    for (const BlendShape& s : sharedMesh_->mesh.blendShapes) weights_.push_back(s.defaultWeight);
  }
  weightsDirty_ = true;
  everSkinned_ = false;
}

int SkinnedMeshRenderer::blendShapeCount() const {
  return sharedMesh_ ? int(sharedMesh_->mesh.blendShapes.size()) : 0;
}

std::string SkinnedMeshRenderer::getBlendShapeName(int index) const {
  if (index < 0 || index >= blendShapeCount()) return {};
  return sharedMesh_->mesh.blendShapes[size_t(index)].name;
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
  // Tests the weight list, not the mesh: a list shorter than the shape count reads 0 for the
  // missing entries, as morphAndSkin treats them.
  if (index < 0 || size_t(index) >= weights_.size()) return 0.0f;
  return weights_[size_t(index)];
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) return;
  // One NaN would spread through every vertex the shape touches and blank the whole mesh.
  if (!std::isfinite(weight)) weight = 0.0f;
  if (weights_.size() != size_t(blendShapeCount()))
    weights_.resize(size_t(blendShapeCount()), 0.0f);
  // Writing the same value again must not set the dirty flag, or a script that sets weights every
  // frame would force a rebuild each time.
  if (weights_[size_t(index)] == weight) return;
  weights_[size_t(index)] = weight;
  weightsDirty_ = true;
}

void SkinnedMeshRenderer::computeSkinMatrices() {
  const SkinData& skin = sharedMesh_->mesh.skin;
  const glm::mat4& own = transform().localToWorldMatrix();
  if (skin.empty()) {
    // Without a skin the object's own matrix is kept as the single entry, so the comparison in
    // skinnedVertices() also notices when an unskinned object moves.
    skinMatrices_.assign(1, own);
    return;
  }
  skinMatrices_.resize(skin.jointNames.size());
  for (size_t j = 0; j < skinMatrices_.size(); ++j) {
    Transform* bone = j < bones.size() ? bones[j].get() : nullptr;
    skinMatrices_[j] = bone ? bone->localToWorldMatrix() * skin.inverseBindMatrices[j] : own;
  }
}

const SkinnedVertices& SkinnedMeshRenderer::skinnedVertices() {
  if (!sharedMesh_) {
    skinned_ = SkinnedVertices{};
    return skinned_;
  }
  computeSkinMatrices();
  // The sizes are compared first so that memcmp cannot run past the end of the shorter list.
  const bool moved = skinMatrices_.size() != lastMatrices_.size() ||
                     std::memcmp(skinMatrices_.data(), lastMatrices_.data(),
                                 skinMatrices_.size() * sizeof(glm::mat4)) != 0;
  if (!moved && !weightsDirty_ && everSkinned_) return skinned_;
  const MeshData& mesh = sharedMesh_->mesh;
  if (mesh.skin.empty()) {
    // With no matrices the result stays in mesh space, bounds included. The loop below moves it to
    // world space and measures the box again from the moved points.
    morphAndSkin(mesh, weights_, {}, skinned_);
    const glm::mat4& m = skinMatrices_[0];
    const glm::mat3 nm = glm::mat3(m);
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (size_t i = 0; i < skinned_.positions.size(); ++i) {
      skinned_.positions[i] = glm::vec3(m * glm::vec4(skinned_.positions[i], 1.0f));
      skinned_.normals[i] = glm::normalize(nm * skinned_.normals[i]);
      lo = glm::min(lo, skinned_.positions[i]);
      hi = glm::max(hi, skinned_.positions[i]);
    }
    // An empty mesh keeps the zero bounds from morphAndSkin; lo and hi would still be infinite
    // here.
    if (!skinned_.positions.empty()) {
      skinned_.boundsMin = lo;
      skinned_.boundsMax = hi;
    }
  } else {
    morphAndSkin(mesh, weights_, skinMatrices_, skinned_);
  }
  // Recorded only once the rebuild has finished, so an exception above leaves the change pending
  // for the next read.
  lastMatrices_ = skinMatrices_;
  weightsDirty_ = false;
  everSkinned_ = true;
  ++version_;
  return skinned_;
}

Bounds SkinnedMeshRenderer::worldBounds() {
  const SkinnedVertices& v = skinnedVertices();
  Bounds b;
  b.center = (v.boundsMin + v.boundsMax) * 0.5f;
  // Extents are half sizes: x from -1 to 3 gives centre 1 and extent 2.
  b.extents = (v.boundsMax - v.boundsMin) * 0.5f;
  return b;
}

Color SkinnedMeshRenderer::materialColor(size_t submesh) const {
  if (!sharedMesh_ || submesh >= sharedMesh_->mesh.submeshes.size()) return Color(1.0f);
  const int m = sharedMesh_->mesh.submeshes[submesh].materialIndex;
  if (m < 0 || size_t(m) >= sharedMesh_->materials.size()) return Color(1.0f);
  return sharedMesh_->materials[size_t(m)].baseColor;
}

const TextureData* SkinnedMeshRenderer::materialTexture(size_t submesh) const {
  if (!sharedMesh_ || submesh >= sharedMesh_->mesh.submeshes.size()) return nullptr;
  const int m = sharedMesh_->mesh.submeshes[submesh].materialIndex;
  if (m < 0 || size_t(m) >= sharedMesh_->materials.size()) return nullptr;
  const int t = sharedMesh_->materials[size_t(m)].baseColorTexture;
  if (t < 0 || size_t(t) >= sharedMesh_->textures.size()) return nullptr;
  // Points into the shared mesh asset, so it must not be kept longer than that asset.
  return &sharedMesh_->textures[size_t(t)];
}

void SkinnedMeshRenderer::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("sharedMesh", sharedMesh_);
  v("bones", bones);
  v("rootBone", rootBone);
  v("blendShapeWeights", weights_);
  // A clone or a freshly loaded renderer must skin at least once.
  weightsDirty_ = true;
  everSkinned_ = false;
}

}  // namespace platform
