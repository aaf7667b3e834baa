#include "platform/anim/AnimAssets.h"

namespace platform {

std::shared_ptr<AnimatorControllerAsset> AnimatorControllerAsset::load(const std::string& path) {
  auto asset = std::make_shared<AnimatorControllerAsset>();
  asset->assetPath = path;
  asset->controller = loadAnimatorControllerFile(path);
  return asset;
}

}  // namespace platform
