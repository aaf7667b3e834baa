#pragma once
// Loaded assets of the animation layer, shared by every component that uses them.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/MeshData.h"
#include "platform/anim/ModelData.h"
#include "platform/core/Reflect.h"

namespace platform {

// A mesh with the materials and textures its submeshes name.
class MeshAsset : public Asset {
 public:
  MeshData mesh;
  std::vector<MaterialData> materials;
  std::vector<TextureData> textures;
};

class AnimatorControllerAsset : public Asset {
 public:
  std::shared_ptr<const AnimatorController> controller;
  // Reads a controller file and its clips; throws AnimAssetError.
  static std::shared_ptr<AnimatorControllerAsset> load(const std::string& path,
                                                       const std::string& assetRoot = "");
};

class AnimationClipAsset : public Asset {
 public:
  std::shared_ptr<const AnimationClip> clip;
};

}  // namespace platform
