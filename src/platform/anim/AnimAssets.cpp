/*
 * Wraps a loaded controller and its bound clips in one shareable asset; errors from the file
 * loader pass straight through.
 */
#include "platform/anim/AnimAssets.h"

namespace platform {

std::shared_ptr<AnimatorControllerAsset> AnimatorControllerAsset::load(
    const std::string& path, const std::string& assetRoot) {
  auto asset = std::make_shared<AnimatorControllerAsset>();
  asset->assetPath = path;
  asset->controller = loadAnimatorControllerFile(path, assetRoot);
  return asset;
}

}  // namespace platform
