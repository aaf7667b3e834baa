#pragma once
// Templates, scenes and file assets under the assets folder. Every asset file is read through
// readText()/readBytes(), so a packaged build can serve them from memory.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/Engine.h"

namespace platform {

// A load failure: `message` names the file and the JSON path.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AssetDatabase;

class AssetDatabase {
 public:
  // Builds a template tree from a non-JSON file (for example a glTF character).
  using TemplateImporter =
      std::function<std::unique_ptr<SceneObject>(AssetDatabase&, const std::string& path)>;
  // Loads a file asset of some other kind (texture, clip...); throws LoadError on failure.
  using AssetImporter =
      std::function<std::shared_ptr<Asset>(AssetDatabase&, const std::string& path)>;

  // What validate() checks in every tree it reads beyond what the field readers can: a field
  // that names a file by a plain path, for one. Adds "what is wrong" lines to `errors`.
  using TreeCheck = std::function<void(AssetDatabase&, const SceneObject& root,
                                       std::vector<std::string>& errors)>;
  static void addTreeCheck(TreeCheck check);

  AssetDatabase(Engine& engine, std::string assetRoot);
  ~AssetDatabase();

  Engine& engine() { return engine_; }
  const std::string& root() const { return root_; }

  std::optional<std::string> readText(const std::string& path) const;
  std::optional<std::vector<unsigned char>> readBytes(const std::string& path) const;
  std::string fullPath(const std::string& path) const;
  bool exists(const std::string& path) const;

  // The prototype of a template, loaded once; nullptr (and one logged error) on failure.
  SceneObject* loadTemplate(const std::string& path);
  template <class T>
  T* loadTemplateComponent(const std::string& path) {
    SceneObject* root = loadTemplate(path);
    return root ? root->getComponent<T>() : nullptr;
  }
  // Like loadTemplate, but throws LoadError instead of logging.
  SceneObject* requireTemplate(const std::string& path);
  // Path a prototype was loaded from, or empty.
  std::string templatePath(const SceneObject* prototype) const;
  // A prototype already loaded, or nullptr.
  const SceneObject* cachedTemplate(const std::string& path) const;

  // Builds "scenes/<name>.json" into the active scene.
  bool loadSceneInto(const std::string& name);

  std::shared_ptr<Asset> loadAsset(const std::string& path, const std::type_info& type);
  template <class T>
  std::shared_ptr<T> loadAsset(const std::string& path) {
    try {
      return std::dynamic_pointer_cast<T>(requireAsset(path, typeid(T)));
    } catch (const std::exception& e) {
      engine_.logger().error(e.what());
      return nullptr;
    }
  }
  std::shared_ptr<Asset> requireAsset(const std::string& path, const std::type_info& type);

  void registerTemplateImporter(const std::string& extension, TemplateImporter importer);
  void registerAssetImporter(const std::string& extension, AssetImporter importer);
  // JSON files whose "format" names another kind of asset (animator controllers...).
  void registerFormatImporter(const std::string& format, AssetImporter importer);
  // Importer for one asset type read from files of one extension (an image file read as a
  // texture or as a sprite); each type gets its own shared instance of the file.
  void registerTypedImporter(const std::string& extension, const std::type_info& type,
                             AssetImporter importer);

  // Parses a template or scene file without keeping anything; returns every error found
  // (empty when the file is sound). Used by `marionette author validate`.
  std::vector<std::string> validate(const std::string& path);
  // The same check on text that did not come from a file (fuzzing, editors).
  std::vector<std::string> validateText(const std::string& path, const std::string& text);

  // Serialises a tree back to the template format (authoring commands).
  std::string writeTemplate(const SceneObject& root) const;
  bool saveTemplate(const SceneObject& root, const std::string& path) const;

 private:
  friend class TreeReader;
  std::unique_ptr<SceneObject> buildTemplate(const std::string& path);
  std::string extensionOf(const std::string& path) const;

  Engine& engine_;
  std::string root_;
  std::unordered_map<std::string, std::unique_ptr<SceneObject>> templates_;
  // path -> (size and time of the file, its load error)
  std::unordered_map<std::string, std::pair<std::string, std::string>> failedTemplates_;
  std::unordered_map<std::string, std::shared_ptr<Asset>> assets_;
  std::unordered_map<std::string, TemplateImporter> templateImporters_;
  std::unordered_map<std::string, AssetImporter> assetImporters_;
  std::unordered_map<std::string, AssetImporter> formatImporters_;
  std::unordered_map<std::string, AssetImporter> typedImporters_;  // by extension + "|" + type
  std::vector<std::string> loading_;  // files being loaded, to catch cycles
};

// Importers that the platform modules register for every asset database, from their
// registerTypes(); each new database starts with all of them.
struct ImporterRegistry {
  static ImporterRegistry& global();
  std::unordered_map<std::string, AssetDatabase::TemplateImporter> templates;  // by extension
  std::unordered_map<std::string, AssetDatabase::AssetImporter> formats;       // by "format"
  std::vector<std::tuple<std::string, const std::type_info*, AssetDatabase::AssetImporter>> typed;
};

#ifdef MARIONETTE_IN_LIBRARY
// In our libraries RegisterTypes.cpp installs the importers; the line only names the function.
#define MARIONETTE_REGISTER_IMPORTERS(function) \
  namespace {                                   \
  static_assert(sizeof(&function) > 0);         \
  }
#else
#define MARIONETTE_REGISTER_IMPORTERS(function)                                      \
  namespace {                                                                        \
  [[maybe_unused]] const bool MARIONETTE_CONCAT(marionetteImporters_, __COUNTER__) = \
      (function(::platform::ImporterRegistry::global()), true);                      \
  }
#endif

}  // namespace platform
