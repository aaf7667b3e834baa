#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/MorphSkin.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

// A mesh deformed by blend shapes and bones on the CPU. The deformed vertices are in world
// space (draw them with an identity model matrix) and are rebuilt lazily, only when a weight
// changed or a bone moved since the last read.
class SkinnedMeshRenderer : public Component {
  MARIONETTE_COMPONENT(SkinnedMeshRenderer, Component)

 public:
  bool isScriptComponent() const override { return false; }

  void setSharedMesh(std::shared_ptr<MeshAsset> mesh);
  const std::shared_ptr<MeshAsset>& sharedMesh() const { return sharedMesh_; }

  // One transform per skin joint, in the mesh's joint order. A missing bone holds its joint at
  // the bind pose relative to this renderer's object.
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;

  int blendShapeCount() const;
  // "" for an index out of range.
  std::string getBlendShapeName(int index) const;
  // 0..100 by convention but never clamped; out-of-range indices read 0 and ignore writes, and a
  // NaN or infinite weight is written as 0.
  float getBlendShapeWeight(int index) const;
  void setBlendShapeWeight(int index, float weight);

  // The deformed vertices, brought up to date first. The index buffer and submeshes are the
  // shared mesh's.
  const SkinnedVertices& skinnedVertices();
  // Increases every time skinnedVertices() rebuilt the buffer, so a renderer re-uploads only then.
  uint64_t skinnedVersion() const { return version_; }
  Bounds worldBounds();

  const MeshData* meshData() const { return sharedMesh_ ? &sharedMesh_->mesh : nullptr; }
  // Base colour and texture of a submesh's material (white and none when it has none).
  Color materialColor(size_t submesh) const;
  const TextureData* materialTexture(size_t submesh) const;

  void visitFields(FieldVisitor& v) override;

 private:
  void computeSkinMatrices();
  std::shared_ptr<MeshAsset> sharedMesh_;
  std::vector<float> weights_;
  std::vector<glm::mat4> skinMatrices_;
  std::vector<glm::mat4> lastMatrices_;
  SkinnedVertices skinned_;
  bool weightsDirty_ = true;
  bool everSkinned_ = false;
  uint64_t version_ = 0;
};

}  // namespace platform
