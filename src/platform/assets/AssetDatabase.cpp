/*
 * Turns paths under the assets folder into template trees, scenes and shared assets, and keeps
 * what it has loaded. The require functions throw on failure, while the load functions wrap them,
 * log the error and return null or false. Files with a registered importer go to it, and other
 * JSON is parsed and read through TreeReader. Templates and assets share one stack of paths being
 * loaded, which is how a file that leads back to itself is caught. Validation runs the same
 * readers but does not keep the tree or data asset it checks.
 */
#include "platform/assets/AssetDatabase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/TreeReader.h"
#include "platform/core/SafeFile.h"

namespace platform {

namespace fs = std::filesystem;

DataAssetRegistry& DataAssetRegistry::global() {
  // Built on first use, so registrations that run during static initialisation find it ready
  // whatever the order of the source files.
  static DataAssetRegistry r;
  return r;
}

std::shared_ptr<DataAsset> DataAssetRegistry::create(const std::string& typeName) const {
  // An unknown name gives null; the callers turn that into an error that names the file.
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second();
}

ImporterRegistry& ImporterRegistry::global() {
  static ImporterRegistry r;
  return r;
}

AssetDatabase::AssetDatabase(Engine& engine, std::string assetRoot)
    : engine_(engine), root_(std::move(assetRoot)) {
  const ImporterRegistry& registry = ImporterRegistry::global();
  // These are copies: an importer added to the global registry later does not reach this database,
  // and one registered on this database does not reach others.
  templateImporters_ = registry.templates;
  formatImporters_ = registry.formats;
  for (const auto& [ext, type, importer] : registry.typed)
    registerTypedImporter(ext, *type, importer);
  engine_.setService<AssetDatabase>(this);
  // The callback holds this database's address, so the destructor has to clear it before the
  // engine can call it again.
  engine_.setSceneLoader([this](Engine&, const std::string& name) { return loadSceneInto(name); });
}

AssetDatabase::~AssetDatabase() {
  // Another database may have taken over the service since, and its registration must stay.
  if (engine_.service<AssetDatabase>() == this) engine_.setService<AssetDatabase>(nullptr);
  engine_.setSceneLoader(nullptr);
}

namespace {
// Asset paths are relative to the assets folder and may not climb out of it.
bool isSafeRelative(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  // Whole path parts are compared, so "a..b.json" passes while "x/../y.json" is refused even
  // though it would end up inside. This looks at the text only; links are checked separately with
  // resolvesInside.
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

std::string AssetDatabase::fullPath(const std::string& path) const {
  return (fs::path(root_) / path).string();
}

bool AssetDatabase::exists(const std::string& path) const {
  std::error_code ec;
  // The text test comes first so a refused path never reaches the file system. With the error
  // code, a failed query reads as false instead of throwing.
  return isSafeRelative(path) && fs::is_regular_file(fullPath(path), ec) &&
         resolvesInside(root_, fullPath(path));
}

std::optional<std::vector<unsigned char>> AssetDatabase::readBytes(const std::string& path) const {
  // Goes through readText so that bytes obey the same path and file checks, including its
  // exceptions.
  auto text = readText(path);
  if (!text) return std::nullopt;
  return std::vector<unsigned char>(text->begin(), text->end());
}

// Absent files read as nothing; a file that is there but must not be read (a device, a FIFO, a
// directory, something huge, or a symlink out of the folder) is an error that says so.
std::optional<std::string> AssetDatabase::readText(const std::string& path) const {
  if (!isSafeRelative(path)) return std::nullopt;
  const std::string full = fullPath(path);
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link gets past this line and is still
  // tested for leading outside.
  if (!fs::exists(fs::symlink_status(full, ec))) return std::nullopt;
  if (!resolvesInside(root_, full)) throw LoadError(path + ": leads outside the assets folder");
  std::string why;
  auto text = readRegularFile(full, &why);
  if (!text) {
    if (!fs::exists(full, ec)) return std::nullopt;  // a dangling link
    throw LoadError(path + ": " + why);
  }
  return text;
}

std::string AssetDatabase::extensionOf(const std::string& path) const {
  std::string ext = fs::path(path).extension().string();
  // The result keeps its dot and is lower case: "Hero.GLB" gives ".glb". Importers must be
  // registered in that form to be found. The unsigned char parameter matters because tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext;
}

void AssetDatabase::registerTemplateImporter(const std::string& extension,
                                             TemplateImporter importer) {
  templateImporters_[extension] = std::move(importer);
}

void AssetDatabase::registerAssetImporter(const std::string& extension, AssetImporter importer) {
  assetImporters_[extension] = std::move(importer);
}

void AssetDatabase::registerFormatImporter(const std::string& format, AssetImporter importer) {
  formatImporters_[format] = std::move(importer);
}

void AssetDatabase::registerTypedImporter(const std::string& extension, const std::type_info& type,
                                          AssetImporter importer) {
  // requireAsset builds the same key, extension, bar and type name, so both places must change
  // together.
  typedImporters_[extension + "|" + type.name()] = std::move(importer);
}

std::unique_ptr<SceneObject> AssetDatabase::buildTemplate(const std::string& path) {
  if (!isSafeRelative(path))
    throw LoadError(path + ": asset paths must stay inside the assets folder");
  // Importers open the file themselves: a link out of the folder is refused here for them.
  if (!resolvesInside(root_, fullPath(path)))
    throw LoadError(path + ": leads outside the assets folder");
  // If A needs B and B needs A, the second request for A finds it still on the stack and stops
  // here instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw LoadError(path + ": the template contains itself");
  }
  loading_.push_back(path);
  struct Pop {
    std::vector<std::string>& l;
    // Runs on every way out, exceptions included. Nested loads have removed their own entries by
    // then, so the last one is this path.
    ~Pop() { l.pop_back(); }
  } pop{loading_};

  const std::string ext = extensionOf(path);
  if (ext != ".json") {
    auto it = templateImporters_.find(ext);
    if (it == templateImporters_.end())
      throw LoadError(path + ": no importer for " + ext + " files");
    auto tree = it->second(*this, path);
    if (!tree) throw LoadError(path + ": could not be imported");
    return tree;
  }
  auto text = readText(path);
  if (!text) throw LoadError(path + ": file not found");
  TreeReader reader(*this, path);
  const JsonDocument doc = TreeReader::parse(*text, path);
  return reader.readTemplate(doc.root());
}

SceneObject* AssetDatabase::requireTemplate(const std::string& path) {
  // A loaded template is served without looking at the file again, so later edits on disk are not
  // picked up. The tree stays owned by the map; callers get a plain pointer that lives as long as
  // the database.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  // A broken template is parsed once, not again for every definition that names it, unless the
  // file changed since.
  std::error_code ec;
  const std::string full = fullPath(path);
  // The stamp joins size and modification time, as in "120@" followed by the clock count. For a
  // missing file both calls return fixed error values, so the stamp stays the same until the file
  // appears.
  const std::string stamp = std::to_string(fs::file_size(full, ec)) + "@" +
                            std::to_string(static_cast<long long>(
                                fs::last_write_time(full, ec).time_since_epoch().count()));
  if (auto it = failedTemplates_.find(path);
      it != failedTemplates_.end() && it->second.first == stamp) {
    throw LoadError(it->second.second);
  }
  std::unique_ptr<SceneObject> tree;
  try {
    tree = buildTemplate(path);
  } catch (const std::exception& e) {
    // The stamp was taken before parsing, so a file edited in the meantime no longer matches and
    // is tried again.
    failedTemplates_[path] = {stamp, e.what()};
    throw;
  }
  failedTemplates_.erase(path);
  // Taken before the move, which leaves tree empty.
  SceneObject* raw = tree.get();
  templates_[path] = std::move(tree);
  return raw;
}

SceneObject* AssetDatabase::loadTemplate(const std::string& path) {
  try {
    return requireTemplate(path);
  } catch (const std::exception& e) {
    engine_.logger().error(e.what());
    return nullptr;
  }
}

const SceneObject* AssetDatabase::cachedTemplate(const std::string& path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second.get();
}

std::string AssetDatabase::templatePath(const SceneObject* prototype) const {
  for (const auto& [path, tree] : templates_) {
    // Matches by address, so only the root of a cached prototype is found; a copy or a child
    // object gives an empty path.
    if (tree.get() == prototype) return path;
  }
  return {};
}

bool AssetDatabase::loadSceneInto(const std::string& name) {
  // The name "intro" reads "scenes/intro.json". A name containing ".." is turned away by readText
  // and reported as not found.
  const std::string path = "scenes/" + name + ".json";
  try {
    auto text = readText(path);
    if (!text) throw LoadError(path + ": file not found");
    TreeReader reader(*this, path);
    const JsonDocument parsed = TreeReader::parse(*text, path);
    // All roots are read before the first is adopted, so a parse or read error leaves none of the
    // scene's trees in the engine.
    auto roots = reader.readScene(parsed.root());
    // Every tree is complete and its references resolved before any creation step runs.
    for (auto& r : roots) engine_.adopt(std::move(r));
    return true;
  } catch (const std::exception& e) {
    engine_.logger().error(e.what());
    return false;
  }
}

std::shared_ptr<Asset> AssetDatabase::requireAsset(const std::string& path,
                                                   const std::type_info& type) {
  if (auto it = assets_.find(path); it != assets_.end()) return it->second;
  if (auto typed = typedImporters_.find(extensionOf(path) + "|" + type.name());
      typed != typedImporters_.end()) {
    // The type is part of the key because one file can be loaded as several types: an image asked
    // for as two types gives two cached instances.
    const std::string key = path + "|" + type.name();
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    if (!isSafeRelative(path))
      throw LoadError(path + ": asset paths must stay inside the assets folder");
    auto asset = typed->second(*this, path);
    if (!asset) throw LoadError(path + ": could not be loaded");
    asset->assetPath = path;
    assets_[key] = asset;
    return asset;
  }
  if (!isSafeRelative(path))
    throw LoadError(path + ": asset paths must stay inside the assets folder");
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw LoadError(path + ": the asset refers to itself");
  }
  loading_.push_back(path);
  struct Pop {
    std::vector<std::string>& l;
    ~Pop() { l.pop_back(); }
  } pop{loading_};

