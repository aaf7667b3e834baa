// Image files in the assets folder: read as textures for materials and raw images, and as
// whole-texture sprites for UI images.

#include "platform/assets/AssetDatabase.h"
#include "platform/render/ImageData.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace platform {

namespace {

std::shared_ptr<Asset> importTexture(AssetDatabase& db, const std::string& path) {
  auto bytes = db.readBytes(path);
  if (!bytes) throw LoadError(path + ": file not found");
  auto image = decodeImage(bytes->data(), bytes->size(), 4);
  if (!image) throw LoadError(path + ": not a PNG or JPG image this build can read");
  return std::make_shared<Texture>(std::move(*image));
}

std::shared_ptr<Asset> importSprite(AssetDatabase& db, const std::string& path) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::dynamic_pointer_cast<Texture>(db.requireAsset(path, typeid(Texture)));
  sprite->name = path;
  return sprite;
}

}  // namespace

// Installed by the library's registerTypes().
void registerImageImporters(ImporterRegistry& r) {
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    r.typed.emplace_back(ext, &typeid(Texture), importTexture);
    r.typed.emplace_back(ext, &typeid(Sprite), importSprite);
  }
}

}  // namespace platform

MARIONETTE_REGISTER_IMPORTERS(platform::registerImageImporters)
