// glTF characters as templates and animator controllers as assets, for every asset database.

#include "platform/anim/AnimAssets.h"
#include "platform/anim/GltfTemplate.h"
#include "platform/assets/AssetDatabase.h"

namespace platform {

namespace {

std::unique_ptr<SceneObject> importGltf(AssetDatabase& db, const std::string& path) {
  try {
    GltfTemplateOptions options;
    options.addLegacyAnimation = true;
    return importGltfTemplate(db.engine(), db.fullPath(path), options);
  } catch (const std::exception& e) {
    throw LoadError(path + ": " + e.what());
  }
}

std::shared_ptr<Asset> importController(AssetDatabase& db, const std::string& path) {
  try {
    return AnimatorControllerAsset::load(db.fullPath(path), db.root());
  } catch (const std::exception& e) {
    throw LoadError(path + ": " + e.what());
  }
}

}  // namespace

// Installed by the library's registerTypes().
void registerAnimImporters(ImporterRegistry& r) {
  r.templates[".glb"] = importGltf;
  r.templates[".gltf"] = importGltf;
  r.formats["marionette-animator"] = importController;
}

}  // namespace platform

MARIONETTE_REGISTER_IMPORTERS(platform::registerAnimImporters)