  std::shared_ptr<Asset> asset;
  const std::string ext = extensionOf(path);
  // An importer registered for the extension comes before the built-in JSON handling, even if that
  // extension is ".json".
  if (auto it = assetImporters_.find(ext); it != assetImporters_.end()) {
    asset = it->second(*this, path);
  } else if (ext == ".json") {
    auto text = readText(path);
    if (!text) throw LoadError(path + ": file not found");
    const JsonDocument parsed = TreeReader::parse(*text, path);
    const JsonIn& doc = parsed.root();
    const std::string format = doc.value("format", "");
    // A format without an importer is not an error yet; the file can still load as a data asset
    // through its "type".
    if (auto fi = formatImporters_.find(format); !format.empty() && fi != formatImporters_.end()) {
      asset = fi->second(*this, path);
      if (!asset) throw LoadError(path + ": could not be loaded");
      asset->assetPath = path;
      assets_[path] = asset;
      return asset;
    }
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
      throw LoadError(path + ": a data asset needs a \"type\" name");
    }
    auto data = DataAssetRegistry::global().create(doc["type"].get<std::string>());
    if (!data)
      throw LoadError(path + ": unknown data asset type \"" + doc["type"].get<std::string>() +
                      "\"");
    data->assetPath = path;
    // Cache before reading fields so that assets referring to each other share instances.
    assets_[path] = data;
    try {
      TreeReader reader(*this, path);
      reader.readDataAsset(doc, *data);
    } catch (...) {
      // Removes the partly read asset, or the next request would return it from the cache as if it
      // had loaded.
      assets_.erase(path);
      throw;
    }
    asset = data;
  } else {
    throw LoadError(path + ": no importer for " + ext + " files");
  }
  if (!asset) throw LoadError(path + ": could not be loaded");
  (void)type;
  asset->assetPath = path;
  assets_[path] = asset;
  return asset;
}

