#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/ModelData.h"

namespace platform {

class Engine;
class SceneObject;

struct GltfTemplateOptions {
  // When set, the template root gets an Animator with this controller.
  std::shared_ptr<AnimatorControllerAsset> controller;
  // When the file has clips, also add a LegacyAnimation that can play them by name.
  bool addLegacyAnimation = false;
};

// Builds a detached scene-object template from model data: one object per node, named as in
// the file, with its local transform; mesh nodes get a SkinnedMeshRenderer bound to the bone
// objects. A file with one root node becomes that node; otherwise a root named `rootName`
// holds them. Levels instantiate and override the result.
std::unique_ptr<SceneObject> buildModelTemplate(Engine& engine, const ModelData& model,
                                                const std::string& rootName,
                                                const GltfTemplateOptions& options = {});

// importGltfFile + buildModelTemplate; the root is named after the file when the file has
// several roots. Throws AnimAssetError.
std::unique_ptr<SceneObject> importGltfTemplate(Engine& engine, const std::string& path,
                                                const GltfTemplateOptions& options = {});

}  // namespace platform