std::shared_ptr<Asset> AssetDatabase::loadAsset(const std::string& path,
                                                const std::type_info& type) {
  try {
    return requireAsset(path, type);
  } catch (const std::exception& e) {
    engine_.logger().error(e.what());
    return nullptr;
  }
}

std::vector<std::string> AssetDatabase::validate(const std::string& path) {
  const std::string ext = extensionOf(path);
  std::optional<std::string> text;
  try {
    text = readText(path);
  } catch (const std::exception& e) {
    return {e.what()};
  }
  if (!text) return {path + ": file not found"};
  if (ext != ".json") {
    try {
      // Calls buildTemplate instead of requireTemplate so the tree is thrown away at once and
      // neither the template cache nor the record of failures changes.
      buildTemplate(path);
    } catch (const std::exception& e) {
      return {e.what()};
    }
    return {};
  }
  return validateText(path, *text);
}

namespace {
std::vector<AssetDatabase::TreeCheck>& treeChecks() {
  // One list serves all databases in the process. Being local to the function, it exists by the
  // time the first check is added, even during static initialisation.
  static std::vector<AssetDatabase::TreeCheck> checks;
  return checks;
}
}  // namespace

void AssetDatabase::addTreeCheck(TreeCheck check) { treeChecks().push_back(std::move(check)); }

std::vector<std::string> AssetDatabase::validateText(const std::string& path,
                                                     const std::string& text) {
  std::vector<std::string> errors;
  auto checkTree = [&](const SceneObject& root) {
    // Checks write into their own list so that each line can be given the file's path in front.
    std::vector<std::string> found;
    for (const TreeCheck& check : treeChecks()) check(*this, root, found);
    for (auto& f : found) errors.push_back(path + ": " + f);
  };
  try {
    const JsonDocument parsed = TreeReader::parse(text, path);
    const JsonIn& doc = parsed.root();
    // The type tests let a missing or non-string format fall through to the later branches instead
    // of throwing.
    const std::string format =
        doc.is_object() && doc.contains("format") && doc["format"].is_string()
            ? doc["format"].get<std::string>()
            : std::string();
    TreeReader reader(*this, path);
    if (format == "marionette-scene") {
      // The roots are only checked and then destroyed; nothing is adopted by the engine.
      for (const auto& root : reader.readScene(doc)) checkTree(*root);
    } else if (format == "marionette-template") {
      checkTree(*reader.readTemplate(doc));
    } else if (doc.is_object() && doc.contains("type")) {
      auto data = DataAssetRegistry::global().create(
          doc["type"].is_string() ? doc["type"].get<std::string>() : "");
      if (!data) return {path + ": unknown data asset type"};
      reader.readDataAsset(doc, *data);
    } else if (auto fi = formatImporters_.find(format); fi != formatImporters_.end()) {
      fi->second(*this, path);
    } else {
      errors.push_back(path +
                       ": unknown kind of asset file (no \"format\" or \"type\" this build reads)");
    }
  } catch (const std::exception& e) {
    // A reader reports a problem by throwing, so the first one ends the pass. Lines already
    // gathered by tree checks, for example from an earlier root of a scene, are kept.
    errors.push_back(e.what());
  }
  return errors;
}

}  // namespace platform
